#include "game/ui/GameInUI.h"

#include "game/GameContent.h"
#include "game/match/EventCenter.h"
#include "game/match/GameManager.h"
#include "game/ui/MatchPageTemplates.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Text.h"

namespace {

class GameInUITest : public testsupport::EngineTest {
protected:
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
    EXPECT_EQ(hud->waveText->text(), "") << "untouched before the first wave";
    manager->currentWave = 3;
    game::EventCenter::Instance()->EventTrigger(game::GameEvent::波次变化);
    EXPECT_EQ(hud->waveText->text(), "第3波");

    engine::Object::Destroy(hudObject);
    StepFrames(1);
    game::EventCenter::Instance()->EventTrigger(game::GameEvent::波次变化);   // no listener is left behind
    EXPECT_EQ(logs().Count(engine::LogLevel::Error), 0) << logs().Dump();
}

}  // namespace
