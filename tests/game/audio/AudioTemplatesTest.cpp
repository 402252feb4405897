/*
 * Builds the volume sliders, the on/off toggles and the music layer from their templates and
 * checks them against the music controller. The fixture registers the templates and creates an
 * event system and a canvas to hold the widgets. The interactive tests first set the controller's
 * state, then place a widget and step a frame so that it takes that state up, and only then move
 * or click it. Results are read on both sides: the widget's value or picture, and the controller's
 * volumes, switches and channels.
 */
#include "game/audio/AudioTemplates.h"

#include "game/audio/BGMSlider.h"
#include "game/audio/BGMToggle.h"
#include "game/audio/EFMSlider.h"
#include "game/audio/EFMToggle.h"
#include "game/audio/MusicController.h"
#include "game/audio/UpBG.h"

#include "tests/game/audio/AudioTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>

using audiotest::Clip;
using audiotest::LastVolume;
using engine::GameObject;
using engine::LogLevel;
using game::MusicController;
namespace Quillet = game::MusicController_Quillet;

namespace {

// The widgets sit in the middle of an overlay canvas at scale 1: screen (540, 960) is the centre
// of a widget.
class AudioTemplatesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as the registration and the objects below need the engine
        // it prepares.
        EngineTest::SetUp();
        game::AudioTemplates::Register();
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas_ = GameObject::CreateWith<engine::RectTransform>("Canvas");
        canvas_->AddComponent<engine::Canvas>();
    }
    // A failed instantiation is reported here with its path, but the null is still returned, so a
    // caller must stop with ASSERT_NE before it uses the widget.
    GameObject* Place(const char* path) {
        GameObject* widget = engine::Templates::Instantiate(path, canvas_->transform());
        EXPECT_NE(widget, nullptr) << path;
        return widget;
    }
    // Down and up are injected at one point before a single frame step, so the effects of the
    // click can be checked as soon as this returns.
    void Click(engine::Vector2 screen) {
        engine::Input::InjectPointerDown(screen);
        engine::Input::InjectPointerUp(screen);
        StepFrames(1);
    }
    // Gives an empty string when the widget has no Text beneath it, so a lost label shows up as a
    // failed comparison and not as a crash.
    static std::string Label(const GameObject& widget) {
        const auto* text = widget.GetComponentInChildren<engine::Text>();
        return text != nullptr ? text->text() : std::string();
    }
    // The screen x at `fraction` of a volume slider's track.
    static float TrackX(float fraction) {
        // For a widget centred at x = 540 the track runs from 396 to 828, a width of 432, so a
        // fraction of 0.75 gives 396 + 324 = 720. The offsets must agree with the slider
        // template's layout, or presses land on other values.
        constexpr float LEFT = 540.0f - 320.0f + 120.0f + 24.0f + 32.0f;
        constexpr float RIGHT = 540.0f + 320.0f - 32.0f;
        return LEFT + fraction * (RIGHT - LEFT);
    }

    GameObject* canvas_ = nullptr;
};

TEST_F(AudioTemplatesTest, TheMusicLayerIsALoopingSourceThatWaits) {
    GameObject* layer = engine::Templates::Instantiate(game::AudioTemplates::UpBG);
    ASSERT_NE(layer, nullptr);
    const auto* copy = layer->GetComponent<Quillet::UpBG>();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->ad(), nullptr);
    EXPECT_TRUE(copy->ad()->loop());
    EXPECT_FALSE(copy->ad()->playOnAwake());
    EXPECT_FLOAT_EQ(copy->targetVolume, 1.0f);
    // The frame gives the source a chance to start by itself; it must still be silent afterwards.
    StepFrames(1);
    EXPECT_FALSE(copy->ad()->isPlaying());
}

TEST_F(AudioTemplatesTest, EveryWidgetIsAControlWithItsLabel) {
    struct Row {
        const char* path;
        const char* label;
    };
    const Row rows[] = {{game::AudioTemplates::BGMSlider, "音乐"},
                        {game::AudioTemplates::EFMSlider, "音效"},
                        {game::AudioTemplates::BGMToggle, "音乐"},
                        {game::AudioTemplates::EFMToggle, "音效"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        GameObject* widget = Place(row.path);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(Label(*widget), row.label);
        // The table mixes both kinds of widget, so the component found picks the check: a slider
        // must span 0 to 1, the range of the volumes it sets, and a widget without one must have a
        // Button.
        if (const auto* slider = widget->GetComponent<engine::Slider>()) {
            EXPECT_EQ(slider->minValue(), 0.0f);
            EXPECT_EQ(slider->maxValue(), 1.0f);
        } else {
            EXPECT_NE(widget->GetComponent<engine::Button>(), nullptr);
        }
    }
    EXPECT_EQ(logs().Count(LogLevel::Warning), 0) << logs().Dump();
}

TEST_F(AudioTemplatesTest, TheTogglePicturesAreALitNoteAndADimmedOne) {
    GameObject* widget = Place(game::AudioTemplates::BGMToggle);
    ASSERT_NE(widget, nullptr);
    const auto* toggle = widget->GetComponent<Quillet::BGMToggle>();
    ASSERT_NE(toggle->OpenSP, nullptr);
    ASSERT_NE(toggle->CloseSP, nullptr);
    // Mean over the whole picture of the average of red, green and blue, weighted by alpha. A
    // white pixel at alpha 0.5 adds 0.5 and a fully transparent one adds nothing, so dimming by
    // colour or by alpha both lower the result.
    const auto brightness = [](const engine::Sprite& sprite) {
        const engine::Texture2D& t = *sprite.texture();
        float sum = 0.0f;
        for (int y = 0; y < t.height(); ++y) {
            for (int x = 0; x < t.width(); ++x) {
                const engine::Color c = t.GetPixel(x, y);
                sum += (c.r + c.g + c.b) * c.a / 3.0f;
            }
        }
        return sum / static_cast<float>(t.width() * t.height());
    };
    EXPECT_GT(brightness(*toggle->OpenSP), brightness(*toggle->CloseSP) * 1.5f);
    // The off picture carries the red strike through its middle.
    const engine::Color middle = toggle->CloseSP->texture()->GetPixel(64, 64);
    // High red with low green tells the strike from white or grey, where the two channels would be
    // equal.
    EXPECT_GT(middle.r, 0.8f);
    EXPECT_LT(middle.g, 0.4f);
}

TEST_F(AudioTemplatesTest, TheMusicSliderShowsTheVolumeAndSetsItWhenMoved) {
    MusicController* music = MusicController::Instance();
    music->SetBgVolume(0.3f);
    music->SetBGClip(Clip("battle"));
    GameObject* widget = Place(game::AudioTemplates::BGMSlider);
    ASSERT_NE(widget, nullptr);
    const auto* slider = widget->GetComponent<engine::Slider>();
    StepFrames(1);
    // The slider must read the volume when it starts, and the controller must still hold 0.3
    // afterwards: a slider that wrote its own initial value back would fail the second check.
    EXPECT_FLOAT_EQ(slider->value(), 0.3f);
    EXPECT_FLOAT_EQ(music->BgVolume(), 0.3f);

    // A press on the track without a drag is enough to move the value. The result comes from a
    // screen position, so the check allows 0.01 either way.
    Press({TrackX(0.75f), 960.0f});
    Release({TrackX(0.75f), 960.0f});
    EXPECT_NEAR(music->BgVolume(), 0.75f, 0.01f);
    EXPECT_FLOAT_EQ(music->BackgroundChannel()->volume(), music->BgVolume()) << "the music channel follows at once";
    EXPECT_FLOAT_EQ(music->effectVolume, 1.0f);
}

TEST_F(AudioTemplatesTest, TheEffectSliderSetsTheVolumeOfLaterEffects) {
    MusicController* music = MusicController::Instance();
    music->effectVolume = 0.6f;
    GameObject* widget = Place(game::AudioTemplates::EFMSlider);
    ASSERT_NE(widget, nullptr);
    auto* slider = widget->GetComponent<engine::Slider>();
    StepFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);

    // Setting the value directly skips the pointer, so the volume can be compared exactly. The
    // effect is played after the change because its Play event records the volume it started with.
    slider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(music->effectVolume, 0.25f);
    EXPECT_FLOAT_EQ(music->BgVolume(), 1.0f);
    music->PlayEffectByFrame(Clip("hit"));
    EXPECT_FLOAT_EQ(LastVolume(engine::NullAudioBackend::EventKind::Play, "hit"), 0.25f);
}

TEST_F(AudioTemplatesTest, TheMusicToggleReappliesTheSwitchAtItsStartAndFlipsItOnEachClick) {
    MusicController* music = MusicController::Instance();
    music->SetBgVolume(0.8f);
    music->SetBGClip(Clip("battle"));
    // Switched off before the widget exists, so the toggle has to start from the controller's
    // state. If its start flipped the switch, the music would be on after the first frame.
    music->SetIsOpenBG(false);
    GameObject* widget = Place(game::AudioTemplates::BGMToggle);
    ASSERT_NE(widget, nullptr);
    const auto* toggle = widget->GetComponent<Quillet::BGMToggle>();
    const auto* image = widget->GetComponent<engine::Image>();
    StepFrames(1);
    EXPECT_FALSE(toggle->IsOpen());
    EXPECT_EQ(image->sprite(), toggle->CloseSP);
    EXPECT_FALSE(music->IsOpenBG());

    Click({540.0f, 960.0f});
    EXPECT_TRUE(music->IsOpenBG());
    EXPECT_EQ(image->sprite(), toggle->OpenSP);
    // The channel comes back at the 0.8 set earlier, so switching off must mute it without losing
    // the stored volume.
    EXPECT_FLOAT_EQ(music->BackgroundChannel()->volume(), 0.8f);

    Click({540.0f, 960.0f});
    EXPECT_FALSE(music->IsOpenBG());
    EXPECT_EQ(image->sprite(), toggle->CloseSP);
    EXPECT_EQ(music->BackgroundChannel()->volume(), 0.0f);
}

TEST_F(AudioTemplatesTest, TheEffectToggleSwitchesEffectsAndTheRunningLoop) {
    MusicController* music = MusicController::Instance();
    // The loop is started before the toggle is placed, so there is a running channel on which the
    // switch can be seen.
    music->PlayContinueAudio(Clip("march"), true, true);
    GameObject* widget = Place(game::AudioTemplates::EFMToggle);
    ASSERT_NE(widget, nullptr);
    const auto* toggle = widget->GetComponent<Quillet::EFMToggle>();
    const auto* image = widget->GetComponent<engine::Image>();
    StepFrames(1);
    EXPECT_TRUE(toggle->IsOpen());
    EXPECT_EQ(image->sprite(), toggle->OpenSP);

    Click({540.0f, 960.0f});
    EXPECT_FALSE(music->isOpenEF);
    EXPECT_EQ(image->sprite(), toggle->CloseSP);
    // The loop's volume is read one frame after the click is handled, while the switch itself is
    // checked at once.
    StepFrames(1);
    EXPECT_EQ(music->ContinueChannel()->volume(), 0.0f);
    Click({540.0f, 960.0f});
    EXPECT_TRUE(music->isOpenEF);
}

}  // namespace
