/*
 * Loads item libraries from JSON and checks reading, lookup by id, copying and the shipped data.
 * Most tests build a small library through FromJson, which creates the items while reading, and
 * then query it by id. The lookup table behind those queries is kept between calls, so several
 * tests change the list after a first lookup and ask again. Broken entries become null in place,
 * so positions in the list still match the JSON.
 */
#include "game/props/ItemLibrarySO.h"
#include "game/heroes/WeaponItemBase.h"

#include "engine/core/Assets.h"

#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <set>

using namespace game;

namespace {

class ItemLibrarySOTest : public testsupport::EngineTest {
protected:
    // parse throws on text that is not valid JSON, so the bad items tested below are well-formed
    // JSON with unusable content.
    static ItemLibrarySO FromJson(const char* text) {
        ItemLibrarySO library;
        library.Read(nlohmann::json::parse(text));
        return library;
    }
};

TEST_F(ItemLibrarySOTest, ReadsWeaponItemsInline) {
    const ItemLibrarySO library = FromJson(R"({"items": [
        {"type": "WeaponItemBase", "itemId": "火尖枪", "itemName": "火尖枪", "quality": 2, "sellPrice": 150, "weaponId": "火尖枪"},
        null,
        {"type": "WeaponItemBase", "itemId": "fire_tip_spear_fragment", "isFragment": true, "compoundNum": 4, "weaponId": "火尖枪"}
    ]})");
    // The null entry keeps its place, so the list has three elements and whoever walks it must
    // expect null pointers.
    ASSERT_EQ(library.Items().size(), 3u);
    EXPECT_EQ(library.Items()[1], nullptr);
    const auto* fragment = dynamic_cast<const WeaponItemBase*>(library.GetItemById("fire_tip_spear_fragment"));
    ASSERT_NE(fragment, nullptr);
    EXPECT_TRUE(fragment->IsUsableFragment());
    EXPECT_EQ(fragment->CompoundNum(), 4);
    const auto* complete = dynamic_cast<const WeaponItemBase*>(library.GetItemById("火尖枪"));
    ASSERT_NE(complete, nullptr);
    // The number 2 in the JSON is read as this enum value. The fragment's entry has no quality,
    // which is why it shows the default further down.
    EXPECT_EQ(complete->Quality(), ItemQuality::史诗);
    EXPECT_EQ(complete->SellPrice(), 150);
    EXPECT_EQ(fragment->Quality(), ItemQuality::稀有);   // the default
}

TEST_F(ItemLibrarySOTest, FirstOfTwoEqualIdsWinsAndLookupsAreExact) {
    const ItemLibrarySO library = FromJson(R"({"items": [
        {"type": "WeaponItemBase", "itemId": "a", "itemName": "first"},
        {"type": "WeaponItemBase", "itemId": "a", "itemName": "second"}
    ]})");
    EXPECT_EQ(library.GetItemById("a")->itemName, "first");
    EXPECT_EQ(logs().CountContaining("[ItemLibrarySO] ItemId 重复：a，已跳过 second。"), 1);
    // Ids are compared without trimming, so a leading space makes a different id. The warning
    // therefore has two spaces in a row: one from the message and one from the id itself.
    EXPECT_EQ(library.GetItemById(" a"), nullptr);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "[ItemLibrarySO] 未找到 ItemId 为  a 的道具。"));
    EXPECT_EQ(library.FindItemById("b"), nullptr);
}

TEST_F(ItemLibrarySOTest, BadItemsBecomeEmptyEntriesAndTheRestLoads) {
    // The three bad entries fail in different ways: a type nobody registered, no type at all, and
    // text where a number belongs. Each logs one error and leaves null, while the fourth entry
    // still loads at index 3.
    const ItemLibrarySO library = FromJson(R"({"items": [
        {"type": "NoSuchItem", "itemId": "x"},
        {"itemId": "untyped"},
        {"type": "WeaponItemBase", "itemId": "bad", "compoundNum": "ten"},
        {"type": "WeaponItemBase", "itemId": "good"}
    ]})");
    ASSERT_EQ(library.Items().size(), 4u);
    EXPECT_EQ(library.Items()[0], nullptr);
    EXPECT_EQ(library.Items()[1], nullptr);
    EXPECT_EQ(library.Items()[2], nullptr);
    EXPECT_NE(library.FindItemById("good"), nullptr);
    EXPECT_EQ(logs().Count(engine::LogLevel::Error), 3);
}

TEST_F(ItemLibrarySOTest, RegisteredTypesAreCreated) {
    class TestProp : public engine::ConfigAssetBase<TestProp, ItemBase> {};
    // Registration must come before FromJson, because the maker is chosen by the type name while
    // the JSON is read.
    ItemBase::RegisterType("TestProp", [] { return std::make_unique<TestProp>(); });
    const ItemLibrarySO library = FromJson(R"({"items": [{"type": "TestProp", "itemId": "p", "price": 7}]})");
    const ItemBase* prop = library.GetItemById("p");
    ASSERT_NE(dynamic_cast<const TestProp*>(prop), nullptr);
    // TestProp declares no fields of its own, so the price shows that the fields of ItemBase are
    // read for registered types too.
    EXPECT_EQ(prop->Price(), 7);
}

TEST_F(ItemLibrarySOTest, CopiesAreDeep) {
    ItemLibrarySO library = FromJson(R"({"items": [{"type": "WeaponItemBase", "itemId": "a"}]})");
    const auto copy = engine::Assets::Copy(library);
    // The list holds shared pointers, so copying them alone would leave both libraries with the
    // same item, and the rename below would reach the original.
    copy->items[0]->itemId = "changed";
    // The item was renamed inside the copy, so the copy's table is rebuilt before the new id is
    // asked for.
    copy->RefreshDict();
    EXPECT_NE(library.FindItemById("a"), nullptr);
    EXPECT_NE(copy->FindItemById("changed"), nullptr);
}

// The lookup table is kept between lookups; a change to the list must still be seen by the next one.
TEST_F(ItemLibrarySOTest, LookupsSeeEntriesAddedRemovedOrReplacedAfterAnEarlierLookup) {
    const auto weapon = [](const char* id) {
        auto item = std::make_shared<WeaponItemBase>();
        item->itemId = id;
        return item;
    };
    struct Row {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing. The new item is
        // passed to each of them, and the ones that add nothing ignore it.
        void (*change)(ItemLibrarySO&, const std::shared_ptr<ItemBase>&);
        const char* present;   // found after the change
        const char* absent;    // not found after the change
    };
    // Every row starts from the list a, b. Adding changes its length, while replacing and nulling
    // keep the length and change a pointer. Renaming changes neither, just the id inside an item
    // already listed, so comparing the list's size or pointers would not be enough to notice it.
    const Row rows[] = {
        {"added", [](ItemLibrarySO& l, const std::shared_ptr<ItemBase>& n) { l.items.push_back(n); }, "new", nullptr},
        {"replaced", [](ItemLibrarySO& l, const std::shared_ptr<ItemBase>& n) { l.items[1] = n; }, "new", "b"},
        {"removed", [](ItemLibrarySO& l, const std::shared_ptr<ItemBase>&) { l.items.erase(l.items.begin() + 1); },
         "a", "b"},
        {"nulled", [](ItemLibrarySO& l, const std::shared_ptr<ItemBase>&) { l.items[0] = nullptr; }, "b", "a"},
        {"renamed", [](ItemLibrarySO& l, const std::shared_ptr<ItemBase>&) { l.items[0]->itemId = "c"; }, "b", "a"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ItemLibrarySO library = FromJson(R"({"items": [
            {"type": "WeaponItemBase", "itemId": "a"}, {"type": "WeaponItemBase", "itemId": "b"}
        ]})");
        // These lookups fill the table before the change. Without them the table would first be
        // built afterwards, and a stale one could not show. The miss for the new id is asked as
        // well, so a remembered miss would also be caught.
        ASSERT_NE(library.FindItemById("a"), nullptr);
        ASSERT_NE(library.FindItemById("b"), nullptr);
        EXPECT_EQ(library.FindItemById("new"), nullptr);
        const auto added = weapon("new");
        row.change(library, added);
        const ItemBase* found = library.FindItemById(row.present);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->itemId, row.present);
        if (row.absent != nullptr) {
            EXPECT_EQ(library.FindItemById(row.absent), nullptr);
        }
    }
}

// Shipped data: the weapon-item library every page and the inventory resolve items through.
TEST_F(ItemLibrarySOTest, ShippedWeaponItemLibraryHasCompleteFormsForEveryFragment) {
    const auto library = engine::Assets::Load<ItemLibrarySO>(ItemLibrarySO::WeaponItemLibraryPath);
    ASSERT_TRUE(library) << logs().Dump();
    std::set<std::string> ids;
    std::set<std::string> completeWeapons;
    std::vector<const WeaponItemBase*> fragments;
    for (const auto& item : library->Items()) {
        const auto* weapon = dynamic_cast<const WeaponItemBase*>(item.get());
        // The cast gives null for an empty entry and for another item type, so either one ends the
        // test before the pointer is used.
        ASSERT_NE(weapon, nullptr);
        // insert reports false in second when the id is already in the set, which exposes a
        // duplicate.
        EXPECT_TRUE(ids.insert(weapon->itemId).second) << weapon->itemId;
        EXPECT_FALSE(weapon->weaponId.empty());
        EXPECT_GT(weapon->sellPrice, 0);
        if (weapon->isFragment) {
            // Fragments are set aside and checked after the loop, because the complete form may
            // come later in the list. The raw pointers stay valid while the library is held.
            fragments.push_back(weapon);
        } else {
            completeWeapons.insert(weapon->weaponId);
        }
    }
    EXPECT_GE(completeWeapons.size(), 4u);
    ASSERT_FALSE(fragments.empty());
    for (const WeaponItemBase* fragment : fragments) {
        SCOPED_TRACE(fragment->itemId);
        EXPECT_GT(fragment->compoundNum, 0);
        // A set counts 0 or 1, so this asks whether some complete weapon shares the fragment's
        // weaponId. Without one, the fragments would have nothing to be combined into.
        EXPECT_EQ(completeWeapons.count(fragment->weaponId), 1u);
    }
    // The fragments that monsters drop must be known items.
    for (const char* id : {"蛇骨鞭碎片", "flame_halberd_fragment", "qing_yun_sword_fragment", "open_heaven_pearl_fragment",
                           "fire_tip_spear_fragment", "wind_thunder_golden_staff_fragment", "chase_wind_sword_fragment",
                           "god_whip_fragment", "red_embroidered_ball_fragment"}) {
        EXPECT_EQ(ids.count(id), 1u) << id;
    }
    EXPECT_EQ(logs().Count(engine::LogLevel::Warning) + logs().Count(engine::LogLevel::Error), 0) << logs().Dump();
}

}  // namespace
