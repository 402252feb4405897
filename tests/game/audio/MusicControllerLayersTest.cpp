/*
 * Checks the numbered background music layers of the music controller through its public calls,
 * the captured log and a backend that records plays. Registering the audio templates comes first,
 * because playing on an empty slot copies a template into it. The tests follow a slot through its
 * life: empty, filled by a play, stopped and continued, reused for another clip, and emptied by a
 * scene load. The remaining cases cover the refusals: an empty slot, a layer number outside the
 * list, and a world where the template was not registered.
 */
#include "game/audio/AudioTemplates.h"
#include "game/audio/MusicController.h"
#include "game/audio/UpBG.h"

#include "tests/game/audio/AudioTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

using audiotest::Backend;
using audiotest::Clip;
using engine::LogLevel;
using game::MusicController;
using game::MusicController_Quillet::UpBG;

namespace {

class MusicControllerLayersTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since the templates are registered in the world that it
        // prepares. A test that restarts the world loses them again.
        EngineTest::SetUp();
        game::AudioTemplates::Register();
    }
    // The layer's channel; fails the test when the slot is empty.
    const engine::AudioSource* Channel(const MusicController& music, int layer) {
        // at() throws for an index outside the list, so a wrong layer number ends the test instead
        // of reading past the slots.
        const UpBG* copy = music.upBGList().at(static_cast<size_t>(layer)).get();
        EXPECT_NE(copy, nullptr) << "layer " << layer;
        return copy != nullptr ? copy->ad() : nullptr;
    }
};

TEST_F(MusicControllerLayersTest, TheSlotsStartEmpty) {
    const MusicController* music = MusicController::Instance();
    // A fatal check on the size, because the tests below index slots directly and the refusal test
    // treats 100 as the first number past the end.
    ASSERT_EQ(music->upBGList().size(), 100u);
    for (const auto& slot : music->upBGList()) EXPECT_FALSE(slot);
}

TEST_F(MusicControllerLayersTest, ALayerIsACopyOfTheTemplateThatFollowsTheMusicVolumeButNotTheSwitch) {
    MusicController* music = MusicController::Instance();
    music->SetBgVolume(0.8f);
    music->PlayBGByNewLayer(Clip("rain"), true, 3);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "100"));
    const engine::AudioSource* channel = Channel(*music, 3);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->gameObject()->name(), "UpBG");
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_TRUE(channel->loop());
    EXPECT_FLOAT_EQ(channel->volume(), 0.8f);

    // The factor multiplies the music volume: 0.8 * 0.5 gives 0.4 after one frame. Switching the
    // music off leaves it at 0.4, and lowering the music volume to 0.2 gives 0.2 * 0.5 = 0.1, so
    // the factor is remembered across the changes.
    music->SetTargetBGVolumeByLayer(3, 0.5f);
    EXPECT_FLOAT_EQ(channel->volume(), 0.8f) << "the factor applies from the next frame";
    StepFrames(1);
    EXPECT_FLOAT_EQ(channel->volume(), 0.4f);
    music->SetIsOpenBG(false);
    StepFrames(1);
    EXPECT_FLOAT_EQ(channel->volume(), 0.4f);
    music->SetBgVolume(0.2f);
    StepFrames(1);
    EXPECT_FLOAT_EQ(channel->volume(), 0.1f);
}

TEST_F(MusicControllerLayersTest, AFilledSlotIsReplayedStoppedAndReusedForTheNextClip) {
    MusicController* music = MusicController::Instance();
    music->PlayBGByNewLayer(Clip("wind"), false, 0);
    // Held to compare identity later: a different clip on the same layer must go through this same
    // copy, not replace it.
    const engine::Ref<UpBG> copy = music->upBGList()[0];
    music->StopTargetBgByLayer(0);
    EXPECT_FALSE(copy->ad()->isPlaying());
    music->ContinueBgByLayer(0);
    EXPECT_TRUE(copy->ad()->isPlaying());
    // One play from filling the slot and one from continuing it after the stop.
    EXPECT_EQ(Backend().PlayCount("wind"), 2);
    music->PlayBGByNewLayer(Clip("drums"), true, 0);
    EXPECT_EQ(music->upBGList()[0].get(), copy.get());
    EXPECT_EQ(copy->ad()->clip()->name(), "drums");
    EXPECT_EQ(logs().Count(LogLevel::Warning) + logs().Count(LogLevel::Error), 0) << logs().Dump();
}

TEST_F(MusicControllerLayersTest, AnEmptySlotWarnsAndStoppingItIsAnError) {
    MusicController* music = MusicController::Instance();
    music->ContinueBgByLayer(7);
    music->SetTargetBGVolumeByLayer(7, 0.5f);
    // Continuing and setting the volume give one warning each; stopping, checked below, logs at
    // error level instead.
    EXPECT_EQ(logs().Count(LogLevel::Warning), 2);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "没有背景音乐哦"));
    music->StopTargetBgByLayer(7);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "没有背景音乐哦"));
    EXPECT_FALSE(music->upBGList()[7]) << "only playing fills a slot";
}

TEST_F(MusicControllerLayersTest, ASceneLoadEmptiesTheSlotsOfItsCopies) {
    MusicController* music = MusicController::Instance();
    StepFrames(1);   // the controller survives scene loads from its first frame
    music->PlayBGByNewLayer(Clip("birds"), true, 5);
    const engine::Ref<UpBG> copy = music->upBGList()[5];
    engine::SceneManager::Register("Next", [] {});
    engine::SceneManager::LoadScene("Next");
    StepFrames(1);
    // A reference reads as false once its object is destroyed, so this shows the copy itself went
    // with the old scene, while the next check shows the slot reads as empty too.
    EXPECT_FALSE(copy);
    EXPECT_FALSE(music->upBGList()[5]);
    // Takes the voice of the latest play of this clip and asks the backend about it, because a
    // destroyed copy could otherwise leave its loop sounding.
    EXPECT_FALSE(Backend().IsSounding(Backend().EventsOf(engine::NullAudioBackend::EventKind::Play, "birds").back().voice));
    music->ContinueBgByLayer(5);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "没有背景音乐哦"));
    music->PlayBGByNewLayer(Clip("birds"), true, 5);
    EXPECT_TRUE(music->upBGList()[5]) << "a new copy in the new scene";
}

TEST_F(MusicControllerLayersTest, ALayerOutsideTheSlotsIsRefusedWithItsNumber) {
    MusicController* music = MusicController::Instance();
    // One below the first slot, the first number past the last slot (99), and one far beyond.
    for (const int layer : {-1, 100, 1000}) {
        SCOPED_TRACE(layer);
        // Cleared for each layer so that the four calls below account for exactly four warnings.
        logs().Clear();
        music->PlayBGByNewLayer(Clip("rain"), true, layer);
        music->ContinueBgByLayer(layer);
        music->SetTargetBGVolumeByLayer(layer, 0.5f);
        music->StopTargetBgByLayer(layer);
        EXPECT_EQ(logs().Count(LogLevel::Warning), 4);
        EXPECT_EQ(logs().Count(LogLevel::Error), 0);
        // The space after the number matters: without it, the text for 100 would also match a
        // message about 1000.
        EXPECT_TRUE(logs().Contains(LogLevel::Warning, "背景音乐层 " + std::to_string(layer) + " "));
    }
    // Checked after the loop, so it covers all three layers: no sound started and no copy of the
    // template was left in the scene.
    EXPECT_EQ(Backend().PlayCount("rain"), 0);
    EXPECT_EQ(engine::GameObject::Find("UpBG"), nullptr);
}

TEST_F(MusicControllerLayersTest, WithoutTheTemplateNothingPlays) {
    // The restart must come before Instance(), so that the controller under test belongs to the
    // new world.
    RestartWorld();   // a world without the audio templates
    MusicController* music = MusicController::Instance();
    music->PlayBGByNewLayer(Clip("rain"), true, 1);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "UpBG"));
    EXPECT_FALSE(music->upBGList()[1]);
    EXPECT_EQ(Backend().PlayCount("rain"), 0);
}

}  // namespace
