/*
 * Tests the player state that a service profile fills: energy, map, rank, coins, bag and loadout.
 * A profile is parsed from JSON and handed to RefreshData, which replaces the old state and raises
 * the change events that the fixtures count. Later fixtures put a scripted transport behind the
 * network client to check energy requests and the one-time gift of four starter weapons. That gift
 * is applied locally and posted at once, but recorded on the device only after the service has
 * confirmed it, so the order of profile, post and reply matters throughout.
 */
#include "game/online/GameData.h"

#include "game/match/EventCenter.h"
#include "game/ui/CurLevelInfo.h"

#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

class GameDataTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The listener is added again for every test and counts into this fixture's own field.
        EventCenter::Instance()->AddEventListener(GameEvent::体力变化,
                                                  engine::Delegate<void()>::Lambda([this] { ++energyEvents; }));
    }
    int energyEvents = 0;
};

TEST_F(GameDataTest, StartsWithTheDefaultsBeforeAnyProfile) {
    GameData* data = GameData::Instance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data, GameData::Instance());
    EXPECT_EQ(data->CurrentEnergy(), 0);
    EXPECT_EQ(data->CurrentMapId(), 0);
    EXPECT_EQ(data->MaxEnergy, 30);
    EXPECT_EQ(data->StartGameNeedNum, 5);
    EXPECT_STREQ(GameData::InitialWeaponGrantKeyPrefix, "InitialWhiteWeaponsGranted_");
}

// The instance belongs to the running world: after a restart the map is back at 0 instead of the 3
// set before.
TEST_F(GameDataTest, EachWorldHasItsOwnInstance) {
    GameData::Instance()->SetCurrentMapId(3);
    RestartWorld();
    EXPECT_EQ(GameData::Instance()->CurrentMapId(), 0);
}

// Only the lower bound is enforced: -5 becomes 0, but 45 is kept although the maximum is 30.
// Setting 12 twice signals twice, so listeners can't take the event as proof of a change.
TEST_F(GameDataTest, EnergySetterStoresAtLeastZeroAndAlwaysSignals) {
    struct Row {
        int value, stored;
    };
    const Row rows[] = {{-5, 0}, {45, 45}, {12, 12}, {12, 12}, {0, 0}};
    int expectedEvents = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        GameData::Instance()->SetCurrentEnergy(row.value);
        EXPECT_EQ(GameData::Instance()->CurrentEnergy(), row.stored);
        EXPECT_EQ(energyEvents, ++expectedEvents);
    }
}

// The rows fit one rule: energy plus delta is limited to 0 through 30, and a signal is sent if the
// result differs from the present energy. So 28 + 5 gives 30 and signals, while 30 + 5 gives 30
// again and stays silent. From 45, a delta of -1 still signals. The last row would overflow an int
// if it were added without care.
TEST_F(GameDataTest, ChangeCurrentEnergySignalsButNeverStores) {
    struct Row {
        int energy, delta;
        bool signals;
    };
    const Row rows[] = {{28, 5, true}, {30, 5, false}, {3, -5, true}, {0, -1, false},
                        {45, -1, true}, {10, 0, false}, {5, 2147483647, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.energy) + " + " + std::to_string(row.delta));
        GameData::Instance()->SetCurrentEnergy(row.energy);
        // The setter above has signalled too, so the counter is cleared to leave only the signal
        // of the change.
        energyEvents = 0;
        GameData::Instance()->ChangeCurrentEnergy(row.delta);
        EXPECT_EQ(energyEvents, row.signals ? 1 : 0);
        EXPECT_EQ(GameData::Instance()->CurrentEnergy(), row.energy);
    }
}

// The accessor hands out a reference to one lasting object, not a new default on each call, so the
// address must stay the same between calls.
TEST_F(GameDataTest, RankIsTheSameDefaultObjectUntilReplaced) {
    GameData* data = GameData::Instance();
    CurLevelInfo& first = data->curLevelInfo();
    EXPECT_EQ(&first, &data->curLevelInfo());
    EXPECT_EQ(first.CurStars, CurLevelInfo::CreateDefault().CurStars);
    EXPECT_EQ(first.data, CurLevelInfo::CreateDefault().data);

    CurLevelInfo replacement;
    replacement.CurStars = 7;
    data->SetCurLevelInfo(replacement);
    EXPECT_EQ(data->curLevelInfo().CurStars, 7);
}

}  // namespace

// Profile application: the profile goes into GameData, the bag and the loadout.
#include "game/props/ItemLibrarySO.h"
#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/ui/LevelInfoConfig.h"

#include <nlohmann/json.hpp>

namespace {

// Builds on the fixture above, so energy signals are counted here as well as coin signals.
class RefreshDataTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        EventCenter::Instance()->AddEventListener(GameEvent::金币变化,
                                                  engine::Delegate<void()>::Lambda([this] { ++coinEvents; }));
    }
    static PlayerNetworkInfo Profile(const char* text) {
        PlayerNetworkInfo info;
        info.Read(nlohmann::json::parse(text));
        return info;
    }
    // Flattens the bag into id and count pairs in bag order, so one comparison checks the
    // contents, the counts and the order.
    static std::vector<std::pair<std::string, int>> Inventory() {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& e : PlayerBag::Instance()->Weapons) out.emplace_back(e->itemID, e->itemCount);
        return out;
    }
    int coinEvents = 0;
};

// Styles count from 1 and maps from 0, so style 3 gives map 2. Zero and negative styles end at 0,
// and the smallest int is included because subtracting one from it would overflow.
TEST_F(RefreshDataTest, MapNumberIsTheMapStyleMinusOneAtLeastZero) {
    struct Row {
        const char* profile;
        int mapId;
    };
    const Row rows[] = {{R"({"playerSetting": {"mapStyle": 3}})", 2}, {R"({"playerSetting": {"mapStyle": 1}})", 0},
                        {R"({"playerSetting": {"mapStyle": 0}})", 0}, {R"({"playerSetting": {"mapStyle": -4}})", 0},
                        {R"({"playerSetting": {"mapStyle": -2147483648}})", 0}, {R"({})", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.profile);
        // Starts from a map that no row expects, so a result of 0 proves that the refresh wrote
        // it, even for the profile without a style.
        GameData::Instance()->SetCurrentMapId(7);
        const PlayerNetworkInfo profile = Profile(row.profile);
        GameData::Instance()->RefreshData(&profile);
        EXPECT_EQ(GameData::Instance()->CurrentMapId(), row.mapId);
    }
}

// Energy passes the same lower bound as the setter, so -5 is stored as 0, with a single signal.
// The rank code must survive the way into the rank object and back to text.
TEST_F(RefreshDataTest, CopiesEnergyRankAndCoins) {
    const PlayerNetworkInfo profile = Profile(R"({"energy": -5, "coins": 321, "rankName": "00020003", "rankStars": 2})");
    GameData::Instance()->RefreshData(&profile);
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 0);
    EXPECT_EQ(energyEvents, 1);
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 321);
    EXPECT_EQ(coinEvents, 1);
    const CurLevelInfo& rank = GameData::Instance()->curLevelInfo();
    ASSERT_NE(rank.data, nullptr);
    EXPECT_EQ(rank.CreateNetrankName(), "00020003");
    EXPECT_EQ(rank.CurStars, 2);

    // A later profile replaces the rank as well: without a rank code the earlier one isn't kept.
    // Energy from the service may exceed the maximum of 30.
    const PlayerNetworkInfo more = Profile(R"({"energy": 45})");
    GameData::Instance()->RefreshData(&more);
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 45);
    EXPECT_TRUE(GameData::Instance()->curLevelInfo().IsMinimumLevel());   // no rank code: the default rank
}

TEST_F(RefreshDataTest, NullProfileDoesNothing) {
    GameData::Instance()->SetCurrentMapId(4);
    // The counter is cleared so that any signal seen below could only come from the null refresh.
    energyEvents = 0;
    GameData::Instance()->RefreshData(nullptr);
    EXPECT_EQ(GameData::Instance()->CurrentMapId(), 4);
    EXPECT_EQ(energyEvents, 0);
}

// The old weapon and item must vanish, because the loadout is replaced and not merged. Of the six
// entries only the first two have both a character and a weapon; the blank, incomplete and null
// ones are dropped. The same character may appear twice, and the English weapon id is turned into
// its Chinese one.
TEST_F(RefreshDataTest, RefillsTheLoadout) {
    PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    loadout->SetWeaponId("old", "w");
    loadout->AddActiveItemId("stale");
    const PlayerNetworkInfo profile = Profile(R"({
        "characterWeaponConfigs": [
            {"characterId": "NeZha", "weaponId": "fire_tip_spear"},
            {"characterId": "NeZha", "weaponId": "追风剑"},
            {"characterId": "", "weaponId": "打神鞭"},
            {"characterId": "NuWa"},
            {"characterId": "ErLang", "weaponId": ""},
            null
        ],
        "activeItemInventory": ["包子", "砚台"], "passiveItemInventory": ["陨石"]})");
    GameData::Instance()->RefreshData(&profile);
    ASSERT_EQ(loadout->equipList.size(), 2u);
    EXPECT_EQ(loadout->equipList[0].characterId, "NeZha");
    EXPECT_EQ(loadout->equipList[0].weaponId, "火尖枪");
    EXPECT_EQ(loadout->equipList[1].weaponId, "追风剑");
    EXPECT_EQ(loadout->activeItemIds, (std::vector<std::string>{"包子", "砚台"}));
    EXPECT_EQ(loadout->passiveItemIds, std::vector<std::string>{"陨石"});

    // A profile with no lists at all empties the loadout instead of leaving it as it was.
    const PlayerNetworkInfo empty = Profile("{}");
    GameData::Instance()->RefreshData(&empty);
    EXPECT_TRUE(loadout->equipList.empty());
    EXPECT_TRUE(loadout->activeItemIds.empty());
}

TEST_F(RefreshDataTest, RebuildsTheInventoryFromTheProfile) {
    // Both items carry the same weapon id, which links the whole weapon to its fragment; ten
    // fragments make one weapon.
    auto library = std::make_shared<ItemLibrarySO>();
    auto complete = std::make_shared<WeaponItemBase>();
    complete->itemId = "s";
    complete->weaponId = "剑";
    auto fragment = std::make_shared<WeaponItemBase>();
    fragment->itemId = "s_frag";
    fragment->weaponId = "剑";
    fragment->isFragment = true;
    fragment->compoundNum = 10;
    library->items = {complete, fragment};
    // The library has to be registered before the refresh, which needs it to tell whole weapons
    // from fragments.
    engine::Assets::Put(ItemLibrarySO::WeaponItemLibraryPath, library);

    int weaponEvents = 0;
    PlayerBag::Instance()->WeaponsChanged.Add([&] { ++weaponEvents; });
    // The id and the count may come under different keys, and the count as a number or as text.
    // One whole "s" is worth 10 fragments, which join the 3 of "s_frag" to make 13. Every entry
    // after that is dropped: counts that are zero, negative, not numeric, led by a space,
    // fractional or too large for an int, and the one without an id.
    const PlayerNetworkInfo profile = Profile(R"({"itemInventory": [
        {"itemId": "x", "count": 2},
        {"name": "", "itemID": "y", "quantity": "1"},
        {"name": "s", "quantity": 1},
        {"name": "s_frag", "quantity": "3"},
        {"name": "zero", "quantity": 0},
        {"name": "negative", "quantity": -1},
        {"name": "words", "quantity": "two"},
        {"name": "blank", "quantity": " 4"},
        {"name": "fraction", "quantity": 1.5},
        {"name": "huge", "quantity": "99999999999"},
        {"quantity": 5}
    ]})");
    GameData::Instance()->RefreshData(&profile);
    EXPECT_EQ(Inventory(), (std::vector<std::pair<std::string, int>>{{"x", 2}, {"y", 1}, {"s_frag", 13}}));
    // The whole rebuild raises a single event, not one for each item.
    EXPECT_EQ(weaponEvents, 1);

    const PlayerNetworkInfo empty = Profile("{}");
    GameData::Instance()->RefreshData(&empty);
    EXPECT_TRUE(Inventory().empty());
}

// The order of the key list decides, not that of the map. The empty "name" is passed over, so
// "itemID" wins over "itemId"; if no key matches, the result is an empty string.
TEST_F(RefreshDataTest, GetItemValueTakesTheFirstNonEmptyKey) {
    const std::map<std::string, std::string> map = {{"name", ""}, {"itemID", "y"}, {"itemId", "z"}};
    EXPECT_EQ(GameData::GetItemValue(map, {"name", "itemID", "itemId"}), "y");
    EXPECT_EQ(GameData::GetItemValue(map, {"count"}), "");
}

}  // namespace

// Asking the service for energy.
#include "tests/game/online/NetTestSupport.h"

namespace {

// Uses a scripted transport and a logged-in client, so a test controls the reply and can inspect
// the request that was sent.
class GainEnergyTest : public onlinetest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        Scripted();
        LogIn();
        EventCenter::Instance()->AddEventListener(GameEvent::体力变化,
                                                  engine::Delegate<void()>::Lambda([this] { ++energyEvents; }));
    }
    int energyEvents = 0;
};

TEST_F(GainEnergyTest, StoresTheServicesEnergyAndSignalsTheGain) {
    http->Answer("POST", "/GainEnergy", {200, R"({"code":200,"currentEnergy":17})"});
    GameData::Instance()->SetCurrentEnergy(12);
    // Drops the signal of the setter above, so the count below covers the request alone.
    energyEvents = 0;
    GameData::Instance()->GainEnergy(5);
    StepFrames(1);   // the reply; the profile refresh that follows every write comes later
    const auto sent = http->RequestsTo("/GainEnergy");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Header("Authorization"), std::string("Bearer ") + onlinetest::TEST_KEY);
    EXPECT_EQ(BodyOf(sent[0]).at("Amount"), 5);
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 17);   // the reply's value, not 12 + 5
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Info, "体力请求接收成功 ，恢复体力: 5"));
    // The reply's store, the gain's signal and the closing signal.
    EXPECT_EQ(energyEvents, 3);
}

TEST_F(GainEnergyTest, FailureIsLoggedAndLeavesTheEnergy) {
    // The HTTP status is 200, so the failure shows only in the code inside the body, whose message
    // must reach the log.
    http->Answer("POST", "/GainEnergy", {200, R"({"code":500,"message":"energy refused"})"});
    GameData::Instance()->SetCurrentEnergy(8);
    GameData::Instance()->GainEnergy(5);
    StepFrames(1);
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 8);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "体力恢复失败：energy refused")) << logs().Dump();
}

TEST_F(GainEnergyTest, WithoutALoginNothingIsSent) {
    // Removes the login but keeps the client, so the request has to be refused before it reaches
    // the transport.
    net->SetNetworkInfo(nullptr);
    GameData::Instance()->GainEnergy(5);
    StepFrames(2);
    EXPECT_TRUE(http->RequestsTo("/GainEnergy").empty());
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "体力恢复失败：")) << logs().Dump();
}

}  // namespace

// This fixture creates no network client, so the call must end in a logged error, without a crash
// or an energy signal.
TEST_F(GameDataTest, GainEnergyWithoutAServiceClientIsLogged) {
    GameData::Instance()->GainEnergy(5);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "体力恢复失败：NetManager has not been initialized."));
    EXPECT_EQ(energyEvents, 0);
}

// The starter weapons: a fresh account gets four random white weapons once, sent with one
// SetItemInventory; the flag per account lives in the device's store.
#include "game/GameContent.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/online/NetManager.h"
#include "tests/game/heroes/WeaponTestSupport.h"

#include "NetTestSupport.h"

#include "engine/core/Assets.h"
#include "engine/storage/KeyValueStore.h"

namespace {

// The weapons and the library must be registered before any profile is applied, since the gift is
// drawn while the profile is processed. The green weapon is there to show that the draw passes
// over it.
class StarterWeaponsTest : public onlinetest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // Two white weapons of the shipped item library, and a green one.
        weapontest::RegisterWeapon("Test/双锏", "双锏");
        weapontest::RegisterWeapon("Test/方天画戟", "方天画戟");
        weapontest::RegisterWeapon("Test/风吟戟", "风吟戟", WeaponGrade::绿色);
        engine::Assets::Put(WeaponLibrarySO::ResourcePath,
                            weapontest::MakeLibrary({"Test/双锏", "Test/方天画戟", "Test/风吟戟"}));
        Scripted();
        LogIn("starter-key");
        // The account id is derived from the login key, so it can be read only after LogIn.
        accountId = GameData::GetInitialWeaponGrantAccountId(net->NetWorkInfo());
    }
    // Feeds a reply straight into the client as if the service had just sent it, without going
    // through the transport.
    void Apply(const char* reply) {
        std::string error;
        ASSERT_TRUE(net->UpdateNetworkInfo(reply, error)) << error;
    }
    size_t Posts() const { return http->RequestsTo("/SetItemInventory").size(); }
    size_t Refreshes() const { return http->RequestsTo("/GetUpdateUserData").size(); }
    // Adds up the counts instead of counting entries, because four draws from two white weapons
    // must repeat at least one of them.
    int BagWeapons() const {
        int total = 0;
        for (const HasItemData& entry : PlayerBag::Instance()->BuildInventoryWireEntries()) total += entry.itemCount;
        return total;
    }
    // Reads the device's flag for this account: 0 while the gift is open, 1 once it is settled.
    int StoredFlag() const { return engine::KeyValueStore::GetInt(GameData::InitialWeaponGrantKeyPrefix + accountId, 0); }

    std::string accountId;
};

// The weapons are in the bag and the post is out as soon as the profile has been applied. At that
// point the gift counts as handled for this login, but the device's flag is still 0 and changes
// only with the reply, so an unconfirmed gift is not recorded as done.
TEST_F(StarterWeaponsTest, AFreshAccountGetsFourWeaponsAndOnePost) {
    http->Answer("POST", "/SetItemInventory", {200, R"({"code":200})"});
    Apply(R"({"code":200,"coins":5})");
    EXPECT_EQ(BagWeapons(), 4);
    ASSERT_EQ(Posts(), 1u);
    int sent = 0;
    for (const auto& entry : BodyOf(http->RequestsTo("/SetItemInventory")[0])) {
        EXPECT_TRUE(entry["name"] == "双锏" || entry["name"] == "方天画戟") << entry.dump();
        sent += entry["quantity"].get<int>();
    }
    EXPECT_EQ(sent, 4);
    EXPECT_TRUE(GameData::Instance()->initialWeaponGrantHandledThisLogin);
    EXPECT_TRUE(GameData::Instance()->IsInitialWeaponGrantInFlight());
    EXPECT_EQ(StoredFlag(), 0);

    StepFrames(2);
    EXPECT_EQ(StoredFlag(), 1);
    EXPECT_TRUE(logs().Contains("初始4把随机白色武器已同步到服务端。"));
    EXPECT_EQ(Refreshes(), 1u);   // brings the stored weapons back

    // Nothing later: the next empty profile of this login sends nothing more.
    Apply(R"({"code":200})");
    EXPECT_EQ(Posts(), 1u);
}

// The second profile still has an empty inventory, because the service hasn't stored the gift yet.
// Applying it as usual would wipe the four weapons, and judging the account again would post a
// second gift; neither may happen while the post is under way.
TEST_F(StarterWeaponsTest, ARefreshWhileThePostIsOnItsWayKeepsTheWeapons) {
    testsupport::ScriptedHttpTransport::Reply slow(200, R"({"code":200})");
    slow.delayFrames = 5;
    http->Answer("POST", "/SetItemInventory", slow);
    Apply(R"({"code":200})");
    ASSERT_EQ(BagWeapons(), 4);
    Apply(R"({"code":200,"itemInventory":[]})");
    EXPECT_EQ(BagWeapons(), 4);
    EXPECT_EQ(Posts(), 1u);
    // The refresh after the post brings what the service stored.
    const std::string stored = R"({"code":200,"itemInventory":)" + PlayerBag::InventoryWireJson() + "}";
    http->Answer("GET", "/GetUpdateUserData", {200, stored});
    // Eight frames cover the five of the delayed reply and the refresh that follows it.
    StepFrames(8);
    EXPECT_FALSE(GameData::Instance()->IsInitialWeaponGrantInFlight());
    EXPECT_EQ(StoredFlag(), 1);
    EXPECT_EQ(Refreshes(), 1u);
    EXPECT_EQ(BagWeapons(), 4);
}

// The scripted replies are used in order, so the first post fails and the second succeeds. The
// failure reopens the gift for this login and leaves the device's flag at 0. The next profile then
// replaces the bag before the new draw, which is why the total stays at 4.
TEST_F(StarterWeaponsTest, AFailedPostIsTriedAgainWithTheNextProfile) {
    http->Answer("POST", "/SetItemInventory", {500, "down"});
    http->Answer("POST", "/SetItemInventory", {200, R"({"code":200})"});
    Apply(R"({"code":200})");
    StepFrames(2);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "初始武器同步失败："));
    EXPECT_FALSE(GameData::Instance()->initialWeaponGrantHandledThisLogin);
    EXPECT_EQ(StoredFlag(), 0);
    EXPECT_EQ(BagWeapons(), 4);   // until the next profile replaces them

    Apply(R"({"code":200})");
    EXPECT_EQ(Posts(), 2u);
    EXPECT_EQ(BagWeapons(), 4);
    StepFrames(2);
    EXPECT_EQ(StoredFlag(), 1);
}

// Weapons, an equipped weapon or a lost match each show that the account isn't new. A set flag
// blocks the gift even when the profile looks fresh.
TEST_F(StarterWeaponsTest, AnEstablishedAccountOrAFlaggedDeviceGetsNothing) {
    struct Row {
        const char* name;
        const char* reply;
        bool flagBefore;
    };
    const Row rows[] = {
        {"weapons in the profile", R"({"code":200,"itemInventory":[{"name":"双锏","quantity":"1"}]})", false},
        {"an equipped weapon", R"({"code":200,"characterWeaponConfigs":[{"characterId":"NeZha","weaponId":"x"}]})",
         false},
        {"a played match", R"({"code":200,"totalLosses":1})", false},
        {"the device holds the flag", R"({"code":200})", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row before left the flag at 1, and the login's own marker may be set too. Both are
        // cleared, or a row could pass without its profile ever being judged.
        engine::KeyValueStore::DeleteKey(GameData::InitialWeaponGrantKeyPrefix + accountId);
        if (row.flagBefore) GameData::MarkInitialWeaponGrantHandled(accountId);
        GameData::Instance()->initialWeaponGrantHandledThisLogin = false;
        Apply(row.reply);
        EXPECT_EQ(Posts(), 0u);
        EXPECT_EQ(StoredFlag(), 1);   // an established account is settled on this device too
    }
}

// The first gift is confirmed before the login changes. The new key gives a new account id, so
// neither the marker nor the flag of the first account holds back the second post.
TEST_F(StarterWeaponsTest, AnotherAccountIsJudgedAfresh) {
    http->AnswerAlways("POST", "/SetItemInventory", {200, R"({"code":200})"});
    Apply(R"({"code":200})");
    StepFrames(2);
    LogIn("another-key");
    Apply(R"({"code":200})");
    EXPECT_EQ(Posts(), 2u);
    EXPECT_EQ(GameData::Instance()->initialWeaponGrantAccountId,
              GameData::GetInitialWeaponGrantAccountId(net->NetWorkInfo()));
}

// With the shipped weapon library and items, a fresh account's starter weapons are white ones.
class ShippedStarterWeaponsTest : public onlinetest::NetTest {
protected:
    // The shipped content is registered before the login, so the draw below works on the real
    // library instead of the three test weapons.
    void SetUp() override {
        NetTest::SetUp();
        game::RegisterGameContent();
        Scripted();
        LogIn("fresh-shipped-key");
    }
};

TEST_F(ShippedStarterWeaponsTest, AFreshAccountGetsFourWhiteWeaponsOfTheShippedLibrary) {
    http->Answer("POST", "/SetItemInventory", {200, R"({"code":200})"});
    std::string error;
    ASSERT_TRUE(net->UpdateNetworkInfo(R"({"code":200})", error)) << error;
    int total = 0;
    // Which weapons come is random, so the test checks that each belongs to the permitted four and
    // that the counts add up to 4.
    for (const HasItemData& entry : PlayerBag::Instance()->BuildInventoryWireEntries()) {
        EXPECT_TRUE(entry.itemID == "双锏" || entry.itemID == "方天画戟" || entry.itemID == "三尖两刃刀" ||
                    entry.itemID == "蛇骨鞭")
            << entry.itemID;
        total += entry.itemCount;
    }
    EXPECT_EQ(total, 4);
    EXPECT_EQ(http->RequestsTo("/SetItemInventory").size(), 1u);
    EXPECT_FALSE(logs().Contains("初始武器生成失败"));
}

// FNV-1a over 16-bit units, written out for the test.
std::string Fnv1a(const std::vector<std::uint32_t>& units) {
    // Starts from the standard 32-bit offset basis. Each step applies XOR first and then
    // multiplies by the FNV prime; unsigned arithmetic wraps at 32 bits, as the hash requires.
    std::uint32_t hash = 2166136261u;
    for (const std::uint32_t unit : units) hash = (hash ^ unit) * 16777619u;
    // Eight hexadecimal digits, padded with zeros, and the terminator.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(hash));
    return text;
}

TEST(InitialWeaponGrantAccountId, HashesTheKeysUtf16Units) {
    struct Row {
        const char* name;
        const char* key;
        std::string id;
    };
    // The key is hashed by UTF-16 units. "é" is the single unit E9, although it takes two bytes in
    // UTF-8. The character U+1D11E becomes the pair D834 and DD1E: less 10000 it is D11E, whose
    // upper bits give 34 and lower ten bits 11E. An empty key yields an empty id, not the hash of
    // nothing.
    const Row rows[] = {
        {"one ASCII letter (the standard FNV-1a of its byte)", "a", "E40C292C"},
        {"an ASCII key", "abc", Fnv1a({'a', 'b', 'c'})},
        {"a character beyond ASCII is one unit, not its bytes", "é", Fnv1a({0xE9})},
        {"a surrogate pair is two units", "x\xF0\x9D\x84\x9E", Fnv1a({'x', 0xD834, 0xDD1E})},
        {"an invalid byte reads as U+FFFD", "\xFF", Fnv1a({0xFFFD})},
        {"an empty key", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerNetworkInfo info;
        info.key = row.key;
        EXPECT_EQ(GameData::GetInitialWeaponGrantAccountId(&info), row.id);
    }
    EXPECT_EQ(GameData::GetInitialWeaponGrantAccountId(nullptr), "");
    // Shows that hashing the UTF-8 bytes of "é" would give another id, so the row above really
    // tells the two methods apart.
    EXPECT_NE(Fnv1a({0xE9}), Fnv1a({0xC3, 0xA9}));
}

}  // namespace
