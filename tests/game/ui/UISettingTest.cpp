/*
 * Tests the settings page against the objects it controls: the music controller's two volumes and
 * the switch for damage numbers. The page takes over the current values when it opens, so the
 * tests set them beforehand. Moving a control acts at once, without waiting for the page to close;
 * closing then has the values saved. The damage switch belongs to the process and not to a scene,
 * so it reaches matches loaded later and must be set back after a test.
 */
#include "game/ui/UISetting.h"

#include "PageTestSupport.h"

#include "game/audio/BGMToggle.h"
#include "game/audio/EFMToggle.h"
#include "game/audio/MusicController.h"
#include "game/match/DamageTextManager.h"
#include "game/scenes/KORMScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace game;

namespace {

class UISettingTest : public pagetest::PageTest {
protected:
    void TearDown() override {
        DamageTextManager::SetShowDamageEnabled(true);   // the switch lives for the process
        PageTest::TearDown();
    }
    UISetting* OpenSettings() {
        UIManager::Instance()->OpenPage<UISetting>();
        StepFrames(1);
        return LivePage<UISetting>();
    }
};

TEST_F(UISettingTest, ItShowsTheCurrentValuesAndTheSlidersActAtOnce) {
    MusicController* music = MusicController::Instance();
    // The two volumes differ, so sliders wired to the wrong one would be noticed.
    music->SetBgVolume(0.4f);
    music->effectVolume = 0.7f;
    UISetting* page = OpenSettings();
    ASSERT_NE(page, nullptr);
    EXPECT_FLOAT_EQ(page->musicSlider->value(), 0.4f);
    EXPECT_FLOAT_EQ(page->effectSlider->value(), 0.7f);
    EXPECT_TRUE(page->showDamageToggle->isOn());
    EXPECT_FLOAT_EQ(page->musicSlider->minValue(), 0.0f);
    EXPECT_FLOAT_EQ(page->musicSlider->maxValue(), 1.0f);

    page->musicSlider->SetValue(0.25f);
    page->effectSlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(music->BgVolume(), 0.25f);
    EXPECT_FLOAT_EQ(music->effectVolume, 0.5f);
    EXPECT_TRUE(UIManager::Instance()->IsPageOpen<UISetting>());
}

TEST_F(UISettingTest, CloseSavesTheVolumesAndClosesThePage) {
    UISetting* page = OpenSettings();
    ASSERT_NE(page, nullptr);
    page->musicSlider->SetValue(0.3f);
    // Written to the store in memory only. It has nothing to do with the volumes, so finding it in
    // the file proves that the whole store was saved.
    engine::KeyValueStore::SetInt("SettingTest.Probe", 7);   // pending until the store is saved
    page->closeButton->Press();
    EXPECT_FALSE(UIManager::Instance()->IsPageOpen<UISetting>());
    // Closing has the music controller save: the pending change reached the file.
    engine::KeyValueStoreState onDisk(engine::KeyValueStore::FilePath());
    EXPECT_EQ(onDisk.values.count("SettingTest.Probe"), 1u);
}

TEST_F(UISettingTest, TwoOpensWireEachControlOnce) {
    UISetting* page = OpenSettings();
    ASSERT_NE(page, nullptr);
    UIManager::Instance()->ClosePage<UISetting>();
    // Opening again must not add the handlers a second time, or one movement would be handled
    // twice.
    UIManager::Instance()->OpenPage<UISetting>();
    int changes = 0;
    engine::Slider* slider = page->musicSlider.get();
    // Counts the page's own handler: the controller's volume is written once per movement.
    const float before = MusicController::Instance()->BgVolume();
    slider->onValueChanged.Add(std::function<void(float)>([&](float) { ++changes; }));
    // The target lies on the other side of the middle, so the value really changes: a volume of
    // 0.4 goes to 0.9.
    slider->SetValue(before > 0.5f ? 0.1f : 0.9f);
    EXPECT_EQ(changes, 1);
    // One handler is the page's own and the other is the counter added above; the controls below
    // have just the page's.
    EXPECT_EQ(slider->onValueChanged.Count(), 2u);
    EXPECT_EQ(page->effectSlider->onValueChanged.Count(), 1u);
    EXPECT_EQ(page->showDamageToggle->onValueChanged.Count(), 1u);
    EXPECT_EQ(page->closeButton->onClick.Count(), 1u);
}

TEST_F(UISettingTest, TheDamageSwitchHidesTheNumbersOfTheNextMatch) {
    UISetting* page = OpenSettings();
    ASSERT_NE(page, nullptr);
    page->showDamageToggle->SetIsOn(false);
    EXPECT_FALSE(DamageTextManager::ShowDamageEnabled());
    page->closeButton->Press();
    LogIn();
    ASSERT_TRUE(engine::SceneManager::LoadScene(KORMScene::Name));
    StepFrames(2);
    DamageTextManager* texts = DamageTextManager::Instance();
    ASSERT_NE(texts, nullptr);
    // Zero means that no number was shown. Healing numbers obey the same switch as damage numbers.
    EXPECT_EQ(texts->ShowDamageAt(engine::Vector3{}, 12), 0.0f);
    EXPECT_EQ(texts->ShowHealAt(engine::Vector3{}, 12), 0.0f);
    // Switching back on works within the running match, without loading it again.
    DamageTextManager::SetShowDamageEnabled(true);
    EXPECT_GT(texts->ShowDamageAt(engine::Vector3{}, 12), 0.0f);
}

TEST_F(UISettingTest, TheAudioSwitchesSitOnThePage) {
    UISetting* page = OpenSettings();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->gameObject()->GetComponentInChildren<MusicController_Quillet::BGMToggle>(), nullptr);
    EXPECT_NE(page->gameObject()->GetComponentInChildren<MusicController_Quillet::EFMToggle>(), nullptr);
}

TEST_F(UISettingTest, PictureOfThePage) {
    // Full and half volume give the two tracks different fill lengths, which the probes below tell
    // apart.
    MusicController::Instance()->SetBgVolume(1.0f);
    MusicController::Instance()->effectVolume = 0.5f;
    ASSERT_NE(OpenSettings(), nullptr);
    StepFrames(2);
    const auto picture = Picture("settings");
    ASSERT_TRUE(picture);
    // The music track is filled to its end, the effect track to its middle; the close button red.
    EXPECT_TRUE(pagetest::IsGold(*picture, 540 + 90 + 150, 960 + 320));
    // At half volume the fill ends in the middle of the track: the point 200 to the left is gold,
    // the one 200 to the right is not.
    EXPECT_TRUE(pagetest::IsGold(*picture, 540 + 90 - 200, 960 + 170));
    EXPECT_FALSE(pagetest::IsGold(*picture, 540 + 90 + 200, 960 + 170));
    const engine::Color close = picture->GetPixel(540 - 150, 960 - 575 + 110);
    EXPECT_GT(close.r, close.g + 0.3f);
}

}  // namespace
