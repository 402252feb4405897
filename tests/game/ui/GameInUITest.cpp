/*
 * Checks the in-match HUD at three levels: the HUD template on its own with a hand-made manager,
 * the player's prop rows on the loaded battle scene, and the opponent's rows on that same scene.
 * Props flow from a loadout into the manager or the opponent's controller, which load them, and
 * the HUD then binds them in order to buttons that already exist as children of each row. The
 * tests therefore change the loadout, reload, and read back which children are active and which
 * prop each one holds. Scene, manager and HUD come ready from the shared HUD fixture, except in
 * the first test, which builds its own.
 */
#include "game/ui/GameInUI.h"

#include "game/GameContent.h"
#include "game/ai/GameAIController.h"
#include "game/match/EventCenter.h"
#include "game/match/GameManager.h"
#include "game/ui/AI_ActivePropBtnUI.h"
#include "game/ui/AI_PassivePropBtnUI.h"
#include "game/ui/MatchPageTemplates.h"
#include "game/ui/Player_ActivePropBtnUI.h"
#include "game/ui/Player_PassivePropBtnUI.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPause.h"
#include "game/ui/UITemplates.h"
#include "tests/support/EngineFixture.h"

#include "HudTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::LogLevel;

namespace {

class GameInUITest : public testsupport::EngineTest {
protected:
    // The base fixture is set up first and the game content registered after it, so both are in
    // place before a test instantiates the HUD template.
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
    }
};

TEST_F(GameInUITest, TheWaveTextFollowsTheWaveChangesOnly) {
    game::GameManager* manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    engine::GameObject* hudObject = engine::Templates::Instantiate(game::MatchPageTemplates::GameHud);
    game::GameInUI* hud = hudObject->GetComponent<game::GameInUI>();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->waveText);
    // Read straight after instantiation, before any wave event has been raised, so the template
    // itself must not carry a placeholder text.
    EXPECT_EQ(hud->waveText->text(), "") << "untouched before the first wave";
    manager->currentWave = 3;
    // The event carries no number. The HUD has to read currentWave from the manager, so the field
    // is set first, and 3 becomes 第3波.
    game::EventCenter::Instance()->EventTrigger(game::GameEvent::波次变化);
    EXPECT_EQ(hud->waveText->text(), "第3波");

    engine::Object::Destroy(hudObject);
    // The frame lets the destruction take effect before the event is raised again. A listener
    // still pointing at the dead HUD is what the error count afterwards is meant to catch.
    StepFrames(1);
    game::EventCenter::Instance()->EventTrigger(game::GameEvent::波次变化);   // no listener is left behind
    EXPECT_EQ(logs().Count(engine::LogLevel::Error), 0) << logs().Dump();
}

}  // namespace

// ---- the HUD on the battle scene ----

namespace {

using game::ItemQuality;
using hudtest::HudActiveProp;
using hudtest::HudPassiveProp;
using hudtest::Prop;

// Takes a snapshot in sibling order, inactive children included, so an index here equals the
// child's index in the row. The pointers are not owned and hold only while the children live.
std::vector<engine::GameObject*> Children(const engine::Transform* parent) {
    std::vector<engine::GameObject*> children;
    for (int i = 0; i < parent->childCount(); ++i) children.push_back(parent->GetChild(i)->gameObject());
    return children;
}

// Looks at each child's own active flag, so the result does not depend on whether the row or one
// of its parents is hidden.
int ShownChildren(const engine::Transform* parent) {
    int shown = 0;
    for (const engine::GameObject* child : Children(parent)) shown += child->activeSelf() ? 1 : 0;
    return shown;
}

class GameInUIRowTest : public hudtest::HudTest {};

TEST_F(GameInUIRowTest, TheShippedRowsHoldTheShopsCapacitiesAndStartEmpty) {
    // Asserted before the counts, because the lines below dereference the row references.
    ASSERT_TRUE(hud->ActiveItemUIParent && hud->PassiveItemUIParent && hud->AIActiveItemUIParent &&
                hud->AIPassiveItemUIParent && hud->pause_bn);
    EXPECT_EQ(hud->ActiveItemUIParent->childCount(), 2);
    EXPECT_EQ(hud->PassiveItemUIParent->childCount(), 4);
    EXPECT_EQ(hud->AIActiveItemUIParent->childCount(), 3);
    EXPECT_EQ(hud->AIPassiveItemUIParent->childCount(), 3);
    // Only the player's two rows must start empty. For the opponent's rows this test checks the
    // number of children and nothing else.
    for (const engine::Transform* row : {hud->ActiveItemUIParent.get(), hud->PassiveItemUIParent.get()}) {
        EXPECT_EQ(ShownChildren(row), 0) << "no props in the shipped loadout";
    }
}

// The number shown is the smaller of children and props: with 2 active and 4 passive children, 5
// and 6 props show 2 and 4 buttons.
TEST_F(GameInUIRowTest, ARowShowsAsManyButtonsAsItHasBothChildrenAndProps) {
    struct Row {
        const char* name;
        int activeProps;
        int passiveProps;
        int activeShown;
        int passiveShown;
    };
    const Row rows[] = {
        {"fewer props than children", 1, 2, 1, 2},
        {"more props than children", 5, 6, 2, 4},
        {"none", 0, 0, 0, 0},
    };
    // The cases share one scene and their order matters. The last one loads no props after every
    // button has been shown, so it passes only if a reload also hides buttons left over from the
    // case before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::shared_ptr<game::ItemBase>> active, passive;
        // The loadout refers to props by id, so the index in the name keeps the ids distinct.
        for (int i = 0; i < row.activeProps; ++i) active.push_back(Prop<HudActiveProp>("主动" + std::to_string(i), ItemQuality::普通, 5.0f));
        for (int i = 0; i < row.passiveProps; ++i) passive.push_back(Prop<HudPassiveProp>("被动" + std::to_string(i), ItemQuality::普通, 0.0f));
        LoadProps(active, passive);
        EXPECT_EQ(ShownChildren(hud->ActiveItemUIParent.get()), row.activeShown);
        EXPECT_EQ(ShownChildren(hud->PassiveItemUIParent.get()), row.passiveShown);
        const std::vector<engine::GameObject*> buttons = Children(hud->ActiveItemUIParent.get());
        // Bounded by the buttons shown and not by the props: with 5 props and 2 children only
        // indices 0 and 1 exist on both sides. Child i must hold the manager's prop i.
        for (int i = 0; i < row.activeShown; ++i) {
            EXPECT_EQ(buttons[static_cast<size_t>(i)]->GetComponent<game::Player_ActivePropBtnUI>()->activeItem,
                      manager->ActiveItems()[static_cast<size_t>(i)]);
        }
    }
}

TEST_F(GameInUIRowTest, LoadingThePropsAgainRebindsTheSameChildrenToTheNewCopies) {
    const auto prop = Prop<HudActiveProp>("神兵符", ItemQuality::史诗, 30.0f);
    LoadProps({prop}, {});
    auto* button = hud->ActiveItemUIParent->GetChild(0)->gameObject()->GetComponent<game::Player_ActivePropBtnUI>();
    // Held as a shared pointer so the old copy stays alive across the reload. Otherwise the new
    // copy could land at the same address and the comparison would mean nothing.
    const std::shared_ptr<game::ActiveItemBase> first = button->activeItem;
    ASSERT_NE(first, nullptr);
    // Called directly, with no frame stepped afterwards, so the rebinding has to happen within the
    // call itself.
    manager->LoadPlayerItems();
    EXPECT_NE(button->activeItem, first) << "the new copy";
    EXPECT_EQ(button->activeItem, manager->ActiveItems()[0]);
}

// The stray child sits at index 0 and pushes the two real buttons to 1 and 2. Two props give two
// turns: the first is spent on the stray, the second shows child 1, and child 2 stays hidden
// although a second prop was loaded.
TEST_F(GameInUIRowTest, AChildWithoutTheRowsButtonIsWarnedOfAndHidden) {
    engine::GameObject::CreateWith<engine::RectTransform>("Stray", hud->ActiveItemUIParent->gameObject())
        ->transform()
        ->SetSiblingIndex(0);
    LoadProps({Prop<HudActiveProp>("甲", ItemQuality::普通, 1.0f), Prop<HudActiveProp>("乙", ItemQuality::普通, 1.0f)}, {});
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "主动道具 UI 子物体 Stray 没有 Player_ActivePropBtnUI 组件。"));
    const std::vector<engine::GameObject*> children = Children(hud->ActiveItemUIParent.get());
    EXPECT_FALSE(children[0]->activeSelf());
    EXPECT_TRUE(children[1]->activeSelf()) << "the row goes on";
    EXPECT_FALSE(children[2]->activeSelf()) << "n counts the stray child";
}

TEST_F(GameInUIRowTest, FillsFollowTheCooldownsAndStandStillWhilePaused) {
    // Of the four props only this one has an icon, and each row pairs a prop that has a cooldown
    // with one that has none.
    auto ready = Prop<HudActiveProp>("包子", ItemQuality::普通, 10.0f, "Art/Board/Shovel");
    auto noCooldown = Prop<HudActiveProp>("砚台", ItemQuality::普通, 0.0f);
    auto plain = Prop<HudPassiveProp>("招贤榜", ItemQuality::普通, 0.0f);
    auto timed = Prop<HudPassiveProp>("炼丹炉", ItemQuality::普通, 8.0f);
    LoadProps({ready, noCooldown}, {plain, timed});
    auto button = [&](const engine::Ref<engine::Transform>& row, int i) { return row->GetChild(i)->gameObject(); };
    auto* readyButton = button(hud->ActiveItemUIParent, 0)->GetComponent<game::Player_ActivePropBtnUI>();
    auto* zeroButton = button(hud->ActiveItemUIParent, 1)->GetComponent<game::Player_ActivePropBtnUI>();
    auto* plainButton = button(hud->PassiveItemUIParent, 0)->GetComponent<game::Player_PassivePropBtnUI>();
    auto* timedButton = button(hud->PassiveItemUIParent, 1)->GetComponent<game::Player_PassivePropBtnUI>();

    EXPECT_TRUE(readyButton->iconImage->enabled()) << "a prop with an icon";
    EXPECT_FALSE(zeroButton->iconImage->enabled()) << "no icon, no picture";
    EXPECT_FLOAT_EQ(readyButton->coolDownSP->fillAmount(), 0.0f) << "ready: empty fill";
    EXPECT_FALSE(plainButton->coolDownSP->gameObject()->activeSelf()) << "a passive prop without a cooldown shows no fill";
    EXPECT_TRUE(timedButton->coolDownSP->gameObject()->activeSelf());

    // Cooldowns are started on the manager's items, not on the local props, because loading makes
    // copies and the buttons are bound to those copies.
    manager->ActiveItems()[0]->StartCooldown();
    manager->ActiveItems()[1]->StartCooldown();
    manager->PassiveItems()[1]->StartCooldown();
    StepFrames(1);
    EXPECT_NEAR(readyButton->coolDownSP->fillAmount(), 1.0f, 0.01f) << "just started: full";
    EXPECT_FLOAT_EQ(zeroButton->coolDownSP->fillAmount(), 0.0f) << "no duration: always empty";
    StepSeconds(5.0f);
    // After 5 seconds a 10 second cooldown has 5/10 = 0.5 left and an 8 second one 3/8 = 0.375.
    // The tolerance absorbs the extra frame stepped above.
    EXPECT_NEAR(readyButton->coolDownSP->fillAmount(), 0.5f, 0.02f);
    EXPECT_NEAR(timedButton->coolDownSP->fillAmount(), 3.0f / 8.0f, 0.02f);
    SetTimeScale(0.0f);
    const float paused = readyButton->coolDownSP->fillAmount();
    // Three running seconds would lower the fill by 3/10, from about 0.5 to 0.2, so an unchanged
    // value shows that the cooldown follows scaled time.
    StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(readyButton->coolDownSP->fillAmount(), paused) << "frozen while paused";
}

TEST_F(GameInUIRowTest, ThePauseButtonStopsTheMatchAndOpensThePausePage) {
    // The pause page can only open through a UI manager that knows the pages, so one is created
    // and given a frame before the press.
    game::UITemplates::CreateManager(game::MatchPageTemplates::Pages());
    StepFrames(1);
    hud->pause_bn->Press();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(game::UIManager::Instance()->IsPageOpen<game::UIPause>());
    // One listener means the HUD hooked itself to the button once. A second would run the pause
    // handler twice for a single press.
    EXPECT_EQ(hud->pause_bn->onClick.Count(), 1u);
}

}  // namespace

namespace {

class GameInUIOpponentRowTest : public hudtest::HudTest {};

TEST_F(GameInUIOpponentRowTest, TheOpponentsRowsFollowItsLoadedProps) {
    game::GameAIController* ai = engine::FindObjectOfType<game::GameAIController>();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(hud->aiController.get(), ai) << "the scene's opponent, taken at start";
    // With aiAttrSO cleared, the props loaded below are the ones named in the two template lists.
    ai->aiAttrSO = nullptr;
    ai->activeItemTemplates = {"包子", "砚台", "神兵符", "练兵符"};
    ai->passiveItemTemplates = {"续命丹", "洛阳铲"};
    ai->LoadAIItems();
    StepFrames(1);
    EXPECT_EQ(ShownChildren(hud->AIActiveItemUIParent.get()), 3) << "three children for four props";
    EXPECT_EQ(ShownChildren(hud->AIPassiveItemUIParent.get()), 2);
    const std::vector<engine::GameObject*> active = Children(hud->AIActiveItemUIParent.get());
    // The first three of the four props are bound in order. The fourth has no child and is left
    // out.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(active[static_cast<size_t>(i)]->GetComponent<game::AI_ActivePropBtnUI>()->activeItem,
                  ai->AIActiveItems()[static_cast<size_t>(i)]);
    }
    const std::vector<engine::GameObject*> passive = Children(hud->AIPassiveItemUIParent.get());
    auto* hearts = passive[0]->GetComponent<game::AI_PassivePropBtnUI>();
    auto* digger = passive[1]->GetComponent<game::AI_PassivePropBtnUI>();
    EXPECT_EQ(hearts->PassiveItem(), ai->AIPassiveItems()[0].get());
    EXPECT_FALSE(hearts->coolDownSP->gameObject()->activeSelf()) << "no cooldown, no fill";
    EXPECT_TRUE(digger->coolDownSP->gameObject()->activeSelf());

    // A second load with shorter lists has to shrink the rows from 3 to 1 and from 2 to 0. No
    // frame is stepped, so the children must be hidden by the time the load returns.
    ai->activeItemTemplates = {"包子"};
    ai->passiveItemTemplates.clear();
    ai->LoadAIItems();
    EXPECT_EQ(ShownChildren(hud->AIActiveItemUIParent.get()), 1);
    EXPECT_EQ(ShownChildren(hud->AIPassiveItemUIParent.get()), 0);
}

}  // namespace
