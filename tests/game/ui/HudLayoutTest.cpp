// The HUD as the battle scene shows it: what the detail panel leaves free, and pictures.
#include "HudTestSupport.h"
#include "game/ai/GameAIController.h"
#include "PageTestSupport.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/SoldierTemplates.h"
#include "game/match/BagSlot.h"
#include "game/match/GameManager.h"
#include "game/match/PlacedItemBase.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/match/RefreshItemButton.h"
#include "game/ui/CharactorDataUI.h"
#include "game/ui/GameInUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using engine::Vector2;
using engine::Vector3;
using game::ItemQuality;

namespace {

// Starts from the battle scene with every bag slot occupied, so each slot has a unit to show, hit
// and drag.
class HudLayoutTest : public hudtest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        bag = manager->playerItemGridParent.get();
        ASSERT_NE(bag, nullptr);
        // One soldier is added per slot, each going to the first one still empty, so the loop ends
        // with the bag exactly full. A refused soldier fails the setup at once.
        for (size_t i = 0; i < bag->Slots().size(); ++i) {
            engine::GameObject* soldier = engine::Templates::Instantiate(game::SoldierTemplates::DaoSoldier);
            ASSERT_TRUE(bag->TryAddItemToFirstEmptySlot(soldier->GetComponent<game::PlacedItemBase>()));
        }
        StepFrames(1);
    }
    // Projects a world position through the main camera and drops the depth. It suits bag slots
    // and other scene objects; UI elements go through ScreenCentre instead.
    static Vector2 ScreenOf(const Vector3& world) {
        const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    // Collects one screen point for each thing the panel must leave free. The slots are projected
    // from the world, while the refresh button and the coin are measured by their rectangles.
    std::vector<Vector2> KeptPoints() const {
        std::vector<Vector2> points;
        for (const auto& slot : bag->Slots()) points.push_back(ScreenOf(slot->transform()->position()));
        points.push_back(ScreenCentre(engine::FindObjectOfType<game::RefreshItemButton>()->transform()));
        points.push_back(ScreenCentre(hud->transform()->Find("CoinBar/CoinIcon")));
        return points;
    }
    // Returns null when the render service gives no texture, so callers assert on the result
    // before reading pixels. A PNG is also written when KORM_PAGE_PICTURES names a directory; the
    // checks do not depend on it.
    std::shared_ptr<engine::Texture2D> Picture(const std::string& name) {
        auto picture = world().Service<engine::RenderService>().RenderToTexture();
        if (picture == nullptr) return picture;
        if (const char* keep = std::getenv("KORM_PAGE_PICTURES"); keep != nullptr && *keep != '\0') {
            picture->SavePNG(std::string(keep) + "/" + name + ".png");
        }
        return picture;
    }
    // Compares red, green and blue separately, each within the tolerance. Alpha is ignored.
    static bool Near(const engine::Color& a, const engine::Color& b, float tolerance) {
        return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
    }

    // Belongs to the scene; the fixture only points at it.
    game::PlayerItemGridParent* bag = nullptr;
};

TEST_F(HudLayoutTest, WithTheDetailPanelOpenTheBagTheCoinAndTheRefreshButtonStayVisibleAndTakeTheirPresses) {
    // Must be taken before the unit is clicked, since it is the reference that the picture with
    // the open panel is compared to.
    const auto closed = Picture("hud-panel-closed");
    ASSERT_NE(closed, nullptr);
    game::CommonAndHeChengBase* unit = dynamic_cast<game::CommonAndHeChengBase*>(bag->Slots()[0]->CurrentItem());
    ASSERT_NE(unit, nullptr);
    manager->HandleCharacterClick(unit);
    StepFrames(1);
    ASSERT_TRUE(hud->charactorDataUI->gameObject()->activeSelf());
    const auto open = Picture("hud-panel-open");
    ASSERT_NE(open, nullptr);

    // A point counts as free if its pixel is the same with the panel closed and open. Only the
    // centre of each element is sampled, not its whole area.
    for (const Vector2& point : KeptPoints()) {
        SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
        const int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
        EXPECT_TRUE(Near(closed->GetPixel(x, y), open->GetPixel(x, y), 0.01f)) << "not covered by the panel";
    }
    engine::EventSystem* events = engine::EventSystem::current();
    for (const auto& slot : bag->Slots()) {
        const std::vector<engine::RaycastResult> hits = events->RaycastAll(ScreenOf(slot->transform()->position()));
        ASSERT_FALSE(hits.empty());
        // The first hit is the frontmost one. It may be a child object of the unit, hence the
        // search up through the parents.
        EXPECT_EQ(hits[0].gameObject->GetComponentInParent<game::PlacedItemBase>(), slot->CurrentItem())
            << "the slot's unit is in front";
    }
    const std::vector<engine::RaycastResult> refreshHits =
        events->RaycastAll(ScreenCentre(engine::FindObjectOfType<game::RefreshItemButton>()->transform()));
    ASSERT_FALSE(refreshHits.empty());
    EXPECT_NE(refreshHits[0].gameObject->GetComponentInParent<game::RefreshItemButton>(), nullptr);

    // A press on each slot starts its unit's drag while the panel stays open.
    for (const auto& slot : bag->Slots()) {
        // Kept from before the press, so the same unit is asked about dragging at both ends of the
        // gesture.
        game::PlacedItemBase* item = slot->CurrentItem();
        const Vector2 at = ScreenOf(slot->transform()->position());
        Press(at);
        // Moving 60 pixels on both axes is enough to turn the press into a drag. Going back to the
        // starting point before the release drops the unit over its own slot, so the slots still
        // to be tried are not disturbed.
        Move({at.x + 60.0f, at.y + 60.0f});
        EXPECT_TRUE(item->IsDragging());
        Move(at);
        Release(at);
        EXPECT_FALSE(item->IsDragging());
    }

    // The panel lies over the enemy half: above the board's middle, below the top bar.
    const Vector2 panelCentre = ScreenCentre(hud->charactorDataUI->transform());
    // The lower limit is a world height, 2.5 units above the camera's centre, projected to the
    // screen. The upper limit is in pixels: 1920 - 110 = 1810.
    EXPECT_GT(panelCentre.y, ScreenOf({0.0f, engine::Camera::main()->transform()->position().y + 2.5f, 0.0f}).y);
    EXPECT_LT(panelCentre.y, 1920.0f - 110.0f);
}

TEST_F(HudLayoutTest, PictureOfTheHudWithASelectedUnitAndFilledRows) {
    // Neither active prop has an icon, so the centre of its button shows the plate and the
    // cooldown fill and no picture.
    auto ready = hudtest::Prop<hudtest::HudActiveProp>("包子", ItemQuality::普通, 10.0f);
    auto cooling = hudtest::Prop<hudtest::HudActiveProp>("砚台", ItemQuality::史诗, 20.0f);
    auto passive = hudtest::Prop<hudtest::HudPassiveProp>("炼丹炉", ItemQuality::稀有, 8.0f, "Art/Board/Shovel");
    // The opponent's props from the shipped library, before the test loadout replaces it.
    game::GameAIController* ai = engine::FindObjectOfType<game::GameAIController>();
    ASSERT_NE(ai, nullptr);
    ai->aiAttrSO = nullptr;
    ai->activeItemTemplates = {"包子", "砚台"};
    ai->passiveItemTemplates = {"续命丹"};
    ai->LoadAIItems();
    LoadProps({ready, cooling}, {passive});
    // Index 1 is the cooling prop, in the order passed to LoadProps. Its 20 second cooldown has
    // barely moved after the two frames below, so its fill is still almost full.
    manager->ActiveItems()[1]->StartCooldown();
    manager->HandleCharacterClick(dynamic_cast<game::CommonAndHeChengBase*>(bag->Slots()[0]->CurrentItem()));
    StepFrames(2);
    const auto picture = Picture("hud-selected-unit");
    ASSERT_NE(picture, nullptr);

    auto pixel = [&](const engine::Transform* transform) {
        const Vector2 p = ScreenCentre(transform);
        return picture->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // These bytes come to about 0.14, 0.17 and 0.23, a sum of 0.54. A shaded button must therefore
    // stay below about 0.49.
    const engine::Color plate = engine::Color::FromBytes(0x24, 0x2C, 0x3A);
    const engine::Transform* readyButton = hud->ActiveItemUIParent->GetChild(0);
    const engine::Transform* coolingButton = hud->ActiveItemUIParent->GetChild(1);
    EXPECT_TRUE(Near(pixel(readyButton), plate, 0.03f)) << "a ready prop shows its bare plate: an empty fill";
    const engine::Color shaded = pixel(coolingButton);
    EXPECT_LT(shaded.r + shaded.g + shaded.b, plate.r + plate.g + plate.b - 0.05f) << "a cooling prop is shaded";
    const Vector2 coin = ScreenCentre(hud->transform()->Find("CoinBar/CoinIcon"));
    EXPECT_TRUE(pagetest::IsGold(*picture, static_cast<int>(coin.x), static_cast<int>(coin.y)));
    const engine::Color panel = pixel(hud->charactorDataUI->transform()->Find("AttackLabel"));
    EXPECT_LT(panel.r + panel.g + panel.b, 0.9f) << "the dark card over the enemy half";
    // One passive prop was loaded, so the second child of that row has nothing to show.
    EXPECT_FALSE(hud->PassiveItemUIParent->GetChild(1)->gameObject()->activeSelf());

    // The opponent's dark red plates in the top bar, read just inside their left edge (the icon is
    // inset); a cooling prop's plate is shaded, so the hue is what counts.
    for (const engine::Transform* row : {hud->AIActiveItemUIParent.get(), hud->AIPassiveItemUIParent.get()}) {
        engine::Vector3 corners[4];
        static_cast<const engine::RectTransform*>(row->GetChild(0))->GetWorldCorners(corners);
        // Corners 0 and 1 are the two ends of the left edge; their mean height is its middle, and
        // 4 pixels to the right lies just inside the plate.
        const engine::Color edge = picture->GetPixel(static_cast<int>(corners[0].x) + 4,
                                                     static_cast<int>((corners[0].y + corners[1].y) / 2.0f));
        // A ratio survives even darkening: halving every channel leaves red just as many times
        // larger than green and blue.
        EXPECT_GT(edge.r, 1.8f * edge.g) << row->gameObject()->name();
        EXPECT_GT(edge.r, 1.8f * edge.b) << row->gameObject()->name();
    }
}

}  // namespace
