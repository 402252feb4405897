/*
 * Checks when an avatar counts as unlocked, which progress text it shows, and how newly earned
 * ones reach the profile and the service. Row builds catalogue entries; the rules compare them
 * with the profile's counters, the rank held by GameData, or the prop library of the running
 * GameManager. RefreshUnlocked only changes the profile it is given, while RefreshAndSync also
 * posts the new ids through NetManager. The posting tests therefore install the scripted transport
 * first and then step frames so that replies can arrive.
 */
#include "game/ui/AvatarUnlockHelper.h"

#include "game/match/GameManager.h"
#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/props/ItemLibrarySO.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/ProfileInfoConfig.h"

#include "tests/support/EngineFixture.h"
#include "tests/support/ScriptedHttpTransport.h"

#include "engine/core/GameObject.h"

#include <nlohmann/json.hpp>

using namespace game;
using Type = AvatarUnlockType;

namespace {

class AvatarUnlockHelperTest : public testsupport::EngineTest {
protected:
    static ProfileInfo Row(const std::string& id, Type type, int target, const std::string& condition = "",
                           bool unlocked = false, int rankLevel = 1) {
        ProfileInfo row;
        row.profileId = id;
        row.unlockType = type;
        row.unlockTarget = target;
        row.unlockCondition = condition;
        row.unlocked = unlocked;
        row.unlockRankLevel = rankLevel;
        return row;
    }
    // The rank with this code (group number and place from 1, 4 digits each) on the shipped ladder.
    static void SetRank(const std::string& code) { GameData::Instance()->SetCurLevelInfo(CurLevelInfo(code, 0)); }
    // A battle manager whose prop library holds these ids.
    static void StartBattle(const std::vector<std::string>& propIds) {
        nlohmann::json items = nlohmann::json::array();
        // Both inner pairs start with a string, so the JSON library turns the list into one object
        // per prop.
        for (const std::string& id : propIds) items.push_back({{"type", "WeaponItemBase"}, {"itemId", id}});
        // An empty slot in the library. It must not count as a prop: four ids plus this entry
        // still give a total of 4 in the progress text.
        items.push_back(nullptr);
        auto library = std::make_shared<ItemLibrarySO>();
        library->Read({{"items", items}});
        auto* manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager->itemLibrary = library;
    }
    // Each test gets its own fixture object, so changes to this profile do not carry over to the
    // next test.
    PlayerNetworkInfo info;
};

TEST_F(AvatarUnlockHelperTest, TheDefaultAvatarIsAlwaysUnlockedAndNeverNew) {
    // The rule asks for 99 wins and the profile has been given none, so only the id can make this
    // row unlocked.
    const ProfileInfo locked = Row("avatar_001", Type::TotalWins, 99);
    EXPECT_TRUE(AvatarUnlockHelper::IsUnlocked(&locked, &info));
    EXPECT_TRUE(AvatarUnlockHelper::IsUnlocked(&locked, nullptr));
    EXPECT_FALSE(AvatarUnlockHelper::IsUnlocked(nullptr, &info));

    ProfileInfoConfig config;
    config.profileInfos = {locked};
    // The returned list holds new unlocks only. The default avatar is added to the profile but not
    // reported, and the second call must not add it twice.
    EXPECT_TRUE(AvatarUnlockHelper::RefreshUnlocked(&info, &config).empty());
    EXPECT_EQ(info.unlockedAvatarIds, std::vector<std::string>{"avatar_001"});
    EXPECT_TRUE(AvatarUnlockHelper::RefreshUnlocked(&info, &config).empty());
    EXPECT_EQ(info.unlockedAvatarIds.size(), 1u);
    EXPECT_TRUE(AvatarUnlockHelper::RefreshUnlocked(nullptr, &config).empty());
    EXPECT_TRUE(AvatarUnlockHelper::RefreshUnlocked(&info, nullptr).empty());
}

TEST_F(AvatarUnlockHelperTest, CountedRulesCompareTheProfilesCounters) {
    struct Case {
        const char* name;
        Type type;
        int target;
        std::function<void(PlayerNetworkInfo&)> set;
        bool unlocked;
    };
    // Targets are inclusive: 9 of 10 stays locked and 10 of 10 unlocks. A target of 0 means the
    // rule is not configured, so even 50 wins do not meet it.
    const Case cases[] = {
        {"9 wins of 10", Type::TotalWins, 10, [](auto& i) { i.totalWins = 9; }, false},
        {"10 wins of 10", Type::TotalWins, 10, [](auto& i) { i.totalWins = 10; }, true},
        {"a target of 0 never unlocks", Type::TotalWins, 0, [](auto& i) { i.totalWins = 50; }, false},
        {"a negative count is 0", Type::TotalLosses, 1, [](auto& i) { i.totalLosses = -4; }, false},
        {"sign-in days", Type::SignInDays, 3, [](auto& i) { i.signInDays = 3; }, true},
        {"consecutive days", Type::ConsecutiveSignInDays, 7, [](auto& i) { i.consecutiveSignInDays = 6; }, false},
        {"win streak", Type::WinStreak, 3, [](auto& i) { i.winStreak = 5; }, true},
        {"None never unlocks", Type::None, 1, [](auto& i) { i.totalWins = 5; }, false},
        {"a type outside the list counts 0", static_cast<Type>(42), 1, [](auto& i) { i.totalWins = 5; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new profile for each case, so that a counter set by one cannot unlock the next.
        PlayerNetworkInfo profile;
        c.set(profile);
        const ProfileInfo row = Row("avatar_x", c.type, c.target);
        EXPECT_EQ(AvatarUnlockHelper::IsUnlocked(&row, &profile), c.unlocked);
    }
    // The row's own unlocked flag is enough, without a rule, a target or a profile. The counted
    // row below does need a profile.
    const ProfileInfo configured = Row("avatar_y", Type::None, 0, "", true);
    EXPECT_TRUE(AvatarUnlockHelper::IsUnlocked(&configured, nullptr));
    const ProfileInfo wins = Row("avatar_x", Type::TotalWins, 1);
    EXPECT_FALSE(AvatarUnlockHelper::IsUnlocked(&wins, nullptr));
}

TEST_F(AvatarUnlockHelperTest, TheRankRuleReadsTheCurrentRankFromGameData) {
    struct Case {
        const char* code;   // group number from 1, place from 1
        int rowLevel;
        bool unlocked;
    };
    // Goal: group index 2 (the third group), level 3.
    const Case cases[] = {{"00040001", 3, true}, {"00030003", 3, true}, {"00030002", 3, false},
                          {"00020003", 3, false}, {"00030001", 0, true}};
    // Codes count groups from 1 and the target from 0, so target 2 is group 0003. There, place 3
    // meets level 3 and place 2 does not. Group 0004 passes already at place 1, since a higher
    // group outweighs the level, and group 0002 fails even at place 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " row level " + std::to_string(c.rowLevel));
        SetRank(c.code);
        // Without this check, a code missing from the ladder would leave no rank, and the locked
        // cases would pass for the wrong reason.
        ASSERT_NE(GameData::Instance()->curLevelInfo().data, nullptr);
        // The condition holds a backslash and the letter n as two characters, as a config file
        // would. The progress text has to turn them into a real line break.
        const ProfileInfo row = Row("avatar_rank", Type::RankReached, 2, "段位达到\\n校尉.三", false, c.rowLevel);
        EXPECT_EQ(AvatarUnlockHelper::IsUnlocked(&row, &info), c.unlocked);
        if (!c.unlocked) {
            EXPECT_EQ(AvatarUnlockHelper::GetProgressText(&row, &info), "段位达到\n校尉.三");
        }
    }
    // With an empty rank the rule stays locked, even for target 0, the lowest group.
    GameData::Instance()->SetCurLevelInfo(CurLevelInfo());
    const ProfileInfo row = Row("avatar_rank", Type::RankReached, 0);
    EXPECT_FALSE(AvatarUnlockHelper::IsUnlocked(&row, &info));
}

TEST_F(AvatarUnlockHelperTest, AllPropsUnlockOnlyInTheBattleWithEveryPropCarried) {
    // The target of 0 plays no part in this rule; the total comes from the battle's prop library.
    const ProfileInfo row = Row("avatar_props", Type::AllItemsUnlocked, 0, "集齐全部道具");
    info.activeItemInventory = {"包子", "墨砚"};
    info.passiveItemInventory = {"炼丹炉"};
    // No GameManager exists yet, so the total is 0. Having 0 of 0 must not count as complete,
    // although three props are carried.
    EXPECT_FALSE(AvatarUnlockHelper::IsUnlocked(&row, &info));
    EXPECT_EQ(AvatarUnlockHelper::GetProgressText(&row, &info), "集齐全部道具\n0/0");

    StartBattle({"包子", "墨砚", "炼丹炉", "练兵符"});
    EXPECT_FALSE(AvatarUnlockHelper::IsUnlocked(&row, &info));
    EXPECT_EQ(AvatarUnlockHelper::GetProgressText(&row, &info), "集齐全部道具\n3/4");
    // Active and passive props are counted together: two and one gave 3/4, and this fourth one
    // completes the set.
    info.passiveItemInventory.push_back("练兵符");
    EXPECT_TRUE(AvatarUnlockHelper::IsUnlocked(&row, &info));
    EXPECT_FALSE(AvatarUnlockHelper::IsUnlocked(&row, nullptr));
}

TEST_F(AvatarUnlockHelperTest, ProgressTexts) {
    // All the texts follow from these 3 wins. A target of 10 shows 3/10, while a target of 2 is
    // already met, so the unlocked text replaces both condition and count.
    info.totalWins = 3;
    struct Case {
        const char* name;
        ProfileInfo row;
        const char* text;
    };
    const Case cases[] = {
        {"condition, line break, progress", Row("a", Type::TotalWins, 10, "累计胜利\\n10场"), "累计胜利\n10场\n3/10"},
        {"progress alone without a condition", Row("a", Type::TotalWins, 10), "3/10"},
        {"progress stops at the target", Row("a", Type::TotalWins, 2, "x"), "已解锁"},
        {"None with a condition", Row("a", Type::None, 0, "敬请期待"), "敬请期待"},
        {"None without one", Row("a", Type::None, 0), "未解锁"},
        {"a counted rule without target", Row("a", Type::SignInDays, 0, "签到"), "签到"},
        {"unlocked", Row("a", Type::None, 0, "x", true), "已解锁"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AvatarUnlockHelper::GetProgressText(&c.row, &info), c.text);
    }
    // Null input gives an empty text or a count of 0, so callers need no check of their own.
    EXPECT_EQ(AvatarUnlockHelper::GetProgressText(nullptr, &info), "");
    EXPECT_EQ(AvatarUnlockHelper::GetCurrentValue(Type::TotalWins, nullptr), 0);
}

TEST_F(AvatarUnlockHelperTest, NewlyEarnedAvatarsArePostedInCatalogueOrder) {
    // Installed before the client is created and anything is sent, so every request of this test
    // gets a scripted answer.
    auto& http = testsupport::ScriptedHttpTransport::Install();
    http.AnswerAlways("POST", "/UnlockAvatar", {200, R"({"code":200})"});
    http.AnswerAlways("GET", "/GetUpdateUserData", {200, R"({"code":200})"});
    auto* net = engine::GameObject::Create("NetManager")->AddComponent<NetManager>();
    auto profile = std::make_unique<PlayerNetworkInfo>();
    profile->key = "avatar-key";
    profile->totalWins = 10;
    profile->signInDays = 5;
    profile->unlockedAvatarIds = {"avatar_002"};
    // SetNetworkInfo takes over the ownership, so the raw pointer is fetched before the move. It
    // stays usable as long as the client keeps this profile.
    PlayerNetworkInfo* held = profile.get();
    net->SetNetworkInfo(std::move(profile));

    ProfileInfoConfig config;
    // With 10 wins and 5 sign-in days, avatar_wins and avatar_days are newly earned. The row
    // without an id is skipped although its rule is met, avatar_002 is already owned, and
    // avatar_far lacks one win.
    config.profileInfos = {Row("avatar_001", Type::None, 0), Row("avatar_wins", Type::TotalWins, 10),
                           Row("", Type::TotalWins, 1), Row("avatar_002", Type::SignInDays, 3),
                           Row("avatar_far", Type::TotalWins, 11), Row("avatar_days", Type::SignInDays, 5)};
    AvatarUnlockHelper::RefreshAndSync(held, &config);
    // New ids are appended behind the existing ones. avatar_001 is added here too, but as the
    // default it is not posted.
    EXPECT_EQ(held->unlockedAvatarIds,
              (std::vector<std::string>{"avatar_002", "avatar_001", "avatar_wins", "avatar_days"}));
    const auto posts = http.RequestsTo("/UnlockAvatar");
    ASSERT_EQ(posts.size(), 1u);   // one at a time on its path
    // The second post waits for the reply to the first. The frames let that reply arrive, and the
    // requests are then fetched anew because posts is an earlier copy.
    StepFrames(3);
    const auto all = http.RequestsTo("/UnlockAvatar");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].request.body, R"({"avatarId":"avatar_wins"})");
    EXPECT_EQ(all[1].request.body, R"({"avatarId":"avatar_days"})");
    EXPECT_TRUE(logs().Contains("头像达成条件已解锁并同步：avatar_wins"));
    EXPECT_TRUE(logs().Contains("头像达成条件已解锁并同步：avatar_days"));

    // Without a login key the additions stay local.
    held->key.clear();
    // The eleventh win earns avatar_far. It is added to the profile, but with no key the number of
    // posts stays at 2.
    held->totalWins = 11;
    AvatarUnlockHelper::RefreshAndSync(held, &config);
    EXPECT_EQ(held->unlockedAvatarIds.back(), "avatar_far");
    StepFrames(2);
    EXPECT_EQ(http.RequestsTo("/UnlockAvatar").size(), 2u);
}

TEST_F(AvatarUnlockHelperTest, AFailedUnlockIsLoggedPerAvatar) {
    auto& http = testsupport::ScriptedHttpTransport::Install();
    // The HTTP status is 200 and only the code in the body reports the refusal, so success has to
    // be judged by the body.
    http.AnswerAlways("POST", "/UnlockAvatar", {200, R"({"code":409,"message":"Too many unlocked avatars."})"});
    http.AnswerAlways("GET", "/GetUpdateUserData", {200, R"({"code":200})"});
    auto* net = engine::GameObject::Create("NetManager")->AddComponent<NetManager>();
    auto profile = std::make_unique<PlayerNetworkInfo>();
    profile->key = "avatar-key";
    profile->totalWins = 1;
    PlayerNetworkInfo* held = profile.get();
    net->SetNetworkInfo(std::move(profile));
    ProfileInfoConfig config;
    config.profileInfos = {Row("avatar_win", Type::TotalWins, 1)};
    AvatarUnlockHelper::RefreshAndSync(held, &config);
    StepFrames(2);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "解锁头像同步失败：avatar_win，错误：Too many unlocked avatars."));
    // A refused post does not take the avatar back: the id stays in the local profile.
    EXPECT_EQ(held->unlockedAvatarIds.back(), "avatar_win");
}

}  // namespace
