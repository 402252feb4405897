/*
 * Checks decibel conversion, the loading of mixers from JSON assets, and how group volumes reach
 * sounds. The fixture writes a file beneath the test's temporary folder and points the assets.root
 * setting there before the mixer is loaded. The playback tests then read the null backend's
 * recorded events: a Play event carries the gain a sound started with, a Volume event the gain of
 * a later change. A source must be routed to its group before it plays for the Play event to show
 * that group's gain.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "tests/engine/audio/AudioTestClips.h"
#include "tests/support/EngineFixture.h"

#include <filesystem>
#include <fstream>

using engine::AudioMixer;
using Kind = engine::NullAudioBackend::EventKind;

namespace {

class AudioMixerTest : public testsupport::EngineTest {
protected:
    void WriteAsset(const std::string& path, const std::string& text) {
        const std::string root = tempDir() + "/assets";
        // An ofstream does not create folders and would fail without a word, so the parent is made
        // first: "Audio/Mixer" needs assets/Audio.
        std::filesystem::create_directories(std::filesystem::path(root + "/" + path).parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a test loads it.
        std::ofstream(root + "/" + path + ".json") << text;
        engine::Settings::Set("assets.root", root);
    }
    engine::NullAudioBackend& backend() { return *engine::AudioSystem::Current()->nullBackend(); }
};

// Effects names no parent, yet the tests expect it under Master. Exposed names are separate from
// group names: "MusicVolume" drives the group Music.
const char* const MIXER_JSON = R"({
  "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master", "volume": -6},
             {"name": "Effects"}, {"name": "UI", "parent": "Effects"}],
  "exposed": {"MasterVolume": "Master", "MusicVolume": "Music", "EffectsVolume": "Effects"}
})";

}  // namespace

TEST(AudioMixerMath, DecibelsAndLinearGain) {
    struct Row {
        float db;
        float linear;
    };
    // The gain is 10^(dB/20), so -20 dB gives 0.1 and +6.0206 dB doubles the signal.
    const Row rows[] = {{0.0f, 1.0f}, {-6.0206f, 0.5f}, {-20.0f, 0.1f}, {-80.0f, 0.0f}, {-200.0f, 0.0f}, {6.0206f, 2.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.db);
        EXPECT_NEAR(AudioMixer::DecibelsToLinear(row.db), row.linear, 1e-4f);
    }
    // The logarithm of zero has no finite value, so silence maps to the floor of -80 dB.
    EXPECT_FLOAT_EQ(AudioMixer::LinearToDecibels(0.0f), -80.0f);
    EXPECT_NEAR(AudioMixer::LinearToDecibels(0.5f), -6.0206f, 1e-3f);
}

TEST_F(AudioMixerTest, LoadsGroupsAndExposedParametersOncePerWorld) {
    WriteAsset("Audio/Mixer", MIXER_JSON);
    auto mixer = AudioMixer::Load("Audio/Mixer");
    ASSERT_TRUE(mixer);
    // The same object must come back, so that a volume set through one holder acts for the others
    // too.
    EXPECT_EQ(AudioMixer::Load("Audio/Mixer"), mixer);
    ASSERT_TRUE(mixer->FindGroup("UI"));
    EXPECT_EQ(mixer->FindGroup("UI")->parent()->name(), "Effects");
    EXPECT_EQ(mixer->FindGroup("Effects")->parent()->name(), "Master");
    EXPECT_EQ(mixer->FindGroup("UI")->audioMixer(), mixer);
    // The two are Effects itself and its child UI, whose own name does not contain the text.
    EXPECT_EQ(mixer->FindMatchingGroups("Effects").size(), 2u);
    float db = 0.0f;
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", db));
    EXPECT_FLOAT_EQ(db, -6.0f);
    EXPECT_FALSE(mixer->GetFloat("Nope", db));
    EXPECT_FALSE(mixer->SetFloat("Nope", 0.0f));
}

TEST_F(AudioMixerTest, MalformedMixerFilesAreReportedAndGiveNothing) {
    // Each row is valid JSON that breaks one rule: at least one group, parents that exist, exposed
    // names that lead to a group, and no group name twice.
    const std::pair<const char*, const char*> rows[] = {
        {"no groups", R"({"groups": []})"},
        {"unknown parent", R"({"groups": [{"name": "Master"}, {"name": "A", "parent": "B"}]})"},
        {"bad exposed group", R"({"groups": [{"name": "Master"}], "exposed": {"V": "Music"}})"},
        {"duplicate group", R"({"groups": [{"name": "Master"}, {"name": "Master"}]})"},
    };
    int n = 0;
    for (const auto& [name, text] : rows) {
        SCOPED_TRACE(name);
        const std::string path = "Audio/Bad" + std::to_string(n++);
        WriteAsset(path, text);
        // Without this, an error left by an earlier step could satisfy the check below.
        logs().Clear();
        EXPECT_FALSE(AudioMixer::Load(path));
        EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, path)) << logs().Dump();
    }
}

TEST_F(AudioMixerTest, ExposedVolumesReachPlayingSoundsThroughTheGroupTree) {
    WriteAsset("Audio/Mixer", MIXER_JSON);
    auto mixer = AudioMixer::Load("Audio/Mixer");
    ASSERT_TRUE(mixer);
    auto* music = engine::GameObject::Create("Music")->AddComponent<engine::AudioSource>();
    auto* click = engine::GameObject::Create("Click")->AddComponent<engine::AudioSource>();
    music->SetOutputAudioMixerGroup(mixer->FindGroup("Music"));
    click->SetOutputAudioMixerGroup(mixer->FindGroup("UI"));
    // No frames are stepped in this test, so both sounds are still sounding when the volumes
    // change.
    music->SetClip(audiotest::Tone("bgm", 2.0f));
    music->SetLoop(true);
    music->Play();
    click->PlayOneShot(audiotest::Tone("click", 2.0f));

    const auto plays = backend().EventsOf(Kind::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NEAR(plays[0].volume, 0.501f, 1e-3f);   // -6 dB
    EXPECT_EQ(plays[0].group, "Music");
    EXPECT_FLOAT_EQ(plays[1].volume, 1.0f);

    // The click plays in UI, a child of Effects, so the change has to travel down one level. Music
    // is on another branch and must get no event.
    ASSERT_TRUE(mixer->SetFloat("EffectsVolume", -80.0f));
    auto clickChanges = backend().EventsOf(Kind::Volume, "click");
    ASSERT_EQ(clickChanges.size(), 1u);
    EXPECT_FLOAT_EQ(clickChanges[0].volume, 0.0f);
    EXPECT_TRUE(backend().EventsOf(Kind::Volume, "bgm").empty());

    // Gains multiply along the path to the root: 0.1 for Master times 0.501 for Music is 0.0501.
    ASSERT_TRUE(mixer->SetFloat("MasterVolume", -20.0f));
    auto musicChanges = backend().EventsOf(Kind::Volume, "bgm");
    ASSERT_EQ(musicChanges.size(), 1u);
    EXPECT_NEAR(musicChanges[0].volume, 0.0501f, 1e-4f);

    // Clearing gives Master back its volume from the asset, so the latest bgm event returns to
    // 0.501.
    ASSERT_TRUE(mixer->ClearFloat("MasterVolume"));
    EXPECT_NEAR(backend().EventsOf(Kind::Volume, "bgm").back().volume, 0.501f, 1e-3f);
}

TEST_F(AudioMixerTest, ChangingTheOutputGroupOfAPlayingSourceAppliesAtOnce) {
    auto mixer = AudioMixer::Create("Test");
    mixer->AddGroup("Quiet", "", -20.0f);
    auto* source = engine::GameObject::Create("S")->AddComponent<engine::AudioSource>();
    source->PlayOneShot(audiotest::Tone("hit", 2.0f));
    // The sound is already playing without a group, so the new gain of 0.1 must arrive as a single
    // Volume event.
    source->SetOutputAudioMixerGroup(mixer->FindGroup("Quiet"));
    const auto changes = backend().EventsOf(Kind::Volume, "hit");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0].volume, 0.1f, 1e-4f);
}
