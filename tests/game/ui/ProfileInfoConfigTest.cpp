/*
 * Checks the avatar catalogue as loaded from the assets, then what happens when it can't be found.
 * The first test walks the rows once, gathering ids and unlock types in sets to judge the list as
 * a whole. The second redirects the asset root and counts the reports.
 */
#include "game/ui/ProfileInfoConfig.h"

#include "game/ui/AvatarUnlockHelper.h"

#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/Settings.h"
#include "engine/render/Sprite.h"

#include <set>

using namespace game;

namespace {

class ProfileInfoConfigTest : public testsupport::EngineTest {};

TEST_F(ProfileInfoConfigTest, ShippedCatalogueHasTheDefaultAndOneAvatarPerRule) {
    const auto config = ProfileInfoConfig::Instance();
    ASSERT_NE(config, nullptr);
    // Pointer equality: a second read gives the same object, not another copy.
    EXPECT_EQ(config, ProfileInfoConfig::Instance());
    ASSERT_FALSE(config->profileInfos.empty());
    const ProfileInfo& first = config->profileInfos.front();
    EXPECT_EQ(first.profileId, AvatarUnlockHelper::DefaultAvatarId);
    EXPECT_TRUE(first.unlocked);
    EXPECT_EQ(config->Find(""), &first);

    std::set<AvatarUnlockType> types;
    std::set<std::string> ids;
    bool lineBreaks = false;
    for (const ProfileInfo& row : config->profileInfos) {
        SCOPED_TRACE(row.profileId);
        EXPECT_TRUE(ids.insert(row.profileId).second) << "duplicate id";
        // Compares addresses, so the lookup must return the very row in the list. With a repeated
        // id it could match one of the two at most.
        EXPECT_EQ(config->Find(row.profileId), &row);
        types.insert(row.unlockType);
        // The search is for the two characters backslash and n as stored in the text, not for a
        // real line feed.
        lineBreaks = lineBreaks || row.unlockCondition.find("\\n") != std::string::npos;
        EXPECT_NE(row.LoadSprite(), nullptr);
        if (row.unlockType == AvatarUnlockType::RankReached) {
            EXPECT_GT(row.unlockRankLevel, 1);
        }
    }
    // The set drops repeats, so 8 distinct types are needed however many rows there are.
    EXPECT_EQ(types.size(), 8u);   // None (the default) and the seven rules
    EXPECT_TRUE(lineBreaks);
    EXPECT_EQ(config->Find("avatar_999"), nullptr);
    EXPECT_FALSE(logs().Contains(engine::LogLevel::Warning, ""));
}

TEST_F(ProfileInfoConfigTest, AMissingCatalogueIsReportedAtEveryRead) {
    // The temp directory has no catalogue in it. The cache must be cleared too, or an already
    // loaded catalogue could still be returned.
    engine::Settings::Set("assets.root", tempDir());
    engine::Assets::ClearCache();
    EXPECT_EQ(ProfileInfoConfig::Instance(), nullptr);
    EXPECT_EQ(ProfileInfoConfig::Instance(), nullptr);
    // Two reads, two messages: the failure is not remembered silently after the first.
    EXPECT_EQ(logs().CountContaining("未找到 ProfileInfoConfig 资源"), 2);
}

}  // namespace
