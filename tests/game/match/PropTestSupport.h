#pragma once
// A small match for the board props' and coin producers' tests: a 6 × 6 board one unit per cell
// (rows 0–2 the player's, 3–5 the enemy's; row 0 the player's road left to right, row 5 the
// enemy's; columns 1–4 of rows 1–4 buildable, columns 0 and 5 grass), a match manager holding
// the player's road, a camera with an event system, and the match's world canvas with the
// floating-text manager, so coin popups can be counted. Monsters come from a plain template with
// a trigger circle and a kinematic body, and stand where a test puts them.

#include "game/GameContent.h"
#include "game/ai/GameAIController.h"
#include "game/enemies/Monster.h"
#include "game/match/DamageTextManager.h"
#include "game/match/EffectTemplates.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridPoint.h"
#include "game/match/PlacedItemBase.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/EventData.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderMode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace proptest {

// Frames of 1/64 s add up to whole seconds exactly.
inline constexpr float FRAME = 1.0f / 64.0f;
inline constexpr int BOARD_SIZE = 6;
inline constexpr const char* TouchMonster = "Test/TouchMonster";
inline constexpr float TOUCH_RADIUS = 0.2f;
// A coin popup starts this far above the point it is shown at.
inline constexpr float POPUP_LIFT = 0.6f;

class PropTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        engine::Templates::Register(TouchMonster, [](engine::GameObject& root) {
            auto* collider = root.AddComponent<engine::CircleCollider2D>();
            collider->SetRadius(TOUCH_RADIUS);
            collider->SetIsTrigger(true);
            auto* body = root.AddComponent<engine::Rigidbody2D>();
            body->SetIsKinematic(true);
            body->SetGravityScale(0.0f);
            root.AddComponent<game::Monster>();
        });
        camera = MakeCameraAndEventSystem();
        // Taps reach world colliders (the coin chest) as in the battle scene.
        camera->gameObject()->AddComponent<engine::Physics2DRaycaster>();
        MakeWorldCanvas();
        texts = engine::GameObject::Create("DamageTexts")->AddComponent<game::DamageTextManager>();
        game::EffectTemplates::ApplyTo(*texts);

        auto map = boardtest::MakeMap(BOARD_SIZE, BOARD_SIZE, 3);
        using namespace boardtest::cells;
        for (int x = 0; x < BOARD_SIZE; ++x) {
            map->SetCell(x, 0, R, P);
            map->SetCell(x, BOARD_SIZE - 1, R, E);
        }
        for (int x = 1; x <= 4; ++x) {
            for (int y = 1; y <= 4; ++y) map->SetCell(x, y, B, y < 3 ? P : E);
        }
        std::vector<game::GridPoint> road;
        for (int x = 0; x < BOARD_SIZE; ++x) road.emplace_back(x, 0);
        map->SetCellPath(road);
        board = StartBoard(map);
        manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        for (int x = 0; x < BOARD_SIZE; ++x) {
            manager->roadPathWorldSpace.push_back(CellCentre(x, 0));
            manager->enemyRoadPathWorldSpace.push_back(CellCentre(BOARD_SIZE - 1 - x, BOARD_SIZE - 1));
        }
    }

    game::GridCell* Cell(int x, int y) const { return board->GetCellView(x, y); }
    engine::Vector3 CellCentre(int x, int y) const {
        engine::Vector3 p;
        board->TryGetCellWorldPosition(x, y, p);
        return p;
    }
    // An AI opponent that starts with no coin and without a preset of its own, so its coin is
    // what the test pays it.
    static game::GameAIController* MakeAI() {
        auto* ai = engine::GameObject::Create("GameAIController")->AddComponent<game::GameAIController>();
        ai->aiInitCoin = 0;
        ai->selectPresetByPlayerScore = false;
        return ai;
    }

    // A monster standing still at a world point, listed as live.
    game::Monster* AddMonster(const engine::Vector3& position, game::GridFaction side = game::GridFaction::Player,
                              float health = 100.0f) {
        engine::GameObject* object = engine::Templates::Instantiate(TouchMonster, position, engine::Quaternion::identity());
        auto* monster = object->GetComponent<game::Monster>();
        monster->Faction = side;
        monster->SetUseCustomMovement(true);
        monster->SetHealth(static_cast<int>(health));
        monster->RefreshCurrentGridCell();
        manager->currentWaveMonsters.emplace_back(monster);
        return monster;
    }

    // Where the coin popups now on screen were shown, oldest first.
    std::vector<engine::Vector3> CoinPopups() const {
        std::vector<engine::Vector3> shown;
        for (int i = 0; i < worldCanvas->transform()->childCount(); ++i) {
            engine::GameObject* popup = worldCanvas->transform()->GetChild(i)->gameObject();
            if (popup->IsPendingDestroy()) continue;
            const engine::Transform* amount = popup->transform()->Find("coinnum");
            if (amount == nullptr) continue;
            shown.push_back(popup->transform()->position() - engine::Vector3(0.0f, POPUP_LIFT, 0.0f));
        }
        return shown;
    }

    // The pointer-input layer's drag of a board item from where it stands to a world point.
    void DragOnBoard(game::PlacedItemBase* item, const engine::Vector3& to) {
        engine::PointerEventData pointer = PointerAt(item->transform()->position());
        item->OnBeginDrag(pointer);
        pointer = PointerAt(to);
        item->OnDrag(pointer);
        item->OnEndDrag(pointer);
    }
    engine::PointerEventData PointerAt(const engine::Vector3& world) const {
        engine::PointerEventData pointer(engine::EventSystem::current());
        const engine::Vector3 screen = camera->WorldToScreenPoint(world);
        pointer.position = {screen.x, screen.y};
        pointer.pressPosition = pointer.position;
        return pointer;
    }

    engine::Camera* camera = nullptr;
    engine::Canvas* worldCanvas = nullptr;
    game::DamageTextManager* texts = nullptr;
    game::GridMap* board = nullptr;
    game::GameManager* manager = nullptr;

private:
    void MakeWorldCanvas() {
        engine::GameObject* object = engine::GameObject::CreateWith<engine::RectTransform>("游戏内Canvas");
        worldCanvas = object->AddComponent<engine::Canvas>();
        worldCanvas->SetRenderMode(engine::RenderMode::WorldSpace);
        worldCanvas->SetWorldCamera(camera);
        object->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
        static_cast<engine::RectTransform*>(object->transform())->SetSizeDelta({1000.0f, 1000.0f});
    }
};

}  // namespace proptest
