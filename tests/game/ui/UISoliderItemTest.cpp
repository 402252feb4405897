/*
 * Drives the armory page with injected pointer input and checks what a weapon drag does to the
 * bag, the stored loadout, the hero slots and the requests sent. A drag test fills the bag and
 * loadout first, opens the page, drags from a card or slot to a target and releases there. It then
 * reads the result back through the fixture's helpers. Data changes at the drop itself, while the
 * drag record can outlive it by a return flight, so tests step time before they expect the record
 * to be gone.
 */
#include "game/ui/UISoliderItem.h"

#include "WeaponPageTestSupport.h"

#include "game/heroes/WeaponBase.h"
#include "game/online/PlayerBag.h"
#include "game/ui/UIWeapon.h"
#include "game/ui/UIWeaponItem.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

using namespace game;
using weaponpage::LEIZHENZI;
using weaponpage::MOLIQING;
using weaponpage::NEZHA;
using weaponpage::Stack;

namespace {

// Adds screen positions for slots and cards, and short reads of what a hero wears, to the shared
// page fixture. The positions are taken fresh on each call, since a rebuilt list can move or
// replace a card.
class WeaponEquipTest : public weaponpage::WeaponPageTest {
protected:
    void SetUp() override {
        WeaponPageTest::SetUp();
        // Set before a page opens, so the writes that follow an equip find a scripted reply
        // instead of failing and adding errors of their own.
        AnswerWritesWithSuccess();
    }
    engine::Vector2 At(const UISoliderItem* slot) const { return ScreenOf(*slot->gameObject()); }
    engine::Vector2 At(const UIWeaponItem* card) const { return ScreenOf(*card->gameObject()); }
    // A point on the top bar: neither a slot nor the bag area.
    engine::Vector2 Elsewhere() const { return ScreenOf(*Page()->coin->gameObject()); }
    // Null means either that the hero has no slot on the page or that the slot is empty. A test
    // that must tell these apart has to check Slot itself.
    const WeaponBase* Equipped(const std::string& heroId) const {
        const UISoliderItem* slot = Slot(heroId);
        return slot != nullptr ? slot->needWeaponType->hasweapon : nullptr;
    }
    std::string EquippedId(const std::string& heroId) const {
        const WeaponBase* weapon = Equipped(heroId);
        return weapon != nullptr ? weapon->weaponId : "";
    }
    // Counts inventory writes only. A completed change sends one of them, so 0 after a drop shows
    // that the drop was refused or changed nothing.
    size_t Syncs() const { return RequestsTo("/SetItemInventory").size(); }
};

// The spear is of type 枪 while this hero takes swords, so the slot must refuse it. Nezha takes
// spears and serves as the untouched counterpart.
TEST_F(WeaponEquipTest, AWrongTypeReturnsTheCardInAReturnTimeAndTintsTheHeroKeepingAlpha) {
    UIWeapon* page = OpenWith({{"spear", 1}});
    UIWeaponItem* spear = Card("spear");
    UISoliderItem* lei = Slot(LEIZHENZI);
    UISoliderItem* nezha = Slot(NEZHA);
    ASSERT_TRUE(spear && lei && nezha);
    auto* leiFrame = lei->gameObject()->GetComponent<engine::Image>();
    engine::Color faded = leiFrame->color();
    // An alpha other than 1 is set before the drag. With the default alpha, a tint that overwrote
    // the channel could not be told from one that keeps it.
    faded.a = 0.6f;
    leiFrame->SetColor(faded);

    DragFromTo(At(spear), At(lei));
    ASSERT_TRUE(page->ShowingDragWeapon);
    EXPECT_EQ(page->ShowingDragWeapon->name(), spear->gameObject()->name() + "_Dragging");
    EXPECT_FLOAT_EQ(spear->sourceCanvasGroup->alpha(), 0.0f);   // the only spear is lifted
    const engine::Color tinted = leiFrame->color();
    EXPECT_FLOAT_EQ(tinted.r, 0.25f);
    EXPECT_FLOAT_EQ(tinted.g, 0.25f);
    EXPECT_FLOAT_EQ(tinted.b, 0.25f);
    EXPECT_FLOAT_EQ(tinted.a, 0.6f);
    // A hero of the matching type keeps its colour while the drag is on.
    EXPECT_FLOAT_EQ(nezha->gameObject()->GetComponent<engine::Image>()->color().r, 1.0f);
    const auto picture = Picture("weapon-page-drag");
    ASSERT_NE(picture, nullptr);
    // Every hero stops at level 3, so every slot has the gold three-level frame; the tinted one
    // reads dark.
    EXPECT_TRUE(weaponpage::IsGoldAtLeftRim(*picture, *nezha->gameObject()->GetComponent<engine::Image>(), 0.02f));
    EXPECT_FALSE(weaponpage::IsGoldAtLeftRim(*picture, *leiFrame, 0.02f));

    Drop(At(lei));
    EXPECT_EQ(leiFrame->color().r, faded.r);   // colours back at the drop
    // After 0.3 s the drag is still recorded and after 0.4 s in all it is not, so the return
    // flight must end between the two. The record covers the flight as well as the time the button
    // is held.
    StepSeconds(0.3f);
    EXPECT_TRUE(page->IsDragRecorded());       // still flying back
    StepSeconds(0.1f);
    EXPECT_FALSE(page->IsDragRecorded());
    EXPECT_FLOAT_EQ(spear->sourceCanvasGroup->alpha(), 1.0f);
    // A refused drop leaves the bag and loadout as they were and sends no request.
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"spear", 1}}));
    EXPECT_EQ(Loadout(LEIZHENZI), "");
    EXPECT_EQ(Syncs(), 0u);
}

// A sword takes five fragments, so a stack of seven gives one sword and keeps 7 - 5 = 2. The card
// shows this split already during the drag, and the bag follows at the drop.
TEST_F(WeaponEquipTest, SevenFragmentsEquipOneWeaponAndLeaveTwoOfFive) {
    UIWeapon* page = OpenWith({{"sword_frag", 7}});
    UIWeaponItem* fragments = Card("sword_frag");
    ASSERT_NE(fragments, nullptr);
    DragFromTo(At(fragments), At(Slot(LEIZHENZI)));
    EXPECT_EQ(fragments->countText->text(), "2/5");   // the lifted weapon is not counted
    Drop(At(Slot(LEIZHENZI)));
    // The card list is rebuilt after the drag has ended, not inside the drop. For that reason the
    // card is looked up again below instead of reading the old pointer.
    StepFrames(2);
    EXPECT_FALSE(page->IsDragRecorded());
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"sword_frag", 2}}));
    EXPECT_EQ(EquippedId(LEIZHENZI), "sword");
    // The slot holds the complete item, not the fragment item that was dragged onto it.
    EXPECT_EQ(Slot(LEIZHENZI)->needWeaponType->itemData->itemID, "sword");
    EXPECT_EQ(Loadout(LEIZHENZI), "sword");
    ASSERT_NE(Card("sword_frag"), nullptr);
    EXPECT_EQ(Card("sword_frag")->countText->text(), "2/5");
    EXPECT_TRUE(Slot(LEIZHENZI)->weaponImg->gameObject()->activeInHierarchy());
    EXPECT_EQ(Syncs(), 1u);
    EXPECT_EQ(RequestsTo("/SetCharacterWeaponConfigs").size(), 1u);
}

// Four of five fragments make no whole weapon. The full gesture is still played, because CanDrag
// returning false must also keep the pointer path from recording a drag.
TEST_F(WeaponEquipTest, FourFragmentsCannotBeDragged) {
    UIWeapon* page = OpenWith({{"sword_frag", 4}});
    UIWeaponItem* fragments = Card("sword_frag");
    ASSERT_NE(fragments, nullptr);
    EXPECT_FALSE(fragments->CanDrag());
    DragFromTo(At(fragments), At(Slot(LEIZHENZI)));
    EXPECT_FALSE(page->IsDragRecorded());
    Drop(At(Slot(LEIZHENZI)));
    EXPECT_EQ(EquippedId(LEIZHENZI), "");
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"sword_frag", 4}}));
}

// Five fragments make exactly one sword, so this card could be dragged and only the button can be
// the reason for refusal. The events are injected by hand to name the right button, with the same
// 40-pixel first step that DragFromTo uses.
TEST_F(WeaponEquipTest, OnlyTheLeftButtonDrags) {
    UIWeapon* page = OpenWith({{"sword_frag", 5}});
    const engine::Vector2 from = At(Card("sword_frag"));
    engine::Input::InjectPointerDown(from, engine::PointerButton::Right);
    StepFrames(1);
    engine::Input::InjectPointerMove({from.x + 40.0f, from.y + 40.0f});
    StepFrames(1);
    engine::Input::InjectPointerMove(At(Slot(LEIZHENZI)));
    StepFrames(1);
    EXPECT_FALSE(page->IsDragRecorded());
    engine::Input::InjectPointerUp(At(Slot(LEIZHENZI)), engine::PointerButton::Right);
    StepFrames(1);
    EXPECT_EQ(EquippedId(LEIZHENZI), "");
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"sword_frag", 5}}));
}

// The loadout has to be in place before the page opens, because the slot takes its weapon from it
// then. That is why the steps of OpenWith are written out here with SetLoadout between them.
TEST_F(WeaponEquipTest, AReplacementReturnsTheOldWeaponInItsFragmentFormAndFliesItBack) {
    LogInPlayer();
    SetBag({{"blade_item", 1}});
    SetLoadout(LEIZHENZI, "sword");
    UIWeapon* page = OpenPage(false);
    ASSERT_EQ(EquippedId(LEIZHENZI), "sword");
    UIWeaponItem* blade = Card("blade_item");
    ASSERT_NE(blade, nullptr);
    DragFromTo(At(blade), At(Slot(LEIZHENZI)));
    Drop(At(Slot(LEIZHENZI)));
    // Changes come first; the visual then shows the returned weapon on its way back.
    EXPECT_EQ(EquippedId(LEIZHENZI), "blade");
    EXPECT_EQ(Loadout(LEIZHENZI), "blade");
    // The sword exists both as a complete item and as a set of five fragments. It comes back as
    // the fragments, and the blade's single stack is used up.
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"sword_frag", 5}}));
    ASSERT_TRUE(page->ShowingDragWeapon);
    // The dragged visual now stands for the weapon coming off the hero, not for the blade that was
    // dropped.
    EXPECT_EQ(page->ShowingDragWeapon->GetComponent<UIWeaponItem>()->ItemData()->itemID, "sword_frag");
    StepSeconds(0.4f);
    EXPECT_FALSE(page->ShowingDragWeapon);
    EXPECT_EQ(Card("blade_item"), nullptr);
    ASSERT_NE(Card("sword_frag"), nullptr);
    // Five fragments of five are a full set, so the card reads "1" and not "5/5".
    EXPECT_EQ(Card("sword_frag")->countText->text(), "1");
    EXPECT_EQ(Syncs(), 1u);
}

// Both weapons are swords, so the type check passes and the refusal comes from the way back: no
// item in the library leads to the old weapon. The swap is all or nothing, and the blade stays in
// the bag.
TEST_F(WeaponEquipTest, AnOldWeaponThatCannotGoBackToTheBagRefusesTheSwap) {
    LogInPlayer();
    SetBag({{"blade_item", 1}});
    SetLoadout(LEIZHENZI, "orphan");   // a weapon without any item
    UIWeapon* page = OpenPage(false);
    ASSERT_EQ(EquippedId(LEIZHENZI), "orphan");
    DragFromTo(At(Card("blade_item")), At(Slot(LEIZHENZI)));
    Drop(At(Slot(LEIZHENZI)));
    // Long enough for the refused card to finish its flight home.
    StepSeconds(0.4f);
    EXPECT_FALSE(page->IsDragRecorded());
    EXPECT_EQ(EquippedId(LEIZHENZI), "orphan");
    EXPECT_EQ(Loadout(LEIZHENZI), "orphan");
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"blade_item", 1}}));
    EXPECT_EQ(Syncs(), 0u);
}

// A drop from slot to slot exchanges the two weapons directly and leaves the bag alone. An empty
// target gives nothing back, so the first hero ends up empty.
TEST_F(WeaponEquipTest, TwoHeroesOfOneTypeExchangeAndAnEmptyOneLeavesTheFirstEmpty) {
    LogInPlayer();
    SetBag({});
    SetLoadout(LEIZHENZI, "sword");
    UIWeapon* page = OpenPage(false);
    DragFromTo(At(Slot(LEIZHENZI)), At(Slot(MOLIQING)));
    ASSERT_TRUE(page->ShowingDragWeapon);
    // A slot's visual takes its name from the weapon's display name, which the test templates
    // build as the id plus 之名. A card's visual uses the name of the card object instead.
    EXPECT_EQ(page->ShowingDragWeapon->name(), "sword之名_Dragging");
    Drop(At(Slot(MOLIQING)));
    StepFrames(2);
    EXPECT_EQ(EquippedId(MOLIQING), "sword");
    EXPECT_EQ(EquippedId(LEIZHENZI), "");
    EXPECT_EQ(Loadout(MOLIQING), "sword");
    EXPECT_EQ(Loadout(LEIZHENZI), "");
    EXPECT_FALSE(page->IsDragRecorded());
    // Two loadout entries changed, yet the exchange is sent as one sync.
    EXPECT_EQ(Syncs(), 1u);

    // Back again, now with a weapon on both sides; a spear hero takes no sword.
    SetLoadout(LEIZHENZI, "blade");
    // The page is already open, so the slot is told to read the changed loadout entry again. Both
    // heroes then hold a weapon.
    Slot(LEIZHENZI)->LoadEquippedWeapon();
    DragFromTo(At(Slot(MOLIQING)), At(Slot(LEIZHENZI)));
    Drop(At(Slot(LEIZHENZI)));
    EXPECT_EQ(EquippedId(LEIZHENZI), "sword");
    EXPECT_EQ(EquippedId(MOLIQING), "blade");
    // Nezha takes spears and the blade is a sword, so both slots must stay as they are.
    DragFromTo(At(Slot(MOLIQING)), At(Slot(NEZHA)));
    Drop(At(Slot(NEZHA)));
    EXPECT_EQ(EquippedId(MOLIQING), "blade");
    EXPECT_EQ(EquippedId(NEZHA), "");
    EXPECT_TRUE(BagContents().empty());
}

// The place of the drop decides: outside the slots and the bag area the hero keeps the weapon,
// over the bag area it is taken off. The harmless drop comes first, so the second part starts from
// an unchanged slot.
TEST_F(WeaponEquipTest, AHerosWeaponDroppedOnTheBagGoesBackAndElsewhereNothingChanges) {
    LogInPlayer();
    SetBag({});
    SetLoadout(LEIZHENZI, "sword");
    UIWeapon* page = OpenPage(false);
    DragFromTo(At(Slot(LEIZHENZI)), Elsewhere());
    Drop(Elsewhere());
    StepFrames(2);
    EXPECT_EQ(EquippedId(LEIZHENZI), "sword");
    EXPECT_TRUE(BagContents().empty());
    EXPECT_FALSE(page->IsDragRecorded());
    EXPECT_EQ(Syncs(), 0u);

    // WeaponDistrict is the drop area of the bag, which also works while the bag has no cards.
    const engine::Vector2 bag = ScreenOf(*page->WeaponDistrict->gameObject());
    DragFromTo(At(Slot(LEIZHENZI)), bag);
    Drop(bag);
    StepFrames(2);
    EXPECT_EQ(EquippedId(LEIZHENZI), "");
    EXPECT_EQ(Loadout(LEIZHENZI), "");
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"sword_frag", 5}}));
    EXPECT_NE(Card("sword_frag"), nullptr);
    EXPECT_FALSE(Slot(LEIZHENZI)->weaponImg->gameObject()->activeInHierarchy());
    EXPECT_EQ(Syncs(), 1u);
}

// Closing the page in mid-drag has to undo the lift completely, because the release may come when
// the page can no longer handle it.
TEST_F(WeaponEquipTest, HidingThePageDuringADragDestroysTheVisualAndRestoresTheCard) {
    UIWeapon* page = OpenWith({{"spear", 1}});
    UIWeaponItem* spear = Card("spear");
    DragFromTo(At(spear), Elsewhere());
    // A separate reference to the visual. It turns false once the object is destroyed, so the
    // check below proves destruction and not just that the page cleared its own field.
    const engine::Ref<engine::GameObject> visual = page->ShowingDragWeapon;
    ASSERT_TRUE(visual);
    page->Close();
    StepFrames(1);
    EXPECT_FALSE(visual);
    EXPECT_FALSE(page->IsDragRecorded());
    EXPECT_FALSE(spear->IsDragging());
    EXPECT_FLOAT_EQ(spear->sourceCanvasGroup->alpha(), 1.0f);
    // The lifted weapon is counted again: a single spear shows "1".
    EXPECT_EQ(spear->countText->text(), "1");
    // The late release must find no drag to finish and leave the bag as it was.
    Drop(Elsewhere());
    EXPECT_EQ(BagContents(), (std::vector<Stack>{{"spear", 1}}));
}

// Covers two more moments for a hide: a drag that began at a slot, and a card already released and
// flying back.
TEST_F(WeaponEquipTest, AHideDuringASlotDragOrAReturnFlightEndsThatDragOnly) {
    LogInPlayer();
    SetBag({{"spear", 1}});
    SetLoadout(LEIZHENZI, "sword");
    UIWeapon* page = OpenPage(false);
    DragFromTo(At(Slot(LEIZHENZI)), Elsewhere());
    ASSERT_TRUE(page->IsDragRecorded());
    page->Close();
    StepFrames(1);
    EXPECT_FALSE(page->IsDragRecorded());
    Drop(Elsewhere());
    UIManager::Instance()->OpenPage<UIWeapon>();
    StepFrames(1);
    // The slot must not come back still believing that it is dragged, or it could refuse the next
    // drag.
    EXPECT_FALSE(Slot(LEIZHENZI)->IsDragging());
    EXPECT_EQ(EquippedId(LEIZHENZI), "sword");

    // A card flying back when the page hides never ends a later drag.
    DragFromTo(At(Card("spear")), Elsewhere());
    // Dropped on no target, so the card starts its flight, and the page is closed before that
    // flight can end.
    Drop(Elsewhere());
    ASSERT_TRUE(page->IsDragRecorded());
    page->Close();
    StepFrames(1);
    UIManager::Instance()->OpenPage<UIWeapon>();
    StepFrames(1);
    DragFromTo(At(Card("spear")), Elsewhere());
    ASSERT_TRUE(page->IsDragRecorded());
    // Longer than a whole return flight. If the end of the first flight were still waiting, it
    // would fire in this time and clear the record of the second drag.
    StepSeconds(0.5f);
    EXPECT_TRUE(page->IsDragRecorded());
    EXPECT_TRUE(Card("spear")->IsDragging());
    Drop(Elsewhere());
    StepSeconds(0.5f);
    EXPECT_FALSE(page->IsDragRecorded());
    EXPECT_FLOAT_EQ(Card("spear")->sourceCanvasGroup->alpha(), 1.0f);
}

// "blade_item" is no weapon id, so the weapon is found by way of the item whose weaponId is
// "blade".
TEST_F(WeaponEquipTest, ALoadoutEntryHoldingAnItemIdShowsItsWeapon) {
    LogInPlayer();
    SetBag({});
    SetLoadout(LEIZHENZI, "blade_item");
    OpenPage(false);
    EXPECT_EQ(EquippedId(LEIZHENZI), "blade");
    EXPECT_EQ(Slot(LEIZHENZI)->needWeaponType->itemData->itemID, "blade_item");
    // The grade frame is the image on the parent of the weapon picture. It is blue here because
    // the blade is registered with grade 蓝色.
    EXPECT_EQ(Slot(LEIZHENZI)->weaponImg->transform()->parent()->gameObject()->GetComponent<engine::Image>()->sprite(),
              Slot(LEIZHENZI)->blueGradeFrame);
}

// The id matches neither a weapon nor an item. The warning must name both the hero and the id, so
// that the bad entry can be found.
TEST_F(WeaponEquipTest, AnUnknownLoadoutWeaponLeavesTheSlotEmptyWithAWarning) {
    LogInPlayer();
    SetBag({});
    SetLoadout(LEIZHENZI, "nothing");
    OpenPage(false);
    EXPECT_EQ(EquippedId(LEIZHENZI), "");
    EXPECT_TRUE(logs().Contains("无法恢复英灵 雷震子 的武器 nothing，请检查武器库和 PlayerBag。"));
    EXPECT_EQ(Loadout(LEIZHENZI), "nothing");   // the entry stays until the slot changes
}

}  // namespace
