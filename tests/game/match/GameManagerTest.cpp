/*
 * Tests a GameManager by running it inside the engine's frames: its coin, item hooks, match end,
 * loot, reward claim, carried props, full-board answer and development keys. The fixture registers
 * the game content and builds managers whose fields are set before they wake; a test then calls
 * the manager or steps frames and reads its state, its events, the pages, the bag or the log. Test
 * props report through a global pointer that is set only between SetUp and TearDown. A second
 * fixture adds a login and a scripted HTTP transport, whose answers have to be queued before the
 * call that uses them.
 */
#include "game/match/GameManager.h"

#include "game/GameContent.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/match/EventCenter.h"
#include "game/match/GridCell.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/PassiveItemBase.h"
#include "game/ui/MatchPageTemplates.h"
#include "game/ui/UIGameFail.h"
#include "game/ui/UIGameVictory.h"
#include "game/ui/UITemplates.h"
#include "tests/game/match/BoardTestSupport.h"
#include "tests/support/CallOnce.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScriptedHttpTransport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using engine::LogLevel;
using game::GameManager;
using game::GridFaction;

namespace {

// Props that record what happens to them, registered under their own "type".
std::vector<std::string>* g_propCalls = nullptr;

// The props are created from JSON and hold no link to the fixture, so they report through the
// global. With no test listening, the call is dropped.
void Note(const std::string& call) {
    if (g_propCalls != nullptr) g_propCalls->push_back(call);
}

// Each hook writes a verb and the itemId, so a test can compare a whole life as a list, such as
// "init 铲子符" followed by "teardown 铲子符".
class TestActiveProp : public engine::ConfigAssetBase<TestActiveProp, game::ActiveItemBase> {
protected:
    void OnActivate() override { Note("activate " + itemId); }
    void OnInitialized() override { Note("init " + itemId); }
    void OnDestroy() override { Note("teardown " + itemId); }
};

// OnPassiveUpdate adds one entry per call, which lets a test count ticks by the length of the
// list.
class TestPassiveProp : public engine::ConfigAssetBase<TestPassiveProp, game::PassiveItemBase> {
protected:
    void OnInitialized() override { Note("init " + itemId); }
    void OnPassiveUpdate() override { Note("tick " + itemId); }
    void OnDestroy() override { Note("teardown " + itemId); }
};

using testsupport::CallOnce;

// Neither active nor passive, like the shop's energy pill.
class TestPlainItem : public engine::ConfigAssetBase<TestPlainItem, game::ItemBase> {};

// The types are registered before the JSON is read, because its entries name their class only by
// the "type" string. Registering again under the same names is part of normal use here, as several
// tests call this.
std::shared_ptr<game::ItemLibrarySO> PropLibrary() {
    game::ItemBase::RegisterType("TestActiveProp", [] { return std::make_unique<TestActiveProp>(); });
    game::ItemBase::RegisterType("TestPassiveProp", [] { return std::make_unique<TestPassiveProp>(); });
    game::ItemBase::RegisterType("TestPlainItem", [] { return std::make_unique<TestPlainItem>(); });
    auto library = std::make_shared<game::ItemLibrarySO>();
    // One active prop, two passive ones and one that is neither: enough for a loadout to reach
    // each sorting outcome. Item names equal the ids, so log messages can be matched by either.
    library->Read(nlohmann::json::parse(R"({"items": [
        {"type": "TestActiveProp", "itemId": "铲子符", "itemName": "铲子符"},
        {"type": "TestPassiveProp", "itemId": "续命丹", "itemName": "续命丹"},
        {"type": "TestPassiveProp", "itemId": "招贤榜", "itemName": "招贤榜"},
        {"type": "TestPlainItem", "itemId": "行军丸", "itemName": "行军丸"}
    ]})"));
    return library;
}

// GoogleTest builds a new fixture object for each test, so the call list starts empty and the hub
// counters start at 0 without a reset.
class GameManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
        game::UITemplates::Register();
        // Lends this fixture's list to the props. The pointer must not outlive the fixture object,
        // so TearDown takes it back.
        g_propCalls = &propCalls;
    }
    void TearDown() override {
        // Cleared before the base teardown, so a prop destroyed there finds null in Note and
        // writes nothing.
        g_propCalls = nullptr;
        EngineTest::TearDown();
    }

    // A manager whose scene fields `configure` sets before it wakes, as the scene's would be.
    GameManager* MakeManager(const std::function<void(GameManager&)>& configure = {}) {
        // Filled inside the Build callback and returned as a plain pointer that owns nothing. It
        // dangles once the manager's object is destroyed, so a test that expects this should hold
        // an engine::Ref instead.
        GameManager* manager = nullptr;
        engine::Templates::Build("GameManager", [&](engine::GameObject& root) {
            manager = root.AddComponent<GameManager>();
            // Listeners added here are in place before the manager wakes. A test can therefore
            // hear events raised during waking, such as PlayerItemsLoaded, which would already be
            // over by the time this function returns.
            if (configure) configure(*manager);
        });
        return manager;
    }

    // Only tests that look at pages call this. The others end the match with no page manager
    // present, which the manager has to cope with.
    game::UIManager* MakePageManager() {
        engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        return game::UITemplates::CreateManager(game::MatchPageTemplates::Pages());
    }

    // The type of the pointer passed to TryGetPage selects the page. It starts as null and is
    // returned as the common base, so victory and fail pages fit in one conditional expression and
    // a failed lookup can be asserted on.
    template <class T>
    game::UIGameResult* LivePage() {
        T* page = nullptr;
        game::UIManager::Instance()->TryGetPage(page);
        return page;
    }

    // Counts the hub's match-end events.
    void ListenToHub() {
        // The hub's events are counted apart from the manager's own GameFailed and GameWon, so a
        // test can check that both channels fire once.
        auto* hub = game::EventCenter::Instance();
        hub->AddEventListener(game::GameEvent::游戏失败, engine::Delegate<void()>::Lambda([this] { ++hubFails; }));
        hub->AddEventListener(game::GameEvent::游戏胜利, engine::Delegate<void()>::Lambda([this] { ++hubWins; }));
    }

    // Uses EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
    // An unknown id or an item of another class marks the test as failed, and the caller then gets
    // null.
    const game::WeaponItemBase* WeaponItem(const std::string& id) {
        const auto* item = dynamic_cast<const game::WeaponItemBase*>(
            game::PlayerBag::WeaponItemLibrary()->FindItemById(id));
        EXPECT_NE(item, nullptr) << id;
        return item;
    }

    // Entries stay in the order the hooks ran, which the reload test depends on.
    std::vector<std::string> propCalls;
    int hubFails = 0;
    int hubWins = 0;
};

TEST_F(GameManagerTest, ASecondManagerDestroysItselfAndTheFirstStays) {
    GameManager* first = MakeManager();
    // A Ref turns false when its object is destroyed. A raw pointer to the second manager could
    // not be tested after the frame below.
    const engine::Ref<GameManager> second = MakeManager();
    EXPECT_EQ(GameManager::Instance(), first);
    StepFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(GameManager::Instance(), first);
    // Destroy takes effect at the end of the frame, so a frame is stepped before Instance is
    // expected to be null.
    engine::Object::Destroy(first->gameObject());
    StepFrames(1);
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(GameManagerTest, CoinIsAddedAndSpentOnlyInWholeCoveredAmountsAndShownInItsText) {
    auto* text = engine::GameObject::CreateWith<engine::RectTransform>("Coin")->AddComponent<engine::Text>();
    GameManager* manager = MakeManager([&](GameManager& m) { m.coinText = text; });
    EXPECT_EQ(manager->Coin(), 0) << "no coin before the roads are ready";
    // The purse stays at 0 until this call, which loads the starting amount, 100 by default, and
    // refreshes the text.
    manager->InitCoin();
    EXPECT_EQ(manager->Coin(), 100);
    EXPECT_EQ(text->text(), "100");

    struct Row {
        const char* name;
        std::function<bool(GameManager&)> step;
        bool result;
        int coin;
    };
    // The rows share one manager and run in order, so each starts from the coin the row before
    // left: 100, then 107 after adding 7. Spending 108 is refused whole, with nothing taken, and
    // spending 107 leaves exactly 0. AddCoin reports nothing, so its rows return true just to fit
    // the table.
    const Row rows[] = {
        {"adding nothing", [](GameManager& m) { m.AddCoin(0); return true; }, true, 100},
        {"adding a debt", [](GameManager& m) { m.AddCoin(-5); return true; }, true, 100},
        {"adding", [](GameManager& m) { m.AddCoin(7); return true; }, true, 107},
        {"spending nothing", [](GameManager& m) { return m.UseCoin(0); }, false, 107},
        {"spending a negative amount", [](GameManager& m) { return m.UseCoin(-3); }, false, 107},
        {"spending more than held", [](GameManager& m) { return m.UseCoin(108); }, false, 107},
        {"spending all", [](GameManager& m) { return m.UseCoin(107); }, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.step(*manager), row.result);
        EXPECT_EQ(manager->Coin(), row.coin);
        // The text is compared after each row, so a refused step must leave it showing the old
        // amount and an accepted one must update it at once.
        EXPECT_EQ(text->text(), std::to_string(row.coin));
    }
}

TEST_F(GameManagerTest, ANegativeStartingCoinStartsAtZero) {
    GameManager* manager = MakeManager([](GameManager& m) { m.initCoin = -20; });
    // The setting of -20 is raised to 0 here, so the purse never opens in debt.
    manager->InitCoin();
    EXPECT_EQ(manager->Coin(), 0);
}

// Hooks run in the order they were added, each receiving the item the one before returned. For the
// player, Generated becomes Replacement, passes the veto hook and reaches the last one. For the
// enemy, the first hook keeps Generated, the second returns null, and null is the final result.
TEST_F(GameManagerTest, TheHookChainPassesEachResultOnAndAVetoStopsIt) {
    GameManager* manager = MakeManager();
    boardtest::TestItem* generated = boardtest::MakeItem("Generated");
    boardtest::TestItem* replacement = boardtest::MakeItem("Replacement");
    EXPECT_EQ(manager->TransformItemBeforeAdd(generated, GridFaction::Player), generated) << "no hooks";
    EXPECT_EQ(manager->TransformItemBeforeAdd(nullptr, GridFaction::Player), nullptr);

    std::vector<std::string> seen;
    manager->OnBeforeItemAdded.Add([&](game::PlacedItemBase* item, GridFaction side) -> game::PlacedItemBase* {
        seen.push_back("swap " + item->ItemName);
        return side == GridFaction::Player ? replacement : item;
    });
    // The handle returned by Add is kept, as it is what Remove needs later to find this one hook
    // among the three.
    const auto veto = manager->OnBeforeItemAdded.Add([&](game::PlacedItemBase* item, GridFaction side) -> game::PlacedItemBase* {
        seen.push_back("veto " + item->ItemName);
        return side == GridFaction::Enemy ? nullptr : item;
    });
    // Reads the item without a null check. That works only because the chain ends at the first
    // null result, so a later hook is not handed one.
    manager->OnBeforeItemAdded.Add([&](game::PlacedItemBase* item, GridFaction) -> game::PlacedItemBase* {
        seen.push_back("last " + item->ItemName);
        return item;
    });

    EXPECT_EQ(manager->TransformItemBeforeAdd(generated, GridFaction::Player), replacement);
    EXPECT_EQ(seen, (std::vector<std::string>{"swap Generated", "veto Replacement", "last Replacement"}));
    seen.clear();
    EXPECT_EQ(manager->TransformItemBeforeAdd(generated, GridFaction::Enemy), nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"swap Generated", "veto Generated"})) << "hooks after a veto do not run";

    // Only the veto goes. The swap hook leaves enemy items alone and the last hook passes them
    // through, so Generated now comes back unchanged.
    manager->OnBeforeItemAdded.Remove(veto);
    EXPECT_EQ(manager->TransformItemBeforeAdd(generated, GridFaction::Enemy), generated);
}

TEST_F(GameManagerTest, OnlyPresentItemsAreAnnouncedAsGenerated) {
    GameManager* manager = MakeManager();
    std::vector<std::pair<game::PlacedItemBase*, GridFaction>> heard;
    manager->OnItemGenerated.Add([&](game::PlacedItemBase* item, GridFaction side) { heard.emplace_back(item, side); });
    boardtest::TestItem* item = boardtest::MakeItem();
    // The null is announced first and must leave no trace; the single entry checked below belongs
    // to the second call.
    manager->NotifyItemGenerated(nullptr, GridFaction::Player);
    manager->NotifyItemGenerated(item, GridFaction::Enemy);
    // An ASSERT, because the lines after it index the first entry and would read out of range if
    // the list were empty.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, item);
    EXPECT_EQ(heard[0].second, GridFaction::Enemy);
}

TEST_F(GameManagerTest, OnlyAttackingUnitsRemovedByARefreshAreAnnounced) {
    GameManager* manager = MakeManager();
    std::vector<std::string> heard;
    // The hook takes a CommonAndHeChengBase, so an item of another class has nothing to pass here
    // and is skipped, as is null. Position is recorded with std::to_string, which prints six
    // decimals: 2.0f becomes "2.000000".
    manager->OnCharacterRemovedByRefresh.Add([&](game::CommonAndHeChengBase* unit, GridFaction side, engine::Vector3 at) {
        heard.push_back(unit->ItemName + (side == GridFaction::Enemy ? " enemy " : " player ") + std::to_string(at.x));
    });
    auto* soldier = engine::GameObject::Create("Soldier")->AddComponent<game::CommonAndHeChengBase>();
    soldier->ItemName = "Soldier";
    manager->NotifyCharacterRemovedByRefresh(boardtest::MakeItem("Shovel"), GridFaction::Player, {1.0f, 0.0f, 0.0f});
    manager->NotifyCharacterRemovedByRefresh(nullptr, GridFaction::Player, {});
    manager->NotifyCharacterRemovedByRefresh(soldier, GridFaction::Enemy, {2.0f, 0.0f, 0.0f});
    EXPECT_EQ(heard, std::vector<std::string>{"Soldier enemy 2.000000"});
}

// ---- the match's end ----

struct EndCase {
    const char* name;
    bool winFirst;
};

class GameManagerEndTest : public GameManagerTest, public ::testing::WithParamInterface<EndCase> {};

// Both endings are called in turn, and the first one decides. Win, loss, win leaves one win, no
// loss and a reward of 20; loss, win, loss leaves one loss and a reward of 5. The repeated third
// call shows that the same ending does not fire twice either.
TEST_P(GameManagerEndTest, TheMatchEndsOnceWithTimeStoppedTheEventTheRewardAndThePage) {
    const EndCase& row = GetParam();
    MakePageManager();
    ListenToHub();
    GameManager* manager = MakeManager();
    int failed = 0, won = 0;
    manager->GameFailed.Add([&] { ++failed; });
    manager->GameWon.Add([&] { ++won; });
    StepFrames(1);

    if (row.winFirst) {
        manager->GameWin();
        manager->GameFail();
        manager->GameWin();
    } else {
        manager->GameFail();
        manager->GameWin();
        manager->GameFail();
    }
    EXPECT_TRUE(manager->IsGameOver());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(won, row.winFirst ? 1 : 0);
    EXPECT_EQ(failed, row.winFirst ? 0 : 1);
    EXPECT_EQ(hubWins, row.winFirst ? 1 : 0);
    EXPECT_EQ(hubFails, row.winFirst ? 0 : 1);
    EXPECT_EQ(manager->LastResultMetaCoinReward(), row.winFirst ? 20 : 5);
    // Counted and not just searched for, so a second win that logged again would show up as 2.
    EXPECT_EQ(logs().CountContaining("敌方阿斗生命值归零，游戏胜利！"), row.winFirst ? 1 : 0);

    game::UIManager* pages = game::UIManager::Instance();
    EXPECT_EQ(pages->IsPageOpen<game::UIGameVictory>(), row.winFirst);
    EXPECT_EQ(pages->IsPageOpen<game::UIGameFail>(), !row.winFirst);
    game::UIGameResult* page = row.winFirst ? LivePage<game::UIGameVictory>() : LivePage<game::UIGameFail>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->IsVictory(), row.winFirst);
    EXPECT_EQ(page->titleText->text(), row.winFirst ? "胜利" : "失败");
}

// The last argument turns each case name into the test's suffix. GoogleTest needs these names to
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ends, GameManagerEndTest,
                         ::testing::Values(EndCase{"WinThenLoss", true}, EndCase{"LossThenWin", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ending must not depend on the UI: the state and reward are set as usual, and the manager
// does not even log a page as not found.
TEST_F(GameManagerTest, WithoutAPageManagerTheMatchStillEnds) {
    GameManager* manager = MakeManager();
    manager->GameFail();
    EXPECT_TRUE(manager->IsGameOver());
    EXPECT_EQ(manager->LastResultMetaCoinReward(), 5);
    EXPECT_FALSE(logs().Contains("未找到页面")) << logs().Dump();
}

TEST_F(GameManagerTest, ANegativeRewardSettingGivesNoReward) {
    GameManager* manager = MakeManager([](GameManager& m) { m.victoryMetaCoinReward = -3; });
    manager->GameWin();
    EXPECT_EQ(manager->LastResultMetaCoinReward(), 0);
    // Starts as true, so reading false afterwards proves that the callback ran and refused. The
    // reward of -3 counts as 0, and a claim with nothing to pay is answered with false.
    bool paid = true;
    manager->ClaimResultMetaCoinReward(false, [&](bool ok) { paid = ok; });
    EXPECT_FALSE(paid);
}

// ---- fragments and loot ----

TEST_F(GameManagerTest, FragmentDropsAndLootAreCappedPerSide) {
    GameManager* manager = MakeManager();
    const game::WeaponItemBase* fragment = WeaponItem("蛇骨鞭碎片");
    // Drops and loot have separate counts, each capped at ten per side. Passes 0 to 9 succeed on
    // all three calls, and the eleventh attempt below fails.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(manager->CanDropWeaponFragment(GridFaction::Player));
        EXPECT_TRUE(manager->TryRegisterWeaponFragmentDrop(GridFaction::Player));
        EXPECT_TRUE(manager->AddWeaponLoot(GridFaction::Player, fragment));
    }
    EXPECT_FALSE(manager->CanDropWeaponFragment(GridFaction::Player));
    EXPECT_FALSE(manager->TryRegisterWeaponFragmentDrop(GridFaction::Player));
    // Still 10 although CanDropWeaponFragment was asked eleven times: asking does not count, and
    // neither does a refused registration.
    EXPECT_EQ(manager->WeaponFragmentDropCount(GridFaction::Player), 10);
    EXPECT_FALSE(manager->AddWeaponLoot(GridFaction::Player, fragment));
    EXPECT_EQ(manager->PlayerWeaponLoot().size(), 10u);

    EXPECT_TRUE(manager->TryRegisterWeaponFragmentDrop(GridFaction::Enemy)) << "the other side still registers";
    EXPECT_TRUE(manager->AddWeaponLoot(GridFaction::Enemy, fragment));
    EXPECT_EQ(manager->EnemyWeaponLoot().size(), 1u);

    // A null fragment is refused with a warning and takes up no room in the side's list, so the
    // size stays at 1.
    EXPECT_FALSE(manager->AddWeaponLoot(GridFaction::Enemy, nullptr));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "忽略空的武器战利品配置。"));
    EXPECT_EQ(manager->EnemyWeaponLoot().size(), 1u);
}

TEST_F(GameManagerTest, AWinMovesBothSidesLootIntoThePlayersBag) {
    GameManager* manager = MakeManager();
    game::PlayerBag* bag = game::PlayerBag::Instance();
    ASSERT_NE(bag, nullptr);
    manager->AddWeaponLoot(GridFaction::Player, WeaponItem("蛇骨鞭碎片"));
    manager->AddWeaponLoot(GridFaction::Enemy, WeaponItem("蛇骨鞭碎片"));
    manager->GameWin();
    EXPECT_TRUE(manager->VictoryWeaponLootGranted());
    // The two sides each held one fragment with the same id, and they end up in one stack, so the
    // count is 1 + 1 = 2.
    const auto stack = bag->FindWeaponItemByItemId("蛇骨鞭碎片");
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->itemCount, 2);
}

TEST_F(GameManagerTest, ALossGrantsNoLoot) {
    GameManager* manager = MakeManager();
    manager->AddWeaponLoot(GridFaction::Player, WeaponItem("蛇骨鞭碎片"));
    // The loot gathered before a loss is not moved: the bag has no stack for the fragment at all.
    manager->GameFail();
    EXPECT_FALSE(manager->VictoryWeaponLootGranted());
    EXPECT_EQ(game::PlayerBag::Instance()->FindWeaponItemByItemId("蛇骨鞭碎片"), nullptr);
}

// ---- the reward claim ----

TEST_F(GameManagerTest, TheRewardIsClaimedOnceAfterTheMatchEnds) {
    GameManager* manager = MakeManager();
    game::PlayerBag* bag = game::PlayerBag::Instance();
    // The balance is compared with this starting value, so the test does not depend on how much
    // gold a new bag holds.
    const int before = bag->GoldNum();
    std::vector<bool> results;
    const auto record = [&](bool paid) { results.push_back(paid); };

    // Three claims follow one rule: paid only after the match has ended, and only once. The
    // callback is called for refusals too. Without a login the answer arrives inside the call, so
    // no frames are stepped before the results are compared.
    manager->ClaimResultMetaCoinReward(false, record);
    EXPECT_EQ(results, std::vector<bool>{false}) << "refused before the match ends";
    manager->GameWin();
    manager->ClaimResultMetaCoinReward(true, record);
    manager->ClaimResultMetaCoinReward(false, record);
    EXPECT_EQ(results, (std::vector<bool>{false, true, false}));
    // The win reward of 20 is doubled by the true passed to the second claim. The third claim adds
    // nothing.
    EXPECT_EQ(bag->GoldNum(), before + 40) << "doubled win reward, paid once";
    EXPECT_TRUE(manager->IsResultRewardClaimed());
    // Without a login the gold is added to the local bag only. This still counts as paid and
    // claimed, and the warning is the sign that the service did not hear of it.
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "局外金币已在本地增加 40，但当前未登录，无法同步服务端。"));
}

// ---- the carried props ----

TEST_F(GameManagerTest, CarriedPropsAreSortedByTheirOwnKindAndInitialisedForThePlayer) {
    game::PlayerGameInDataSO* loadout = game::PlayerGameInDataSO::Instance();
    // Each entry tries a different case: an active prop, a passive one in the wrong list with
    // spaces around its id, a blank, an item that is neither kind, and an id the library does not
    // have. Only the first two load, so with the passive list the totals are 1 active and 2
    // passive.
    loadout->activeItemIds = {"铲子符", " 续命丹 ", "", "行军丸", "无此道具"};
    loadout->passiveItemIds = {"招贤榜"};
    const auto library = PropLibrary();
    int loaded = 0;
    GameManager* manager = MakeManager([&](GameManager& m) {
        m.itemLibrary = library;
        m.PlayerItemsLoaded.Add([&] { ++loaded; });
    });
    // No frame has been stepped, so the props were loaded while the manager woke, and the event
    // came exactly once.
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(manager->ActiveItems().size(), 1u);
    ASSERT_EQ(manager->PassiveItems().size(), 2u);
    EXPECT_EQ(manager->ActiveItems()[0]->ItemId(), "铲子符");
    // The item's own class decides its list, not the loadout list that names it. Ids from the
    // active list are handled first, which puts this one ahead of 招贤榜.
    EXPECT_EQ(manager->PassiveItems()[0]->ItemId(), "续命丹") << "listed as active, loaded as passive";
    EXPECT_EQ(manager->PassiveItems()[1]->ItemId(), "招贤榜");
    for (const auto& item : manager->PassiveItems()) {
        EXPECT_TRUE(item->IsObtained());
        EXPECT_EQ(item->OwnerFaction(), GridFaction::Player);
    }
    EXPECT_NE(manager->PassiveItems()[0].get(), library->GetItemById("续命丹")) << "a runtime copy, not the asset";
    // Obtaining a prop marks the runtime copy only. If the library's asset were marked, that state
    // would carry over to the next load from the same library.
    EXPECT_FALSE(library->GetItemById("续命丹")->IsObtained());
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "道具 行军丸 不是主动或被动道具，已跳过。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[ItemLibrarySO] 未找到 ItemId 为 无此道具 的道具。"));
    EXPECT_TRUE(logs().Contains("[Player] 道具加载完成：主动 1 个，被动 2 个。"));
}

TEST_F(GameManagerTest, WithoutAPropLibraryNoPropsLoadButTheLoadedEventStillComes) {
    int loaded = 0;
    GameManager* manager = MakeManager([&](GameManager& m) { m.PlayerItemsLoaded.Add([&] { ++loaded; }); });
    // The event comes even though nothing was loaded, so a listener that waits for it before going
    // on still gets its signal.
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(manager->ActiveItems().empty());
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "GameManager 没有配置道具对应表。"));
}

TEST_F(GameManagerTest, PassivePropsTickEveryFrameEvenAfterTheMatchEnds) {
    game::PlayerGameInDataSO::Instance()->passiveItemIds = {"招贤榜"};
    const auto library = PropLibrary();
    GameManager* manager = MakeManager([&](GameManager& m) { m.itemLibrary = library; });
    // Drops the "init" entry written while the manager woke, so only ticks are compared.
    propCalls.clear();
    StepFrames(2);
    // Ending the match sets the time scale to 0. The third tick comes from the frame after that,
    // so two frames before and one after give three entries.
    manager->GameFail();
    StepFrames(1);
    EXPECT_EQ(propCalls, (std::vector<std::string>{"tick 招贤榜", "tick 招贤榜", "tick 招贤榜"}));
}

TEST_F(GameManagerTest, ReloadingThePropsTearsTheOldCopiesDownAtTheEndOfTheFrame) {
    game::PlayerGameInDataSO::Instance()->activeItemIds = {"铲子符"};
    const auto library = PropLibrary();
    GameManager* manager = MakeManager([&](GameManager& m) { m.itemLibrary = library; });
    StepFrames(1);
    propCalls.clear();
    // The reload is run by a component in the middle of a frame, as a caller in the game would do
    // it. The new copy is initialised at once while the old one waits for the frame's end, so
    // "init" comes before "teardown" in the list.
    engine::GameObject::Create("Shop")->AddComponent<CallOnce>()->call = [manager] { manager->LoadPlayerItems(); };
    StepFrames(1);
    EXPECT_EQ(propCalls, (std::vector<std::string>{"init 铲子符", "teardown 铲子符"}));
    // The old list is replaced and not added to: two entries here would mean the first copy was
    // still listed.
    EXPECT_EQ(manager->ActiveItems().size(), 1u);
}

// ---- the board ----

TEST_F(GameManagerTest, BuildableSlotsAreFullOnlyWhenThePlayerHasSomeAndEveryOneIsTaken) {
    GameManager* manager = MakeManager();
    // With no board there are no plots, and no plots counts as not full.
    EXPECT_FALSE(manager->ArePlayerBuildableSlotsFull()) << "no board";
    auto map = boardtest::MakeMap(2, 2, 1);
    // One plot for each side. Once the player's is taken, 1 of 1 is full, even though the enemy's
    // stays empty.
    map->SetCell(0, 0, game::GridCellType::Buildable, GridFaction::Player);
    map->SetCell(1, 1, game::GridCellType::Buildable, GridFaction::Enemy);
    game::GridMap* board = boardtest::MakeBoard(map);
    EXPECT_FALSE(manager->ArePlayerBuildableSlotsFull());
    board->GetCellView(0, 0)->PutItem(boardtest::MakeItem());
    EXPECT_TRUE(manager->ArePlayerBuildableSlotsFull()) << "the enemy's empty plot does not count";
}

// The answer is kept between board changes: every way a cell gains or loses an item, changes its
// kind, or comes and goes must be seen by the very next question, in the same frame. The spare
// item is made before the first question, so no change below is only seen as a new object.
TEST_F(GameManagerTest, BuildableSlotsAnswerFollowsEveryBoardChangeAtOnce) {
    using game::GridMap;
    using game::PlacedItemBase;
    struct Case {
        const char* name;
        std::function<void(GridMap&, PlacedItemBase*)> change;
        bool expected;
    };
    // These rows start with the player's plot at 0,0 taken and the one at 1,0 empty, so the answer
    // is false. Filling the empty plot gives 2 of 2. Switching it off, turning it to grass or
    // destroying it leaves 1 of 1, which is full as well. Moving or swapping the item keeps 1 of
    // 2, and a board that is gone has no plots to be full.
    const Case cases[] = {
        {"a put into the last empty plot", [](GridMap& b, PlacedItemBase* spare) { b.GetCellView(1, 0)->PutItem(spare); },
         true},
        {"a take from the only taken plot", [](GridMap& b, PlacedItemBase*) { b.GetCellView(0, 0)->TakeItem(); }, false},
        {"a move from the taken plot to the empty one",
         [](GridMap& b, PlacedItemBase*) { b.GetCellView(1, 0)->PutItem(b.GetCellView(0, 0)->TakeItem()); }, false},
        {"the taken plot's item swapped for the spare",
         [](GridMap& b, PlacedItemBase* spare) {
             // Take and put leave the number of taken plots as it was, so the answer has to stay
             // false after two changes in a row.
             b.GetCellView(0, 0)->TakeItem();
             b.GetCellView(0, 0)->PutItem(spare);
         },
         false},
        {"the empty plot switched off", [](GridMap& b, PlacedItemBase*) { b.GetCellView(1, 0)->gameObject()->SetActive(false); },
         true},
        {"the empty plot's cell component destroyed",
         [](GridMap& b, PlacedItemBase*) { engine::Object::DestroyImmediate(b.GetCellView(1, 0)); }, true},
        {"the empty plot turned to grass",
         [](GridMap& b, PlacedItemBase*) { b.GetCellView(1, 0)->SetCellData({game::GridCellType::Grass, GridFaction::Player}); },
         true},
        {"the empty plot marked destroyed by a boss",
         [](GridMap& b, PlacedItemBase*) { b.TryMarkUnusedBuildableAsDestroyed(1, 0); }, true},
        {"the empty plot destroyed by a boss", [](GridMap& b, PlacedItemBase*) { b.TryDestroyUnusedBuildable(1, 0); }, true},
        {"the board built again", [](GridMap& b, PlacedItemBase*) { b.BuildMap(); }, false},
        {"the board gone", [](GridMap& b, PlacedItemBase*) { engine::Object::DestroyImmediate(b.gameObject()); }, false},
    };
    // These rows start with both plots taken, so the answer is true and must turn false.
    // Destroying an item empties its plot without any TakeItem call. The shovel makes the grass at
    // 0,1 a third plot, which gives 2 of 3.
    const Case filledCases[] = {
        {"the only empty plot filled, then its item destroyed",
         [](GridMap& b, PlacedItemBase*) { engine::Object::DestroyImmediate(b.GetCellView(1, 0)->CurrentItem()->gameObject()); },
         false},
        {"a grass cell shovelled into a plot", [](GridMap& b, PlacedItemBase*) { b.TryUseShovel(0, 1); }, false},
    };
    // Each row gets its own world, board and manager, so no kept answer or item reaches the next.
    // An ASSERT that fails in here leaves only this lambda, and the remaining rows still run.
    auto run = [this](const Case& row, bool startFull) {
        SCOPED_TRACE(row.name);
        RestartWorld();
        game::RegisterGameContent();
        GameManager* manager = MakeManager();
        auto map = boardtest::MakeMap(2, 2, 1);
        map->SetCell(0, 0, game::GridCellType::Buildable, GridFaction::Player);
        map->SetCell(1, 0, game::GridCellType::Buildable, GridFaction::Player);
        map->SetCell(0, 1, game::GridCellType::Grass, GridFaction::Player);
        GridMap* board = boardtest::MakeBoard(map);
        board->GetCellView(0, 0)->PutItem(boardtest::MakeItem());
        if (startFull) board->GetCellView(1, 0)->PutItem(boardtest::MakeItem());
        PlacedItemBase* spare = boardtest::MakeItem("Spare");
        ASSERT_EQ(manager->ArePlayerBuildableSlotsFull(), startFull);
        // The second question is answered while a kept result already exists, so the change that
        // follows has to displace a stored answer and not merely precede the first one.
        ASSERT_EQ(manager->ArePlayerBuildableSlotsFull(), startFull) << "asked twice";
        row.change(*board, spare);
        EXPECT_EQ(manager->ArePlayerBuildableSlotsFull(), row.expected);
        // Asking again checks that the new answer was stored correctly too, and not just worked
        // out once.
        EXPECT_EQ(manager->ArePlayerBuildableSlotsFull(), row.expected) << "asked again";
    };
    for (const Case& row : cases) run(row, false);
    for (const Case& row : filledCases) run(row, true);
}

// ---- development keys ----

TEST_F(GameManagerTest, DevelopmentKeysDoNothingUnlessTheSettingIsOn) {
    GameManager* manager = MakeManager();
    StepFrames(1);
    // Each key is held for one frame and released for one, so the manager gets a separate press
    // for each.
    for (engine::KeyCode key : {engine::KeyCode::W, engine::KeyCode::L, engine::KeyCode::H}) {
        engine::Input::InjectKeyDown(key);
        StepFrames(1);
        engine::Input::InjectKeyUp(key);
        StepFrames(1);
    }
    EXPECT_FALSE(manager->IsGameOver());
    EXPECT_EQ(game::PlayerBag::Instance()->FindWeaponItemByItemId("蛇骨鞭碎片"), nullptr);
}

TEST_F(GameManagerTest, WithTheSettingOnTheDevelopmentKeysWinAndAddAFragment) {
    // Set before the manager is built, so the setting already holds when it wakes and in its first
    // frame.
    engine::Settings::Set(GameManager::DeveloperKeysSetting, "true");
    GameManager* manager = MakeManager();
    StepFrames(1);
    // H is tried before W, while the match is still running, so the fragment in the bag cannot be
    // owed to the win.
    engine::Input::InjectKeyDown(engine::KeyCode::H);
    StepFrames(1);
    const auto stack = game::PlayerBag::Instance()->FindWeaponItemByItemId("蛇骨鞭碎片");
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->itemCount, 1);
    engine::Input::InjectKeyDown(engine::KeyCode::W);
    StepFrames(1);
    EXPECT_TRUE(manager->IsGameOver());
    EXPECT_EQ(manager->LastResultMetaCoinReward(), 20);
}

}  // namespace

// ---- with the game service ----

namespace {

constexpr const char* LOGIN_KEY = "match-test-key";

// Runs the same manager as a logged-in player. Requests go to the scripted transport, which plays
// back answers and keeps what was sent, so a test can check both the effect of an answer and the
// body of a request.
class GameManagerOnlineTest : public GameManagerTest {
protected:
    void SetUp() override {
        GameManagerTest::SetUp();
        // Installed before the NetManager is created, so the script is in place before any request
        // can be sent.
        http = &testsupport::ScriptedHttpTransport::Install();
        net = engine::GameObject::Create("NetManager")->AddComponent<game::NetManager>();
        // The profile with its key is what makes the player count as logged in. The base fixture
        // has none, which is why its reward claim pays locally and warns.
        auto profile = std::make_unique<game::PlayerNetworkInfo>();
        profile->key = LOGIN_KEY;
        net->SetNetworkInfo(std::move(profile));
        // A standing answer, since ending a match while logged in sends this record. Tests then
        // only script the requests they are about.
        http->AnswerAlways("POST", "/RecordGameResult", {200, R"({"code":200})"});
    }
    // Steps until the callback has answered (at most a second of frames).
    void StepUntilAnswered(const std::vector<bool>& answers, size_t count) {
        // Stops after 60 frames, so a callback that never comes ends in a failed comparison and
        // not in a hang. The count is the total number of answers so far, not the number of new
        // ones.
        for (int i = 0; i < 60 && answers.size() < count; ++i) StepFrames(1);
    }

    testsupport::ScriptedHttpTransport* http = nullptr;
    game::NetManager* net = nullptr;
};

TEST_F(GameManagerOnlineTest, AWinRecordsTheResultAndSavesTheGrantedLoot) {
    // Queued before GameWin, because the win itself starts the save of the bag.
    http->Answer("POST", "/SetItemInventory", {200, R"({"code":200})"});
    GameManager* manager = MakeManager();
    manager->AddWeaponLoot(GridFaction::Enemy, WeaponItem("蛇骨鞭碎片"));
    manager->GameWin();
    // Gives both requests a few frames to be sent and answered; the success line is logged only
    // after the answer.
    StepFrames(3);
    const auto records = http->RequestsTo("/RecordGameResult");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(records[0].request.body).at("IsWin"), true);
    EXPECT_EQ(http->RequestsTo("/SetItemInventory").size(), 1u);
    EXPECT_TRUE(logs().Contains("胜利战利品已保存，本次结算新增 1 个武器碎片。"));
}

TEST_F(GameManagerOnlineTest, AWinWithoutLootSendsNoInventory) {
    GameManager* manager = MakeManager();
    manager->GameWin();
    StepFrames(3);
    EXPECT_EQ(http->RequestsTo("/RecordGameResult").size(), 1u);
    // The save is sent only when the win granted something. The result record above does not
    // depend on loot.
    EXPECT_TRUE(http->RequestsTo("/SetItemInventory").empty());
}

TEST_F(GameManagerOnlineTest, AFailedLootSaveIsLoggedAndTheLootStaysInTheBag) {
    http->Answer("POST", "/SetItemInventory", {500, ""});
    GameManager* manager = MakeManager();
    manager->AddWeaponLoot(GridFaction::Player, WeaponItem("蛇骨鞭碎片"));
    manager->GameWin();
    StepFrames(3);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "胜利战利品保存失败："));
    // The loot went into the bag before the save was tried, and a failed save does not take it out
    // again.
    EXPECT_NE(game::PlayerBag::Instance()->FindWeaponItemByItemId("蛇骨鞭碎片"), nullptr);
}

// The claim first fetches the balance, 50, then adds twice the loss reward: 50 + 2 * 5 = 60. It
// sends that total and not the difference. The scripted answer says 90 so the test can tell that
// the bag takes the service's number and not the one it sent.
TEST_F(GameManagerOnlineTest, TheRewardIsAddedToTheRefreshedBalanceAndTakenFromTheServicesAnswer) {
    http->Answer("GET", "/GetUpdateUserData", {200, R"({"code":200,"coins":50})"});
    http->Answer("POST", "/UpdateCoins", {200, R"({"code":200,"coins":90})"});
    GameManager* manager = MakeManager();
    manager->GameFail();
    std::vector<bool> answers;
    // Starts at a value no balance here has, and is set inside the callback. Reading 90 therefore
    // proves that the bag is updated before the caller is told.
    int goldWhenPaid = -1;
    manager->ClaimResultMetaCoinReward(true, [&](bool paid) {
        answers.push_back(paid);
        goldWhenPaid = game::PlayerBag::Instance()->GoldNum();
    });
    // The claim is now waiting for the service, so it is pending but not claimed. A second claim
    // is refused at once, which is why its false comes before the first claim's true in the list.
    EXPECT_TRUE(manager->IsResultRewardClaimPending());
    manager->ClaimResultMetaCoinReward(false, [&](bool paid) { answers.push_back(paid); });
    EXPECT_EQ(answers, std::vector<bool>{false}) << "a second claim while one waits is refused";

    StepUntilAnswered(answers, 2);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    const auto sent = http->RequestsTo("/UpdateCoins");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(sent[0].request.body).at("coins"), 60) << "50 held plus twice the loss reward";
    EXPECT_EQ(goldWhenPaid, 90);
    EXPECT_TRUE(manager->IsResultRewardClaimed());
    EXPECT_FALSE(manager->IsResultRewardClaimPending());
    EXPECT_TRUE(logs().Contains("局外金币奖励同步成功：+10，当前金币 90。"));
}

TEST_F(GameManagerOnlineTest, AFailedClaimReportsFalseAndMayBeTriedAgain) {
    GameManager* manager = MakeManager();
    manager->GameWin();
    StepFrames(5);   // the result record and the profile refresh after it are done
    std::vector<bool> answers;
    const auto record = [&](bool paid) { answers.push_back(paid); };

    // Queued only after the frames above, so the refresh that follows the result record does not
    // use up this failure in place of the claim.
    http->Answer("GET", "/GetUpdateUserData", {500, ""});
    manager->ClaimResultMetaCoinReward(false, record);
    StepUntilAnswered(answers, 1);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "领取结算金币前刷新余额失败："));
    // Without a fresh balance there is no total to send, so the claim stops before the update
    // request.
    EXPECT_TRUE(http->RequestsTo("/UpdateCoins").empty());

    // The refresh now succeeds with -7, which is raised to 0, so 0 + 20 = 20 is sent. The update's
    // answer then lacks a coins value, and that counts as a failure although its code is 200.
    http->Answer("GET", "/GetUpdateUserData", {200, R"({"code":200,"coins":-7})"});
    http->Answer("POST", "/UpdateCoins", {200, R"({"code":200})"});
    manager->ClaimResultMetaCoinReward(false, record);
    StepUntilAnswered(answers, 2);
    EXPECT_TRUE(logs().Contains(LogLevel::Error,
                                "局外金币奖励同步失败：UpdateCoins response does not contain a valid coins value."));
    const auto first = http->RequestsTo("/UpdateCoins");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(first[0].request.body).at("coins"), 20) << "a negative balance counts as 0";
    // Lets the failed claim settle before the next answers are queued.
    StepFrames(5);

    http->Answer("GET", "/GetUpdateUserData", {200, R"({"code":200,"coins":0})"});
    http->Answer("POST", "/UpdateCoins", {200, R"({"code":200,"coins":20})"});
    manager->ClaimResultMetaCoinReward(false, record);
    StepUntilAnswered(answers, 3);
    // Neither failure marked the reward as claimed or left the claim pending; otherwise the third
    // try would have been refused.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(manager->IsResultRewardClaimed());
    // One reward of 20 in total. The two failed tries left no gold behind.
    EXPECT_EQ(game::PlayerBag::Instance()->GoldNum(), 20);
}

}  // namespace
