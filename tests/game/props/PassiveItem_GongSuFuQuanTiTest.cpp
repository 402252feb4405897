#include "game/props/PassiveItem_GongSuFuQuanTi.h"

#include "tests/game/props/PassivePropTestSupport.h"

#include "engine/core/Component.h"

#include <functional>

using game::GridFaction;

namespace {

// Runs `call` in its first Update, as a page reloading the props during a frame would.
class CallOnce : public engine::Component {
public:
    std::function<void()> call;

protected:
    void Update() override {
        if (!call) return;
        const auto run = std::move(call);
        call = nullptr;
        run();
    }
};

class PassiveItem_GongSuFuQuanTiTest : public proptest::PassivePropTest {};

TEST_F(PassiveItem_GongSuFuQuanTiTest, BothSidesAreFasterWhileTheCopyLives) {
    for (const GridFaction side : {GridFaction::Player, GridFaction::Enemy}) {
        SCOPED_TRACE(game::GridFactionName(side));
        LoadBattleScene();
        auto prop = Copy<game::PassiveItem_GongSuFuQuanTi>("全体攻速符", side);
        EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.2f);
        EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, 1.2f);
        Release(prop);
        EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.0f);
        EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, 1.0f);
    }
}

// A reload makes the new copies first and tears the old ones down at the end of the frame.
TEST_F(PassiveItem_GongSuFuQuanTiTest, AReloadInOneFrameNeitherDoublesNorLosesTheBonus) {
    LoadBattleScene({}, {"全体攻速符"});
    EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.2f);
    float duringFrame = 0.0f;
    auto* caller = engine::GameObject::Create("Reload")->AddComponent<CallOnce>();
    caller->call = [this, &duringFrame] {
        manager->LoadPlayerItems();
        duringFrame = manager->PlayerAttackSpeedMultiplier;
    };
    StepFrames(1);
    EXPECT_FLOAT_EQ(duringFrame, 1.4f) << "the old copy still holds its bonus in the frame";
    EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.2f);
    EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, 1.2f);

    game::PlayerGameInDataSO::Instance()->passiveItemIds.clear();
    manager->LoadPlayerItems();
    StepFrames(1);
    EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, 1.0f);
}

// A copy initialised without a match adds nothing, so its teardown in a match takes nothing.
TEST_F(PassiveItem_GongSuFuQuanTiTest, ACopyMadeWithoutAMatchTakesNothingBack) {
    const auto library = engine::Assets::Load<game::ItemLibrarySO>(game::ItemLibrarySO::PropLibraryPath);
    ASSERT_TRUE(library);
    ASSERT_EQ(game::GameManager::Instance(), nullptr);
    std::shared_ptr<game::ItemBase> prop = engine::Assets::Copy(*library->GetItemById("全体攻速符"));
    prop->OnInit(GridFaction::Player);
    LoadBattleScene();
    game::ItemBase::DestroyCopy(prop);
    EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, 1.0f);
}

}  // namespace
