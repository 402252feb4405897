/*
 * Checks the music controller as a whole: its single persistent instance, the pool of one-shot
 * effect channels, the looping background channel and the separate continuous channel. Clips are
 * one second of generated silence, so stepping the clock by 1.5 seconds reliably ends a one-shot.
 * Results are read from the null backend, which records each play with its volume, and from the
 * controller's own channel lists and the log. Many cases depend on whether a frame is stepped
 * between two calls, because repeat requests and destruction are settled per frame.
 */
#include "game/audio/MusicController.h"

#include "tests/support/EngineFixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

#include <memory>
#include <string>
#include <vector>

using engine::AudioClip;
using engine::LogLevel;
using engine::NullAudioBackend;
using game::MusicController;

namespace {

// A second of silence under a name.
std::shared_ptr<AudioClip> Clip(const std::string& name, int frequency = 8000) {
    // One channel with as many samples as the frequency lasts one second whatever the frequency:
    // 8000 samples at 8000 per second by default.
    return AudioClip::FromSamples(name, std::vector<std::int16_t>(static_cast<size_t>(frequency), 0), 1, frequency);
}

class MusicControllerTest : public testsupport::EngineTest {
protected:
    // Dereferences both pointers unchecked, so it needs a current audio system that runs on the
    // null backend.
    NullAudioBackend& Backend() { return *engine::AudioSystem::Current()->nullBackend(); }
    // Gives the volume of the latest matching event, or -1 when there is none. Zero would not do
    // as the marker, since a muted play is recorded with volume 0.
    float LastVolume(NullAudioBackend::EventKind kind, const std::string& clip) {
        const auto events = Backend().EventsOf(kind, clip);
        return events.empty() ? -1.0f : events.back().volume;
    }
};

TEST_F(MusicControllerTest, HasInstanceNeverCreatesOneAndInstanceMakesThePersistentPlayer) {
    EXPECT_FALSE(MusicController::HasInstance());
    // Asked twice because the first question must not itself create the instance that the second
    // would find.
    EXPECT_FALSE(MusicController::HasInstance());
    MusicController* music = MusicController::Instance();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(MusicController::HasInstance());
    EXPECT_EQ(MusicController::Instance(), music);
    EXPECT_EQ(music->gameObject()->name(), "Music(Auto*Create)");
    ASSERT_NE(music->BackgroundChannel(), nullptr);
    EXPECT_TRUE(music->BackgroundChannel()->loop());
    ASSERT_NE(music->ContinueChannel(), nullptr);
    EXPECT_EQ(music->ContinueChannel()->gameObject()->name(), "ContinueEffectAudio");

    engine::SceneManager::Register("Other", [] {});
    // The step has to come before the load: a controller that has not yet had its first frame
    // would not be carried over.
    StepFrames(1);   // its first frame makes it survive scene loads
    engine::SceneManager::LoadScene("Other");
    StepFrames(1);
    EXPECT_EQ(MusicController::Instance(), music);
}

TEST_F(MusicControllerTest, ASecondPlacedControllerDestroysItsOwnObject) {
    MusicController* first = MusicController::Instance();
    // The first controller already exists here, so the placed one is the duplicate. The reference
    // turns false when its whole object is gone, not just the component.
    const engine::Ref<engine::GameObject> placed = engine::GameObject::Create("SceneMusic");
    placed->AddComponent<engine::AudioSource>();
    placed->AddComponent<MusicController>();
    StepFrames(1);
    EXPECT_FALSE(placed);
    EXPECT_EQ(MusicController::Instance(), first);
}

TEST_F(MusicControllerTest, AnEffectPlaysOncePerFrameHoweverManyAskForIt) {
    MusicController* music = MusicController::Instance();
    const auto attack = Clip("attack");
    // Ten requests inside one frame give one play and one log line. The limit is per clip, as the
    // pool test below plays three different clips in a single frame.
    for (int i = 0; i < 10; ++i) music->PlayEffectByFrame(attack);
    EXPECT_EQ(Backend().PlayCount("attack"), 1);
    EXPECT_EQ(logs().CountContaining("播放音效"), 1);
    StepFrames(1);
    music->PlayEffectByFrame(attack);
    EXPECT_EQ(Backend().PlayCount("attack"), 2) << "the next frame may play it again";
}

TEST_F(MusicControllerTest, AMissingClipIsLoggedAndNothingPlays) {
    MusicController* music = MusicController::Instance();
    music->PlayEffectByFrame(nullptr);
    EXPECT_TRUE(logs().Contains("音频播放为空"));
    EXPECT_TRUE(Backend().EventsOf(NullAudioBackend::EventKind::Play).empty());
}

TEST_F(MusicControllerTest, BusyEffectChannelsGrowThePoolAndIdleOnesAreReused) {
    MusicController* music = MusicController::Instance();
    music->PlayEffectByFrame(Clip("a"));
    music->PlayEffectByFrame(Clip("b"));
    music->PlayEffectByFrame(Clip("c"));
    // Three clips started in the same frame need three channels, and the fourth finds them all
    // busy and adds one. After 1.5 seconds all four are idle, so the fifth clip leaves the size at
    // 4.
    EXPECT_EQ(music->EffectChannels().size(), 3u);
    music->PlayEffectByFrame(Clip("d"));
    EXPECT_EQ(music->EffectChannels().size(), 4u);
    StepSeconds(1.5f);   // every one-second clip is over
    music->PlayEffectByFrame(Clip("e"));
    EXPECT_EQ(music->EffectChannels().size(), 4u);
}

TEST_F(MusicControllerTest, SwitchedOffEffectsStillCountForTheFrameAndPlaySilently) {
    MusicController* music = MusicController::Instance();
    // Muting does not skip the play: the first request still reaches the backend at volume 0, and
    // it still uses up the clip's turn for this frame, so the second one adds nothing.
    music->isOpenEF = false;
    const auto clip = Clip("hit");
    music->PlayEffectByFrame(clip);
    music->PlayEffectByFrame(clip);
    EXPECT_EQ(Backend().PlayCount("hit"), 1);
    EXPECT_EQ(LastVolume(NullAudioBackend::EventKind::Play, "hit"), 0.0f);
}

TEST_F(MusicControllerTest, AnExplicitVolumeOverridesTheEffectVolume) {
    MusicController* music = MusicController::Instance();
    music->effectVolume = 0.5f;
    music->PlayEffectByFrame(Clip("quiet"));
    // The given volume replaces the effect volume instead of scaling it; multiplying the two would
    // record 0.125.
    music->PlayEffectByFrame(Clip("given"), true, 0.25f);
    EXPECT_FLOAT_EQ(LastVolume(NullAudioBackend::EventKind::Play, "quiet"), 0.5f);
    EXPECT_FLOAT_EQ(LastVolume(NullAudioBackend::EventKind::Play, "given"), 0.25f);
}

TEST_F(MusicControllerTest, TheEffectVolumeReachesAOneShotOnceBeforeAndAfterSaveChangeVolume) {
    MusicController* music = MusicController::Instance();
    music->effectVolume = 0.5f;
    music->PlayEffectByFrame(Clip("first"));
    // Lets the first clip run out, so that its channel is idle and the second clip takes it.
    StepSeconds(1.5f);
    music->SetBgVolume(0.8f);
    music->SaveChangeVolume();
    music->PlayEffectByFrame(Clip("second"));
    music->PlayEffectByFrame(Clip("third"));   // a new pooled channel, the first being busy
    ASSERT_EQ(music->EffectChannels().size(), 2u);
    // Channel volumes stay at 1 because the effect volume is already applied to the shot. If
    // saving also wrote 0.5 into the channels, later shots would sound at 0.5 * 0.5 = 0.25.
    for (const auto& channel : music->EffectChannels()) EXPECT_FLOAT_EQ(channel->volume(), 1.0f);
    for (const char* clip : {"first", "second", "third"}) {
        EXPECT_FLOAT_EQ(LastVolume(NullAudioBackend::EventKind::Play, clip), 0.5f) << clip;
    }
    // The music volume goes to the background channel and leaves the effect channels alone.
    EXPECT_FLOAT_EQ(music->BackgroundChannel()->volume(), 0.8f);
}

TEST_F(MusicControllerTest, ADestroyedPooledChannelEndsTheFinishWatchAndIsNeverReused) {
    MusicController* music = MusicController::Instance();
    int finished = 0;
    music->PlayAudioAndExcuteEvent(Clip("fanfare"), [&] { ++finished; });
    // A reference rather than a plain pointer, so that the destruction of the channel can be
    // observed afterwards.
    const engine::Ref<engine::AudioSource> first = music->EffectChannels().front();
    // Stopping the effects destroys the pooled channel while its clip still has most of its second
    // to play.
    music->StopEffectAuido();
    StepFrames(2);
    EXPECT_FALSE(first);
    // The callback runs although the clip was cut short: a channel that is gone counts as
    // finished. Code that passes a callback must expect it after a stop as well.
    EXPECT_EQ(finished, 1) << "the watch ends with its channel";
    // Goes past the moment the clip would have ended by itself, to show that the callback does not
    // run a second time.
    StepSeconds(1.5f);
    EXPECT_EQ(finished, 1);
    music->PlayEffectByFrame(Clip("next"));
    // Stopping through the controller also took the old channel off the list, so the new one
    // stands alone. Compare the direct destruction below, which leaves its entry behind.
    ASSERT_EQ(music->EffectChannels().size(), 1u);
    EXPECT_TRUE(music->EffectChannels().front());
    EXPECT_EQ(Backend().PlayCount("next"), 1);

    // A channel destroyed behind the pool's back stays in the list as an empty slot.
    StepSeconds(1.5f);
    engine::Object::Destroy(music->EffectChannels().front()->gameObject());
    StepFrames(1);
    music->PlayEffectByFrame(Clip("after"));
    // Two entries: the dead one in front and the new live channel behind it. The pool has to pass
    // over the dead entry when it looks for an idle channel.
    ASSERT_EQ(music->EffectChannels().size(), 2u);
    EXPECT_TRUE(music->EffectChannels().back());
    EXPECT_EQ(Backend().PlayCount("after"), 1);
}

// Channels made ahead but destroyed before the pool needed them are skipped, never handed out.
TEST_F(MusicControllerTest, ChannelsDestroyedBeforeUseAreNeverHandedOut) {
    MusicController* music = MusicController::Instance();
    engine::GameObject* root = music->gameObject();
    // Walking by index needs the child list to stay unchanged during the loop; if a destroyed
    // child left the list at once, the next one would be skipped.
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        engine::GameObject* child = root->ChildAt(i);
        if (child->name() == "EffectAudio") engine::Object::Destroy(child);
    }
    // Played before any frame is stepped, while the channels marked above may still be attached to
    // the controller. This is the moment when one of them could be handed out by mistake.
    for (const char* clip : {"one", "two"}) music->PlayEffectByFrame(Clip(clip));
    StepFrames(1);
    ASSERT_EQ(music->EffectChannels().size(), 2u);
    for (const auto& channel : music->EffectChannels()) {
        // Read after a step, when a channel that had been marked for destruction would have turned
        // false.
        ASSERT_TRUE(channel) << "a channel on its way out was handed out";
        EXPECT_TRUE(channel->isPlaying());
    }
    StepFrames(1);
    music->PlayEffectByFrame(Clip("three"));
    ASSERT_EQ(music->EffectChannels().size(), 3u);
    EXPECT_TRUE(music->EffectChannels().back());
    for (const char* clip : {"one", "two", "three"}) EXPECT_EQ(Backend().PlayCount(clip), 1) << clip;
}

TEST_F(MusicControllerTest, TheSameBackgroundClipGoesOnUnlessReset) {
    MusicController* music = MusicController::Instance();
    const auto battle = Clip("battle");
    music->SetBGClip(battle);
    // The same clip again without the reset flag leaves the running music alone; with the flag
    // set, it starts from the beginning and counts as a second play.
    music->SetBGClip(battle);
    EXPECT_EQ(Backend().PlayCount("battle"), 1);
    music->SetBGClip(battle, true);
    EXPECT_EQ(Backend().PlayCount("battle"), 2);
    EXPECT_TRUE(logs().Contains("xxx普通播放1"));
}

TEST_F(MusicControllerTest, MusicSwitchedOffStartsSilentAndSwitchingOnGivesItsVolume) {
    MusicController* music = MusicController::Instance();
    // The volume is set while the music is off, so it must be stored without being heard: the
    // channel stays at 0 until the switch goes on, then takes 0.8.
    music->SetIsOpenBG(false);
    music->SetBgVolume(0.8f);
    music->SetBGClip(Clip("battle"));
    EXPECT_EQ(music->BackgroundChannel()->volume(), 0.0f);
    music->SetIsOpenBG(true);
    EXPECT_FLOAT_EQ(music->BackgroundChannel()->volume(), 0.8f);
}

TEST_F(MusicControllerTest, TheContinuousChannelKeepsItsSoundOnlyWhenItMayNotBeAborted) {
    MusicController* music = MusicController::Instance();
    const auto walk = Clip("walk");
    const auto march = Clip("march");
    music->PlayContinueAudio(walk, true, true);
    // Refused because this new request carries true as its second argument. The same clip with
    // false replaces the running one below, so the flag of the incoming call decides, not that of
    // the sound already playing.
    music->PlayContinueAudio(march, true, true);
    EXPECT_EQ(music->ContinueChannel()->clip(), walk);
    EXPECT_EQ(Backend().PlayCount("march"), 0);
    music->PlayContinueAudio(march, false, true);
    EXPECT_EQ(music->ContinueChannel()->clip(), march);
    EXPECT_EQ(Backend().PlayCount("march"), 1);
    // A null clip changes nothing: the channel keeps the march.
    music->PlayContinueAudio(nullptr);
    EXPECT_EQ(music->ContinueChannel()->clip(), march);
    music->StopContinuAudio();
    EXPECT_FALSE(music->ContinueChannel()->isPlaying());
}

TEST_F(MusicControllerTest, ARunningLoopFallsSilentWithinAFrameOfEffectsSwitchedOff) {
    MusicController* music = MusicController::Instance();
    music->PlayContinueAudio(Clip("walk"), true, true);
    // The flag is a plain field, so setting it touches no channel by itself; the running loop
    // picks it up when the next frame is processed.
    music->isOpenEF = false;
    StepFrames(1);
    EXPECT_EQ(music->ContinueChannel()->volume(), 0.0f);
}

TEST_F(MusicControllerTest, TheFinishCallbackComesOnceThePooledChannelFallsSilent) {
    MusicController* music = MusicController::Instance();
    int finished = 0;
    music->PlayAudioAndExcuteEvent(Clip("fanfare"), [&] { ++finished; });
    // Halfway through the one-second clip the callback must not have run. Another second brings
    // the total to 1.5, past the end.
    StepSeconds(0.5f);
    EXPECT_EQ(finished, 0);
    StepSeconds(1.0f);
    EXPECT_EQ(finished, 1);
    // With no clip there is nothing to wait for, and the callback is dropped rather than run at
    // once.
    music->PlayAudioAndExcuteEvent(nullptr, [&] { ++finished; });
    StepSeconds(0.5f);
    EXPECT_EQ(finished, 1);
}

}  // namespace
