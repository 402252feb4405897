/*
 * Checks the enemy's controller on small boards built in code, from the bag and the coin up to its
 * timed loops. Most tests fill in the controller's fields, step one frame so that start-up reads
 * them, and then call a decision directly or let time run. The order matters: boards, hooks,
 * libraries and match selections must be in place before that frame, because the first generation
 * and the loading of props happen inside it. Results are read from the bag, the cells, the log,
 * and a list that the recording props write into. Each richer fixture builds on the one before it:
 * first the board, then a manager with a prop library, then furnaces.
 */
#include "game/ai/GameAIController.h"

#include "game/ai/AIAttrSO.h"
#include "game/ai/AIDifficultyPresetLibrarySO.h"
#include "game/ai/AIMatchSelection.h"
#include "game/heroes/CommonCharacter.h"
#include "game/heroes/WeaponBase.h"
#include "game/heroes/YingLing.h"
#include "game/match/BoardPropTemplates.h"
#include "game/match/ChanZi.h"
#include "game/match/GameManager.h"
#include "game/match/HeroCardPoolRuntime.h"
#include "game/match/PlacedItemBase.h"
#include "game/match/PlacedItemGroupConfig.h"
#include "game/match/ProducerTemplates.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/PassiveItemBase.h"
#include "game/props/PassiveItem_AlchemyFurnace.h"
#include "tests/game/ai/AITestSupport.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/time/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using game::GridFaction;

namespace {

// No frame is stepped in these tests, so start-up does not size or fill the bag. The slots are
// laid out by hand and each call is judged on its own.
class GameAIControllerTest : public boardtest::BoardTest {
protected:
    // Gives a bag of exactly the wanted number of free slots. With 0 the bag is empty, which is
    // different from a full one but must be refused in the same way.
    game::GameAIController* MakeAI(int slots) {
        auto* ai = engine::GameObject::Create("GameAIController")->AddComponent<game::GameAIController>();
        ai->aiBag.assign(static_cast<size_t>(slots), nullptr);
        return ai;
    }
};

// Follows one item through the plain path first, then adds a hook and repeats the call for a swap
// and for a veto. The hook comes second because it would otherwise replace the item of the plain
// case too.
TEST_F(GameAIControllerTest, AnAddedItemTakesTheFirstFreeSlotHiddenAsTheEnemysAndIsAnnounced) {
    auto* manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    std::vector<std::string> generated;
    manager->OnItemGenerated.Add([&](game::PlacedItemBase* item, GridFaction side) {
        generated.push_back(item->ItemName + (side == GridFaction::Enemy ? " Enemy" : " Player"));
    });
    game::GameAIController* ai = MakeAI(3);
    // Written straight into the bag, so it passes no hook and raises no notice. The list of
    // generated names therefore holds just the one item added by the call below.
    ai->aiBag[0] = boardtest::MakeItem("已有", GridFaction::Enemy);
    // Starts as the player's on purpose, so that the change to the enemy's side can be seen.
    auto* item = boardtest::MakeItem("铲子", GridFaction::Player);
    EXPECT_TRUE(ai->TryAddItemToFirstEmptySlot(item));
    EXPECT_EQ(ai->AIBag()[1].get(), item);
    EXPECT_EQ(item->Faction, GridFaction::Enemy);
    EXPECT_FALSE(item->gameObject()->activeSelf());
    EXPECT_EQ(generated, (std::vector<std::string>{"铲子 Enemy"}));

    // A hook may swap the item or veto it.
    auto* swapped = boardtest::MakeItem("金铲铲");
    // Answers for every later candidate: the one named 否决 gets null, which means refuse, and any
    // other is exchanged for the same swapped item.
    manager->OnBeforeItemAdded.Add([&](game::PlacedItemBase* candidate, GridFaction) -> game::PlacedItemBase* {
        return candidate->ItemName == "否决" ? nullptr : swapped;
    });
    auto* given = boardtest::MakeItem("铲子");
    // True means that something entered the bag, not that the given item did: slot 2 now holds the
    // swapped one.
    EXPECT_TRUE(ai->TryAddItemToFirstEmptySlot(given));
    EXPECT_EQ(ai->AIBag()[2].get(), swapped);
    EXPECT_TRUE(given->gameObject()->activeSelf()) << "what becomes of a replaced item is the hook's business";
    // Frees the slot again, so that the refusal below can come from the veto alone and not from a
    // full bag.
    ai->aiBag[2] = nullptr;
    auto* vetoed = boardtest::MakeItem("否决");
    EXPECT_FALSE(ai->TryAddItemToFirstEmptySlot(vetoed));
    EXPECT_FALSE(ai->AIBag()[2]);
    // The side is changed only for an item that is really taken, so a vetoed one keeps the side it
    // was made with.
    EXPECT_EQ(vetoed->Faction, GridFaction::Player);
}

TEST_F(GameAIControllerTest, NoItemOrNoFreeSlotIsRefused) {
    game::GameAIController* ai = MakeAI(1);
    // The one slot is still free here, so null is refused for being null and not for lack of room.
    EXPECT_FALSE(ai->TryAddItemToFirstEmptySlot(nullptr));
    EXPECT_TRUE(ai->TryAddItemToFirstEmptySlot(boardtest::MakeItem("一")));
    auto* second = boardtest::MakeItem("二");
    EXPECT_FALSE(ai->TryAddItemToFirstEmptySlot(second));
    EXPECT_TRUE(second->gameObject()->activeSelf());
    EXPECT_FALSE(MakeAI(0)->TryAddItemToFirstEmptySlot(second)) << "a bag without slots takes nothing";
    // The runtime configuration appears during start-up, and no frame has run yet.
    EXPECT_EQ(ai->AIRuntimeConfig(), nullptr);
}

// The sum tells the cases apart: 10 + 1 = 11 with 0 and -4 ignored, while a subtraction of the 4
// would leave 7.
TEST_F(GameAIControllerTest, OnlyPositiveAmountsAddToTheAIsCoin) {
    game::GameAIController* ai = MakeAI(0);
    EXPECT_EQ(ai->AICoin(), 0);
    ai->AddAICoin(10);
    ai->AddAICoin(0);
    ai->AddAICoin(-4);
    ai->AddAICoin(1);
    EXPECT_EQ(ai->AICoin(), 11);
}

}  // namespace

// ---- the controller in play: start-up, bag, coin, props and placement decisions ----

namespace {

using engine::LogLevel;
using game::GameAIController;
using Category = game::GameAIController::AIItemCategory;

// Two soldiers and two heroes, so that tests can tell an equal kind from a merely equal category.
constexpr const char* DAO = "Characters/Dao";
constexpr const char* QI = "Characters/Qi";
constexpr const char* HERO = "Characters/Heroes/AoBing";
constexpr const char* OTHER_HERO = "Characters/Heroes/NuWa";

// What the test props were asked, shared by every copy of one prop.
using PropRecord = std::shared_ptr<std::vector<std::string>>;

// Lets a test script both answers of a prop and read afterwards in which order it was asked. The
// controller works on copies of the library's assets, so the flags have to be set before the
// copies are made, while the log is reached through a shared pointer from either side.
class RecordingActiveProp : public engine::ConfigAssetBase<RecordingActiveProp, game::ActiveItemBase> {
public:
    PropRecord record = std::make_shared<std::vector<std::string>>();
    bool canUse = true;
    bool useWorks = true;

protected:
    void OnActivate() override {}
    // Logs before it answers, so a refusal leaves a trace too. That is how a test sees which props
    // a check reached.
    bool CanAIUseInternal() override {
        record->push_back(itemId + ":can");
        return canUse;
    }
    // A failed use is logged under its own word, since the controller must go on to the next prop
    // after a failure but stop after a success.
    bool OnAIUse() override {
        record->push_back(itemId + (useWorks ? ":used" : ":failed"));
        return useWorks;
    }
    // A copy may end after the test has dropped the controller. Shared ownership keeps the list
    // alive for this last entry.
    void OnDestroy() override { record->push_back(itemId + ":gone"); }
};

// The passive counterpart: one entry for each update and one at its end, so ticks can be counted
// against stepped frames.
class RecordingPassiveProp : public engine::ConfigAssetBase<RecordingPassiveProp, game::PassiveItemBase> {
public:
    PropRecord record = std::make_shared<std::vector<std::string>>();

protected:
    void OnPassiveUpdate() override { record->push_back(itemId + ":tick"); }
    void OnDestroy() override { record->push_back(itemId + ":gone"); }
};

// One line of a test's item table: the group's weight decides how often it is drawn, and the
// prefabs are what it can give.
struct GroupRow {
    std::string name;
    float weight;
    std::vector<std::string> prefabs;
};

// Builds a fresh configuration on each call, so controllers in one test share no weights. Prefabs
// inside a group all weigh 1, which leaves the group weight as the one thing that shapes the odds.
std::shared_ptr<game::PlacedItemGroupConfig> MakeGroups(const std::vector<GroupRow>& rows) {
    auto config = std::make_shared<game::PlacedItemGroupConfig>();
    for (const GroupRow& row : rows) {
        game::PlacedItemGroup group;
        group.groupName = row.name;
        group.groupWeight = row.weight;
        for (const std::string& prefab : row.prefabs) group.items.push_back({prefab, 1.0f});
        config->groups.push_back(group);
    }
    return config;
}

int CountKind(const GameAIController& ai, Category category) {
    int n = 0;
    // Free slots are skipped before the category is asked, because a null item is reported as
    // Other and would be counted there.
    for (const auto& item : ai.AIBag()) n += (item && GameAIController::GetItemCategory(item.get()) == category) ? 1 : 0;
    return n;
}

int Occupied(const GameAIController& ai) {
    int n = 0;
    for (const auto& item : ai.AIBag()) n += item ? 1 : 0;
    return n;
}

// A 4 × 4 board: rows 0 and 1 the player's Grass; on the enemy's half row 2 is Buildable, row 3
// Grass in columns 0 and 1 and Road in columns 2 and 3. Scanned by columns: (0,2) (0,3) (1,2) ...
class AIControllerPlayTest : public boardtest::BoardTest {
protected:
    // The map is finished before StartBoard gets it. What stays Grass on the enemy's half is (0,3)
    // and (1,3), so two shovels use up all of it; several tests rely on that.
    void SetUp() override {
        BoardTest::SetUp();
        auto map = boardtest::MakeMap(4, 4, 2);
        for (int x = 0; x < 4; ++x) map->SetCell(x, 2, game::GridCellType::Buildable, GridFaction::Enemy);
        for (int x = 2; x < 4; ++x) map->SetCell(x, 3, game::GridCellType::Road, GridFaction::Enemy);
        board = StartBoard(map);
    }

    // A test that watches the first generation must call this and add its hooks before StartAI,
    // which runs that generation.
    game::GameManager* MakeManager() {
        manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        return manager;
    }

    // A controller that plays without a preset choice of its own; started by one frame.
    GameAIController* StartAI(const std::function<void(GameAIController&)>& configure = {}) {
        auto* ai = engine::GameObject::Create("GameAIController")->AddComponent<GameAIController>();
        ai->selectPresetByPlayerScore = false;
        // No starting coin by default, so a test that needs a price paid states its own sum.
        ai->aiInitCoin = 0;
        // Runs before the frame below; fields set after it would be too late for the start-up.
        if (configure) configure(*ai);
        // This frame is the start-up itself. On return the bag is filled, the props are loaded and
        // any preset choice is made.
        StepFrames(1);
        return ai;
    }

    // Makes a template's copy and hands back the wanted component. A missing template is reported
    // and gives null instead of ending the test, because a fatal gtest assertion cannot be used in
    // a function that returns a value.
    template <class T = game::PlacedItemBase>
    T* Make(const std::string& prefab, int level = 1) {
        engine::GameObject* object = engine::Templates::Instantiate(prefab);
        T* item = object != nullptr ? object->GetComponent<T>() : nullptr;
        EXPECT_NE(item, nullptr) << prefab;
        // Only units have a level, so the argument is ignored for shovels and name pieces. A null
        // item passes through the cast as null.
        if (auto* unit = dynamic_cast<game::CommonAndHeChengBase*>(item)) unit->SetLevel(level);
        return item;
    }

    // An enemy unit standing on a cell.
    game::PlacedItemBase* Put(const std::string& prefab, int column, int row, int level = 1) {
        game::PlacedItemBase* item = Make(prefab, level);
        // The side is set before the cell gets the unit, so it is already the enemy's when it
        // enters the board.
        item->Faction = GridFaction::Enemy;
        board->GetCellView(column, row)->PutItem(item);
        return item;
    }

    // Null means an empty cell. The coordinates must lie on the board, as the cell itself is not
    // checked.
    game::PlacedItemBase* At(int column, int row) const { return board->GetCellView(column, row)->CurrentItem(); }

    game::GridMap* board = nullptr;
    game::GameManager* manager = nullptr;
};

TEST_F(AIControllerPlayTest, ConfiguredValuesComeFromThePresetWhileOneIsSetElseFromTheOwnFields) {
    GameAIController* ai = StartAI([](GameAIController& c) {
        c.aiBagSlotCount = 3;
        c.aiBagTemplates = {DAO};
        c.activeItemCheckInterval = 7.0f;
        c.aiPlaceIntervalMin = 1.0f;
        c.aiPlaceIntervalMax = 2.0f;
        // One entry here against none in the preset below, which shows that the lists are not
        // merged and that an empty preset list does not fall back to this one.
        c.equipList = {game::AIWeaponEquipEntry{DAO, "Test/Weapon"}};
    });
    EXPECT_EQ(ai->ConfiguredBagSlotCount(), 3);
    EXPECT_EQ(ai->ConfiguredBag(), std::vector<std::string>{DAO});
    EXPECT_FLOAT_EQ(ai->ConfiguredActiveItemCheckInterval(), 7.0f);
    EXPECT_FLOAT_EQ(ai->ConfiguredPlaceIntervalMin(), 1.0f);
    EXPECT_FLOAT_EQ(ai->ConfiguredPlaceIntervalMax(), 2.0f);
    EXPECT_EQ(ai->ConfiguredEquipList().size(), 1u);

    // Set later, the preset counts from the next read on.
    auto preset = std::make_shared<game::AIAttrSO>();
    preset->aiBagSlotCount = 6;
    preset->aiBag = {QI, DAO};
    preset->activeItemCheckInterval = 0.5f;
    preset->aiPlaceIntervalMin = 4.0f;
    preset->aiPlaceIntervalMax = 9.0f;
    ai->aiAttrSO = preset;
    EXPECT_EQ(ai->ConfiguredBagSlotCount(), 6);
    EXPECT_EQ(ai->ConfiguredBag(), (std::vector<std::string>{QI, DAO}));
    EXPECT_FLOAT_EQ(ai->ConfiguredActiveItemCheckInterval(), 0.5f);
    EXPECT_FLOAT_EQ(ai->ConfiguredPlaceIntervalMin(), 4.0f);
    EXPECT_FLOAT_EQ(ai->ConfiguredPlaceIntervalMax(), 9.0f);
    EXPECT_TRUE(ai->ConfiguredEquipList().empty()) << "an empty list of the preset is still the preset's";
    // The choice is made at each read, so dropping the preset brings the own fields back at once.
    ai->aiAttrSO.reset();
    EXPECT_EQ(ai->ConfiguredBagSlotCount(), 3);
}

// A real item group is configured, so generation does run and finds no slot to fill. An absent
// configuration would leave the bag empty for another reason.
TEST_F(AIControllerPlayTest, ABagSizeBelowZeroGivesNoSlotsAndNothingEntersIt) {
    MakeManager();
    GameAIController* ai = StartAI([](GameAIController& c) {
        c.aiBagSlotCount = -1;
        c.aiItemGroupConfig = MakeGroups({{"士兵", 1.0f, {DAO}}});
    });
    EXPECT_TRUE(ai->AIBag().empty());
    EXPECT_EQ(ai->AICoin(), 0);
    EXPECT_NE(ai->AIRuntimeConfig(), nullptr);
    ai->GenerateAIItems();
    EXPECT_TRUE(ai->AIBag().empty());
    // Each filled slot logs a line with this beginning, so its absence shows that not one pass of
    // the slot loop took place.
    EXPECT_FALSE(logs().Contains("[AI] 槽位"));
    auto* item = Make(DAO);
    EXPECT_FALSE(ai->TryAddItemToFirstEmptySlot(item));
}

TEST_F(AIControllerPlayTest, ATemplateBagLongerThanTheBagIsCutAndTheFirstGenerationRemovesIt) {
    auto preset = std::make_shared<game::AIAttrSO>();
    preset->aiBagSlotCount = 5;
    // Seven entries for five slots: DAO, QI, nothing, DAO and QI are used and the last two are
    // cut, which leaves 4 slots occupied.
    preset->aiBag = {DAO, QI, "", DAO, QI, DAO, DAO};

    // Without item groups the copies stay: hidden, the enemy's, through no hook.
    GameAIController* kept = StartAI([&](GameAIController& c) { c.aiAttrSO = preset; });
    ASSERT_EQ(kept->AIBag().size(), 5u);
    EXPECT_EQ(Occupied(*kept), 4) << "an empty template entry leaves its slot free";
    for (const auto& item : kept->AIBag()) {
        if (!item) continue;
        EXPECT_EQ(item->Faction, GridFaction::Enemy);
        EXPECT_FALSE(item->gameObject()->activeSelf());
    }
    // Entries keep their own index. Identity goes by Id, because each copy is an object of its
    // own.
    EXPECT_EQ(kept->AIBag()[1]->Id, Make(QI)->Id);

    // With them, the first generation throws every copy away, each reported as removed.
    MakeManager();
    // Kept for comparing addresses only, to show that no thrown copy is found in the bag again.
    std::vector<game::CommonAndHeChengBase*> removed;
    manager->OnCharacterRemovedByRefresh.Add(
        [&](game::CommonAndHeChengBase* unit, GridFaction side, engine::Vector3) {
            EXPECT_EQ(side, GridFaction::Enemy);
            removed.push_back(unit);
        });
    int generated = 0;
    manager->OnItemGenerated.Add([&](game::PlacedItemBase*, GridFaction) { ++generated; });
    GameAIController* ai = StartAI([&](GameAIController& c) {
        c.aiAttrSO = preset;
        c.aiItemGroupConfig = MakeGroups({{"士兵", 1.0f, {QI}}});
    });
    // Four, not five: the slot left free by the empty template entry has nothing to report.
    EXPECT_EQ(removed.size(), 4u);
    // One notice per slot. Had the four template copies been announced as well, the count would be
    // 9.
    EXPECT_EQ(generated, 5) << "the template copies raise no generated notice";
    for (const auto& item : ai->AIBag()) {
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Id, Make(QI)->Id);
        EXPECT_EQ(std::find(removed.begin(), removed.end(), item.get()), removed.end());
    }
    EXPECT_TRUE(logs().Contains("[AI] 槽位 5 生成："));
}

// The rows run on one board, and the last one shovels its Grass away for good, so it has to stay
// last. Its cap of 5 would allow a whole bag of shovels, which leaves the missing Grass as the
// sole reason for the 0.
TEST_F(AIControllerPlayTest, TheShovelGroupIsCappedPerGenerationAndNeedsALiveEnemyGrassCell) {
    struct Row {
        const char* name;
        int cap;
        bool shovelAllGrass;
        int shovels;
    } rows[] = {
        {"cap 2", 2, false, 2},
        {"cap 0", 0, false, 0},
        {"no enemy grass on the live board", 5, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.shovelAllGrass) {
            ASSERT_TRUE(board->TryUseShovel(0, 3));
            ASSERT_TRUE(board->TryUseShovel(1, 3));
        }
        GameAIController* ai = StartAI([&](GameAIController& c) {
            c.aiMaxShovelCount = row.cap;
            // With 1000 against 0.001 a soldier comes up about once in a million draws while
            // shovels are allowed. The counts are thus set by the cap: with 2, two shovels and
            // then three soldiers.
            c.aiItemGroupConfig = MakeGroups({{"铲子", 1000.0f, {game::BoardPropTemplates::ChanZi}}, {"士兵", 0.001f, {DAO}}});
        });
        EXPECT_EQ(CountKind(*ai, Category::Shovel), row.shovels);
        EXPECT_EQ(CountKind(*ai, Category::BasicSoldier), 5 - row.shovels);
        // Generation silences the shovel group by changing its weight for the time being. Without
        // the return to 1000 later refreshes would offer no shovels at all.
        EXPECT_FLOAT_EQ(ai->AIRuntimeConfig()->groups[0].groupWeight, 1000.0f) << "the weight is given back";
        // The old controller must be gone before the next row starts another one; the frame after
        // this lets the destruction take effect.
        engine::Object::Destroy(ai->gameObject());
        StepFrames(1);
    }
}

TEST_F(AIControllerPlayTest, AZeroedShovelGroupIsNeverPickedEvenAtTheLowestDraw) {
    ASSERT_TRUE(board->TryUseShovel(0, 3));
    ASSERT_TRUE(board->TryUseShovel(1, 3));
    // A draw of 0 falls at the very front of the weights, where the shovel group stands. A
    // comparison that accepts equality would pick it there even with its weight at zero.
    ScriptRandom(std::vector<double>(10, 0.0));
    GameAIController* ai = StartAI([&](GameAIController& c) {
        c.aiItemGroupConfig = MakeGroups({{"铲子", 5.0f, {game::BoardPropTemplates::ChanZi}}, {"士兵", 1.0f, {DAO}}});
    });
    EXPECT_EQ(CountKind(*ai, Category::Shovel), 0);
    EXPECT_EQ(CountKind(*ai, Category::BasicSoldier), 5);
}

TEST_F(AIControllerPlayTest, SlotsWithoutAPickStayEmptyWithAWarningEach) {
    GameAIController* ai = StartAI([&](GameAIController& c) {
        c.aiBagSlotCount = 2;
        // The group has a valid weight but its only template does not exist, so nothing can be
        // made from it. The log counts slots from 1, while the bag's indices start at 0.
        c.aiItemGroupConfig = MakeGroups({{"士兵", 1.0f, {"Test/NoSuchTemplate"}}});
    });
    EXPECT_EQ(Occupied(*ai), 0);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[AI] 第 1 个槽位未随机到分组，跳过。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[AI] 第 2 个槽位未随机到分组，跳过。"));

    // Without a configuration a refresh still takes its price and empties the bag.
    GameAIController* bare = StartAI([&](GameAIController& c) {
        // The price is 10, so 30 leaves 20. The coin is taken before the missing configuration is
        // noticed, and the template copy is thrown away as well.
        c.aiInitCoin = 30;
        c.aiBagTemplates = {DAO};
    });
    ASSERT_EQ(Occupied(*bare), 1);
    bare->RefreshAIItems();
    EXPECT_EQ(bare->AICoin(), 20);
    EXPECT_EQ(Occupied(*bare), 0);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[AI] aiRuntimeConfig 为空，无法生成物品。"));
}

TEST_F(AIControllerPlayTest, ARefreshTakesExactlyItsPriceOrWarnsAndKeepsTheBag) {
    GameAIController* ai = StartAI([&](GameAIController& c) {
        // Chosen to meet both sides of the price of 10: 19 pays once and leaves 9, which is one
        // short. One more coin makes exactly 10, which is enough and leaves 0.
        c.aiInitCoin = 19;
        c.aiItemGroupConfig = MakeGroups({{"士兵", 1.0f, {DAO}}});
    });
    ASSERT_EQ(Occupied(*ai), 5);
    // The address in slot 0 stands for the whole bag: it changes with a paid refresh and stays
    // with a refused one.
    const game::PlacedItemBase* first = ai->AIBag()[0].get();
    ai->RefreshAIItems();
    EXPECT_EQ(ai->AICoin(), 9);
    EXPECT_NE(ai->AIBag()[0].get(), first);
    first = ai->AIBag()[0].get();
    ai->RefreshAIItems();
    EXPECT_EQ(ai->AICoin(), 9);
    EXPECT_EQ(ai->AIBag()[0].get(), first);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[AI] 金币不足，刷新需要 10 金币。"));
    ai->AddAICoin(1);
    ai->RefreshAIItems();
    EXPECT_EQ(ai->AICoin(), 0);
    EXPECT_NE(ai->AIBag()[0].get(), first);
}

TEST_F(AIControllerPlayTest, AVetoedCopyIsDestroyedAndItsSlotStaysEmpty) {
    MakeManager();
    // Added before the start, so both the first generation and the paid refresh have all their
    // copies refused.
    manager->OnBeforeItemAdded.Add([](game::PlacedItemBase*, GridFaction) -> game::PlacedItemBase* { return nullptr; });
    GameAIController* ai = StartAI([&](GameAIController& c) {
        c.aiInitCoin = 10;
        c.aiItemGroupConfig = MakeGroups({{"士兵", 1.0f, {DAO}}});
    });
    // The price buys the attempt: the 10 coins are gone although every slot stays empty.
    ai->RefreshAIItems();
    EXPECT_EQ(ai->AICoin(), 0);
    EXPECT_EQ(Occupied(*ai), 0);
    // Destroyed objects go with a frame, so the search for leftovers has to come after one.
    StepFrames(1);
    EXPECT_TRUE(engine::FindObjectsOfType<game::CommonCharacter>(true).empty()) << "no orphaned copy is left";
}

TEST_F(AIControllerPlayTest, UseAICoinTakesOnlyPositiveAmountsTheCoinCovers) {
    GameAIController* ai = StartAI([](GameAIController& c) { c.aiInitCoin = 10; });
    // The rows share one controller and must keep their order, since each starts from what the row
    // before left: 10, then 6, then 0. A sum that is not fully covered takes nothing at all.
    struct Row {
        int amount;
        bool taken;
        int left;
    } rows[] = {{0, false, 10}, {-3, false, 10}, {11, false, 10}, {4, true, 6}, {6, true, 0}, {1, false, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.amount);
        EXPECT_EQ(ai->UseAICoin(row.amount), row.taken);
        EXPECT_EQ(ai->AICoin(), row.left);
    }
}

TEST_F(AIControllerPlayTest, TheConfiguredWeaponOfTheFirstMatchingEntryIsMounted) {
    engine::Templates::Register("Test/AIWeapon", [](engine::GameObject& root) {
        root.AddComponent<game::WeaponBase>()->weaponId = "测试刀";
    });
    engine::Templates::Register("Test/OtherWeapon", [](engine::GameObject& root) {
        root.AddComponent<game::WeaponBase>()->weaponId = "另一把";
    });
    GameAIController* ai = StartAI([](GameAIController& c) {
        // The first entry is for another unit, the second matches but its template does not exist,
        // and the third is mounted. The fourth would match too, but the search has ended by then.
        c.equipList = {{QI, "Test/OtherWeapon"}, {DAO, "Test/NoSuchWeapon"}, {DAO, "Test/AIWeapon"}, {DAO, "Test/OtherWeapon"}};
    });
    auto* dao = Make<game::CommonAndHeChengBase>(DAO);
    ai->ApplyConfiguredWeapon(dao);
    ASSERT_NE(dao->Weapon(), nullptr);
    EXPECT_EQ(dao->Weapon()->WeaponId(), "测试刀");
    EXPECT_TRUE(logs().Contains("[AI] 已为角色 " + dao->Id + " 装备武器 测试刀。"));

    // No entry for the unit, or an item that is no unit: nothing changes.
    auto* hero = Make<game::CommonAndHeChengBase>(HERO);
    // Whatever the hero holds, even nothing, is remembered so that the call can be shown to leave
    // it alone.
    const game::WeaponBase* heroWeapon = hero->Weapon();
    ai->ApplyConfiguredWeapon(hero);
    EXPECT_EQ(hero->Weapon(), heroWeapon);
    ai->ApplyConfiguredWeapon(Make(game::BoardPropTemplates::ChanZi));
    ai->ApplyConfiguredWeapon(nullptr);
    // One line in total, from the soldier: the hero, the shovel and the null passed through in
    // silence.
    EXPECT_EQ(logs().CountContaining("装备武器"), 1);
}

// The selection is shared state that outlives a controller. The drawing case must therefore come
// before SelectForMatch, and the two later cases both run with the selection present.
TEST_F(AIControllerPlayTest, AtItsStartTheControllerTakesTheMatchSelectionElseDrawsItsOwnUnlessSwitchedOff) {
    const auto easyB = aitest::PutPreset("Config/AIPresets/测试B");
    const auto own = aitest::PutPreset("Test/Own");
    auto library = std::make_shared<game::AIDifficultyPresetLibrarySO>();
    // One group with one preset, so the random draw has a single possible outcome.
    library->groups = {aitest::Group(game::AIDifficulty::极简, {"Config/AIPresets/测试B"})};

    // No selection: the controller scores the loadout and draws from its own library.
    GameAIController* drawn = StartAI([&](GameAIController& c) {
        c.selectPresetByPlayerScore = true;
        c.difficultyPresetLibrary = library;
        c.aiAttrSO = own;
    });
    EXPECT_EQ(drawn->aiAttrSO, easyB);
    EXPECT_EQ(drawn->CurrentDifficulty(), game::AIDifficulty::极简);

    // Switched off: neither the selection nor a draw; the scene's preset stays.
    ASSERT_TRUE(game::AIMatchSelection::SelectForMatch(library.get(), nullptr, nullptr));
    GameAIController* off = StartAI([&](GameAIController& c) {
        c.difficultyPresetLibrary = library;
        c.aiAttrSO = own;
    });
    EXPECT_EQ(off->aiAttrSO, own);

    // On, with a selection: it is taken as it stands.
    GameAIController* taken = StartAI([&](GameAIController& c) {
        c.selectPresetByPlayerScore = true;
        c.aiAttrSO = own;
    });
    EXPECT_EQ(taken->aiAttrSO, easyB);
    EXPECT_TRUE(logs().Contains("[AI] 使用匹配阶段选定的预设 测试B"));
}

// Traces a deck of two cards. The template hero's return leaves it at 2 instead of 3, and the
// first generation takes one, so 1 remains.
TEST_F(AIControllerPlayTest, HeroesThrownAwayByARefreshGiveTheirCardsBackToTheSharedDeck) {
    game::HeroCardPoolRuntime::InitializeForMatch({{HERO, 1.0f}}, 2, 2, 2);
    ASSERT_TRUE(game::HeroCardPoolRuntime::IsInitialized());
    // Reads the deck anew at each call. It takes the first entry, so the deck must have been set
    // up with at least one hero.
    const auto remaining = [] { return game::HeroCardPoolRuntime::Entries().front().RemainingCount; };
    // A hero from the template bag never took a card: its return stays within the deck's size.
    GameAIController* ai = StartAI([](GameAIController& c) {
        c.aiInitCoin = 10;
        c.aiBagSlotCount = 1;
        c.aiBagTemplates = {HERO};
        c.aiItemGroupConfig = MakeGroups({{"英雄", 1.0f, {HERO}}});
    });
    EXPECT_EQ(GameAIController::GetItemCategory(ai->AIBag()[0].get()), Category::Hero);
    EXPECT_EQ(remaining(), 1) << "the drawn hero holds one card, the returned copy gave none above the size";
    // The count goes from 1 up to 2 and back to 1. Without the return the second draw would leave
    // 0.
    ai->RefreshAIItems();
    EXPECT_EQ(remaining(), 1) << "the thrown hero's card came back before the next draw took one";
    // The deck is static and would otherwise carry over into the next test.
    game::HeroCardPoolRuntime::ResetStatics();
}

// ---- props ----

class AIControllerPropTest : public AIControllerPlayTest {
protected:
    // The controller finds its props by id in the manager's library. The library is shared, so
    // props added later in a test are seen as long as they come before the start.
    void SetUp() override {
        AIControllerPlayTest::SetUp();
        library = std::make_shared<game::ItemLibrarySO>();
        MakeManager()->itemLibrary = library;
    }
    // The prop's own log is replaced by the fixture's, so all props write into one list and their
    // order among each other can be checked. The returned pointer is owned by the library.
    RecordingActiveProp* AddActive(const std::string& id, bool canUse, bool useWorks) {
        auto prop = std::make_shared<RecordingActiveProp>();
        prop->itemId = id;
        prop->itemName = id;
        prop->canUse = canUse;
        prop->useWorks = useWorks;
        prop->record = record;
        library->items.push_back(prop);
        return prop.get();
    }
    void AddPassive(const std::string& id) {
        auto prop = std::make_shared<RecordingPassiveProp>();
        prop->itemId = id;
        prop->record = record;
        library->items.push_back(prop);
    }
    int CountOf(const std::string& entry) const { return static_cast<int>(std::count(record->begin(), record->end(), entry)); }

    std::shared_ptr<game::ItemLibrarySO> library;
    PropRecord record = std::make_shared<std::vector<std::string>>();
};

TEST_F(AIControllerPropTest, PropCopiesAreMadeForTheEnemyInTemplateOrderAndAnnounced) {
    AddActive("甲", true, true);
    AddActive("乙", true, true);
    AddPassive("丙");
    int announced = 0;
    auto* ai = engine::GameObject::Create("GameAIController")->AddComponent<GameAIController>();
    ai->selectPresetByPlayerScore = false;
    // Of the five entries two remain: the empty one, the unknown id and the passive 丙 are skipped
    // without upsetting the order. The passive list below drops the active 甲 in the same way.
    ai->activeItemTemplates = {"乙", "", "没有", "甲", "丙"};
    ai->passiveItemTemplates = {"丙", "甲"};
    // Heard from before the first frame, since the loading it announces happens during start-up.
    ai->AIItemsLoaded.Add([&] { ++announced; });
    StepFrames(1);
    EXPECT_EQ(announced, 1);
    ASSERT_EQ(ai->AIActiveItems().size(), 2u);
    EXPECT_EQ(ai->AIActiveItems()[0]->ItemId(), "乙");
    EXPECT_EQ(ai->AIActiveItems()[1]->ItemId(), "甲");
    ASSERT_EQ(ai->AIPassiveItems().size(), 1u);
    for (const auto& prop : ai->AIActiveItems()) {
        EXPECT_TRUE(prop->IsObtained());
        EXPECT_EQ(prop->OwnerFaction(), GridFaction::Enemy);
        EXPECT_NE(prop.get(), library->GetItemById(prop->ItemId())) << "a copy, never the library's asset";
    }

    // A reload ends the old copies and makes new ones.
    const auto* before = ai->AIActiveItems()[0].get();
    ai->LoadAIItems();
    // Gives the old copies a frame to end, so that their last log entry is there to be counted.
    StepFrames(1);
    EXPECT_EQ(announced, 2);
    EXPECT_NE(ai->AIActiveItems()[0].get(), before);
    EXPECT_EQ(CountOf("乙:gone"), 1);
}

// Four props cover one check: one refuses, one accepts but fails, one succeeds, and the last
// stands behind the success. The check walks them in order until a use works.
TEST_F(AIControllerPropTest, ThePropCheckUsesOnePropPerPeriodWithATenthOfASecondFloor) {
    AddActive("不能", false, true);
    AddActive("失败", true, false);
    AddActive("成", true, true);
    AddActive("后", true, true);
    auto preset = std::make_shared<game::AIAttrSO>();
    preset->activeItemTemplates = {"不能", "失败", "成", "后"};
    // The preset's 0 counts over the controller's own 3 seconds and is then raised to 0.1, which
    // is the period seen below.
    preset->activeItemCheckInterval = 0.0f;
    StartAI([&](GameAIController& c) {
        c.aiAttrSO = preset;
        c.activeItemCheckInterval = 3.0f;
    });
    EXPECT_TRUE(record->empty()) << "the first check waits one period";
    // Long enough for the check at 0.1 seconds and too short for the one at 0.2.
    StepSeconds(0.12f);
    // AIUse asks CanAIUse again before the use.
    EXPECT_EQ(*record, (std::vector<std::string>{"不能:can", "失败:can", "失败:can", "失败:failed", "成:can", "成:can",
                                                 "成:used"}));
    record->clear();
    StepSeconds(1.0f);
    // One second at 0.1 per check gives ten checks with one use each.
    EXPECT_EQ(CountOf("成:used"), 10);
    EXPECT_EQ(CountOf("后:can"), 0) << "one use per check";

    // The loop ends with the match (time runs on here, as it does not in the game).
    manager->GameFail();
    // With time standing still no check could come due, and a count of zero would prove nothing
    // about the loop having ended.
    engine::Time::SetTimeScale(1.0f);
    record->clear();
    StepSeconds(1.0f);
    EXPECT_EQ(CountOf("成:used"), 0);
}

TEST_F(AIControllerPropTest, PassivePropsTickEveryFrameFromTheFirstAndTeardownEndsEverything) {
    AddActive("主", true, true);
    AddPassive("被");
    GameAIController* ai = StartAI([](GameAIController& c) {
        c.activeItemTemplates = {"主"};
        c.passiveItemTemplates = {"被"};
        c.aiItemGroupConfig = MakeGroups({{"士兵", 1.0f, {DAO}}});
    });
    // The start-up frame already ticks the passive props, so three more frames make 4 and not 3.
    EXPECT_EQ(CountOf("被:tick"), 1);
    // The next check is set three seconds ahead only when one is made, so this time shows that the
    // first frame made one.
    EXPECT_NEAR(ai->NextAlchemyFurnaceMergeCheckTime(), engine::Time::time() + 3.0f, 1e-4f) << "checked on the first frame";
    StepFrames(3);
    EXPECT_EQ(CountOf("被:tick"), 4);
    EXPECT_TRUE(ai->IsPropLoopRunning());

    engine::Object::Destroy(ai->gameObject());
    StepFrames(2);
    EXPECT_EQ(CountOf("主:gone"), 1);
    EXPECT_EQ(CountOf("被:gone"), 1);
    // Removes the two final entries, so anything found at the end was written after the teardown.
    record->clear();
    manager->BattleStarted.Invoke();   // no longer heard
    // Longer than the three seconds between furnace checks, so a check that had survived would
    // have come due.
    StepSeconds(4.0f);
    EXPECT_TRUE(record->empty());
}

// Two level-1 furnaces of the AI on its only Grass cells, and two furnace props: one that has
// looked the board up (its first spawn found no free Grass) and one that has not.
class AIControllerFurnaceTest : public AIControllerPropTest {
protected:
    // The spawn interval decides whether a prop gets to know the board in time: at 0.5 seconds it
    // tries to spawn before the second check, at 1000 it does not try within a test.
    void AddFurnaceProp(const std::string& id, float spawnInterval) {
        auto prop = std::make_shared<game::PassiveItem_AlchemyFurnace>();
        prop->itemId = id;
        prop->furnaceTemplate = game::ProducerTemplates::LianDanLu;
        prop->spawnInterval = spawnInterval;
        library->items.push_back(prop);
    }
    // Needs a unit on that cell of row 3. Ask it of column 1 only before a merge, because the
    // merge empties that cell.
    int FurnaceLevel(int column) const { return static_cast<game::CommonAndHeChengBase*>(At(column, 3))->level; }
    // Both furnaces stand before the start, so a prop's first spawn finds no free Grass and adds
    // no third one. Both props are in the library, and the tests differ only in the order they
    // hand over.
    void StartWith(const std::vector<std::string>& passiveProps) {
        AddFurnaceProp("看过", 0.5f);
        AddFurnaceProp("没看", 1000.0f);
        Put(game::ProducerTemplates::LianDanLu, 0, 3);
        Put(game::ProducerTemplates::LianDanLu, 1, 3);
        StartAI([&](GameAIController& c) { c.passiveItemTemplates = passiveProps; });
    }
};

// The check at 0 seconds can do nothing yet, the prop looks the board up at 0.5, and the check at
// 3 merges. So 2.8 seconds still show two furnaces of level 1, and 3.2 show one of level 2.
TEST_F(AIControllerFurnaceTest, TheFirstFurnacePropMergesTheAIsFurnacesEveryThreeSeconds) {
    StartWith({"看过", "没看"});
    StepSeconds(2.8f);
    EXPECT_EQ(FurnaceLevel(0), 1) << "the first frame's check came before the prop knew the board";
    EXPECT_EQ(FurnaceLevel(1), 1);
    StepSeconds(0.4f);
    EXPECT_EQ(FurnaceLevel(0), 2);
    EXPECT_EQ(At(1, 3), nullptr);
}

TEST_F(AIControllerFurnaceTest, LaterFurnacePropsAreNotAsked) {
    StartWith({"没看", "看过"});
    // Covers the checks at 0, 3 and 6 seconds. The second prop knows the board by then, but the
    // first one, which does not, is the one asked.
    StepSeconds(6.5f);
    EXPECT_EQ(FurnaceLevel(0), 1);
    EXPECT_EQ(FurnaceLevel(1), 1);
}

// ---- placement decisions ----

TEST_F(AIControllerPlayTest, ItemCategoriesGoByKind) {
    // Producers count as soldiers here, although placement later sends a farmer to Grass and a
    // soldier to a Buildable cell. The category alone does not decide the kind of cell.
    struct Row {
        const char* prefab;
        Category category;
    } rows[] = {
        {game::BoardPropTemplates::ChanZi, Category::Shovel},
        {game::BoardPropTemplates::JinChanChan, Category::Shovel},
        {DAO, Category::BasicSoldier},
        {game::ProducerTemplates::NongFu, Category::BasicSoldier},
        {game::ProducerTemplates::LianDanLu, Category::BasicSoldier},
        {HERO, Category::Hero},
        {"NamePieces/Liu", Category::Other},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.prefab);
        EXPECT_EQ(GameAIController::GetItemCategory(Make(row.prefab)), row.category);
    }
    EXPECT_EQ(GameAIController::GetItemCategory(nullptr), Category::Other);
}

TEST_F(AIControllerPlayTest, OnlyEqualHeroesOrSoldiersBelowTheirMaximumMerge) {
    GameAIController* ai = StartAI();
    auto* maxed = Make<game::CommonAndHeChengBase>(DAO);
    const int top = maxed->maxLevel;
    // Raised to the maximum that the unit itself names, so the case holds if that number is
    // changed.
    maxed->SetLevel(top);
    auto* maxedHero = Make<game::CommonAndHeChengBase>(HERO);
    maxedHero->SetLevel(maxedHero->maxLevel);
    // The refused pairs mostly differ from a mergeable one in a single point, such as level, kind
    // or room to grow. The shovel and name-piece rows are equal pairs and show that equality is
    // not enough outside soldiers and heroes.
    struct Row {
        const char* name;
        game::PlacedItemBase* dragging;
        game::PlacedItemBase* target;
        bool merges;
    } rows[] = {
        {"equal soldiers", Make(DAO), Make(DAO), true},
        {"other level", Make(DAO), Make(DAO, 2), false},
        {"other kind", Make(DAO), Make(QI), false},
        {"maximum level", maxed, Make(DAO, top), false},
        {"equal heroes", Make(HERO, 2), Make(HERO, 2), true},
        {"other heroes", Make(HERO), Make(OTHER_HERO), false},
        {"hero at maximum", maxedHero, Make(HERO, maxedHero->maxLevel), false},
        {"soldier onto hero", Make(DAO), Make(HERO), false},
        {"shovels", Make(game::BoardPropTemplates::ChanZi), Make(game::BoardPropTemplates::ChanZi), false},
        {"name pieces", Make("NamePieces/Liu"), Make("NamePieces/Liu"), false},
        {"nothing", Make(DAO), nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ai->CanMerge(row.dragging, row.target), row.merges);
    }
}

TEST_F(AIControllerPlayTest, AHeroMergesBeforeASoldierAndEachDecisionTakesOneAction) {
    GameAIController* ai = StartAI();
    // The soldier comes first both on the board, at column 0, and in the bag, at slot 0. If the
    // hero still merges first, that is priority and not scan order.
    game::PlacedItemBase* boardSoldier = Put(DAO, 0, 2);
    game::PlacedItemBase* boardHero = Put(HERO, 3, 2);
    auto* soldier = Make(DAO);
    auto* hero = Make(HERO);
    ASSERT_TRUE(ai->TryAddItemToFirstEmptySlot(soldier));
    ASSERT_TRUE(ai->TryAddItemToFirstEmptySlot(hero));

    // Read in advance, because the log line is checked after the hero's object may be gone.
    const std::string heroName = hero->gameObject()->name();   // the merged hero goes
    EXPECT_TRUE(ai->TryPlaceAnyItem());
    EXPECT_FALSE(ai->AIBag()[1]) << "the hero merged";
    EXPECT_EQ(ai->AIBag()[0].get(), soldier) << "the soldier waits for the next decision";
    // The new level is read only after half a second of frames, to give the merge time to finish.
    StepSeconds(0.5f);
    EXPECT_EQ(static_cast<game::CommonAndHeChengBase*>(boardHero)->level, 2);
    EXPECT_TRUE(logs().Contains("[AI] 成功放置：" + heroName + " → (3, 2)"));

    EXPECT_TRUE(ai->TryPlaceAnyItem());
    StepSeconds(0.5f);
    EXPECT_FALSE(ai->AIBag()[0]);
    EXPECT_EQ(static_cast<game::CommonAndHeChengBase*>(boardSoldier)->level, 2);
    EXPECT_FALSE(ai->TryPlaceAnyItem()) << "an empty bag takes no action";
}

TEST_F(AIControllerPlayTest, ShovelsGoFirstThenFarmersToGrassAndSoldiersToBuildableCells) {
    GameAIController* ai = StartAI();
    auto* soldier = Make(DAO);
    auto* farmer = Make(game::ProducerTemplates::NongFu);
    auto* shovel = Make(game::BoardPropTemplates::ChanZi);
    // The loop fills slots 0, 1 and 2 in this order, so the shovel is last in the bag and still
    // has to go first.
    for (game::PlacedItemBase* item : {soldier, farmer, shovel}) ASSERT_TRUE(ai->TryAddItemToFirstEmptySlot(item));

    EXPECT_TRUE(ai->TryPlaceAnyItem());
    EXPECT_FALSE(ai->AIBag()[2]) << "the shovel is used first";
    // (0,3) is the first enemy Grass in the column scan, and the shovel makes it Buildable.
    EXPECT_EQ(board->GetCellData(0, 3), game::GridCellData(game::GridCellType::Buildable, GridFaction::Enemy));
    EXPECT_TRUE(ai->TryPlaceAnyItem());
    EXPECT_EQ(At(0, 2), soldier) << "the soldier before the farmer, in slot order";
    EXPECT_TRUE(ai->TryPlaceAnyItem());
    // One Grass cell remains after the shovel, at (1,3), and the farmer takes it even though (0,3)
    // is free.
    EXPECT_EQ(At(1, 3), farmer) << "the shovelled cell is no Grass for the farmer";
    EXPECT_TRUE(soldier->gameObject()->activeSelf());
    EXPECT_EQ(soldier->Faction, GridFaction::Enemy);
}

TEST_F(AIControllerPlayTest, AShovelThatCannotBeUsedStaysHiddenInTheBag) {
    GameAIController* ai = StartAI();
    // The cell looks like Grass to the shovel, while the board knows it is already buildable.
    ASSERT_TRUE(board->TryUseShovel(0, 3));
    board->GetCellView(0, 3)->SetCellData({game::GridCellType::Grass, GridFaction::Enemy});
    // Takes the other Grass cell out of play, leaving the misleading one as the shovel's only
    // target.
    board->GetCellView(1, 3)->SetCellData({game::GridCellType::Road, GridFaction::Enemy});
    auto* shovel = Make(game::BoardPropTemplates::ChanZi);
    ASSERT_TRUE(ai->TryAddItemToFirstEmptySlot(shovel));
    // A failed placement must undo what it began: the shovel returns to its slot and is hidden
    // again, and the decision reports that nothing was done.
    EXPECT_FALSE(ai->TryPlaceAnyItem());
    EXPECT_EQ(ai->AIBag()[0].get(), shovel);
    EXPECT_FALSE(shovel->gameObject()->activeSelf());
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[AI] 放置失败：" + shovel->gameObject()->name()));
}

// All four Buildable cells are taken, with levels 2, 3, 2 and 1 by column, so only the last one
// may give way.
TEST_F(AIControllerPlayTest, AHeroOnAFullFieldReplacesTheFirstLevelOneSoldier) {
    GameAIController* ai = StartAI();
    Put(DAO, 0, 2, 2);
    Put(QI, 1, 2, 3);
    Put(QI, 2, 2, 2);
    game::PlacedItemBase* levelOne = Put(DAO, 3, 2, 1);
    auto* shovel = Make(game::BoardPropTemplates::ChanZi);
    auto* hero = Make(HERO);
    ASSERT_TRUE(ai->TryAddItemToFirstEmptySlot(shovel));
    ASSERT_TRUE(ai->TryAddItemToFirstEmptySlot(hero));
    EXPECT_FALSE(ai->TryReplaceLevelOneSoldierWithHero(hero, 0)) << "the slot must hold the hero";
    // The bag has five slots by default, so index 5 lies just past its end and must be turned down
    // before it is used.
    EXPECT_FALSE(ai->TryReplaceLevelOneSoldierWithHero(hero, 5));

    EXPECT_TRUE(ai->TryPlaceAnyItem());
    EXPECT_EQ(At(3, 2), hero);
    EXPECT_FALSE(ai->AIBag()[1]);
    EXPECT_EQ(ai->AIBag()[0].get(), shovel) << "the hero's turn came before the shovel's";
    EXPECT_TRUE(logs().Contains("[AI] 场上已满，英雄 " + hero->gameObject()->name() + " 替换 1 级小兵 → (3, 2)"));
    // The reference turns empty once the unit is destroyed, so it can be tested after the frame,
    // when the plain pointer no longer may be used.
    engine::Ref<game::PlacedItemBase> gone(levelOne);
    StepFrames(1);
    EXPECT_FALSE(gone);
}

// The field is full but its lowest level is 2, so the hero finds no one to replace. That must not
// use up the turn: the farmer behind it is placed in the same decision.
TEST_F(AIControllerPlayTest, AHeroWithoutAFullFieldOrALevelOneSoldierStaysAndTheTurnGoesOn) {
    GameAIController* ai = StartAI();
    Put(DAO, 0, 2, 2);
    Put(QI, 1, 2, 2);
    Put(QI, 2, 2, 2);
    Put(DAO, 3, 2, 3);
    auto* hero = Make(HERO);
    auto* farmer = Make(game::ProducerTemplates::NongFu);
    ASSERT_TRUE(ai->TryAddItemToFirstEmptySlot(hero));
    ASSERT_TRUE(ai->TryAddItemToFirstEmptySlot(farmer));
    EXPECT_TRUE(ai->TryPlaceAnyItem());
    EXPECT_EQ(At(0, 3), farmer);
    EXPECT_EQ(ai->AIBag()[0].get(), hero);
    EXPECT_FALSE(ai->TryPlaceAnyItem());
    EXPECT_FALSE(ai->TryReplaceLevelOneSoldierWithHero(hero, 0));

    // A free buildable cell is no full field: the hero simply takes it.
    engine::Object::DestroyImmediate(At(1, 2)->gameObject());
    EXPECT_FALSE(ai->TryReplaceLevelOneSoldierWithHero(hero, 0));
    EXPECT_TRUE(ai->TryPlaceAnyItem());
    EXPECT_EQ(At(1, 2), hero);
}

TEST_F(AIControllerPlayTest, ThePlacementLoopWaitsTheConfiguredIntervalAndRefreshesWhenStuck) {
    MakeManager();
    GameAIController* ai = StartAI([](GameAIController& c) {
        // The lower limit lies above the upper one. The wait then comes out as the lower, 4
        // seconds, which the steps of 3.95 and 0.1 seconds below bracket.
        c.aiPlaceIntervalMin = 4.0f;
        c.aiPlaceIntervalMax = 1.0f;
        // Without slots there is nothing to place, so every turn is a stuck one.
        c.aiBagSlotCount = 0;
    });
    const char* waiting = "[AI] 无法放置且金币不足刷新（当前 0/10），继续等待。";
    EXPECT_FALSE(ai->IsPlacementLoopRunning());
    StepSeconds(5.0f);
    EXPECT_EQ(logs().CountContaining(waiting), 0) << "nothing before the battle starts";
    manager->BattleStarted.Invoke();
    EXPECT_TRUE(ai->IsPlacementLoopRunning());
    StepSeconds(3.95f);
    EXPECT_EQ(logs().CountContaining(waiting), 0);
    StepSeconds(0.1f);
    EXPECT_EQ(logs().CountContaining(waiting), 1);

    // With the price in hand the stuck turn becomes a refresh.
    ai->AddAICoin(25);
    StepSeconds(4.0f);
    EXPECT_EQ(ai->AICoin(), 15);
    StepSeconds(4.0f);
    EXPECT_EQ(ai->AICoin(), 5);
    StepSeconds(4.0f);
    EXPECT_EQ(logs().CountContaining("[AI] 无法放置且金币不足刷新（当前 5/10），继续等待。"), 1);

    // The match ends during a wait: no further decision.
    StepSeconds(2.0f);
    manager->GameFail();
    engine::Time::SetTimeScale(1.0f);   // the end freezes time; here it runs on
    // Time for two more full waits, so a loop that was still running would have added to the
    // count.
    StepSeconds(8.0f);
    // One message came with 0 coins and one with 5; none was added after the end of the match.
    EXPECT_EQ(logs().CountContaining("继续等待"), 2);
    EXPECT_FALSE(ai->IsPlacementLoopRunning());
}

// A negative wait counts as none, so five frames bring five decisions, each logged because the bag
// has no slots and the coin is 0.
TEST_F(AIControllerPlayTest, IntervalsBelowZeroMakeADecisionEveryFrame) {
    MakeManager();
    StartAI([](GameAIController& c) {
        c.aiPlaceIntervalMin = -2.0f;
        c.aiPlaceIntervalMax = -1.0f;
        c.aiBagSlotCount = 0;
    });
    manager->BattleStarted.Invoke();
    StepFrames(5);
    EXPECT_EQ(logs().CountContaining("继续等待"), 5);
}

}  // namespace
