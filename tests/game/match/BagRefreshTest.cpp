/*
 * Checks how a bag fills its slots by weighted random picks, and how a button sells such refreshes
 * for coins. A refresh picks a group by weight, then an item within it, instantiates that item's
 * template and puts the result in a slot. The picks run on a copy of the configuration that
 * belongs to the bag, because picks from the synthesis group use up weight. Scripted rolls pin
 * down the exact borders between entries, and seeded runs check the overall distribution.
 * Templates have to be registered before a pick, since an entry without one is passed over.
 */
#include "game/audio/AudioManager.h"
#include "game/match/BagSlot.h"
#include "game/match/GameManager.h"
#include "game/match/PlacedItemGroupConfig.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/match/RefreshItemButton.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using boardtest::TestItem;
using engine::GameObject;
using engine::LogLevel;
using game::GridCellType;
using game::GridFaction;
using game::PlacedItemEntry;
using game::PlacedItemGroup;
using game::PlacedItemGroupConfig;
using game::PlayerItemGridParent;

namespace {

// These are template keys; an object made from one is named after the last path segment, so
// "Test/SoldierA" appears in a slot as "SoldierA".
constexpr const char* SOLDIER_A = "Test/SoldierA";
constexpr const char* SOLDIER_B = "Test/SoldierB";
constexpr const char* SHOVEL = "Test/Shovel";

// The group weight is given separately from the item weights, so a test can make it differ from
// their sum.
PlacedItemGroup Group(const std::string& name, float weight, std::vector<PlacedItemEntry> items) {
    PlacedItemGroup group;
    group.groupName = name;
    group.groupWeight = weight;
    group.items = std::move(items);
    return group;
}

class BagRefreshTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // An entry counts as selectable only if its template exists, so these keys are registered
        // for each test. "Test/Missing" is left unregistered on purpose, to serve as the entry
        // that has none.
        for (const char* path : {SOLDIER_A, SOLDIER_B, SHOVEL}) {
            engine::Templates::Register(path, [](GameObject& root) { root.AddComponent<TestItem>(); });
        }
    }

    // A board whose player half is all Grass, or all Buildable without grass.
    void MakePlayerBoard(bool withGrass) {
        // The player half is rows 0 and 1 of the 4 by 4 map, the same 8 cells the loop rewrites.
        // The cells are changed before StartBoard receives the map.
        auto map = boardtest::MakeMap(4, 4, 2);
        if (!withGrass) {
            for (int x = 0; x < 4; ++x) {
                for (int y = 0; y < 2; ++y) map->SetCell(x, y, GridCellType::Buildable, GridFaction::Player);
            }
        }
        StartBoard(map);
    }

    // A bag of `slots` slots on the given groups (none: no configuration).
    PlayerItemGridParent* MakeBag(std::shared_ptr<PlacedItemGroupConfig> config, int slots = 5) {
        // Build runs its callback before it returns, which is why the captured pointer can be
        // handed back. The slots are created as children before the bag component is added, and a
        // count of 0 gives a bag without slots.
        PlayerItemGridParent* bag = nullptr;
        engine::Templates::Build("Bag", [&](GameObject& root) {
            for (int i = 0; i < slots; ++i) {
                GameObject* slot = GameObject::Create("Slot" + std::to_string(i), &root);
                slot->transform()->SetLocalPosition({static_cast<float>(i) * 2.0f, -20.0f, 0.0f});
                slot->AddComponent<game::BagSlot>();
            }
            bag = root.AddComponent<PlayerItemGridParent>();
            bag->itemGroupConfig = std::move(config);
        });
        return bag;
    }

    // The result is shared, so a test can keep its own handle on the configured asset and compare
    // it with the bag's copy after a refresh.
    static std::shared_ptr<PlacedItemGroupConfig> Config(std::vector<PlacedItemGroup> groups) {
        auto config = std::make_shared<PlacedItemGroupConfig>();
        config->groups = std::move(groups);
        return config;
    }

    // The template names in the bag's slots, "" for an empty slot.
    static std::vector<std::string> Contents(const PlayerItemGridParent& bag) {
        // Names are listed in slot order, so index 0 is the first slot, the one that receives a
        // guaranteed shovel.
        std::vector<std::string> names;
        for (const auto& slot : bag.Slots()) {
            names.push_back(slot->CurrentItem() != nullptr ? slot->CurrentItem()->gameObject()->name() : "");
        }
        return names;
    }
    static int CountOf(const PlayerItemGridParent& bag, const std::string& name) {
        int count = 0;
        for (const std::string& n : Contents(bag)) count += n == name ? 1 : 0;
        return count;
    }

    game::GameManager* MakeManager() {
        game::GameManager* manager = nullptr;
        engine::Templates::Build("GameManager", [&](GameObject& root) { manager = root.AddComponent<game::GameManager>(); });
        return manager;
    }
};

// ---- weighted picks ----

TEST_F(BagRefreshTest, AnItemIsTheFirstWhoseRunningWeightReachesTheRoll) {
    // Weights 1, 2 (and one entry without a template, which counts nothing): total 3.
    struct Case {
        double roll;
        std::string picked;
    };
    // The running weight is 1 after SOLDIER_A and 3 after SOLDIER_B. A roll equal to the running
    // weight already counts as reached, so 1.0 still gives SOLDIER_A, 1.01 moves on to SOLDIER_B,
    // and the highest roll, 3.0, lands on the last entry.
    for (const Case& c : {Case{0.0, SOLDIER_A}, Case{1.0, SOLDIER_A}, Case{1.01, SOLDIER_B}, Case{3.0, SOLDIER_B}}) {
        PlacedItemGroup group =
            Group("普通", 1.0f, {{SOLDIER_A, 1.0f}, {"Test/Missing", 5.0f}, {"", 5.0f}, {SOLDIER_B, 2.0f}});
        ScriptRandom({c.roll});
        EXPECT_EQ(group.PickItemByWeight(), c.picked) << c.roll;
    }
    // One entry has weight but no template, the other a template but no weight. Either lack rules
    // an entry out, and a pick with nothing left returns an empty string.
    PlacedItemGroup none = Group("普通", 1.0f, {{"Test/Missing", 1.0f}, {SOLDIER_A, 0.0f}});
    EXPECT_EQ(none.PickItemByWeight(), "");
    EXPECT_FALSE(none.HasSelectableItem());
    EXPECT_EQ(Group("空", 1.0f, {}).PickItemByWeight(), "");
}

TEST_F(BagRefreshTest, EntriesAndGroupsWithoutWeightTakeNoPartInTheWalkAtEitherEnd) {
    // A used-up piece first and last, a zeroed group first and last: total 3 in both walks.
    PlacedItemGroup group = Group("合成角色", 3.0f, {{SHOVEL, 0.0f}, {SOLDIER_A, 1.0f}, {SOLDIER_B, 2.0f}, {SHOVEL, 0.0f}});
    PlacedItemGroupConfig config;
    config.groups = {Group("零", 0.0f, {{SHOVEL, 1.0f}}), Group("一", 1.0f, {{SOLDIER_A, 1.0f}}),
                     Group("二", 2.0f, {{SOLDIER_B, 1.0f}}), Group("负", -1.0f, {{SHOVEL, 1.0f}})};
    struct Case {
        double roll;
        const char* item;
        const char* group;
    };
    // The two rolls are the ends of the range. If weightless entries took part, a roll of 0 would
    // already be reached by the leading shovel, whose running weight is 0.
    for (const Case& c : {Case{0.0, SOLDIER_A, "一"}, Case{3.0, SOLDIER_B, "二"}}) {
        // A pick from the synthesis group lowers the weight of the picked entry, so each case
        // needs its own copy. Without it the first case would leave a total of 2, and the roll of
        // 3.0 would be out of range.
        PlacedItemGroup fresh = group;
        // One roll is for the item walk and one for the group walk, since each pick uses up a
        // single value.
        ScriptRandom({c.roll, c.roll});
        EXPECT_EQ(fresh.PickItemByWeight(), c.item) << c.roll;
        PlacedItemGroup* picked = config.PickGroupByWeight();
        ASSERT_NE(picked, nullptr) << c.roll;
        EXPECT_EQ(picked->groupName, c.group) << c.roll;
    }
    // Only weightless entries: nothing, and the weights stay.
    PlacedItemGroup spent = Group("合成角色", 0.0f, {{SOLDIER_A, 0.0f}, {SOLDIER_B, -1.0f}});
    // A negative weight is treated like zero. Nothing is picked, so nothing is subtracted either
    // and no weight goes below its starting value.
    EXPECT_EQ(spent.PickItemByWeight(), "");
    EXPECT_FLOAT_EQ(spent.items[0].weight, 0.0f);
}

TEST_F(BagRefreshTest, SeededPicksFollowTheWeights) {
    // Weights 1 and 3 over 4000 picks give expected counts of 1000 and 3000. The standard
    // deviation is about 27, so a margin of 120 is more than four of them. The fixed seed makes
    // the outcome repeatable.
    engine::Random::InitState(12345);
    PlacedItemGroup group = Group("普通", 1.0f, {{SOLDIER_A, 1.0f}, {SOLDIER_B, 3.0f}});
    std::map<std::string, int> counts;
    for (int i = 0; i < 4000; ++i) ++counts[group.PickItemByWeight()];
    EXPECT_NEAR(counts[SOLDIER_A], 1000, 120);
    EXPECT_NEAR(counts[SOLDIER_B], 3000, 120);
    // The same seed gives the same sequence.
    std::vector<std::string> first, second;
    engine::Random::InitState(7);
    for (int i = 0; i < 20; ++i) first.push_back(group.PickItemByWeight());
    engine::Random::InitState(7);
    for (int i = 0; i < 20; ++i) second.push_back(group.PickItemByWeight());
    EXPECT_EQ(first, second);
}

TEST_F(BagRefreshTest, TheSynthesisGroupLosesWeightWithEveryPickUntilItIsNoLongerSelectable) {
    // The group weight of 9 deliberately differs from the item sum of 3, to show that a pick
    // recomputes it: once SOLDIER_A falls from 1 to 0, the sum is 0 + 2 = 2.
    PlacedItemGroup group = Group(PlacedItemGroup::SynthesisGroupName, 9.0f, {{SOLDIER_A, 1.0f}, {SOLDIER_B, 2.0f}});
    ScriptRandom({0.5});
    EXPECT_EQ(group.PickItemByWeight(), SOLDIER_A);
    EXPECT_FLOAT_EQ(group.items[0].weight, 0.0f);
    EXPECT_FLOAT_EQ(group.groupWeight, 2.0f) << "the raised weight is replaced by the items' sum";
    // SOLDIER_B starts at 2, so the first roll may be as high as 2.0. That pick leaves 1, which
    // makes 1.0 the top of the range for the second roll, and the second pick brings the weight to
    // 0.
    ScriptRandom({2.0, 1.0});
    EXPECT_EQ(group.PickItemByWeight(), SOLDIER_B);
    EXPECT_EQ(group.PickItemByWeight(), SOLDIER_B);
    EXPECT_FLOAT_EQ(group.groupWeight, 0.0f);
    EXPECT_FALSE(group.HasSelectableItem());

    // An ordinary group keeps its weights.
    PlacedItemGroup plain = Group("普通", 4.0f, {{SOLDIER_A, 1.0f}});
    // With a single entry the outcome doesn't depend on the roll, so none is scripted.
    plain.PickItemByWeight();
    EXPECT_FLOAT_EQ(plain.items[0].weight, 1.0f);
    EXPECT_FLOAT_EQ(plain.groupWeight, 4.0f);
}

TEST_F(BagRefreshTest, GroupsArePickedByWeightAmongTheSelectableOnes) {
    PlacedItemGroupConfig config;
    EXPECT_EQ(config.PickGroupByWeight(), nullptr);
    // The group of weight 50 holds no entry with a template and is left out, so the total is 1 + 2
    // = 3 and not 53. A roll of 1.5 passes the running weight of 1 and falls to the next group.
    config.groups = {Group("零", 0.0f, {{SOLDIER_A, 1.0f}}), Group("空", 50.0f, {{"Test/Missing", 1.0f}}),
                     Group("一", 1.0f, {{SOLDIER_A, 1.0f}}), Group("二", 2.0f, {{SOLDIER_B, 1.0f}})};
    struct Case {
        double roll;
        const char* group;
    };
    // The group of weight 0 is left out of the walk, even at a roll of 0.
    for (const Case& c : {Case{0.0, "一"}, Case{0.5, "一"}, Case{1.0, "一"}, Case{1.5, "二"}, Case{3.0, "二"}}) {
        ScriptRandom({c.roll});
        PlacedItemGroup* picked = config.PickGroupByWeight();
        ASSERT_NE(picked, nullptr) << c.roll;
        EXPECT_EQ(picked->groupName, c.group) << c.roll;
    }
    // The first value chooses the group and the second the item inside it: 2.5 lies between 1 and
    // 3, so the group of weight 2 is taken, and its single entry follows.
    ScriptRandom({2.5, 0.0});
    EXPECT_EQ(config.PickItemByWeight(), SOLDIER_B);

    PlacedItemGroupConfig zero;
    // The item has weight, but its group has none, so the group pick yields null and the item pick
    // turns that into an empty string.
    zero.groups = {Group("零", 0.0f, {{SOLDIER_A, 1.0f}})};
    EXPECT_EQ(zero.PickGroupByWeight(), nullptr);
    EXPECT_EQ(zero.PickItemByWeight(), "");
}

TEST_F(BagRefreshTest, TheConfigReadsItsGroupsAndReportsItemsWithoutATemplate) {
    // Fields left out of the JSON fall back to a weight of 1. An entry whose template is unknown
    // is kept in the list and logged as an error, while an entry without a prefab gives a warning
    // that names its group.
    const auto j = nlohmann::json::parse(R"({"groups": [
        {"groupName": "士兵", "groupWeight": 2.5, "items": [{"prefab": "Test/SoldierA", "weight": 3}, {"prefab": "Test/Nope"}]},
        {"groupName": "铲子", "items": [{"weight": 1}]}]})");
    PlacedItemGroupConfig config;
    config.Read(j);
    ASSERT_EQ(config.groups.size(), 2u);
    EXPECT_FLOAT_EQ(config.groups[0].groupWeight, 2.5f);
    EXPECT_FLOAT_EQ(config.groups[0].items[0].weight, 3.0f);
    EXPECT_FLOAT_EQ(config.groups[0].items[1].weight, 1.0f);
    EXPECT_FLOAT_EQ(config.groups[1].groupWeight, 1.0f);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "Test/Nope"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "铲子"));
}

TEST_F(BagRefreshTest, TheShippedGroupsHoldTheSoldiersTheNamePiecesAndTheHeroes) {
    const auto config = engine::Assets::Load<PlacedItemGroupConfig>(PlacedItemGroupConfig::PlayerBagPath);
    ASSERT_NE(config, nullptr);
    // The groups found below are pointers into this local copy, so it has to outlive them.
    PlacedItemGroupConfig copy = *config;
    const PlacedItemGroup* soldiers = PlayerItemGridParent::FindGroupByName(&copy, "士兵");
    const PlacedItemGroup* pieces = PlayerItemGridParent::FindGroupByName(&copy, PlacedItemGroup::SynthesisGroupName);
    const PlacedItemGroup* heroes = PlayerItemGridParent::FindGroupByName(&copy, PlacedItemGroup::HeroGroupName);
    ASSERT_NE(soldiers, nullptr);
    ASSERT_NE(pieces, nullptr);
    ASSERT_NE(heroes, nullptr);
    // Counts entries by template alone and ignores their weights, which are checked separately.
    const auto withTemplate = [](const PlacedItemGroup& group) {
        return std::count_if(group.items.begin(), group.items.end(), [](const PlacedItemEntry& e) { return e.HasTemplate(); });
    };
    EXPECT_EQ(withTemplate(*soldiers), 4);
    EXPECT_EQ(withTemplate(*pieces), 18);
    // A synthesis pick replaces the group weight with the sum of its items. If the configured
    // weight differed from that sum, the group's odds would jump at the first pick instead of
    // falling by one.
    float pieceWeights = 0.0f;
    for (const PlacedItemEntry& entry : pieces->items) pieceWeights += entry.weight;
    EXPECT_FLOAT_EQ(pieces->groupWeight, pieceWeights);
    // Soldiers stay the common pick.
    EXPECT_GT(soldiers->groupWeight, pieces->groupWeight);
    EXPECT_GE(withTemplate(*heroes), 7);
    // Together with the lower bound this demands a template for each hero entry; one unknown name
    // makes the two counts differ.
    EXPECT_EQ(withTemplate(*heroes), static_cast<long>(heroes->items.size()));
    // About one slot in five is a hero.
    float allWeights = 0.0f;
    // The share is taken over all groups, so changing the weight of any other group moves it too.
    for (const PlacedItemGroup& group : copy.groups) allWeights += group.groupWeight;
    EXPECT_NEAR(heroes->groupWeight / allWeights, 0.2f, 0.03f);
    // The heavenly heroes are among them.
    for (const char* kind : {"MoLiQing", "MoLiShou", "NeZha", "TuoTaTianWang", "YangJian"}) {
        // Exactly one match is required, because a repeated entry would raise that hero's chance
        // and a missing one would remove it.
        EXPECT_EQ(std::count_if(heroes->items.begin(), heroes->items.end(),
                                [kind](const PlacedItemEntry& e) { return e.prefab == std::string("Characters/Heroes/") + kind; }),
                  1)
            << kind;
    }
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

// The shovel: the guarantee of the first refreshes, and now and then a pick beside it.
TEST_F(BagRefreshTest, TheShippedShovelGroupHoldsTheShovelAsAnOccasionalPick) {
    const auto config = engine::Assets::Load<PlacedItemGroupConfig>(PlacedItemGroupConfig::PlayerBagPath);
    ASSERT_NE(config, nullptr);
    PlacedItemGroupConfig copy = *config;
    const PlacedItemGroup* shovels = PlayerItemGridParent::FindGroupByName(&copy, PlacedItemGroup::ShovelGroupName);
    ASSERT_NE(shovels, nullptr);
    // With one entry in the group, the group weight alone decides how often a shovel comes up.
    ASSERT_EQ(shovels->items.size(), 1u);
    EXPECT_EQ(shovels->items[0].prefab, "Items/ChanZi");
    EXPECT_FLOAT_EQ(shovels->items[0].weight, 1.0f);
    EXPECT_TRUE(engine::Templates::Exists(shovels->items[0].prefab));
    float total = 0.0f;
    for (const PlacedItemGroup& group : copy.groups) total += group.groupWeight;
    // A few in a hundred picks.
    EXPECT_GT(shovels->groupWeight / total, 0.02f);
    EXPECT_LT(shovels->groupWeight / total, 0.1f);
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

// ---- the refresh ----

TEST_F(BagRefreshTest, ARefreshReplacesTheWholeBagFromTheMatchCopy) {
    MakePlayerBoard(true);
    // Weight 10 is enough for two refreshes of five slots, with each pick taking 1. The second
    // refresh therefore ends at exactly 0 and still fills the last slot.
    auto config = Config({Group(PlacedItemGroup::SynthesisGroupName, 1.0f, {{SOLDIER_A, 10.0f}})});
    PlayerItemGridParent* bag = MakeBag(config);
    ASSERT_NE(bag->ItemGroupConfig(), nullptr);
    // The bag already works on a separate object here, before any refresh has changed a weight.
    EXPECT_NE(bag->ItemGroupConfig(), config.get());
    std::vector<PlacedItemGroupConfig*> before;
    // The hook receives the bag's own copy, so a listener that adjusts weights affects this bag
    // and not the shared asset.
    bag->OnBeforeRefresh.Add([&](PlacedItemGroupConfig* copy) { before.push_back(copy); });
    StepFrames(1);

    TestItem* leftover = boardtest::MakeItem("Old");
    // An item from outside goes in first, to show that a refresh also clears what it didn't
    // generate itself.
    ASSERT_TRUE(bag->TryAddItemToFirstEmptySlot(leftover));
    const engine::Ref<TestItem> old(leftover);
    bag->RefreshItems();
    EXPECT_EQ(Contents(*bag), std::vector<std::string>(5, "SoldierA"));
    EXPECT_EQ(bag->generationCount, 1);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0], bag->ItemGroupConfig());
    // The thrown-away item is switched off at once but destroyed later, which is why the raw
    // pointer can still be used on this line. After the frame step below, only the Ref may be
    // asked.
    EXPECT_FALSE(leftover->gameObject()->activeSelf());
    for (const auto& slot : bag->Slots()) EXPECT_EQ(slot->CurrentItem()->Faction, GridFaction::Player);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "第 5 个格子生成：SoldierA（来自分组：合成角色）"));

    const game::PlacedItemBase* firstOfFirst = bag->Slots()[0]->CurrentItem();
    const engine::Ref<const game::PlacedItemBase> firstRef(firstOfFirst);
    bag->RefreshItems();
    StepFrames(1);
    EXPECT_FALSE(old) << "thrown away items are destroyed";
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(bag->EmptySlotCount(), 0);
    EXPECT_EQ(bag->generationCount, 2);
    // Ten picks in the match copy; the configured asset is untouched.
    EXPECT_FLOAT_EQ(bag->ItemGroupConfig()->groups[0].items[0].weight, 0.0f);
    EXPECT_FLOAT_EQ(config->groups[0].items[0].weight, 10.0f);
}

TEST_F(BagRefreshTest, TheFirstThreeRefreshesStartWithAShovelAndNoneHoldsMoreThanTwo) {
    MakePlayerBoard(true);
    // The shovel group's weight 0 gives shovels only through the guarantee.
    PlayerItemGridParent* bag = MakeBag(Config({Group("士兵", 1.0f, {{SOLDIER_A, 1.0f}}),
                                                Group(PlacedItemGroup::ShovelGroupName, 0.0f, {{SHOVEL, 1.0f}})}));
    StepFrames(1);
    // Refreshes 1 to 3 fall under the guarantee and the fourth doesn't, so both sides of the limit
    // are checked.
    for (int refresh = 1; refresh <= 4; ++refresh) {
        bag->RefreshItems();
        EXPECT_EQ(bag->guaranteeShovelThisRefresh, refresh <= 3) << refresh;
        EXPECT_EQ(Contents(*bag)[0], refresh <= 3 ? "Shovel" : "SoldierA") << refresh;
        EXPECT_EQ(CountOf(*bag, "Shovel"), refresh <= 3 ? 1 : 0) << refresh;
    }

    // A heavy shovel group is capped at two shovels per refresh, its weight restored after.
    PlayerItemGridParent* heavy = MakeBag(Config({Group("士兵", 1.0f, {{SOLDIER_A, 1.0f}}),
                                                  Group(PlacedItemGroup::ShovelGroupName, 1000.0f, {{SHOVEL, 1.0f}})}));
    StepFrames(1);
    // Shovels outweigh soldiers 1000 to 1, so the cap and not the odds decides the count. In
    // refreshes 1 to 3 the guaranteed shovel counts towards the two; the three remaining slots go
    // to soldiers.
    for (int refresh = 1; refresh <= 6; ++refresh) {
        heavy->RefreshItems();
        EXPECT_EQ(CountOf(*heavy, "Shovel"), 2) << refresh;
        EXPECT_EQ(Contents(*heavy)[0], "Shovel") << refresh;
        EXPECT_EQ(heavy->EmptySlotCount(), 0);
    }
    // If the weight stayed lowered after the cap was reached, later refreshes would run with the
    // wrong odds.
    EXPECT_FLOAT_EQ(PlayerItemGridParent::FindGroupByName(heavy->ItemGroupConfig(), "铲子")->groupWeight, 1000.0f);
}

TEST_F(BagRefreshTest, APlayerWithoutGrassNeverGetsAShovel) {
    MakePlayerBoard(false);
    PlayerItemGridParent* bag = MakeBag(Config({Group("士兵", 1.0f, {{SOLDIER_A, 1.0f}}),
                                                Group(PlacedItemGroup::ShovelGroupName, 1000.0f, {{SHOVEL, 1.0f}})}));
    StepFrames(1);
    EXPECT_FALSE(bag->HasPlayerGrassCell());
    // Four rounds cover the three refreshes that would otherwise carry the guarantee and one that
    // goes by weight alone. Lack of grass has to block shovels on both routes, even at weight
    // 1000.
    for (int refresh = 1; refresh <= 4; ++refresh) {
        bag->RefreshItems();
        EXPECT_EQ(CountOf(*bag, "Shovel"), 0) << refresh;
        EXPECT_EQ(bag->EmptySlotCount(), 0);
    }
    // Shutting the group out for a refresh must leave its weight in the copy as it was.
    EXPECT_FLOAT_EQ(PlayerItemGridParent::FindGroupByName(bag->ItemGroupConfig(), "铲子")->groupWeight, 1000.0f);
}

TEST_F(BagRefreshTest, WithoutAnyPickableItemEverySlotStaysEmptyWithAWarning) {
    MakePlayerBoard(true);
    // The configuration exists but has no groups, so the refresh does run and warns slot by slot;
    // a null configuration stops it beforehand. Slots are numbered from 1 in the log.
    PlayerItemGridParent* empty = MakeBag(Config({}));
    StepFrames(1);
    empty->RefreshItems();
    EXPECT_EQ(empty->EmptySlotCount(), 5);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "第 1 个格子无可用物品，无法填充。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "第 5 个格子无可用物品，无法填充。"));

    logs().Clear();
    // An unknown template name and an empty one are both unusable, so the group's weight of 1
    // doesn't help it.
    PlayerItemGridParent* missing = MakeBag(Config({Group("士兵", 1.0f, {{"Test/Missing", 1.0f}, {"", 1.0f}})}), 2);
    StepFrames(1);
    missing->RefreshItems();
    EXPECT_EQ(missing->EmptySlotCount(), 2);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "第 2 个格子无可用物品，无法填充。"));

    // A template that is no placed item is reported and its slot left empty.
    engine::Templates::Register("Test/Rock", [](GameObject&) {});
    // The key is registered, so the entry can be picked; the failure shows only when the created
    // object turns out to have no placed item component.
    PlayerItemGridParent* rock = MakeBag(Config({Group("石头", 1.0f, {{"Test/Rock", 1.0f}})}), 1);
    StepFrames(1);
    rock->RefreshItems();
    EXPECT_EQ(rock->EmptySlotCount(), 1);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "Test/Rock"));
}

TEST_F(BagRefreshTest, WithoutConfigurationOrSlotsTheRefreshOnlyWarns) {
    PlayerItemGridParent* bag = MakeBag(nullptr);
    EXPECT_EQ(bag->ItemGroupConfig(), nullptr);
    bool raised = false;
    // The flag shows that the refresh stops before its hook is raised, and the generation count
    // confirms that the attempt wasn't counted.
    bag->OnBeforeRefresh.Add([&](PlacedItemGroupConfig*) { raised = true; });
    bag->RefreshItems();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "未配置 itemGroupConfig 或没有可用格子，无法刷新。"));
    EXPECT_FALSE(raised);
    EXPECT_EQ(bag->generationCount, 0);

    logs().Clear();
    // A valid configuration without slots takes the same early exit and gives the same warning.
    PlayerItemGridParent* noSlots = MakeBag(Config({Group("士兵", 1.0f, {{SOLDIER_A, 1.0f}})}), 0);
    noSlots->RefreshItems();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "未配置 itemGroupConfig 或没有可用格子，无法刷新。"));
}

TEST_F(BagRefreshTest, AVetoingHookStillLeavesAFreshItemInTheSlot) {
    MakePlayerBoard(true);
    game::GameManager* manager = MakeManager();
    std::vector<game::PlacedItemBase*> generated;
    manager->OnItemGenerated.Add([&](game::PlacedItemBase* item, GridFaction) { generated.push_back(item); });
    std::vector<game::PlacedItemBase*> vetoed;
    // The return value of this hook stands for the item to add, so null rejects it. During a
    // refresh a newly made item then fills the slot. Two slots give exactly two calls, so that
    // replacement isn't offered to the hook again.
    manager->OnBeforeItemAdded.Add([&](game::PlacedItemBase* item, GridFaction) -> game::PlacedItemBase* {
        vetoed.push_back(item);
        return nullptr;
    });
    PlayerItemGridParent* bag = MakeBag(Config({Group("士兵", 1.0f, {{SOLDIER_A, 1.0f}})}), 2);
    StepFrames(1);
    bag->RefreshItems();
    EXPECT_EQ(Contents(*bag), (std::vector<std::string>{"SoldierA", "SoldierA"}));
    ASSERT_EQ(generated.size(), 2u);
    EXPECT_EQ(generated[0], bag->Slots()[0]->CurrentItem());
    ASSERT_EQ(vetoed.size(), 2u);
    // The rejected object and the one reported as generated are different, so listeners to
    // OnItemGenerated see what really ended up in the slot.
    EXPECT_NE(vetoed[0], generated[0]);

    // TryAddItemToFirstEmptySlot honours the veto.
    bag->Slots()[1]->TakeItem();
    // Here the rejected item has no replacement: the call returns false and the slot stays empty.
    EXPECT_FALSE(bag->TryAddItemToFirstEmptySlot(boardtest::MakeItem("Given")));
    EXPECT_EQ(bag->Slots()[1]->CurrentItem(), nullptr);
}

TEST_F(BagRefreshTest, ARefreshReportsTheAttackingUnitsItThrowsAway) {
    MakePlayerBoard(true);
    game::GameManager* manager = MakeManager();
    std::vector<engine::Vector3> recycled;
    manager->OnCharacterRemovedByRefresh.Add(
        [&](game::CommonAndHeChengBase*, GridFaction side, engine::Vector3 at) {
            EXPECT_EQ(side, GridFaction::Player);
            recycled.push_back(at);
        });
    PlayerItemGridParent* bag = MakeBag(Config({Group("士兵", 1.0f, {{"Characters/Dao", 1.0f}})}), 2);
    StepFrames(1);
    bag->RefreshItems();
    // The first refresh finds an empty bag, so there is nothing to report yet.
    EXPECT_TRUE(recycled.empty());
    bag->RefreshItems();
    ASSERT_EQ(recycled.size(), 2u);
    // The reports come in slot order, and the position is that of the slot the unit was in.
    EXPECT_FLOAT_EQ(recycled[1].x, bag->Slots()[1]->Anchor()->position().x);
    // Other items are thrown away without a report.
    bag->Slots()[0]->TakeItem();
    // Slot 0 was just emptied and is the first free one, so the plain item lands there. The next
    // refresh throws away that item and one unit, which makes a single report.
    ASSERT_TRUE(bag->TryAddItemToFirstEmptySlot(boardtest::MakeItem("Given")));
    recycled.clear();
    bag->RefreshItems();
    EXPECT_EQ(recycled.size(), 1u);
}

TEST_F(BagRefreshTest, TryReplaceItemSwapsTheItemInPlace) {
    // Replacing involves no pick, so the bag needs no configuration.
    PlayerItemGridParent* bag = MakeBag(nullptr, 2);
    TestItem* a = boardtest::MakeItem("A");
    ASSERT_TRUE(bag->TryAddItemToFirstEmptySlot(a));
    TestItem* b = boardtest::MakeItem("B", GridFaction::Enemy);
    // Null and an item that isn't in the bag are both refused. Neither failed call may disturb the
    // contents, as the valid call after them still finds its item.
    EXPECT_FALSE(bag->TryReplaceItem(nullptr, b));
    EXPECT_FALSE(bag->TryReplaceItem(b, a));
    EXPECT_TRUE(bag->TryReplaceItem(a, b));
    EXPECT_EQ(bag->Slots()[0]->CurrentItem(), b);
    // The item was created for the enemy; entering the bag makes it the player's.
    EXPECT_EQ(b->Faction, GridFaction::Player);
    // The replaced item still exists at this point and is gone after the next frame, so the Ref
    // has to be taken before the step.
    const engine::Ref<TestItem> gone(a);
    StepFrames(1);
    EXPECT_FALSE(gone);
}

// ---- the refresh button ----

class RefreshItemButtonTest : public BagRefreshTest {
protected:
    // The bag is linked to the manager before the button exists, because a click reaches the bag
    // through the manager. The closing frame lets the button record that its price can't be met
    // with 0 coins.
    void SetUp() override {
        BagRefreshTest::SetUp();
        MakePlayerBoard(true);
        manager = MakeManager();
        bag = MakeBag(Config({Group("士兵", 1.0f, {{SOLDIER_A, 1.0f}, {SOLDIER_B, 1.0f}})}));
        manager->playerItemGridParent = bag;
        game::AudioManager* clips = game::AudioManager::Instance();
        clips->EquipmentPopup1 = engine::AudioClip::Load("audio/equipment_popup");
        clips->InGameCurrencyFull = engine::AudioClip::Load("audio/currency_full");
        engine::Templates::Build("Refresh", [&](GameObject& root) {
            root.AddComponent<engine::Button>();
            label = GameObject::CreateWith<engine::RectTransform>("Label", &root)->AddComponent<engine::Text>();
            // The text is set before the button is added. The button keeps this pattern and writes
            // the coloured price in place of {coin}, so the placeholder survives later updates.
            label->SetText("刷新 {coin}");
            button = root.AddComponent<game::RefreshItemButton>();
            button->coinText = label;
        });
        StepFrames(1);
    }
    // The null backend counts plays by clip name, so sounds can be checked without an audio
    // device.
    int Plays(const std::shared_ptr<engine::AudioClip>& clip) {
        return engine::AudioSystem::Current()->nullBackend()->PlayCount(clip->name());
    }

    game::GameManager* manager = nullptr;
    PlayerItemGridParent* bag = nullptr;
    engine::Text* label = nullptr;
    game::RefreshItemButton* button = nullptr;
};

TEST_F(RefreshItemButtonTest, EachPaidRefreshCostsTwoMoreThanTheLast) {
    manager->AddCoin(100);
    // The label follows the coin balance on a frame step, with yellow for a price that can be paid
    // and red for one that can't.
    StepFrames(1);
    EXPECT_EQ(button->colorTextStr, "刷新 {coin}");
    EXPECT_EQ(label->text(), "刷新 <color=#FFFF00>10</color>");
    const auto popup = game::AudioManager::Instance()->EquipmentPopup1;
    int expectedCoin = 100;
    // The price is 10 + 2 * refreshCount. Four refreshes cost 10 + 12 + 14 + 16 = 52, which leaves
    // 48 coins and a next price of 18.
    for (int cost : {10, 12, 14, 16}) {
        EXPECT_EQ(button->GetCurrentCost(), cost);
        // Pressing the UI button also checks that the click is wired to the refresh; other tests
        // call the handler directly.
        button->GetComponent<engine::Button>()->Press();
        expectedCoin -= cost;
        EXPECT_EQ(manager->Coin(), expectedCoin);
        EXPECT_EQ(bag->EmptySlotCount(), 0);
        StepFrames(1);
    }
    EXPECT_EQ(button->refreshCount, 4);
    EXPECT_EQ(bag->generationCount, 4);
    EXPECT_EQ(label->text(), "刷新 <color=#FFFF00>18</color>");
    EXPECT_EQ(Plays(popup), 4);
}

TEST_F(RefreshItemButtonTest, WithoutEnoughCoinNothingChanges) {
    // Nine coins are one short of the first price, the closest balance that must still be refused.
    manager->AddCoin(9);
    StepFrames(1);
    EXPECT_EQ(label->text(), "刷新 <color=#FF0000>10</color>");
    button->OnRefreshClicked();
    EXPECT_EQ(manager->Coin(), 9);
    EXPECT_EQ(bag->EmptySlotCount(), 5);
    EXPECT_EQ(button->refreshCount, 0);
    EXPECT_EQ(button->GetCurrentCost(), 10);
    EXPECT_EQ(bag->generationCount, 0);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "金币不足，刷新需要 10 金币。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "GameManager 未配置局内提示预制体。")) << "the tip was asked for";
    EXPECT_EQ(Plays(game::AudioManager::Instance()->EquipmentPopup1), 0);
}

TEST_F(RefreshItemButtonTest, WithoutTheManagerOrItsBagTheClickOnlyWarns) {
    manager->AddCoin(50);
    // With 50 coins the price could be paid, so the unchanged balance shows that the bag is looked
    // up before any money is taken.
    manager->playerItemGridParent.Reset();
    button->OnRefreshClicked();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "GameManaer.Instance 或其 playerItemGridParent 为空。"));
    EXPECT_EQ(manager->Coin(), 50);
    // After this the manager pointer must not be used. The log is cleared so that the second
    // warning can't be mistaken for the first.
    engine::Object::DestroyImmediate(manager->gameObject());
    logs().Clear();
    button->OnRefreshClicked();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "GameManaer.Instance 或其 playerItemGridParent 为空。"));
    StepFrames(1);
    // Without a manager no coins can be counted, so the price is shown as out of reach.
    EXPECT_EQ(label->text(), "刷新 <color=#FF0000>10</color>");
}

TEST_F(RefreshItemButtonTest, BeforeTheBattleTheAffordablePriceOnlyGetsRecorded) {
    const auto full = game::AudioManager::Instance()->InGameCurrencyFull;
    EXPECT_TRUE(button->affordabilityInitialized);
    EXPECT_FALSE(button->wasAffordable);
    // Ten coins match the price exactly, and that already counts as affordable.
    manager->AddCoin(10);
    StepFrames(1);
    EXPECT_TRUE(button->wasAffordable);
    // The record has changed from unaffordable to affordable without a sound, as nothing in this
    // test starts the battle.
    EXPECT_EQ(Plays(full), 0);
}

}  // namespace
