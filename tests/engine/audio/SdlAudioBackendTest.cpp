// The SDL2_mixer backend on SDL's disk driver (which mixes in real time into a file) and the
// fallback to the dummy driver.

#include "engine/audio/SdlAudioBackend.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "tests/engine/audio/AudioTestClips.h"
#include "tests/support/EngineFixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

namespace {

// Runs a world on the real SDL backend. Each test sets audio.driver before it asks for a sound,
// because the device is opened with the settings found then.
class SdlAudioBackendTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        mixFile_ = tempDir() + "/mix.raw";
        // SDL's disk driver takes its output file from this variable, so it must be set before the
        // device opens. The last argument replaces a value already there.
        setenv("SDL_DISKAUDIOFILE", mixFile_.c_str(), 1);
        engine::Settings::Set("audio.backend", "sdl");
    }
    void TearDown() override {
        // The world is torn down before the variable is removed, in the reverse order of SetUp().
        EngineTest::TearDown();
        unsetenv("SDL_DISKAUDIOFILE");
    }

    // Steps real-time frames until `done` or `limitSeconds` have passed; returns the seconds taken.
    double RunUntil(const std::function<bool()>& done, double limitSeconds) {
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // The condition is tested before the limit and before any sleep, so one that already
            // holds returns at once. After a time-out the result is just over the limit, so
            // callers check their condition again.
            if (done() || seconds > limitSeconds) return seconds;
            // The sleep gives the device's thread time to mix, and the equal frame step keeps
            // engine time roughly level with it. A condition that is always false turns the whole
            // loop into a plain wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            StepFrames(1, 0.01f);
        }
    }

    std::string mixFile_;
};

}  // namespace

TEST_F(SdlAudioBackendTest, OneShotsEndAndLoopsKeepPlayingOnARealMixer) {
    engine::Settings::Set("audio.driver", "disk");
    auto* shot = engine::GameObject::Create("Shot")->AddComponent<engine::AudioSource>();
    auto* loop = engine::GameObject::Create("Loop")->AddComponent<engine::AudioSource>();
    shot->PlayOneShot(audiotest::Tone("blip", 0.15f, 22050));
    // Without this check the test could pass on the null backend and say nothing about SDL.
    ASSERT_STREQ(engine::AudioSystem::Current()->backend().name(), "sdl");
    EXPECT_TRUE(shot->isPlaying());
    loop->SetClip(audiotest::Tone("hum", 0.1f, 22050));
    loop->SetLoop(true);
    loop->Play();

    // The device plays in real time on its own thread, which a busy machine can hold up: the
    // upper bound only says the shot ended at all.
    const double seconds = RunUntil([&] { return !shot->isPlaying(); }, 10.0);
    EXPECT_FALSE(shot->isPlaying());
    // The blip lasts 0.15 s, so ending much sooner would mean it was dropped and not played. The
    // gap down to 0.1 s allows for buffering.
    EXPECT_GT(seconds, 0.1);
    // This wait covers about three rounds of the 0.1 s hum, so a sound that played only once would
    // be over.
    RunUntil([] { return false; }, 0.3);
    EXPECT_TRUE(loop->isPlaying());
    loop->Stop();
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_EQ(logs().Count(engine::LogLevel::Warning), 0) << logs().Dump();

    RestartWorld();   // closes the device, flushing the mix file
    std::ifstream in(mixFile_, std::ios::binary);
    std::string mixed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(mixed.empty());
    // The search gives npos when the file holds nothing but zero bytes, so a single other byte is
    // enough to pass.
    EXPECT_NE(mixed.find_first_not_of('\0'), std::string::npos) << "nothing but silence was mixed";
}

TEST_F(SdlAudioBackendTest, LoopChangesOfAPlayingSoundTakeEffect) {
    engine::Settings::Set("audio.driver", "disk");
    auto* loop = engine::GameObject::Create("Loop")->AddComponent<engine::AudioSource>();
    auto* once = engine::GameObject::Create("Once")->AddComponent<engine::AudioSource>();
    loop->SetClip(audiotest::Tone("hum", 0.1f, 22050));
    loop->SetLoop(true);
    loop->Play();
    once->SetClip(audiotest::Tone("blip", 0.1f, 22050));
    once->Play();
    once->SetLoop(true);   // goes round again when it ends
    // The wait is longer than two rounds of the 0.1 s blip, which was started without looping and
    // would have ended long before.
    RunUntil([] { return false; }, 0.25);
    EXPECT_TRUE(once->isPlaying());
    loop->SetLoop(false);   // ends with its current round
    const double seconds = RunUntil([&] { return !loop->isPlaying(); }, 2.0);
    EXPECT_FALSE(loop->isPlaying());
    // At most 0.1 s of the round is left, so a second is ample even on a slow machine. A loop that
    // went on would use up the 2 s limit.
    EXPECT_LT(seconds, 1.0);
    // Ending one loop must not touch the other, since looping belongs to each voice.
    EXPECT_TRUE(once->isPlaying());
    once->Stop();
    EXPECT_EQ(logs().Count(engine::LogLevel::Warning), 0) << logs().Dump();
}

TEST_F(SdlAudioBackendTest, ManyVoicesGetChannelsOnDemand) {
    engine::Settings::Set("audio.driver", "dummy");
    auto* source = engine::GameObject::Create("Many")->AddComponent<engine::AudioSource>();
    auto clip = audiotest::Tone("tick", 1.0f, 22050);
    // SDL_mixer starts with eight channels. The clip lasts a second and no frame is stepped, so
    // all forty voices want a channel at the same time and more must be allocated.
    for (int i = 0; i < 40; ++i) source->PlayOneShot(clip);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(logs().Count(engine::LogLevel::Warning), 0) << logs().Dump();
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SdlAudioBackendTest, WithoutADeviceFallsBackToTheDummyDriverWithOneWarning) {
    engine::Settings::Set("audio.driver", "no-such-driver");
    auto* source = engine::GameObject::Create("S")->AddComponent<engine::AudioSource>();
    source->PlayOneShot(audiotest::Tone("a", 0.2f, 22050));
    // A second sound shows that the fallback is settled once: the count of warnings below must
    // stay at one.
    source->PlayOneShot(audiotest::Tone("b", 0.2f, 22050));
    // driver() is asked of the SDL class, so the cast also proves that the fallback stayed within
    // this backend and did not switch to another.
    auto* backend = dynamic_cast<engine::SdlAudioBackend*>(&engine::AudioSystem::Current()->backend());
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->driver(), "dummy");
    EXPECT_EQ(logs().Count(engine::LogLevel::Warning), 1) << logs().Dump();
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "dummy driver"));
    EXPECT_TRUE(source->isPlaying());
}

// This test uses no fixture, so no world holds the device when the first Open() is called.
TEST(SdlAudioBackendOpen, OnlyOneDeviceAtATime) {
    std::string error;
    auto first = engine::SdlAudioBackend::Open("dummy", error);
    ASSERT_TRUE(first) << error;
    auto second = engine::SdlAudioBackend::Open("dummy", error);
    EXPECT_FALSE(second);
    // A refused open gives an empty result and puts the reason in the string passed in.
    EXPECT_NE(error, "");
    // The device belongs to the returned object. Letting go of it closes the device, without which
    // the next open would be refused as well.
    first.reset();
    EXPECT_TRUE(engine::SdlAudioBackend::Open("dummy", error)) << error;
}
