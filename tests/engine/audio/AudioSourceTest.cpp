/*
 * Checks how a source starts, pauses, loops and ends its sounds, judged by isPlaying() and by the
 * events the null backend records. Sound advances with the frames a test steps, so ten frames of
 * 0.02 s are 0.2 s of playback. The clip started by Play() and the one-shots are separate voices
 * of one source: Play() replaces only the former, while Stop() and deactivation end them all. The
 * last tests go beneath the source, to the audio system's voice handles and the backend's bounded
 * event history.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/time/Time.h"
#include "tests/engine/audio/AudioTestClips.h"
#include "tests/support/EngineFixture.h"

using engine::AudioSource;
using engine::NullAudioBackend;
using Kind = engine::NullAudioBackend::EventKind;

namespace {

class AudioSourceTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base goes first, so that the object is created in the world it sets up.
        EngineTest::SetUp();
        object_ = engine::GameObject::Create("Speaker");
        source_ = object_->AddComponent<AudioSource>();
    }
    NullAudioBackend& backend() {
        NullAudioBackend* null = engine::AudioSystem::Current()->nullBackend();
        EXPECT_NE(null, nullptr);
        return *null;
    }
    AudioSource& source() { return *source_; }

    engine::GameObject* object_ = nullptr;
    AudioSource* source_ = nullptr;
};

}  // namespace

TEST_F(AudioSourceTest, HeadlessRunsUseTheNullBackendQuietly) {
    source().SetClip(audiotest::Tone("a", 0.1f));
    source().Play();
    EXPECT_STREQ(engine::AudioSystem::Current()->backend().name(), "null");
    // Having no sound device is normal in a headless run, so it must not count as a problem in the
    // log.
    EXPECT_EQ(logs().Count(engine::LogLevel::Warning), 0);
}

TEST_F(AudioSourceTest, OneShotIsPlayingUntilItsClipHasSounded) {
    source().PlayOneShot(audiotest::Tone("hit", 0.25f));
    EXPECT_TRUE(source().isPlaying());
    StepFrames(10, 0.02f);   // 0.2 s
    EXPECT_TRUE(source().isPlaying());
    StepFrames(3, 0.02f);    // past 0.25 s
    EXPECT_FALSE(source().isPlaying());
    // Ended records a clip that ran out by itself; a sound that is cut off gives a Stop event
    // instead.
    EXPECT_EQ(backend().EventsOf(Kind::Ended, "hit").size(), 1u);
}

TEST_F(AudioSourceTest, OverlappingOneShotsKeepTheSourcePlayingUntilTheLastEnds) {
    source().PlayOneShot(audiotest::Tone("short", 0.1f));
    // "long" starts at 0.06 s and is due to end at 0.36 s. The checks fall at 0.16 s, after
    // "short" ended at 0.1 s, and at 0.40 s.
    StepFrames(3, 0.02f);
    source().PlayOneShot(audiotest::Tone("long", 0.3f));
    StepFrames(5, 0.02f);   // "short" is over, "long" is not
    EXPECT_EQ(backend().EventsOf(Kind::Ended, "short").size(), 1u);
    EXPECT_TRUE(source().isPlaying());
    StepFrames(12, 0.02f);
    EXPECT_FALSE(source().isPlaying());
    EXPECT_EQ(backend().PlayCount("short"), 1);
    EXPECT_EQ(backend().PlayCount("long"), 1);
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedAndItsTimeWraps) {
    source().SetClip(audiotest::Tone("bgm", 0.5f));
    source().SetLoop(true);
    source().Play();
    StepFrames(70, 0.02f);   // 1.4 s: nearly three times round
    EXPECT_TRUE(source().isPlaying());
    // 1.4 s less two full rounds of 0.5 s leaves 0.4 s. The tolerance is a little more than one
    // frame.
    EXPECT_NEAR(source().time(), 0.4f, 0.03f);
    source().Stop();
    EXPECT_FALSE(source().isPlaying());
    const auto plays = backend().EventsOf(Kind::Play, "bgm");
    // A loop stays one voice however often it goes round, so it gives one Play event and not one
    // per round.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(backend().EventsOf(Kind::Stop, "bgm").size(), 1u);
}

TEST_F(AudioSourceTest, LoopSwitchedOffFinishesItsRound) {
    source().SetClip(audiotest::Tone("bgm", 0.5f));
    source().SetLoop(true);
    source().Play();
    StepFrames(60, 0.02f);   // 1.2 s: 0.2 s into the third round
    // The third round ends at 1.5 s, so the source must still play at 1.48 s and be done at 1.52
    // s. It ends by running out, hence the Ended event below.
    source().SetLoop(false);
    StepFrames(14, 0.02f);
    EXPECT_TRUE(source().isPlaying());
    StepFrames(2, 0.02f);
    EXPECT_FALSE(source().isPlaying());
    EXPECT_EQ(backend().EventsOf(Kind::Ended, "bgm").size(), 1u);
}

TEST_F(AudioSourceTest, PlayRestartsTheClipButLeavesOneShotsAlone) {
    source().SetClip(audiotest::Tone("music", 1.0f));
    source().Play();
    source().PlayOneShot(audiotest::Tone("ping", 1.0f));
    StepFrames(10, 0.02f);
    source().Play();
    EXPECT_NEAR(source().time(), 0.0f, 1e-6f);
    // The second Play() stops the first music voice and starts another. With the untouched ping,
    // two voices are sounding.
    EXPECT_EQ(backend().EventsOf(Kind::Stop, "music").size(), 1u);
    EXPECT_EQ(backend().EventsOf(Kind::Stop, "ping").size(), 0u);
    EXPECT_EQ(backend().SoundingCount(), 2);
    source().Stop();
    EXPECT_EQ(backend().SoundingCount(), 0);
}

TEST_F(AudioSourceTest, PausedSourceIsNotPlayingAndKeepsItsPlace) {
    source().SetClip(audiotest::Tone("music", 1.0f));
    source().Play();
    StepFrames(10, 0.02f);
    source().Pause();
    EXPECT_FALSE(source().isPlaying());
    // The place is read while paused, then compared after two more seconds, in which a voice that
    // kept running would have ended.
    const float at = source().time();
    StepFrames(100, 0.02f);   // longer than the clip
    EXPECT_FLOAT_EQ(source().time(), at);
    source().UnPause();
    EXPECT_TRUE(source().isPlaying());
    // Going on after a pause resumes the same voice, so each event appears once.
    EXPECT_EQ(backend().EventsOf(Kind::Pause).size(), 1u);
    EXPECT_EQ(backend().EventsOf(Kind::Resume).size(), 1u);
}

TEST_F(AudioSourceTest, VolumeMuteAndOneShotScaleReachTheBackend) {
    source().SetVolume(0.5f);
    source().PlayOneShot(audiotest::Tone("hit", 1.0f), 0.5f);
    ASSERT_EQ(backend().EventsOf(Kind::Play).size(), 1u);
    // The source volume and the one-shot's own scale multiply: 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(backend().EventsOf(Kind::Play)[0].volume, 0.25f);
    source().SetVolume(1.0f);
    source().SetMute(true);
    source().SetMute(false);
    // The changes are volume 1 (1 x 0.5), mute (0) and unmute (0.5 again). The one-shot's scale
    // must stay with its voice, or the first and last would be 1.
    const auto changes = backend().EventsOf(Kind::Volume, "hit");
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_FLOAT_EQ(changes[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(changes[1].volume, 0.0f);
    EXPECT_FLOAT_EQ(changes[2].volume, 0.5f);
    source().SetVolume(7.0f);   // clamped
    EXPECT_FLOAT_EQ(source().volume(), 1.0f);
}

TEST_F(AudioSourceTest, TimeScaleDoesNotSlowSounds) {
    SetTimeScale(0.0f);
    source().PlayOneShot(audiotest::Tone("hit", 0.1f));
    // Ten frames carry 0.2 s of unscaled time, enough to finish a 0.1 s clip although game time
    // stands still.
    StepFrames(10, 0.02f);
    EXPECT_FALSE(source().isPlaying());
}

TEST_F(AudioSourceTest, PitchShortensTheOneShot) {
    source().SetPitch(2.0f);
    // At pitch 2 the 0.4 s clip lasts 0.2 s. At normal pitch it would still be sounding when
    // checked at 0.22 s.
    source().PlayOneShot(audiotest::Tone("hit", 0.4f));
    StepFrames(11, 0.02f);   // 0.22 s of real time is 0.44 s of clip
    EXPECT_FALSE(source().isPlaying());
    EXPECT_FLOAT_EQ(backend().EventsOf(Kind::Play)[0].pitch, 2.0f);
}

TEST_F(AudioSourceTest, DeactivatingOrDestroyingStopsEverything) {
    auto clip = audiotest::Tone("loop", 1.0f);
    source().SetClip(clip);
    source().SetLoop(true);
    source().Play();
    // The same clip now sounds twice, as a loop and as a one-shot, and switching the object off
    // must end both voices.
    source().PlayOneShot(clip);
    object_->SetActive(false);
    EXPECT_EQ(backend().SoundingCount(), 0);
    EXPECT_FALSE(source().isPlaying());
    source().Play();   // an inactive source plays nothing
    EXPECT_EQ(backend().SoundingCount(), 0);

    auto* other = engine::GameObject::Create("Other")->AddComponent<AudioSource>();
    other->PlayOneShot(clip);
    engine::Object::Destroy(other->gameObject());
    // Destroy() is carried out at the end of the frame, so one step is needed before counting.
    StepFrames(1);
    EXPECT_EQ(backend().SoundingCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabled) {
    source().SetClip(audiotest::Tone("auto", 1.0f));
    // The clip was set after the source was added, so the object is switched off and on to enable
    // the source once more. Nothing here sets play-on-awake, which shows that it is on by default.
    object_->SetActive(false);
    object_->SetActive(true);
    EXPECT_TRUE(source().isPlaying());
    source().SetPlayOnAwake(false);
    object_->SetActive(false);
    object_->SetActive(true);
    EXPECT_FALSE(source().isPlaying());
}

TEST_F(AudioSourceTest, OneShotWithoutAClipWarns) {
    // A null clip is reported and starts nothing; it does not fail.
    source().PlayOneShot(nullptr);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "without a clip"));
    EXPECT_FALSE(source().isPlaying());
}

TEST_F(AudioSourceTest, ClipAtPointCleansUpAfterItselfEvenWhenTimeStands) {
    // With game time at zero, the helper object must be cleared away on unscaled time, or it would
    // stay for as long as the game is paused.
    SetTimeScale(0.0f);
    engine::AudioSource::PlayClipAtPoint(audiotest::Tone("boom", 0.1f), {1.0f, 2.0f, 0.0f}, 0.5f);
    auto* temp = engine::GameObject::Find("One shot audio");
    ASSERT_NE(temp, nullptr);
    EXPECT_FLOAT_EQ(backend().EventsOf(Kind::Play, "boom")[0].volume, 0.5f);
    // The reference turns false once the object is destroyed, whereas the raw pointer must not be
    // used after the frames below.
    engine::Ref<engine::GameObject> ref(temp);
    StepFrames(10, 0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(AudioSourceTest, AVoiceStartedAfterOthersEndedStartsAfreshAndAnOldHandleReachesNothing) {
    engine::AudioSystem& audio = *engine::AudioSystem::Current();
    engine::AudioSystem::VoiceRequest first;
    first.clip = audiotest::Tone("first", 0.1f);
    // The first voice gets a doubled pitch and a pause, so that either would show if a later voice
    // took over its state.
    first.pitch = 2.0f;
    const engine::VoiceId old = audio.Play(first);
    audio.SetPaused(old, true);
    StepFrames(2, 0.02f);
    audio.Stop(old);
    // This voice ends by running out where the first was stopped, so voices given up in both ways
    // come before the next one.
    source().PlayOneShot(audiotest::Tone("ended", 0.02f));
    StepFrames(2, 0.02f);   // "ended" is over

    engine::AudioSystem::VoiceRequest next;
    next.clip = audiotest::Tone("second", 0.1f);
    const engine::VoiceId voice = audio.Play(next);
    ASSERT_NE(voice, 0u);
    // A new voice needs a new handle, even if it takes the place of an ended one. Zero means that
    // no voice was started.
    EXPECT_NE(voice, old);
    EXPECT_FALSE(audio.IsActive(old));
    EXPECT_FALSE(audio.IsPaused(voice));
    EXPECT_TRUE(backend().IsSounding(voice));
    EXPECT_FLOAT_EQ(backend().EventsOf(Kind::Play, "second")[0].pitch, 1.0f);
    // Stopping or pausing through the old handle must do nothing, least of all to the voice that
    // is sounding now.
    audio.Stop(old);
    audio.SetPaused(old, true);
    EXPECT_TRUE(backend().IsSounding(voice));
    EXPECT_TRUE(backend().EventsOf(Kind::Stop, "second").empty());
    StepFrames(3, 0.02f);
    // Three frames at pitch 1 give 0.06 s. A pitch of 2 left over from the first voice would have
    // taken it past the end of the clip.
    EXPECT_NEAR(audio.TimeOf(voice), 0.06f, 1e-4f);
    StepFrames(3, 0.02f);   // past 0.1 s at its own pitch
    EXPECT_FALSE(audio.IsActive(voice));
    EXPECT_EQ(backend().EventsOf(Kind::Ended, "second").size(), 1u);
}

TEST_F(AudioSourceTest, ALongRunKeepsTheLatestEventsInTheRoomItStartedWith) {
    const auto clip = audiotest::Tone("tick", 0.01f);
    const auto last = audiotest::Tone("last", 0.01f);
    // The capacity is taken before any sound plays, so that equality at the end shows the list
    // never had to grow.
    const size_t room = backend().events().capacity();
    // With the play after it, this loop makes more events than HISTORY, so older ones have to be
    // dropped.
    for (size_t i = 0; i < NullAudioBackend::HISTORY; ++i) source().PlayOneShot(clip);
    source().PlayOneShot(last);
    const auto& events = backend().events();
    EXPECT_LE(events.size(), NullAudioBackend::HISTORY);
    // The bounds leave room for dropping old events in blocks, as long as at least half of the
    // history remains.
    EXPECT_GE(events.size(), NullAudioBackend::HISTORY / 2);
    EXPECT_EQ(events.capacity(), room);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, Kind::Play);
    EXPECT_EQ(events.back().clip, "last");
    EXPECT_EQ(backend().PlayCount("last"), 1);
}
