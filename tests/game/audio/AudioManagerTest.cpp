/*
 * Checks that the shared clip holder is created on demand, that the first of two placed holders
 * wins, and that a button with the click sound component plays the clip found there. Playback is
 * judged from the Play events recorded by the null backend.
 */
#include "game/audio/AudioManager.h"
#include "game/audio/MusicController.h"
#include "game/audio/UIButtonClickAudio.h"

#include "tests/support/EngineFixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include <vector>

using game::AudioManager;

namespace {

class AudioManagerTest : public testsupport::EngineTest {
protected:
    engine::NullAudioBackend& Backend() { return *engine::AudioSystem::Current()->nullBackend(); }
};

TEST_F(AudioManagerTest, WithoutAPlacedHolderAnEmptyOneIsMadeAndKeptAcrossScenes) {
    AudioManager* clips = AudioManager::Instance();
    ASSERT_NE(clips, nullptr);
    EXPECT_EQ(clips->gameObject()->name(), "AudioManager");
    EXPECT_EQ(clips->JiFaEntrance, nullptr);
    EXPECT_EQ(AudioManager::Instance(), clips);
    engine::SceneManager::Register("Next", [] {});
    engine::SceneManager::LoadScene("Next");
    StepFrames(1);
    // The pointer must be unchanged after the scene load and a frame, so the holder made on demand
    // has to outlive the scene it was created in.
    EXPECT_EQ(AudioManager::Instance(), clips);
}

TEST_F(AudioManagerTest, TheFirstPlacedHolderStaysAndALaterOneDestroysItsObject) {
    auto* first = engine::GameObject::Create("SceneClips")->AddComponent<AudioManager>();
    first->BossEntrance = engine::AudioClip::Load("audio/boss_entrance");
    // Kept in a Ref because the object is expected to be destroyed during the next frame: the Ref
    // then tests false, whereas a raw pointer would dangle.
    const engine::Ref<AudioManager> second = engine::GameObject::Create("OtherClips")->AddComponent<AudioManager>();
    StepFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(AudioManager::Instance(), first);
    EXPECT_NE(AudioManager::Instance()->BossEntrance, nullptr);
}

TEST_F(AudioManagerTest, AClickSoundButtonPlaysTheHoldersClickOncePerFrame) {
    auto* clips = engine::GameObject::Create("Clips")->AddComponent<AudioManager>();
    auto* button = engine::GameObject::CreateWith<engine::RectTransform>("Button")->AddComponent<engine::Button>();
    button->gameObject()->AddComponent<game::UIButtonClickAudio>();
    button->Press();
    EXPECT_TRUE(Backend().EventsOf(engine::NullAudioBackend::EventKind::Play).empty()) << "no clip, no sound";
    // The clip is assigned only after the component was added and pressed once, so the press has
    // to look it up each time. No frame is stepped between the next two presses, so together they
    // count as one play.
    clips->UIButtonClick1 = engine::AudioClip::Load("audio/ui_click_1");
    button->Press();
    button->Press();
    EXPECT_EQ(Backend().PlayCount(clips->UIButtonClick1->name()), 1);
}

}  // namespace
