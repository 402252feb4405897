/*
 * Checks how the bag stores weapons and reports them. Complete copies of a weapon with usable
 * fragments are folded into one fragment stack, and the wire form splits that stack back into
 * whole weapons and a remainder. The fixture puts a small item library and an empty bag template
 * into Assets, and PlayerBag::Instance() builds the runtime bag from them, so a test changes
 * either one before its first call to Bag(). Contents and Wire turn the list and the wire form
 * into plain pairs for comparison. The starter tests add a weapon library and scripted random
 * draws.
 */
#include "game/online/PlayerBag.h"

#include "game/props/ItemLibrarySO.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/match/EventCenter.h"
#include "tests/game/heroes/WeaponTestSupport.h"

#include "engine/core/Assets.h"

#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>

using namespace game;

namespace {

// With the defaults this is a complete weapon. A fragment and its complete form are linked by
// sharing a weaponId, and compound is the number of fragments that make one weapon.
std::shared_ptr<WeaponItemBase> Weapon(const std::string& itemId, const std::string& weaponId, bool fragment = false,
                                       int compound = 0) {
    auto item = std::make_shared<WeaponItemBase>();
    item->itemId = itemId;
    item->weaponId = weaponId;
    item->isFragment = fragment;
    item->compoundNum = compound;
    return item;
}

using Stack = std::pair<std::string, int>;

// A library with: sword "s" with fragments "s_frag" (10 make one); bow "b" without fragments;
// orb "o_frag" fragments (5) with no complete form; a broken fragment "x_frag" of compoundNum 0.
class PlayerBagTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        library = std::make_shared<ItemLibrarySO>();
        library->items = {Weapon("s", "剑"), Weapon("s_frag", "剑", true, 10), Weapon("b", "弓"),
                          Weapon("o_frag", "珠", true, 5), Weapon("x_frag", "戟", true, 0), Weapon("x", "戟")};
        engine::Assets::Put(ItemLibrarySO::WeaponItemLibraryPath, library);
        bagTemplate = std::make_shared<PlayerBag>();
        // The template stays reachable through bagTemplate, so a test can fill it before the first
        // Bag() and inspect it afterwards.
        engine::Assets::Put(PlayerBag::ResourcePath, bagTemplate);
        EventCenter::Instance()->AddEventListener(GameEvent::金币变化,
                                                  engine::Delegate<void()>::Lambda([this] { ++coinEvents; }));
    }

    // The same instance comes back each time, but every call adds one more listener to it. A test
    // that counts weaponEvents therefore calls this once. The listener is attached after the bag
    // is built, so folding done while building is not counted.
    PlayerBag& Bag() {
        PlayerBag* bag = PlayerBag::Instance();
        EXPECT_NE(bag, nullptr);
        bag->WeaponsChanged.Add([this] { ++weaponEvents; });
        return *bag;
    }
    static std::vector<HasItemDataPtr> Entries(const std::vector<Stack>& stacks) {
        std::vector<HasItemDataPtr> out;
        for (const auto& [id, count] : stacks) out.push_back(std::make_shared<HasItemData>(id, count));
        return out;
    }
    static std::vector<Stack> Contents(const PlayerBag& bag) {
        std::vector<Stack> out;
        // Null entries become a visible pair, so a comparison reports them instead of crashing.
        for (const auto& e : bag.Weapons) out.emplace_back(e ? e->itemID : "<null>", e ? e->itemCount : 0);
        return out;
    }
    static std::vector<Stack> Wire(const PlayerBag& bag) {
        std::vector<Stack> out;
        for (const auto& e : bag.BuildInventoryWireEntries()) out.emplace_back(e.itemID, e.itemCount);
        return out;
    }

    std::shared_ptr<ItemLibrarySO> library;
    std::shared_ptr<PlayerBag> bagTemplate;
    int coinEvents = 0;
    int weaponEvents = 0;
};

TEST_F(PlayerBagTest, RuntimeCopyIsFoldedIndexedAndDetachedFromTheTemplate) {
    // Two swords of 10 fragments each plus 5 make 25, placed where the sword stood. The bow has no
    // fragments, so its two entries stay apart, and the index keeps the later one, with count 3.
    bagTemplate->Weapons = Entries({{"s", 2}, {"b", 1}, {"s_frag", 5}, {"b", 3}});
    PlayerBag& bag = Bag();
    EXPECT_EQ(&bag, PlayerBag::Instance());
    EXPECT_EQ(bag.GoldNum(), 102);
    EXPECT_EQ(Contents(bag), (std::vector<Stack>{{"s_frag", 25}, {"b", 1}, {"b", 3}}));
    EXPECT_EQ(logs().CountContaining("PlayerBag 中存在重复的 itemID：b，后面的配置将覆盖前面的配置。"), 1);
    EXPECT_EQ(bag.WeaponsDir.at("b")->itemCount, 3);

    bag.AddWeaponItem("b", 1);
    EXPECT_EQ(bagTemplate->Weapons[1]->itemCount, 1);
    // The runtime list was folded down to three entries. Four here show that folding worked on a
    // copy.
    EXPECT_EQ(bagTemplate->Weapons.size(), 4u);
}

TEST_F(PlayerBagTest, MissingTemplateIsReportedAndRetried) {
    engine::Assets::Put(PlayerBag::ResourcePath, nullptr);
    EXPECT_EQ(PlayerBag::Instance(), nullptr);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "PlayerBag"));
    // The failed lookup is not remembered: once the template is back, the next call builds the
    // bag.
    engine::Assets::Put(PlayerBag::ResourcePath, bagTemplate);
    EXPECT_NE(PlayerBag::Instance(), nullptr);
}

TEST_F(PlayerBagTest, GoldNumStoresAnyValueAndRaisesTheCoinEvent) {
    PlayerBag& bag = Bag();
    // Negative amounts are stored without clamping, and each of the three calls raises one event.
    for (int value : {250, -3, 250}) {
        bag.SetGoldNum(value);
        EXPECT_EQ(bag.GoldNum(), value);
    }
    EXPECT_EQ(coinEvents, 3);
}

TEST_F(PlayerBagTest, AddingKeepsOneFragmentStackPerWeapon) {
    PlayerBag& bag = Bag();
    // One sword turns into 10 fragments, and the entry returned is the fragment stack. The next
    // add of 3 goes to that same stack, giving 13.
    EXPECT_EQ(bag.AddWeaponItem("s", 1)->itemCount, 10);
    EXPECT_EQ(bag.AddWeaponItem("s_frag", 3)->itemCount, 13);
    EXPECT_EQ(bag.AddWeaponItem("b", 2)->itemCount, 2);
    EXPECT_EQ(bag.AddWeaponItem("unknown", 4)->itemCount, 4);
    EXPECT_EQ(bag.AddWeaponItem("x", 1)->itemID, "x");   // its fragment has compoundNum 0
    EXPECT_EQ(Contents(bag), (std::vector<Stack>{{"s_frag", 13}, {"b", 2}, {"unknown", 4}, {"x", 1}}));
    EXPECT_EQ(weaponEvents, 5);
    // Five adds leave four entries, because "s" and "s_frag" share one.
    EXPECT_EQ(bag.WeaponsDir.size(), 4u);

    // A zero count or an empty id is refused with null, and no event is raised.
    EXPECT_EQ(bag.AddWeaponItem("s", 0), nullptr);
    EXPECT_EQ(bag.AddWeaponItem("", 3), nullptr);
    EXPECT_EQ(weaponEvents, 5);
}

// Pages may edit the list and index it later: the next add still leaves the index the list's.
TEST_F(PlayerBagTest, AddingAfterAPageEditedTheListIndexesTheListAsItIs) {
    struct Row {
        const char* name;
        std::function<void(PlayerBag&)> edit;
    };
    // Each edit bypasses the bag, so WeaponsDir can go stale. After the erase, for instance, the
    // index still maps "s_frag" to an entry the list no longer holds.
    const std::vector<Row> rows = {
        {"nothing edited", [](PlayerBag&) {}},
        {"entry pushed", [](PlayerBag& bag) { bag.Weapons.push_back(std::make_shared<HasItemData>("o_frag", 2)); }},
        {"entry erased", [](PlayerBag& bag) { bag.Weapons.erase(bag.Weapons.begin()); }},
        {"entry replaced", [](PlayerBag& bag) { bag.Weapons[1] = std::make_shared<HasItemData>("b", 7); }},
        {"entry renamed", [](PlayerBag& bag) { bag.Weapons[1]->itemID = "x"; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerBag& bag = Bag();
        bag.ReplaceWeapons(Entries({{"s_frag", 10}, {"b", 1}}));
        row.edit(bag);
        bag.AddWeaponItem("unknown", 1);
        bag.AddWeaponItem("s", 1);
        const std::map<std::string, HasItemDataPtr> afterAdds = bag.WeaponsDir;
        // Rebuilding the index from the list gives the reference to compare with. The map values
        // are shared pointers, so equality means the very same entries, not just equal ids and
        // counts.
        bag.InitializeItemDictionary();
        EXPECT_EQ(afterAdds, bag.WeaponsDir);
        EXPECT_EQ(afterAdds.count("unknown"), 1u);
    }
}

TEST_F(PlayerBagTest, FoldsCompleteAndFragmentEntriesAtTheFirstPlace) {
    struct Row {
        const char* name;
        std::vector<Stack> before, after;
        bool changed;
    };
    // In the first row 2 * 10 + 5 = 25 lands at the sword's place, in the second 5 + 1 * 10 = 15
    // at the fragments' place. The flag tells whether the list was altered. A single stack of 0 is
    // left alone, but a zero stack and a zero complete entry fold to a total of 0 and both vanish.
    const std::vector<Row> rows = {
        {"complete then fragments", {{"b", 1}, {"s", 2}, {"s_frag", 5}}, {{"b", 1}, {"s_frag", 25}}, true},
        {"fragments then complete", {{"s_frag", 5}, {"b", 1}, {"s", 1}}, {{"s_frag", 15}, {"b", 1}}, true},
        {"two fragment entries", {{"s_frag", 5}, {"s_frag", 6}}, {{"s_frag", 11}}, true},
        {"already folded", {{"s_frag", 13}, {"b", 2}}, {{"s_frag", 13}, {"b", 2}}, false},
        {"a lone complete copy becomes fragments", {{"s", 1}}, {{"s_frag", 10}}, true},
        {"a lone empty stack counts as folded", {{"s_frag", 0}, {"b", 1}}, {{"s_frag", 0}, {"b", 1}}, false},
        {"empty entries fold into nothing", {{"s_frag", 0}, {"b", 1}, {"s", 0}}, {{"b", 1}}, true},
        {"unknown ids are carried along", {{"zzz", 2}, {"s", 1}}, {{"zzz", 2}, {"s_frag", 10}}, true},
    };
    PlayerBag& bag = Bag();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The list is assigned directly, since ReplaceWeapons would fold it before the call under
        // test.
        bag.Weapons = Entries(row.before);
        EXPECT_EQ(bag.NormalizeWeaponStacks(), row.changed);
        EXPECT_EQ(Contents(bag), row.after);
    }
}

TEST_F(PlayerBagTest, WireFormSendsWholeWeaponsAndTheRemainder) {
    struct Row {
        const char* name;
        std::vector<Stack> bag, wire;
    };
    // With 10 fragments to a sword, 13 give one whole and 3 left, and 20 give two with no
    // zero-count remainder entry. The 12 orb fragments would be enough for two orbs at 5 each, but
    // there is no complete item to send, so they go out unsplit. A compoundNum of 0 is never
    // divided by.
    const std::vector<Row> rows = {
        {"13 fragments", {{"s_frag", 13}}, {{"s", 1}, {"s_frag", 3}}},
        {"20 fragments", {{"s_frag", 20}}, {{"s", 2}}},
        {"7 fragments", {{"s_frag", 7}}, {{"s_frag", 7}}},
        {"complete and unknown entries as they are", {{"b", 2}, {"zzz", 5}}, {{"b", 2}, {"zzz", 5}}},
        {"no complete form: the whole stack as fragments", {{"o_frag", 12}}, {{"o_frag", 12}}},
        {"compoundNum 0: as it is", {{"x_frag", 3}}, {{"x_frag", 3}}},
        {"empty ids are skipped", {{"", 3}, {"b", 1}}, {{"b", 1}}},
    };
    PlayerBag& bag = Bag();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bag.Weapons = Entries(row.bag);
        EXPECT_EQ(Wire(bag), row.wire);
    }
    bag.Weapons = Entries({{"s_frag", 13}});
    // The null entry has to be skipped in the output as well.
    bag.Weapons.push_back(nullptr);
    // The static call works on the same instance as Bag(). Both sides are parsed, so spacing and
    // key order do not matter.
    EXPECT_EQ(nlohmann::json::parse(PlayerBag::InventoryWireJson()),
              nlohmann::json::parse(R"([{"name": "s", "quantity": 1}, {"name": "s_frag", "quantity": 3}])"));
}

TEST_F(PlayerBagTest, WireFormWithoutABagIsAnEmptyList) {
    // Instance() gives null here, yet the caller still gets valid JSON.
    engine::Assets::Put(PlayerBag::ResourcePath, nullptr);
    EXPECT_EQ(PlayerBag::InventoryWireJson(), "[]");
}

TEST_F(PlayerBagTest, RemovingTakesFromOneEntryWithoutSignalling) {
    PlayerBag& bag = Bag();
    bag.ReplaceWeapons(Entries({{"b", 5}}));
    // ReplaceWeapons has just raised an event, so the count restarts to watch the removals alone.
    weaponEvents = 0;
    // Asking for 6 out of 5 is refused outright and takes nothing.
    EXPECT_FALSE(bag.RemoveWeaponItem("b", 6));
    EXPECT_EQ(bag.Weapons[0]->itemCount, 5);
    EXPECT_FALSE(bag.RemoveWeaponItem("b", 0));
    EXPECT_FALSE(bag.RemoveWeaponItem("zzz", 1));
    // Taking the last copies drops the entry from both the list and the index.
    EXPECT_TRUE(bag.RemoveWeaponItem("b", 5));
    EXPECT_TRUE(bag.Weapons.empty());
    EXPECT_TRUE(bag.WeaponsDir.empty());
    EXPECT_EQ(weaponEvents, 0);
}

TEST_F(PlayerBagTest, EquippingTakesOneWholeWeapon) {
    PlayerBag& bag = Bag();
    bag.ReplaceWeapons(Entries({{"s_frag", 13}, {"b", 1}, {"o_frag", 9}, {"zzz", 1}}));
    // Holding the shared pointer keeps an entry valid even after the bag lets go of it, which
    // matters for the bow below.
    const HasItemDataPtr stack = bag.Weapons[0];
    ASSERT_TRUE(bag.CanEquipWeaponItem(stack.get()));
    // This makes a separate entry for one complete sword and takes nothing from the bag. The
    // removal is a step of its own, done by RemoveOneEquippableWeapon.
    const HasItemDataPtr equipped = bag.CreateEquippedWeaponItemData(stack.get());
    ASSERT_TRUE(equipped);
    EXPECT_EQ(equipped->itemID, "s");
    EXPECT_EQ(equipped->itemCount, 1);
    EXPECT_EQ(bag.Weapons.size(), 4u);   // detached
    EXPECT_TRUE(bag.RemoveOneEquippableWeapon(stack.get()));
    // One sword costs 10 of the 13 fragments. The 3 left are below 10, so a second sword can be
    // neither equipped nor removed.
    EXPECT_EQ(stack->itemCount, 3);
    EXPECT_FALSE(bag.CanEquipWeaponItem(stack.get()));
    EXPECT_FALSE(bag.RemoveOneEquippableWeapon(stack.get()));

    const HasItemDataPtr bow = bag.Weapons[1];
    EXPECT_TRUE(bag.CanEquipWeaponItem(bow.get()));
    // The bow has no fragments, so one copy is taken, and with a count of 1 the entry goes away.
    EXPECT_TRUE(bag.RemoveOneEquippableWeapon(bow.get()));
    EXPECT_EQ(bag.FindWeaponItemByItemId("b"), nullptr);

    // A stack whose weapon has no complete form is equippable, but no weapon can be made of it.
    const HasItemDataPtr orb = bag.FindWeaponItemByItemId("o_frag");
    EXPECT_TRUE(bag.CanEquipWeaponItem(orb.get()));
    EXPECT_EQ(bag.CreateEquippedWeaponItemData(orb.get()), nullptr);
    // An id without a definition in the library cannot be equipped.
    EXPECT_FALSE(bag.CanEquipWeaponItem(bag.FindWeaponItemByItemId("zzz").get()));
    EXPECT_FALSE(bag.CanEquipWeaponItem(nullptr));
}

TEST_F(PlayerBagTest, WeaponForAHeroIsOwnedOrDetached) {
    PlayerBag& bag = Bag();
    bag.ReplaceWeapons(Entries({{"b", 2}, {"s_frag", 30}}));
    // An owned complete weapon comes back as the bag's own entry, so changes to it reach the bag.
    EXPECT_EQ(bag.GetOrCreateWeaponItemData("弓"), bag.Weapons[0]);
    const HasItemDataPtr sword = bag.GetOrCreateWeaponItemData("剑");   // stacks are not owned complete entries
    ASSERT_TRUE(sword);
    // Even 30 fragments do not count as an owned sword; the result is a new entry that stands
    // outside the list.
    EXPECT_NE(sword, bag.Weapons[1]);
    EXPECT_EQ(sword->itemID, "s");
    EXPECT_EQ(bag.GetOrCreateWeaponItemData("s")->itemID, "s");   // by item id too
    // The orb exists only as fragments, so there is no complete item to create.
    EXPECT_EQ(bag.GetOrCreateWeaponItemData("珠"), nullptr);
    EXPECT_EQ(bag.GetOrCreateWeaponItemData(""), nullptr);
}

TEST_F(PlayerBagTest, LookupsByDefinition) {
    // These static lookups read the library and need no bag.
    EXPECT_EQ(PlayerBag::FindCompleteWeaponInfo("剑")->itemId, "s");
    EXPECT_EQ(PlayerBag::FindFragmentWeaponInfo("剑")->itemId, "s_frag");
    EXPECT_EQ(PlayerBag::FindFragmentWeaponInfo("戟"), nullptr);   // compoundNum 0 does not count
    EXPECT_EQ(PlayerBag::FindCompleteWeaponInfo(""), nullptr);
    EXPECT_EQ(PlayerBag::FindWeaponItemInfo("zzz"), nullptr);
    PlayerBag& bag = Bag();
    bag.ReplaceWeapons(Entries({{"s_frag", 10}, {"b", 1}}));
    EXPECT_EQ(bag.FindWeaponItem("弓"), bag.Weapons[1]);
    // The lookup goes by weaponId and matches complete entries only, so a stack of 10 sword
    // fragments is not found.
    EXPECT_EQ(bag.FindWeaponItem("剑"), nullptr);
    EXPECT_EQ(bag.GetWeaponItemInfo(nullptr), nullptr);
}

TEST_F(PlayerBagTest, WithoutALibraryEntriesKeepTheirIdsAndCounts) {
    // With both libraries gone no id has a definition, so nothing can be recognised as a fragment
    // or folded.
    engine::Assets::Put(ItemLibrarySO::WeaponItemLibraryPath, nullptr);
    engine::Assets::Put(ItemLibrarySO::PropLibraryPath, nullptr);
    PlayerBag& bag = Bag();
    bag.ReplaceWeapons(Entries({{"s", 2}, {"s_frag", 5}}));
    EXPECT_EQ(Contents(bag), (std::vector<Stack>{{"s", 2}, {"s_frag", 5}}));
    // The count grows as 2 + 1 = 3 under the id itself instead of turning into 30 fragments.
    EXPECT_EQ(bag.AddWeaponItem("s", 1)->itemCount, 3);
    EXPECT_FALSE(bag.CanEquipWeaponItem(bag.Weapons[0].get()));
    EXPECT_EQ(Wire(bag), (std::vector<Stack>{{"s", 3}, {"s_frag", 5}}));
    EXPECT_EQ(bag.GetOrCreateWeaponItemData("剑"), nullptr);
}

TEST_F(PlayerBagTest, ReplaceUsesTheListAndSignals) {
    PlayerBag& bag = Bag();
    bag.ReplaceWeapons(Entries({{"s", 1}, {"b", 1}}));
    EXPECT_EQ(Contents(bag), (std::vector<Stack>{{"s_frag", 10}, {"b", 1}}));
    EXPECT_EQ(bag.WeaponsDir.size(), 2u);
    bag.ReplaceWeapons({});
    EXPECT_TRUE(bag.Weapons.empty());
    // Each replacement signals once, the one with an empty list included. Folding the first list
    // adds no signal of its own.
    EXPECT_EQ(weaponEvents, 2);
}

TEST_F(PlayerBagTest, HugeCountsSaturate) {
    PlayerBag& bag = Bag();
    // Ten fragments for each of 2147483647 swords would overflow an int, so the stack stops at the
    // largest value. Adding 5 more leaves it there instead of wrapping to a negative count.
    bag.AddWeaponItem("s", 2147483647);
    EXPECT_EQ(bag.Weapons[0]->itemCount, 2147483647);
    bag.AddWeaponItem("s_frag", 5);
    EXPECT_EQ(bag.Weapons[0]->itemCount, 2147483647);
}

// Starter weapons against the fixture's library: the sword and the bow are white, the halberd
// green; the orb has no complete form.
class PlayerBagStarterTest : public PlayerBagTest {
protected:
    // The weapons are registered under their paths before MakeLibrary is given those same paths.
    // They share weaponIds with the item library, which is how a white weapon is matched to an
    // item.
    void SetUp() override {
        PlayerBagTest::SetUp();
        weapontest::RegisterWeapon("Test/剑", "剑");
        weapontest::RegisterWeapon("Test/弓", "弓");
        weapontest::RegisterWeapon("Test/戟", "戟", game::WeaponGrade::绿色);
        weapons = weapontest::MakeLibrary({"Test/剑", "Test/弓", "Test/戟"});
    }
    std::shared_ptr<game::WeaponLibrarySO> weapons;
};

TEST_F(PlayerBagStarterTest, AnEmptyBagGetsCountDrawsOfWhiteCompleteWeaponsAsFullStacks) {
    PlayerBag& bag = Bag();
    // The candidates are the sword at 0 and the bow at 1. Three draws of the sword make 3 * 10 =
    // 30 fragments, and the last draw gives one bow.
    ScriptRandom({0, 0, 0, 1});
    EXPECT_TRUE(bag.EnsureInitialWhiteWeapons(library.get(), weapons.get(), 4));
    EXPECT_EQ(Contents(bag), (std::vector<Stack>{{"s_frag", 30}, {"b", 1}}));
    EXPECT_EQ(bag.WeaponsDir.size(), 2u);
    // Four draws still raise a single event.
    EXPECT_EQ(weaponEvents, 1);
    EXPECT_EQ(Wire(bag), (std::vector<Stack>{{"s", 3}, {"b", 1}}));
}

TEST_F(PlayerBagStarterTest, DrawsMayRepeatAndOnlyWhiteCompleteWeaponsOfBothLibrariesCount) {
    // Each row's draws index the candidates in library order.
    const struct {
        const char* name;
        std::vector<std::string> templates;
        std::vector<double> draws;
        std::vector<Stack> expected;
    } rows[] = {
        {"the same weapon every time", {"Test/剑", "Test/弓"}, {1, 1, 1}, {{"b", 3}}},
        {"a weapon without a template is no candidate", {"Test/弓"}, {0, 0}, {{"b", 2}}},
        {"a green weapon is no candidate", {"Test/戟", "Test/剑"}, {0}, {{"s_frag", 10}}},
    };
    PlayerBag& bag = Bag();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A bag that holds anything is left unchanged, so the row before must be cleared out.
        bag.Weapons.clear();
        // The draws index only the candidates left after filtering. With the sword's template
        // absent, 0 means the bow; with the green halberd listed first, 0 still means the sword.
        ScriptRandom(row.draws);
        EXPECT_TRUE(bag.EnsureInitialWhiteWeapons(library.get(), weapontest::MakeLibrary(row.templates).get(),
                                                  static_cast<int>(row.draws.size())));
        EXPECT_EQ(Contents(bag), row.expected);
    }
}

TEST_F(PlayerBagStarterTest, ABagHoldingAnythingOrMissingInputsChangeNothing) {
    PlayerBag& bag = Bag();
    // Each call lacks one input: the item library, the weapon library, or a positive count.
    EXPECT_FALSE(bag.EnsureInitialWhiteWeapons(nullptr, weapons.get(), 4));
    EXPECT_FALSE(bag.EnsureInitialWhiteWeapons(library.get(), nullptr, 4));
    EXPECT_FALSE(bag.EnsureInitialWhiteWeapons(library.get(), weapons.get(), 0));
    EXPECT_TRUE(bag.Weapons.empty());

    // Even an id the library does not know makes the bag count as filled.
    bag.AddWeaponItem("unknown", 1);
    weaponEvents = 0;
    EXPECT_FALSE(bag.EnsureInitialWhiteWeapons(library.get(), weapons.get(), 4));
    EXPECT_EQ(Contents(bag), (std::vector<Stack>{{"unknown", 1}}));
    EXPECT_EQ(weaponEvents, 0);
    // Being refused for these reasons is normal and stays silent, unlike finding no candidate,
    // which warns.
    EXPECT_EQ(logs().Count(engine::LogLevel::Warning), 0);
}

TEST_F(PlayerBagStarterTest, WithoutAWhiteCompleteWeaponItWarnsAndGivesNothing) {
    PlayerBag& bag = Bag();
    // One library holds only a green weapon and the other holds none; both leave no candidate.
    for (const auto& templates : {std::vector<std::string>{"Test/戟"}, std::vector<std::string>{}}) {
        // Clearing the log makes the count of 1 belong to this pass alone.
        logs().Clear();
        EXPECT_FALSE(bag.EnsureInitialWhiteWeapons(library.get(), weapontest::MakeLibrary(templates).get(), 4));
        EXPECT_EQ(logs().CountContaining("初始武器生成失败：武器配置表中没有白色完整武器。"), 1);
    }
    EXPECT_TRUE(bag.Weapons.empty());
    EXPECT_EQ(weaponEvents, 0);
}

TEST_F(PlayerBagTest, ShippedTemplateHasTheDefaults) {
    // The restart lets Instance() load the shipped template. Without it the fixture's own empty
    // bag would pass the same checks.
    RestartWorld();
    const PlayerBag* bag = PlayerBag::Instance();
    ASSERT_NE(bag, nullptr) << logs().Dump();
    EXPECT_EQ(bag->GoldNum(), 102);
    EXPECT_TRUE(bag->Weapons.empty());
}

}  // namespace

namespace {

// Victory loot as the match hands it over: one AddWeaponItem per collected item, against the shipped library.
class PlayerBagShippedLibraryTest : public testsupport::EngineTest {};

TEST_F(PlayerBagShippedLibraryTest, VictoryLootFoldsIntoStacks) {
    PlayerBag* bag = PlayerBag::Instance();
    ASSERT_NE(bag, nullptr);
    for (const char* id : {"fire_tip_spear_fragment", "fire_tip_spear_fragment", "火尖枪", "双锏", "蛇骨鞭碎片"}) {
        // Stops at the first id that cannot be added and names it.
        ASSERT_TRUE(bag->AddWeaponItem(id, 1)) << id;
    }
    std::vector<Stack> contents;
    for (const auto& e : bag->Weapons) contents.emplace_back(e->itemID, e->itemCount);
    // Two single fragments and one complete spear give 6, so the spear counts as 4 fragments. The
    // whip fragment stays a stack of its own.
    EXPECT_EQ(contents, (std::vector<Stack>{{"fire_tip_spear_fragment", 6}, {"双锏", 1}, {"蛇骨鞭碎片", 1}}));
    std::vector<Stack> wire;
    for (const auto& e : bag->BuildInventoryWireEntries()) wire.emplace_back(e.itemID, e.itemCount);
    // The 6 spear fragments split into one whole spear of 4 and a remainder of 2.
    EXPECT_EQ(wire, (std::vector<Stack>{{"火尖枪", 1}, {"fire_tip_spear_fragment", 2}, {"双锏", 1}, {"蛇骨鞭碎片", 1}}));
}

}  // namespace
