/*
 * Checks how the music controller plays sounds described by catalogue entries or by records that
 * carry their own volume, group or hold time. The fixture puts a small catalogue into the assets
 * before a test asks for the controller. Tests then read the clip, group and volume from the
 * background channel, or the Play events from the null backend. The timed tests move the clock
 * between calls to see when a clip held back may sound again.
 */
#include "game/audio/AudioMassage.h"
#include "game/audio/BGClipMassage.h"
#include "game/audio/MusicController.h"
#include "game/audio/Music_SO.h"

#include "tests/game/audio/AudioTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Settings.h"

#include <filesystem>
#include <memory>

using audiotest::Backend;
using audiotest::Clip;
using audiotest::Entry;
using audiotest::LastVolume;
using engine::LogLevel;
using engine::NullAudioBackend;
using game::MusicController;
using game::MusicController_Quillet::AudioMassage;
using game::MusicController_Quillet::BGClipMassage;

namespace {

class MusicControllerCatalogueTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        mixer_ = engine::AudioMixer::Create("Test");
        musicGroup_ = mixer_->AddGroup("Music");
        effectGroup_ = mixer_->AddGroup("Effects");
        // This must happen before the first lookup by name, when the catalogue is copied. "battle"
        // and "click" have a volume of 0.5 and a group, while "lobby" and "hit" keep the defaults
        // of volume 1 and no group, so both kinds of entry are covered.
        audiotest::PutCatalogue({Entry("battle", battle_, 0.5f, musicGroup_), Entry("lobby", Clip("lobby"))},
                                {{"界面", {Entry("click", click_, 0.5f, effectGroup_)}}, {"局内", {Entry("hit", hit_)}}});
    }

    // Created with the fixture object, so they exist before SetUp builds the catalogue. Tests
    // compare the channel's clip with these same pointers.
    std::shared_ptr<engine::AudioClip> battle_ = Clip("battle");
    std::shared_ptr<engine::AudioClip> click_ = Clip("click");
    std::shared_ptr<engine::AudioClip> hit_ = Clip("hit");
    std::shared_ptr<engine::AudioMixer> mixer_;
    std::shared_ptr<engine::AudioMixerGroup> musicGroup_;
    std::shared_ptr<engine::AudioMixerGroup> effectGroup_;
};

TEST_F(MusicControllerCatalogueTest, MusicByNameRestartsTheEntryOnItsGroupAtItsShareOfTheMusicVolume) {
    MusicController* music = MusicController::Instance();
    music->SetBgVolume(0.8f);
    music->SetBGClipByMassage("battle");
    const engine::AudioSource* channel = music->BackgroundChannel();
    EXPECT_EQ(channel->clip(), battle_);
    EXPECT_EQ(channel->outputAudioMixerGroup(), musicGroup_);
    // Music volume times the entry's own volume: 0.8 × 0.5 = 0.4.
    EXPECT_FLOAT_EQ(channel->volume(), 0.4f);
    EXPECT_TRUE(logs().Contains("battlexxx调用了播放背景音乐0.4"));
    music->SetBGClipByMassage("battle");
    EXPECT_EQ(Backend().PlayCount("battle"), 2) << "the same clip starts again";

    // The new volume reaches the channel as 0.6, not as 0.6 × 0.5 = 0.3.
    music->SetBgVolume(0.6f);
    EXPECT_FLOAT_EQ(channel->volume(), 0.6f) << "the factor ends with the next volume change";

    music->SetIsOpenBG(false);
    // "lobby" has no group, so the channel must also drop the one that "battle" left on it.
    music->SetBGClipByMassage("lobby");
    EXPECT_EQ(channel->volume(), 0.0f);
    EXPECT_EQ(channel->outputAudioMixerGroup(), nullptr);
}

TEST_F(MusicControllerCatalogueTest, MusicFromARecordWorksTheSame) {
    MusicController* music = MusicController::Instance();
    music->SetBgVolume(0.8f);
    BGClipMassage record;
    record.audioClip = Clip("boss tune");
    record.volume = 0.25f;
    record.audioMixer = musicGroup_;
    music->SetBGClipByMassage(record);
    const engine::AudioSource* channel = music->BackgroundChannel();
    EXPECT_EQ(channel->clip(), record.audioClip);
    EXPECT_EQ(channel->outputAudioMixerGroup(), musicGroup_);
    // The record's volume scales the music volume as an entry's does: 0.8 × 0.25 = 0.2.
    EXPECT_FLOAT_EQ(channel->volume(), 0.2f);
    EXPECT_TRUE(logs().Contains("xxx调用了播放背景音乐0.2"));
    // With the music off the record still starts its clip, only at volume 0, which is why the play
    // count below reaches 2.
    music->SetIsOpenBG(false);
    music->SetBGClipByMassage(record);
    EXPECT_EQ(channel->volume(), 0.0f);
    EXPECT_EQ(Backend().PlayCount("boss tune"), 2);
}

TEST_F(MusicControllerCatalogueTest, AnUnknownMusicNameKeepsTheMusicThatPlays) {
    MusicController* music = MusicController::Instance();
    music->SetBGClipByMassage("battle");
    // "click" is in the catalogue, but among the effects, so it must count as unknown when asked
    // for as music.
    music->SetBGClipByMassage("click");
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "获取背景-背景值错click"));
    EXPECT_EQ(music->BackgroundChannel()->clip(), battle_);
    EXPECT_EQ(Backend().PlayCount("battle"), 1);
}

TEST_F(MusicControllerCatalogueTest, EffectsByNamePlayOncePerFrameAtTheirShareOfTheEffectVolume) {
    MusicController* music = MusicController::Instance();
    music->effectVolume = 0.8f;
    music->PlayEffectByFrameAndMassageName("click");
    music->PlayEffectByFrameAndMassageName("click");
    EXPECT_EQ(Backend().PlayCount("click"), 1);
    // The entry's 0.5 scales the effect volume of 0.8 to 0.4; "hit" below has a factor of 1 and
    // keeps the full 0.8.
    EXPECT_FLOAT_EQ(LastVolume(NullAudioBackend::EventKind::Play, "click"), 0.4f);
    EXPECT_EQ(Backend().EventsOf(NullAudioBackend::EventKind::Play, "click").back().group, "Effects");
    music->PlayEffectByFrameAndMassageName("hit");
    EXPECT_FLOAT_EQ(LastVolume(NullAudioBackend::EventKind::Play, "hit"), 0.8f);

    // A new frame is needed before "click" may play again. With effects off it is still sent to
    // the backend at volume 0, so the count rises to 2.
    StepFrames(1);
    music->isOpenEF = false;
    music->PlayEffectByFrameAndMassageName("click");
    EXPECT_EQ(Backend().PlayCount("click"), 2);
    EXPECT_EQ(LastVolume(NullAudioBackend::EventKind::Play, "click"), 0.0f) << "the switch silences a given volume too";

    music->PlayEffectByFrameAndMassageName("nothing");
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "获取音效-背景值错nothing"));
}

TEST_F(MusicControllerCatalogueTest, WithoutTheCatalogueTheByNameSoundsPlayNothing) {
    // SetUp has already stored a catalogue, so it is cleared and the asset root is moved to a
    // directory this test puts nothing in. Both come before the first lookup, as a copy already
    // taken could still be used.
    engine::Assets::ClearCache();
    const std::string root = tempDir() + "/assets";
    std::filesystem::create_directories(root);
    engine::Settings::Set("assets.root", root);
    MusicController* music = MusicController::Instance();
    music->SetBGClipByMassage("battle");
    music->PlayEffectByFrameAndMassageName("click");
    music->SetBGClipByMassage("battle");
    // Three calls by name fail, yet the log names the catalogue once, so the failed load must not
    // be reported again on each call.
    EXPECT_EQ(logs().CountContaining("MusicSO"), 1) << logs().Dump();
    EXPECT_TRUE(Backend().EventsOf(NullAudioBackend::EventKind::Play).empty());
}

TEST_F(MusicControllerCatalogueTest, AHeldBackClipPlaysAgainOnlyAfterItsTime) {
    MusicController* music = MusicController::Instance();
    const AudioMassage record(hit_, 2.0f);
    music->PlayEffectByMassage(&record);   // 0 s
    StepSeconds(1.0f);
    music->PlayEffectByMassage(&record);   // 1 s: held back
    StepSeconds(1.5f);
    // The hold of 2 s runs from the first play. Only 1.5 s have passed since the call that was
    // held back, so this play also shows that a refused call does not renew the hold.
    music->PlayEffectByMassage(&record);   // 2.5 s
    EXPECT_EQ(Backend().PlayCount("hit"), 2);
}

TEST_F(MusicControllerCatalogueTest, TwoRecordsOfOneClipHoldEachOtherBack) {
    MusicController* music = MusicController::Instance();
    const AudioMassage longer(hit_, 3.0f);
    const AudioMassage shorter(hit_, 0.5f);
    const AudioMassage other(click_, 0.5f);
    music->PlayEffectByMassage(&longer);
    StepSeconds(1.0f);
    // The hold belongs to the clip: the first record blocks "hit" until 3 s, so this call at 1 s
    // is refused although its own record asks for just 0.5 s.
    music->PlayEffectByMassage(&shorter);
    music->PlayEffectByMassage(&other);
    EXPECT_EQ(Backend().PlayCount("hit"), 1);
    EXPECT_EQ(Backend().PlayCount("click"), 1) << "another clip is not held";
    // One entry for "hit" and one for "click"; the refused call adds none.
    EXPECT_EQ(music->audioMassageList().size(), 2u);
}

TEST_F(MusicControllerCatalogueTest, APauseHoldsTheClipBack) {
    MusicController* music = MusicController::Instance();
    const AudioMassage record(hit_, 1.0f);
    music->PlayEffectByMassage(&record);
    // At time scale 0 the 3 s stepped below do not use up the 1 s hold, so it has to be counted in
    // scaled time.
    SetTimeScale(0.0f);
    StepSeconds(3.0f);
    music->PlayEffectByMassage(&record);
    EXPECT_EQ(Backend().PlayCount("hit"), 1);
    SetTimeScale(1.0f);
    // Slightly more than the hold, so the result does not hang on the exact moment it ends.
    StepSeconds(1.1f);
    music->PlayEffectByMassage(&record);
    EXPECT_EQ(Backend().PlayCount("hit"), 2);
}

TEST_F(MusicControllerCatalogueTest, HeldBackEffectsStandApartFromTheOncePerFrameRule) {
    MusicController* music = MusicController::Instance();
    music->effectVolume = 0.5f;
    const AudioMassage record(hit_, 1.0f);
    // Each clip is played both ways within one frame and must sound twice, so neither rule may
    // count the other's plays.
    music->PlayEffectByFrame(hit_);
    music->PlayEffectByMassage(&record);
    music->PlayEffectByFrame(click_);
    const AudioMassage clickRecord(click_, 1.0f);
    // The volume passed in is used as it is: multiplied by the effect volume it would be 0.25 ×
    // 0.5 = 0.125 and fail the check below.
    music->PlayEffectByMassage(&clickRecord, true, 0.25f);
    EXPECT_EQ(Backend().PlayCount("hit"), 2);
    EXPECT_EQ(Backend().PlayCount("click"), 2);
    EXPECT_FLOAT_EQ(LastVolume(NullAudioBackend::EventKind::Play, "hit"), 0.5f);
    EXPECT_FLOAT_EQ(LastVolume(NullAudioBackend::EventKind::Play, "click"), 0.25f);
    // A null record and a record without a clip must both be ignored, leaving the list with its
    // entries for "hit" and "click".
    music->PlayEffectByMassage(nullptr);
    const AudioMassage empty(nullptr, 1.0f);
    music->PlayEffectByMassage(&empty);
    EXPECT_EQ(music->audioMassageList().size(), 2u);
}

}  // namespace
