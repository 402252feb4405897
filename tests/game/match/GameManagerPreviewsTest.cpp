/*
 * Checks what the match manager shows on top of the board: short text tips, the selected unit with
 * its range circle, overlays for possible cells, and the markers of a drag. The fixture builds a
 * small board with camera and HUD, and a test then creates the manager, usually through
 * MakeManager's defaults. Input reaches it by direct calls, by simulated presses on screen points,
 * or through a unit's drag handlers. Results are read from the manager's accessors and from the
 * scene objects it switches on and off. Clicks and destruction depend on frames, so many tests
 * step one frame between actions.
 */
#include "game/match/GameManager.h"

#include "game/heroes/CommonCharacter.h"
#include "game/match/BagSlot.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/match/PreviewTemplates.h"
#include "game/ui/CharactorDataUI.h"
#include "game/ui/GameInUI.h"
#include "game/ui/MatchPageTemplates.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;
using game::CommonCharacter;
using game::GameManager;
using game::GridCellType;
using game::GridFaction;
using game::GridRowColumn;

namespace {

// Life of a tip in seconds. The fade starts at 30% of it, 0.45 s, and takes the remaining 1.05 s.
constexpr float TIP_SECONDS = 1.5f;
constexpr float TIP_RISE = 80.0f;

// A 4 × 4 board centred on the origin: row 0 the player's Buildable cells with a road at
// column 3, row 1 the player's Grass, rows 2 and 3 the enemy's (row 2 Buildable). The battle HUD
// gives the tip canvas and the unit-detail panel; the scene's preview templates give the markers.
class GameManagerPreviewsTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        camera = MakeCameraAndEventSystem();
        // Lets simulated presses find the 2D colliders that Soldier puts on its units.
        camera->gameObject()->AddComponent<engine::Physics2DRaycaster>();
        // Only rows 0 and 2 are set below. Rows 1 and 3 keep the cells MakeMap gives them, and the
        // overlay test relies on row 1 being the player's grass.
        auto map = boardtest::MakeMap(4, 4, 2);
        for (int x = 0; x < 4; ++x) {
            map->SetCell(x, 0, GridCellType::Buildable, GridFaction::Player);
            map->SetCell(x, 2, GridCellType::Buildable, GridFaction::Enemy);
        }
        // Has to follow the loop, which has just made this cell buildable.
        map->SetCell(3, 0, GridCellType::Road, GridFaction::Player);
        board = StartBoard(map);
        hud = engine::Templates::Instantiate(game::MatchPageTemplates::GameHud)->GetComponent<game::GameInUI>();
    }

    // Builds the manager under test and keeps it in `manager`, which the range helpers below read.
    // `configure` runs after the HUD and the preview templates are assigned, so a test can replace
    // or clear any of those defaults while the object is still being built.
    GameManager* MakeManager(const std::function<void(GameManager&)>& configure = {}) {
        GameManager* made = nullptr;
        engine::Templates::Build("GameManager", [&](GameObject& root) {
            made = root.AddComponent<GameManager>();
            made->GameInUI = hud;
            game::PreviewTemplates::ApplyTo(*made);
            if (configure) configure(*made);
        });
        manager = made;
        return made;
    }

    // A unit with a collider for taps and a one-entry radius list. It stands on no cell until
    // OnCell puts it on one.
    CommonCharacter* Soldier(const std::string& id, float radius = 1.5f) {
        GameObject* object = GameObject::Create(id);
        object->AddComponent<engine::BoxCollider2D>()->SetSize({0.8f, 0.8f});
        auto* soldier = object->AddComponent<CommonCharacter>();
        soldier->Id = id;
        soldier->ItemName = id;
        soldier->attackRadius = {radius};
        return soldier;
    }
    // Takes the column first and returns the unit, so that making and placing it fit into one
    // expression.
    CommonCharacter* OnCell(int column, int row, CommonCharacter* unit) {
        board->GetCellView(column, row)->PutItem(unit);
        return unit;
    }
    game::GridCell* Cell(int column, int row) const { return board->GetCellView(column, row); }
    engine::Vector2 Screen(const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Made by hand for tests that call a unit's drag handlers directly. Press and current position
    // are the same point, so the pointer starts with no travel.
    engine::PointerEventData PointerAt(const Vector3& world) const {
        engine::PointerEventData pointer(engine::EventSystem::current());
        pointer.position = Screen(world);
        pointer.pressPosition = pointer.position;
        return pointer;
    }
    void Tap(const Vector3& world) {
        Press(Screen(world));
        Release(Screen(world));
    }

    GameObject* RangeObject() const { return manager->attackRangePreviewObject.get(); }
    // There may be no range object before the first preview, which counts as not shown.
    bool RangeShown() const { return RangeObject() != nullptr && RangeObject()->activeSelf(); }
    game::CharactorDataUI* Detail() const { return hud->charactorDataUI.get(); }
    bool DetailShown() const { return Detail()->gameObject()->activeSelf(); }

    // The tips now under the HUD's canvas, with their label text, height and alpha.
    struct TipState {
        std::string text;
        float y = 0.0f;
        float alpha = 0.0f;
        bool active = false;
    };
    // Reads the tips in the order of the canvas's children, idle ones included. Tests that index
    // the result depend on that order matching the order in which the tips were shown.
    std::vector<TipState> Tips() const {
        std::vector<TipState> tips;
        engine::Transform* canvas = hud->transform();
        for (int i = 0; i < canvas->childCount(); ++i) {
            engine::Transform* child = canvas->GetChild(i);
            if (child->name() != "BattleTip") continue;
            const auto* label = child->gameObject()->GetComponentInChildren<engine::Text>(true);
            // A tip without a label is reported with an empty text rather than left out.
            tips.push_back({label != nullptr ? label->text() : "", child->localPosition().y,
                            child->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(),
                            child->gameObject()->activeSelf()});
        }
        return tips;
    }
    std::vector<TipState> ActiveTips() const {
        std::vector<TipState> active;
        for (const TipState& tip : Tips()) {
            if (tip.active) active.push_back(tip);
        }
        return active;
    }

    engine::Camera* camera = nullptr;
    game::GridMap* board = nullptr;
    game::GameInUI* hud = nullptr;
    // Null until MakeManager is called, so RangeObject and RangeShown may be used only after it.
    GameManager* manager = nullptr;
};

// ---- battle tips ----

TEST_F(GameManagerPreviewsTest, PrewarmsThreeIdleTipsOnTheHudCanvas) {
    // The idle tips exist as soon as the manager does, before a first tip is asked for.
    MakeManager();
    EXPECT_EQ(manager->PooledBattleTipCount(), 3);
    const auto tips = Tips();
    ASSERT_EQ(tips.size(), 3u);
    for (const TipState& tip : tips) EXPECT_FALSE(tip.active);
}

TEST_F(GameManagerPreviewsTest, FourQuickTipsGrowThePoolByOneAndEachRisesOnItsOwn) {
    MakeManager();
    // Three tips come from the prewarmed pool and the fourth is created. After the loop the oldest
    // has run for about 0.4 s of its 1.5 s, so none has returned yet.
    for (int i = 0; i < 4; ++i) {
        manager->ShowBattleTip("提示" + std::to_string(i));
        StepFrames(6);   // 0.1 s apart
    }
    EXPECT_EQ(manager->PlayingBattleTipCount(), 4);
    EXPECT_EQ(manager->PooledBattleTipCount(), 0);
    const auto tips = ActiveTips();
    ASSERT_EQ(tips.size(), 4u);
    for (size_t i = 1; i < tips.size(); ++i) {
        EXPECT_GT(tips[i - 1].y, tips[i].y) << "the earlier tip has risen further";
    }
    // The youngest tip is already 0.1 s old, so a full life more finishes all four. The extra tip
    // stays in the pool, which now holds 4 instead of 3.
    StepSeconds(TIP_SECONDS);
    EXPECT_EQ(manager->PlayingBattleTipCount(), 0);
    EXPECT_EQ(manager->PooledBattleTipCount(), 4);
    EXPECT_TRUE(ActiveTips().empty());
    // A reused tip must not start where its last run ended, so height and alpha have to be reset
    // by the time it is idle.
    for (const TipState& tip : Tips()) {
        EXPECT_FLOAT_EQ(tip.y, Tips().front().y) << "every tip is back at its start";
        EXPECT_FLOAT_EQ(tip.alpha, 1.0f);
    }
}

TEST_F(GameManagerPreviewsTest, TipsPlayInUnscaledTimeAndAZeroDurationLastsOneHundredthOfASecond) {
    struct Row {
        const char* name;
        float duration;
        float expectedSeconds;
    };
    const Row rows[] = {{"default", TIP_SECONDS, TIP_SECONDS}, {"zero", 0.0f, 0.01f}};
    MakeManager();
    // With the scale at zero, a tip driven by scaled time would neither rise nor ever end.
    SetTimeScale(0.0f);
    // Read from an idle tip, which rests at the start height.
    const float startY = Tips().front().y;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        manager->refreshInsufficientTipDuration = row.duration;
        manager->ShowRefreshInsufficientTip();
        // The fade is worked out from the clock itself, because stepping by whole frames need not
        // land exactly on the requested seconds.
        const float shownAt = engine::Time::unscaledTime();
        ASSERT_EQ(ActiveTips().size(), 1u);
        EXPECT_EQ(ActiveTips().front().text, "馒头不足");
        // The zero row skips the checks inside a tip's life, as 0.01 s is over within a single 60
        // Hz frame.
        if (row.duration > 0.0f) {
            // Stops at 0.40 s, just ahead of the fade's start at 0.45 s.
            StepSeconds(0.3f * row.expectedSeconds - 0.05f);
            EXPECT_FLOAT_EQ(ActiveTips().front().alpha, 1.0f) << "no fade before 30% of the life";
            // About half-way through the fade, which runs from 0.45 s for 1.05 s and eases out-quad,
            // the tween default; a frame's slack either way.
            StepSeconds(0.3f * row.expectedSeconds);
            // At about 0.85 s this gives 0.40 / 1.05, or 0.38, and the expected alpha is 0.62
            // squared, about 0.38.
            const float fade = (engine::Time::unscaledTime() - shownAt - 0.45f) / 1.05f;
            EXPECT_NEAR(ActiveTips().front().alpha, (1.0f - fade) * (1.0f - fade), 0.04f);
            // The bound is 0.8 × 80 = 64 above the start. An even rise over the whole life would
            // have covered only about 45 by now.
            EXPECT_GT(ActiveTips().front().y, startY + 0.8f * TIP_RISE) << "out-cubic: most of the rise is done";
        }
        // Steps 92 frames for the default row and 3 for the zero row, enough to outlast either
        // tip.
        StepFrames(static_cast<int>(std::ceil(row.expectedSeconds * 60.0f)) + 2);
        EXPECT_TRUE(ActiveTips().empty());
        // Both rows borrow one tip and give it back, so the pool neither shrinks nor grows.
        EXPECT_EQ(manager->PooledBattleTipCount(), 3);
    }
}

TEST_F(GameManagerPreviewsTest, TipTextsAndTheirRefusals) {
    MakeManager();
    manager->ShowAIItemUsedTip("");
    EXPECT_TRUE(ActiveTips().empty()) << "an empty prop name shows nothing";
    // This call adds its own prefix to the prop's name, while ShowBattleTip shows its text as
    // given.
    manager->ShowAIItemUsedTip("地雷");
    manager->ShowBattleTip("任意文字");
    const auto tips = ActiveTips();
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[0].text, "敌方使用：地雷");
    EXPECT_EQ(tips[1].text, "任意文字");
}

TEST_F(GameManagerPreviewsTest, WithoutATipTemplateATipOnlyWarns) {
    // Cleared during the build, so there is nothing to prewarm the pool from either, and the
    // canvas holds no tips at all.
    MakeManager([](GameManager& m) { m.refreshInsufficientTip.clear(); });
    manager->ShowRefreshInsufficientTip();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "GameManager 未配置局内提示预制体。"));
    EXPECT_TRUE(Tips().empty());
}

TEST_F(GameManagerPreviewsTest, ATipOnAGivenCanvasAndDestroyingTheManagerMidTip) {
    MakeManager();
    GameObject* other = GameObject::CreateWith<engine::RectTransform>("OtherCanvas");
    other->AddComponent<engine::Canvas>();
    // The prewarmed tips sit under the HUD, yet this one has to appear as a child of the canvas
    // passed in.
    manager->ShowBattleTip("别处", other->transform());
    ASSERT_EQ(other->transform()->childCount(), 1);
    StepFrames(10);
    // Ten frames into a 1.5 s tip, so its sequence is still running. The destruction takes effect
    // with the next frame, and the longer step then passes the moment the tip would have ended.
    engine::Object::Destroy(manager->gameObject());
    StepFrames(1);
    StepSeconds(TIP_SECONDS);   // the sequence is gone with the manager: nothing calls back
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

// ---- selection and the range circle ----

TEST_F(GameManagerPreviewsTest, ClickingUnitsSelectsSwitchesAndDeselects) {
    MakeManager();
    // The radii differ so that the circle's size also tells which unit it is drawn for.
    CommonCharacter* a = OnCell(0, 0, Soldier("A", 1.5f));
    CommonCharacter* b = OnCell(1, 0, Soldier("B", 2.0f));

    manager->HandleCharacterClick(a);
    EXPECT_EQ(manager->SelectedCharacter(), a);
    EXPECT_TRUE(RangeShown());
    EXPECT_EQ(manager->AttackRangePreviewOwner(), a);
    EXPECT_EQ(Detail()->Character(), a);
    EXPECT_EQ(RangeObject()->transform()->position(), a->transform()->position());

    StepFrames(1);
    manager->HandleCharacterClick(b);
    EXPECT_EQ(manager->SelectedCharacter(), b);
    EXPECT_EQ(manager->AttackRangePreviewOwner(), b);
    EXPECT_EQ(Detail()->Character(), b);
    EXPECT_EQ(RangeObject()->transform()->position(), b->transform()->position());
    // Point 0 of the circle lies on the local x axis, so its x is the radius, here B's 2.0.
    EXPECT_NEAR(manager->RuntimeAttackRangeLine()->GetPosition(0).x, 2.0f, 1e-5f);

    // Needed before a second click on the same unit: within one frame it would count as a repeat
    // of the first and the selection would stay.
    StepFrames(1);
    manager->HandleCharacterClick(b);
    EXPECT_EQ(manager->SelectedCharacter(), nullptr);
    EXPECT_FALSE(RangeShown());
    EXPECT_FALSE(DetailShown());
}

TEST_F(GameManagerPreviewsTest, ClosingTheDetailPanelEndsTheSelection) {
    MakeManager();
    CommonCharacter* a = OnCell(0, 0, Soldier("A"));
    manager->HandleCharacterClick(a);
    engine::Transform* close = Detail()->transform()->Find(game::CharactorDataUI::CloseButtonName);
    ASSERT_NE(close, nullptr);
    // Pressing the real button tests the way back from the panel to the manager, which has to drop
    // the selection and the circle.
    close->gameObject()->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(manager->SelectedCharacter(), nullptr);
    EXPECT_FALSE(RangeShown());
    // The unit was already handled in this frame, so another click on it now would be ignored.
    StepFrames(1);
    manager->HandleCharacterClick(a);
    EXPECT_TRUE(DetailShown()) << "the next tap opens it again";
    EXPECT_EQ(Detail()->Character(), a);
}

// One tap may reach the manager by two routes. Since a click on the selected unit deselects it,
// handling both would select the unit and clear it again at once.
TEST_F(GameManagerPreviewsTest, AUnitReachedTwiceInOneFrameIsHandledOnce) {
    MakeManager();
    CommonCharacter* a = OnCell(0, 0, Soldier("A"));
    manager->HandleCharacterClick(a);
    manager->HandleCharacterClick(a);
    EXPECT_EQ(manager->SelectedCharacter(), a) << "the second delivery of the same tap is ignored";
    EXPECT_TRUE(RangeShown());
}

TEST_F(GameManagerPreviewsTest, TappingAUnitSelectsItAndTappingAnEmptyCellClearsTheSelection) {
    MakeManager();
    CommonCharacter* a = OnCell(0, 0, Soldier("A"));
    StepFrames(1);
    // Goes through the screen position and the event system, unlike the tests that call
    // HandleCharacterClick themselves.
    Tap(Cell(0, 0)->Anchor()->position());
    EXPECT_EQ(manager->SelectedCharacter(), a);
    EXPECT_TRUE(DetailShown());
    Tap(Cell(2, 1)->Anchor()->position());
    EXPECT_EQ(manager->SelectedCharacter(), nullptr);
    EXPECT_FALSE(RangeShown());
    EXPECT_FALSE(DetailShown());
}

TEST_F(GameManagerPreviewsTest, APressOnNothingOperableHidesTheRangeCircleOnly) {
    MakeManager();
    CommonCharacter* unit = OnCell(0, 0, Soldier("A"));
    GameObject* button = GameObject::Create("PropButton");
    // The circle belongs to a plain object and not to a unit, so a press can be checked without a
    // selection taking part.
    manager->ShowAttackRangePreview(button, Vector3::zero(), engine::Quaternion::identity(), 1.0f);
    Press(Screen(unit->transform()->position()));
    EXPECT_TRUE(RangeShown()) << "a press on an item leaves it";
    EXPECT_EQ(manager->AttackRangePreviewOwner(), button);
    // Let go away from the unit, so that the press does not turn into a tap that selects it. The
    // circle is then shown again, and the next press starts from a visible one whatever the
    // release did.
    Release(Screen({0.0f, 4.5f, 0.0f}));
    manager->ShowAttackRangePreview(button, Vector3::zero(), engine::Quaternion::identity(), 1.0f);
    Press(Screen({0.0f, 4.5f, 0.0f}));   // above the board
    EXPECT_FALSE(RangeShown());
}

TEST_F(GameManagerPreviewsTest, TheRangeCircleKeepsOneOwner) {
    MakeManager();
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    const auto at = engine::Quaternion::identity();
    // The result says whether the circle is shown afterwards: true for a new owner, even when it
    // takes the circle from another, and false when the current owner toggles it off.
    EXPECT_TRUE(manager->ToggleAttackRangePreview(first, Vector3::zero(), at, 1.0f));
    manager->HideAttackRangePreview(second);
    EXPECT_TRUE(RangeShown()) << "another owner cannot hide it";
    EXPECT_TRUE(manager->ToggleAttackRangePreview(second, Vector3::zero(), at, 1.0f)) << "taken over";
    EXPECT_EQ(manager->AttackRangePreviewOwner(), second);
    EXPECT_FALSE(manager->ToggleAttackRangePreview(second, Vector3::zero(), at, 1.0f));
    EXPECT_FALSE(RangeShown());
    EXPECT_EQ(manager->AttackRangePreviewOwner(), nullptr);
}

TEST_F(GameManagerPreviewsTest, ARangeCircleIsMadeAtRunTimeWhenNoneIsConfigured) {
    MakeManager();
    // Also shows that an owner is optional and that a radius of zero still gives a circle.
    manager->ShowAttackRangePreview(nullptr, Vector3::zero(), engine::Quaternion::identity(), 0.0f);
    ASSERT_NE(RangeObject(), nullptr);
    EXPECT_EQ(RangeObject()->name(), "RuntimeAttackRangePreview");
    const engine::LineRenderer* line = manager->RuntimeAttackRangeLine();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->loop());
    EXPECT_FALSE(line->useWorldSpace());
    ASSERT_EQ(line->positionCount(), GameManager::RuntimeAttackRangeSegmentCount);
    EXPECT_NEAR(line->GetPosition(0).x, 0.01f, 1e-6f) << "a zero radius is drawn at 0.01";
    manager->ShowAttackRangePreview(nullptr, Vector3::zero(), engine::Quaternion::identity(), 3.0f);
    // Index 16 is a quarter of the way round only with 64 segments, so another
    // RuntimeAttackRangeSegmentCount would need another index here.
    EXPECT_NEAR(line->GetPosition(16).y, 3.0f, 1e-5f) << "a quarter round";
    EXPECT_NEAR(line->GetPosition(16).x, 0.0f, 1e-5f);
    // The radius is in the line's points, so the object itself stays unscaled. A configured object
    // works the other way and is scaled instead.
    EXPECT_EQ(RangeObject()->transform()->localScale(), Vector3::one());
}

TEST_F(GameManagerPreviewsTest, AConfiguredRangeObjectScalesWithTheRadius) {
    GameObject* ring = GameObject::Create("Ring");
    ring->transform()->SetLocalScale({2.0f, 2.0f, 1.0f});
    MakeManager([&](GameManager& m) { m.attackRangePreviewObject = ring; });
    EXPECT_FALSE(ring->activeSelf()) << "hidden at creation";
    struct Row {
        float radius;
        Vector3 scale;
    };
    // The scale is the ring's own one times radius / 2.5: radius 5 doubles (2, 2, 1) to (4, 4, 2).
    // Radius 0 uses the scale as it was configured. Coming after the doubled row, it also shows
    // that scaling starts from the stored base and not from the last result.
    const Row rows[] = {{2.5f, {2.0f, 2.0f, 1.0f}}, {5.0f, {4.0f, 4.0f, 2.0f}}, {0.0f, {2.0f, 2.0f, 1.0f}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.radius);
        manager->ShowAttackRangePreview(nullptr, Vector3::zero(), engine::Quaternion::identity(), row.radius);
        EXPECT_TRUE(ring->activeSelf());
        EXPECT_EQ(ring->transform()->localScale(), row.scale);
    }
    manager->HideAttackRangePreview(nullptr);
    EXPECT_EQ(ring->transform()->localScale(), (Vector3{2.0f, 2.0f, 1.0f})) << "hiding restores the base scale";
    // With a configured object no line is made at run time.
    EXPECT_EQ(manager->RuntimeAttackRangeLine(), nullptr);
}

// ---- overlays ----

TEST_F(GameManagerPreviewsTest, OverlaysMarkThePlayersHalfExceptTheRoad) {
    MakeManager();
    OnCell(1, 0, Soldier("Occupant"));
    // GridRowColumn names the row first, whereas OnCell and Cell take the column first: {0, 2} is
    // row 0, column 2. Column 1 is missing because it is occupied, and column 3 because it is a
    // road.
    const std::vector<GridRowColumn> free = manager->GetPlayerBuildablePositions();
    EXPECT_EQ(free, (std::vector<GridRowColumn>{{0, 0}, {0, 2}}));
    EXPECT_EQ(manager->GetPlayerGrassPositions(), (std::vector<GridRowColumn>{{1, 0}, {1, 1}, {1, 2}, {1, 3}}));
    EXPECT_EQ(manager->GetPlayerRoadPositions(), (std::vector<GridRowColumn>{{0, 3}}));

    manager->ShowAllCanSetPosition(free);
    // Uses EXPECT and not ASSERT, since a fatal assertion can only stand in a function that
    // returns void.
    const auto positions = [](const std::vector<engine::Ref<GameObject>>& marks) {
        std::vector<Vector3> out;
        for (const auto& mark : marks) {
            EXPECT_TRUE(mark && mark->activeSelf());
            out.push_back(mark->transform()->position());
        }
        return out;
    };
    const auto centre = [this](int column, int row) {
        Vector3 p;
        board->TryGetCellWorldPosition(column, row, p);
        return p;
    };
    // Compares whole lists, so the order of the marks counts too: row by row, and by column within
    // a row.
    EXPECT_EQ(positions(manager->CanSetPositionPreviews()), (std::vector<Vector3>{centre(0, 0), centre(2, 0)}));
    EXPECT_EQ(positions(manager->CannotSetPositionPreviews()),
              (std::vector<Vector3>{centre(1, 0), centre(0, 1), centre(1, 1), centre(2, 1), centre(3, 1)}))
        << "the occupied buildable and the grass are impossible; the road and the enemy's half are unmarked";

    // A copy of the references from the first show, kept to prove at the end that those marks were
    // destroyed and not just dropped from the list.
    const auto marks = manager->CannotSetPositionPreviews();
    manager->ShowAllCanSetPosition(manager->GetPlayerGrassPositions());
    // The player's half without the road has seven cells. Offering the four grass cells leaves the
    // three buildable ones, occupied or not, as impossible.
    EXPECT_EQ(manager->CanSetPositionPreviews().size(), 4u);
    EXPECT_EQ(manager->CannotSetPositionPreviews().size(), 3u) << "a new show replaces the old marks";
    manager->HideAlllCanSetPosition();
    // Destroyed objects go away with the frame, so the old references are checked only after it.
    StepFrames(1);
    EXPECT_TRUE(manager->CanSetPositionPreviews().empty());
    EXPECT_TRUE(manager->CannotSetPositionPreviews().empty());
    for (const auto& mark : marks) EXPECT_FALSE(mark);
}

TEST_F(GameManagerPreviewsTest, WithoutABoardOverlaysWarnAndPositionsAreEmpty) {
    MakeManager();
    engine::Object::Destroy(board->gameObject());
    StepFrames(1);
    EXPECT_TRUE(manager->GetPlayerBuildablePositions().empty());
    // A position is passed in explicitly, so the missing marks are due to the missing board and
    // not to an empty list.
    manager->ShowAllCanSetPosition({{0, 0}});
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "显示可放置位置失败：场景中没有 GridMap。"));
    EXPECT_TRUE(manager->CanSetPositionPreviews().empty());
}

// ---- drags ----

TEST_F(GameManagerPreviewsTest, ADragShowsItsMarkersAndTheirEndHidesThem) {
    MakeManager();
    CommonCharacter* unit = OnCell(0, 0, Soldier("A", 1.5f));
    // Selected beforehand, so that the end of the drag has a selection to clear.
    manager->HandleCharacterClick(unit);
    // Fetched once, because the same three markers are switched on and off throughout the drag.
    GameObject* circle = manager->yuanQuanPreviewObject.get();
    GameObject* square = manager->fangKuaiPreviewObject.get();
    engine::LineRenderer* line = manager->dragGuideLine.get();

    engine::PointerEventData pointer = PointerAt(unit->transform()->position());
    unit->OnBeginDrag(pointer);
    ASSERT_TRUE(unit->IsDragging());
    EXPECT_TRUE(circle->activeSelf());
    // Columns 0, 1 and 2 of row 0. The unit's own cell counts as free while it is being dragged,
    // and column 3 is the road.
    EXPECT_EQ(manager->CanSetPositionPreviews().size(), 3u) << "the free buildable cells, the source included";

    const Vector3 target = Cell(2, 0)->Anchor()->position();
    pointer = PointerAt(target);
    unit->OnDrag(pointer);
    EXPECT_NEAR((circle->transform()->position() - target).Magnitude(), 0.0f, 1e-3f) << "the circle follows the pointer";
    EXPECT_TRUE(line->gameObject()->activeSelf());
    // The guide runs from the cell the drag began on to the cell under the pointer, not to the
    // unit's moving position.
    EXPECT_EQ(line->GetPosition(0), Cell(0, 0)->Anchor()->position());
    EXPECT_EQ(line->GetPosition(1), target);
    EXPECT_TRUE(square->activeSelf());
    EXPECT_EQ(square->transform()->position(), target);
    EXPECT_EQ(manager->AttackRangePreviewOwner(), unit);
    EXPECT_NEAR(manager->RuntimeAttackRangeLine()->GetPosition(0).x, 1.5f, 1e-5f);

    pointer = PointerAt(Cell(1, 1)->Anchor()->position());   // grass: no target
    unit->OnDrag(pointer);
    EXPECT_FALSE(line->gameObject()->activeSelf());
    EXPECT_FALSE(square->activeSelf());
    EXPECT_FALSE(RangeShown());

    // Moves back over a valid cell first, so the markers hidden on the grass are on again and the
    // drop has something to hide.
    pointer = PointerAt(target);
    unit->OnDrag(pointer);
    unit->OnEndDrag(pointer);
    EXPECT_EQ(Cell(2, 0)->CurrentItem(), unit);
    EXPECT_FALSE(circle->activeSelf());
    EXPECT_FALSE(square->activeSelf());
    EXPECT_FALSE(line->gameObject()->activeSelf());
    EXPECT_FALSE(RangeShown());
    EXPECT_TRUE(manager->CanSetPositionPreviews().empty());
    EXPECT_EQ(manager->SelectedCharacter(), nullptr) << "a drag's end clears the selection";
}

TEST_F(GameManagerPreviewsTest, ACancelledDragHidesEverythingAndGoesBack) {
    MakeManager();
    CommonCharacter* unit = OnCell(0, 0, Soldier("A"));
    engine::PointerEventData pointer = PointerAt(unit->transform()->position());
    unit->OnBeginDrag(pointer);
    pointer = PointerAt(Cell(2, 0)->Anchor()->position());
    unit->OnDrag(pointer);
    // Ends the drag without a drop: the pointer was over a valid free cell, yet the unit returns
    // to its source and not to that cell.
    unit->CancelManualDrag();
    EXPECT_EQ(Cell(0, 0)->CurrentItem(), unit);
    EXPECT_FALSE(manager->yuanQuanPreviewObject->activeSelf());
    EXPECT_FALSE(manager->fangKuaiPreviewObject->activeSelf());
    EXPECT_FALSE(manager->dragGuideLine->gameObject()->activeSelf());
    EXPECT_FALSE(RangeShown());
    EXPECT_TRUE(manager->CanSetPositionPreviews().empty());
    EXPECT_TRUE(manager->CannotSetPositionPreviews().empty());
}

TEST_F(GameManagerPreviewsTest, ACoinProducerDragMarksTheFreeGrass) {
    MakeManager();
    auto* producer = boardtest::MakeItem("Farmer");
    // This flag on an ordinary item is enough to make the drag offer grass in place of buildable
    // cells. The count of 4 includes the grass cell it came from.
    producer->coinProducer = true;
    Cell(0, 1)->PutItem(producer);
    engine::PointerEventData pointer = PointerAt(producer->transform()->position());
    producer->OnBeginDrag(pointer);
    ASSERT_TRUE(producer->IsDragging());
    EXPECT_EQ(manager->CanSetPositionPreviews().size(), 4u);
    // Destroyed in the middle of the drag, so OnEndDrag is never called and the overlays have to
    // be removed some other way.
    engine::Object::Destroy(producer->gameObject());
    StepFrames(1);
    EXPECT_TRUE(manager->CanSetPositionPreviews().empty()) << "a destroyed item takes its overlays along";
}

}  // namespace
