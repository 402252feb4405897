/*
 * Checks the floating numbers for damage, healing and coins: what text appears, on which canvas,
 * how it flies and when it leaves. A show call returns the popup's lifetime in seconds, or 0 when
 * nothing is shown, and puts the popup on a world-space canvas chosen by name or, failing that, on
 * a root one. Finished popups go back under the manager and are used again, so two tests show one
 * a second time to catch leftovers of its first use. Where a damage text's path is compared, the
 * random roll is scripted first.
 */
#include "game/match/DamageTextManager.h"

#include "game/GameContent.h"
#include "game/match/EffectTemplates.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

using engine::GameObject;
using engine::Vector3;
using game::DamageTextManager;

namespace {

constexpr float CANVAS_SCALE = 0.01f;

// The canvas is shifted by (0.5, -0.5) and scaled down, so canvas-local and world coordinates
// differ, and a position set in the wrong space fails the checks. CreateWith supplies the
// RectTransform that makes the static_cast below valid.
engine::Canvas* MakeWorldCanvas(const std::string& name, GameObject* parent = nullptr) {
    GameObject* object = GameObject::CreateWith<engine::RectTransform>(name, parent);
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::WorldSpace);
    object->transform()->SetLocalScale({CANVAS_SCALE, CANVAS_SCALE, CANVAS_SCALE});
    object->transform()->SetLocalPosition({0.5f, -0.5f, 0.0f});
    static_cast<engine::RectTransform*>(object->transform())->SetSizeDelta({1000.0f, 1000.0f});
    return canvas;
}

class DamageTextManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
        GameObject* camera = GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        camera->transform()->SetPosition({0.0f, 0.0f, -10.0f});
        camera->AddComponent<engine::Camera>();
        manager = GameObject::Create("DamageTexts")->AddComponent<DamageTextManager>();
        game::EffectTemplates::ApplyTo(*manager);
    }
    void TearDown() override {
        // The switch is static and outlives the manager, so a test that turns it off and then
        // fails half-way must not leave it off for the next one.
        DamageTextManager::SetShowDamageEnabled(true);
        EngineTest::TearDown();
    }
    // Labels shown on a canvas, newest last.
    static std::vector<engine::Text*> Texts(engine::Canvas* canvas) {
        std::vector<engine::Text*> texts;
        for (int i = 0; i < canvas->transform()->childCount(); ++i) {
            GameObject* child = canvas->transform()->GetChild(i)->gameObject();
            // Destroy takes effect later, so a popup already marked for it can still be a child
            // and must not count as shown.
            if (child->IsPendingDestroy()) continue;
            if (auto* text = child->GetComponentInChildren<engine::Text>(true)) texts.push_back(text);
        }
        return texts;
    }
    static engine::Vector3 At(engine::Component* component) { return component->transform()->position(); }

    DamageTextManager* manager = nullptr;
};

TEST_F(DamageTextManagerTest, AmountsShowTheirFloorAndNothingBelowOne) {
    engine::Canvas* canvas = MakeWorldCanvas("游戏内Canvas");
    struct Row {
        const char* name;
        bool heal;
        float amount;
        const char* shown;   // nullptr: nothing
    };
    // Amounts are cut to their whole part: 12.7 shows -12 and 30.2 shows +30. 0.9 becomes 0 and,
    // like the zero and negative amounts, shows nothing and returns 0.
    const Row rows[] = {
        {"a damage below one", false, 0.9f, nullptr},
        {"a fractional damage", false, 12.7f, "-12"},
        {"a negative damage", false, -3.0f, nullptr},
        {"a fractional heal", true, 30.2f, "+30"},
        {"a zero heal", true, 0.0f, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // No time passes between rows, so earlier texts are still on the canvas and each row
        // compares with its own starting count.
        const size_t before = Texts(canvas).size();
        const float life = row.heal ? manager->ShowHealAt(Vector3{}, row.amount) : manager->ShowDamageAt(Vector3{}, row.amount);
        const auto texts = Texts(canvas);
        if (row.shown == nullptr) {
            EXPECT_EQ(life, 0.0f);
            EXPECT_EQ(texts.size(), before);
            continue;
        }
        EXPECT_FLOAT_EQ(life, 0.6f);
        ASSERT_EQ(texts.size(), before + 1);
        EXPECT_EQ(texts.back()->text(), row.shown);
        if (row.heal) {
            const engine::Color c = texts.back()->color();
            EXPECT_FLOAT_EQ(c.r, 0.35f);
            EXPECT_FLOAT_EQ(c.g, 1.0f);
            EXPECT_FLOAT_EQ(c.b, 0.35f);
            EXPECT_FLOAT_EQ(c.a, 1.0f);
        }
    }
}

TEST_F(DamageTextManagerTest, ADamageTextRisesFromAboveThePointDriftsAndGoes) {
    engine::Canvas* canvas = MakeWorldCanvas("游戏内Canvas");
    // Fixes the random part of the flight, so that the drift checked below is the same on each
    // run.
    ScriptRandom({0.5});
    manager->ShowDamageAt(Vector3{1.0f, 2.0f, 0.0f}, 40);
    engine::Text* text = Texts(canvas).at(0);
    // One reference unit is 0.1 world units: ten canvas units at the canvas's 0.01.
    EXPECT_FLOAT_EQ(text->transform()->localScale().x, 10.0f);
    // The text starts 0.6 above the given point, at (1, 2.6) in world units, in spite of the
    // canvas's shift and scale.
    EXPECT_NEAR(At(text).x, 1.0f, 0.001f);
    EXPECT_NEAR(At(text).y, 2.0f + 0.6f, 0.001f);

    StepSeconds(0.5f);   // past rise and fall, into the fade
    EXPECT_NEAR(At(text).x, 1.0f + 0.05f, 0.001f);
    EXPECT_NEAR(At(text).y, 2.6f + 0.05f, 0.001f);
    EXPECT_LT(text->color().a, 1.0f);
    // 0.5 + 0.2 = 0.7 s, past the 0.6 s lifetime of a damage text.
    StepSeconds(0.2f);
    EXPECT_TRUE(Texts(canvas).empty());
}

TEST_F(DamageTextManagerTest, AGoneTextComesBackWithTheNextNumberFreshInItsPlaceColourAndFlight) {
    engine::Canvas* canvas = MakeWorldCanvas("游戏内Canvas");
    manager->ShowDamageAt(Vector3{}, 1);
    // Taken from a text not used before, since the heal below turns its popup green.
    const engine::Color templateColour = Texts(canvas).at(0)->color();
    StepSeconds(0.7f);
    ASSERT_TRUE(Texts(canvas).empty());

    manager->ShowHealAt(Vector3{}, 30);
    StepSeconds(0.7f);   // gone green and faded out
    ASSERT_TRUE(Texts(canvas).empty());

    // Same roll and point as in the test before, so a reused text has to match a new one's
    // numbers.
    ScriptRandom({0.5});
    manager->ShowDamageAt(Vector3{1.0f, 2.0f, 0.0f}, 40);
    ASSERT_EQ(Texts(canvas).size(), 1u);
    engine::Text* text = Texts(canvas).at(0);
    EXPECT_TRUE(text->gameObject()->activeInHierarchy());
    EXPECT_EQ(text->text(), "-40");
    // Colour, alpha, scale and position must be set anew for this show; otherwise the text would
    // still be green and faded out from the heal.
    EXPECT_FLOAT_EQ(text->color().r, templateColour.r);
    EXPECT_FLOAT_EQ(text->color().g, templateColour.g);
    EXPECT_FLOAT_EQ(text->color().b, templateColour.b);
    EXPECT_FLOAT_EQ(text->color().a, 1.0f);
    EXPECT_FLOAT_EQ(text->transform()->localScale().x, 10.0f);
    EXPECT_NEAR(At(text).x, 1.0f, 0.001f);
    EXPECT_NEAR(At(text).y, 2.0f + 0.6f, 0.001f);
    StepSeconds(0.5f);
    EXPECT_NEAR(At(text).x, 1.0f + 0.05f, 0.001f);
    EXPECT_NEAR(At(text).y, 2.6f + 0.05f, 0.001f);
    StepSeconds(0.2f);
    EXPECT_TRUE(Texts(canvas).empty());
}

TEST_F(DamageTextManagerTest, TextsGoneWithTheirCanvasLeaveTheNextOnesAlone) {
    engine::Canvas* first = MakeWorldCanvas("游戏内Canvas");
    manager->ShowDamageAt(Vector3{}, 5);
    manager->ShowDamageAt(Vector3{}, 6);
    // Both texts are 0.1 s into a 0.6 s flight, so they are still moving when their canvas goes.
    StepSeconds(0.1f);
    engine::Object::Destroy(first->gameObject());
    StepFrames(1);

    engine::Canvas* second = MakeWorldCanvas("游戏内Canvas");
    ScriptRandom({0.5});
    manager->ShowDamageAt(Vector3{1.0f, 2.0f, 0.0f}, 7);
    ASSERT_EQ(Texts(second).size(), 1u);
    engine::Text* text = Texts(second).at(0);
    EXPECT_EQ(text->text(), "-7");
    StepSeconds(0.5f);
    EXPECT_NEAR(At(text).x, 1.0f + 0.05f, 0.001f);
    EXPECT_NEAR(At(text).y, 2.6f + 0.05f, 0.001f);
    StepSeconds(0.2f);
    EXPECT_TRUE(Texts(second).empty());
}

TEST_F(DamageTextManagerTest, TheDamageSwitchHidesDamageAndHealButNotCoins) {
    engine::Canvas* canvas = MakeWorldCanvas("游戏内Canvas");
    GameObject* monster = GameObject::Create("Monster");
    DamageTextManager::SetShowDamageEnabled(false);
    EXPECT_EQ(manager->ShowDamage(monster->transform(), 10), 0.0f);
    EXPECT_EQ(manager->ShowDamageAt(Vector3{}, 10), 0.0f);
    EXPECT_EQ(manager->ShowHealAt(Vector3{}, 10), 0.0f);
    EXPECT_TRUE(Texts(canvas).empty());
    EXPECT_FLOAT_EQ(manager->ShowCoinDrop(Vector3{}, 1), 0.8f);
    EXPECT_EQ(Texts(canvas).size(), 1u);

    DamageTextManager::SetShowDamageEnabled(true);
    // The switch is back on, so this 0 comes from the null target and not from hiding.
    EXPECT_EQ(manager->ShowDamage(nullptr, 10), 0.0f);
    EXPECT_FLOAT_EQ(manager->ShowDamage(monster->transform(), 10.5f), 0.6f);
}

TEST_F(DamageTextManagerTest, ACoinPopupShowsItsAmountOnItsOwnCanvasAndGoes) {
    engine::Canvas* canvas = MakeWorldCanvas("游戏内Canvas");
    EXPECT_EQ(manager->ShowCoinDrop(Vector3{}, 0), 0.0f);
    EXPECT_TRUE(Texts(canvas).empty());

    EXPECT_FLOAT_EQ(manager->ShowCoinDrop(Vector3{1.0f, 2.0f, 0.0f}, 3), 0.8f);
    ASSERT_EQ(Texts(canvas).size(), 1u);
    engine::Text* amount = Texts(canvas).front();
    EXPECT_EQ(amount->gameObject()->name(), "coinnum");
    EXPECT_EQ(amount->text(), "+3");
    // The label is a child of the popup. Canvas, fade group and movement belong to the popup
    // itself, so they are checked there.
    GameObject* popup = amount->transform()->parent()->gameObject();
    auto* own = popup->GetComponent<engine::Canvas>();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->overrideSorting());
    EXPECT_EQ(own->sortingOrder(), 500);
    EXPECT_NEAR(At(own).x, 1.0f, 0.001f);
    EXPECT_NEAR(At(own).y, 2.0f + 0.6f, 0.001f);

    // The popup starts at 2.6 and ends 0.1 higher, at 2.7, but overshoots on the way. At 0.3 s it
    // is still above 2.7, at 0.6 s it has settled and begun to fade, and at 0.9 s it is past its
    // 0.8 s life.
    StepSeconds(0.25f + 0.05f);
    EXPECT_GT(At(own).y, 2.7f);
    StepSeconds(0.3f);
    EXPECT_NEAR(At(own).y, 2.7f, 0.001f);
    EXPECT_LT(popup->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f);
    StepSeconds(0.3f);
    EXPECT_TRUE(Texts(canvas).empty());
}

TEST_F(DamageTextManagerTest, AGoneCoinPopupComesBackWithTheNextAmountInItsPlaceOpaqueAndFlying) {
    engine::Canvas* canvas = MakeWorldCanvas("游戏内Canvas");
    manager->ShowCoinDrop(Vector3{}, 3);
    StepSeconds(0.9f);
    ASSERT_TRUE(Texts(canvas).empty());

    EXPECT_FLOAT_EQ(manager->ShowCoinDrop(Vector3{1.0f, 2.0f, 0.0f}, 12), 0.8f);
    ASSERT_EQ(Texts(canvas).size(), 1u);
    engine::Text* amount = Texts(canvas).front();
    EXPECT_EQ(amount->text(), "+12");
    GameObject* popup = amount->transform()->parent()->gameObject();
    EXPECT_TRUE(popup->activeInHierarchy());
    // The first use faded the group out, so alpha has to be put back to 1, or the new amount would
    // start invisible.
    EXPECT_FLOAT_EQ(popup->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f);
    EXPECT_EQ(popup->GetComponents<engine::Canvas>().size(), 1u) << "the popup's own canvas is not added twice";
    EXPECT_EQ(popup->GetComponents<engine::CanvasGroup>().size(), 1u);
    EXPECT_NEAR(At(popup->transform()).x, 1.0f, 0.001f);
    EXPECT_NEAR(At(popup->transform()).y, 2.0f + 0.6f, 0.001f);
    StepSeconds(0.25f + 0.3f + 0.05f);
    EXPECT_NEAR(At(popup->transform()).y, 2.7f, 0.001f);
    EXPECT_LT(popup->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f);
    StepSeconds(0.3f);
    EXPECT_TRUE(Texts(canvas).empty());
}

TEST_F(DamageTextManagerTest, PrewarmedPopupsWaitUnderTheManagerAndServeTheFirstShows) {
    engine::Canvas* canvas = MakeWorldCanvas("游戏内Canvas");
    // The manager from SetUp has to go at once: a second manager is removed while another is
    // current, as a later test shows.
    engine::Object::DestroyImmediate(manager->gameObject());
    DamageTextManager* prewarmed = GameObject::Create("Prewarmed")->AddComponent<DamageTextManager>();
    game::EffectTemplates::ApplyTo(*prewarmed);
    // The counts are set before the first frame is stepped, so they are in place when the popups
    // are made.
    prewarmed->prewarmDamageTexts = 3;
    prewarmed->prewarmCoinPopups = 2;
    ASSERT_EQ(DamageTextManager::Instance(), prewarmed);
    StepFrames(1);
    EXPECT_TRUE(Texts(canvas).empty());
    ASSERT_EQ(prewarmed->transform()->childCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(prewarmed->transform()->GetChild(i)->gameObject()->activeSelf());

    prewarmed->ShowDamageAt(Vector3{}, 4);
    prewarmed->ShowDamageAt(Vector3{}, 5);
    prewarmed->ShowCoinDrop(Vector3{}, 1);
    // 5 - 3 = 2: the shows moved waiting popups to the canvas instead of making new ones, which
    // leaves one damage text and one coin popup.
    EXPECT_EQ(prewarmed->transform()->childCount(), 2) << "the shows took prewarmed popups";
    ASSERT_EQ(Texts(canvas).size(), 3u);
    EXPECT_EQ(Texts(canvas)[0]->text(), "-4");
    EXPECT_EQ(Texts(canvas)[1]->text(), "-5");
    EXPECT_EQ(Texts(canvas)[2]->text(), "+1");
    StepSeconds(0.9f);
    EXPECT_TRUE(Texts(canvas).empty());
    // After 0.9 s both lifetimes, 0.6 and 0.8, are over and the three are back, neither destroyed
    // nor doubled.
    EXPECT_EQ(prewarmed->transform()->childCount(), 5);
}

TEST_F(DamageTextManagerTest, WithoutTheMatchCanvasTheFirstRootWorldCanvasIsUsed) {
    GameObject* holder = GameObject::Create("Unit");
    // Its holder has no canvas; having a parent at all is what rules this one out, even though it
    // was created first.
    engine::Canvas* nested = MakeWorldCanvas("UnitCanvas", holder);
    engine::Canvas* root = MakeWorldCanvas("Other");
    manager->ShowDamageAt(Vector3{}, 5);
    EXPECT_TRUE(Texts(nested).empty());
    EXPECT_EQ(Texts(root).size(), 1u);
}

TEST_F(DamageTextManagerTest, TheMatchCanvasIsLeftOnceItIsHiddenOrGone) {
    engine::Canvas* match = MakeWorldCanvas("游戏内Canvas");
    engine::Canvas* root = MakeWorldCanvas("Other");
    manager->ShowDamageAt(Vector3{}, 5);
    // A single frame is stepped in this test, so no text expires and the counts on each canvas add
    // up.
    EXPECT_EQ(Texts(match).size(), 1u);
    match->gameObject()->SetActive(false);
    manager->ShowDamageAt(Vector3{}, 5);
    EXPECT_EQ(Texts(root).size(), 1u);
    match->gameObject()->SetActive(true);
    manager->ShowDamageAt(Vector3{}, 5);
    // The match canvas is preferred again as soon as it is active, and its first text is still
    // there, hence 2.
    EXPECT_EQ(Texts(match).size(), 2u);
    engine::Object::Destroy(match->gameObject());
    StepFrames(1);
    manager->ShowDamageAt(Vector3{}, 5);
    EXPECT_EQ(Texts(root).size(), 2u);
}

TEST_F(DamageTextManagerTest, WithoutAWorldCanvasTextsAreSkippedSilentlyAndCoinsWarn) {
    EXPECT_EQ(manager->ShowDamageAt(Vector3{}, 5), 0.0f);
    // Counted before the coin call, since that one does log a warning.
    EXPECT_EQ(logs().Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(manager->ShowCoinDrop(Vector3{}, 5), 0.0f);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "没有找到 World Space Canvas，无法显示飘字。"));
}

TEST_F(DamageTextManagerTest, WithoutTemplatesNothingShowsAndOnlyCoinsComplain) {
    MakeWorldCanvas("游戏内Canvas");
    manager->damageTextPrefab.clear();
    manager->coinDropPrefab.clear();
    EXPECT_EQ(manager->ShowDamageAt(Vector3{}, 5), 0.0f);
    EXPECT_EQ(logs().Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(manager->ShowCoinDrop(Vector3{}, 5), 0.0f);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "DamageTextManager 没有配置飘字预制体。"));
    // Called directly, CreateDamageText does report the missing template that ShowDamageAt passes
    // over in silence.
    EXPECT_EQ(manager->CreateDamageText(nullptr), nullptr);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "DamageTextManager 没有配置 Damage Text Prefab。"));
}

TEST_F(DamageTextManagerTest, OneManagerIsCurrentAndOneIsMadeWhenTheSceneHasNone) {
    EXPECT_EQ(DamageTextManager::Instance(), manager);
    // The Ref is to the GameObject, so the check below shows that the surplus manager takes its
    // whole object with it.
    const engine::Ref<GameObject> second = GameObject::Create("Second");
    second->AddComponent<DamageTextManager>();
    StepFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(DamageTextManager::Instance(), manager);

    engine::Object::Destroy(manager->gameObject());
    StepFrames(1);
    // Instance() makes an object when no manager is left. It comes without templates, so it can
    // show no damage text until they are set.
    DamageTextManager* made = DamageTextManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "DamageTextManager");
    EXPECT_TRUE(made->damageTextPrefab.empty());
}

TEST(DamageTextManagerMath, TheBezierRunsFromStartThroughTheControlsPullToEnd) {
    const engine::Vector2 start{0.0f, 0.0f}, control{1.0f, 4.0f}, end{2.0f, 0.0f};
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25: x = 0.5 * 1 + 0.25 * 2 = 1 and y = 0.5 * 4 =
    // 2. The control point pulls the curve towards itself, but the curve reaches just half its
    // height.
    const engine::Vector2 mid = DamageTextManager::EvaluateQuadraticBezier(start, control, end, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 1.0f);
    EXPECT_FLOAT_EQ(mid.y, 2.0f);
    EXPECT_FLOAT_EQ(DamageTextManager::EvaluateQuadraticBezier(start, control, end, 1.0f).x, 2.0f);
}

}  // namespace
