// The settings page: a card with the title, the music and effect volume sliders, the audio
// module's two on/off switches under them, the damage-number switch and "关闭".
#include "game/audio/AudioTemplates.h"
#include "game/ui/LobbyPageParts.h"
#include "game/ui/StartPageParts.h"
#include "game/ui/UISetting.h"
#include "game/ui/UIWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <string>

namespace game::LobbyPageParts {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using namespace game::StartPageParts;
using game::UIWidgets::AddImage;
using game::UIWidgets::AddLabel;
using game::UIWidgets::AddRect;

constexpr Vector2 CARD_SIZE{900.0f, 1150.0f};
// Centres of the two columns: a slider's label spans x -390 to -210 and its track -170 to 350,
// inside the card's half width of 450.
constexpr float LABEL_X = -300.0f;
constexpr Vector2 LABEL_SIZE{180.0f, 70.0f};
constexpr float TRACK_X = 90.0f;
constexpr Vector2 TRACK_SIZE{520.0f, 26.0f};
constexpr int HANDLE_PIXELS = 68;
constexpr float MUSIC_Y = 320.0f;
constexpr float EFFECT_Y = 170.0f;
constexpr float SWITCHES_Y = 10.0f;
constexpr float DAMAGE_Y = -170.0f;
constexpr float TOGGLE_SIZE = 90.0f;
const engine::Color TRACK_COLOR(0.05f, 0.06f, 0.08f, 0.75f);
const engine::Color FILL_COLOR = engine::Color::FromBytes(0xF5, 0xC2, 0x42);

// The zero position and size are only a start; stretching then makes the child fill its parent.
RectTransform* StretchedChild(GameObject& parent, const std::string& name) {
    RectTransform* rect = AddRect(parent, name, {0.0f, 0.0f}, {0.0f, 0.0f});
    UIWidgets::Stretch(*rect);
    return rect;
}

// A label on the left and a 0..1 slider with a track, a fill and a round handle.
engine::Slider* AddVolumeSlider(GameObject& card, const std::string& name, const char* label, float y) {
    engine::Text* text = AddLabel(card, name + "Label", label, 48, LIGHT_TEXT, {LABEL_X, y}, LABEL_SIZE);
    text->SetAlignment(engine::TextAnchor::MiddleLeft);
    RectTransform* root = AddRect(card, name, {TRACK_X, y}, {TRACK_SIZE.x, HANDLE_PIXELS});
    // The radius is half the height, 13 of 26, so the bar has round ends. Drawn sliced, the
    // picture 64 wide stretches to the track's 520 without distorting them, and the track and the
    // fill can share it.
    const auto bar = engine::Sprites::RoundedBox(64, static_cast<int>(TRACK_SIZE.y), static_cast<int>(TRACK_SIZE.y / 2));
    engine::Image* track = AddImage(*root->gameObject(), "Background", bar, TRACK_COLOR, {0.0f, 0.0f}, TRACK_SIZE);
    track->SetType(engine::Image::Type::Sliced);
    RectTransform* fillArea = AddRect(*root->gameObject(), "Fill Area", {0.0f, 0.0f}, TRACK_SIZE);
    RectTransform* fillRect = StretchedChild(*fillArea->gameObject(), "Fill");
    auto* fill = fillRect->gameObject()->AddComponent<engine::Image>();
    fill->SetSprite(bar);
    fill->SetColor(FILL_COLOR);
    fill->SetType(engine::Image::Type::Sliced);
    // The fill is decoration, so it must not catch pointer events in front of the slider.
    fill->SetRaycastTarget(false);
    RectTransform* slideArea = AddRect(*root->gameObject(), "Handle Slide Area", {0.0f, 0.0f}, {TRACK_SIZE.x, 0.0f});
    slideArea->SetSizeDelta({TRACK_SIZE.x, static_cast<float>(HANDLE_PIXELS)});
    RectTransform* handle = AddRect(*slideArea->gameObject(), "Handle", {0.0f, 0.0f}, {0.0f, 0.0f});
    // The anchors pin the handle to the left edge over the area's full height. The size is then
    // added to that span: 68 to a width of zero and 0 to a height of 68, which gives a round knob
    // of 68 by 68.
    handle->SetAnchorMin({0.0f, 0.0f});
    handle->SetAnchorMax({0.0f, 1.0f});
    handle->SetSizeDelta({static_cast<float>(HANDLE_PIXELS), 0.0f});
    auto* knob = handle->gameObject()->AddComponent<engine::Image>();
    knob->SetSprite(engine::Sprites::Circle(HANDLE_PIXELS));
    knob->SetColor(LIGHT_TEXT);
    // Added once its parts exist, as it needs the fill, the handle and the knob. No starting value
    // is set here.
    auto* slider = root->gameObject()->AddComponent<engine::Slider>();
    slider->SetMinValue(0.0f);
    slider->SetMaxValue(1.0f);
    slider->SetFillRect(fillRect);
    slider->SetHandleRect(handle);
    slider->SetTargetGraphic(knob);
    return slider;
}

// A box with a gold check that shows while on.
engine::Toggle* AddSwitch(GameObject& card, const std::string& name, const char* label, float y) {
    // The label is wider than a slider's, so its centre moves right by 60. Its left edge, -240 -
    // 150 = -390, still lines up with the slider labels.
    engine::Text* text = AddLabel(card, name + "Label", label, 48, LIGHT_TEXT, {LABEL_X + 60.0f, y}, {300.0f, 70.0f});
    text->SetAlignment(engine::TextAnchor::MiddleLeft);
    engine::Image* box = AddImage(card, name, engine::Sprites::RoundedBox(90, 90, 18), TRACK_COLOR, {250.0f, y},
                                  {TOGGLE_SIZE, TOGGLE_SIZE});
    box->SetType(engine::Image::Type::Sliced);
    // The toggle sits on the box, so the box has to receive the pointer for a click to reach it.
    box->SetRaycastTarget(true);
    // The check is 60 units wide in a box of 90, leaving 15 on each side.
    engine::Image* check = AddImage(*box->gameObject(), "Checkmark", engine::Sprites::RoundedBox(60, 60, 12), GOLD,
                                    {0.0f, 0.0f}, {TOGGLE_SIZE - 30.0f, TOGGLE_SIZE - 30.0f});
    check->SetType(engine::Image::Type::Sliced);
    auto* toggle = box->gameObject()->AddComponent<engine::Toggle>();
    toggle->SetTargetGraphic(box);
    toggle->SetGraphic(check);
    return toggle;
}

// The audio module's on/off switch for music or effects, placed on the card.
void AddAudioSwitch(GameObject& card, const char* path, Vector2 position) {
    // The switch comes ready-made from a registered template; only its place on the card is
    // decided here.
    GameObject* widget = engine::Templates::Instantiate(path, card.transform());
    // A missing template costs just this one switch: a warning is logged and the rest of the page
    // is still built.
    if (widget == nullptr) {
        engine::Log::Warning(std::string("设置页面缺少音频开关模板：") + path);
        return;
    }
    auto* rect = static_cast<RectTransform*>(widget->transform());
    // With both anchors at the parent's centre, the position is an offset from the middle of the
    // card whatever anchors the template came with. Its size is left as the template made it.
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetAnchoredPosition(position);
}

}  // namespace

// The page wires its own sliders: the audio module's slider widgets on the same controls would
// write the volumes a second time.
void BuildSettingPage(GameObject& root) {
    auto* page = root.AddComponent<UISetting>();
    GameObject* card = AddShadeAndCard(root, {0.0f, 0.0f}, CARD_SIZE, "设置");
    page->musicSlider = AddVolumeSlider(*card, "musicSlider", "音乐", MUSIC_Y);
    page->effectSlider = AddVolumeSlider(*card, "effectSlider", "音效", EFFECT_Y);
    // Unlike the sliders and the damage switch, these two are not handed to the page component.
    AddAudioSwitch(*card, AudioTemplates::BGMToggle, {-110.0f, SWITCHES_Y});
    AddAudioSwitch(*card, AudioTemplates::EFMToggle, {250.0f, SWITCHES_Y});
    page->showDamageToggle = AddSwitch(*card, "showDamageToggle", "伤害数字", DAMAGE_Y);
    // The centre works out at y -465. With a height of 130 the button ends at -530, which is 45
    // units above the card's bottom edge.
    page->closeButton = UIWidgets::AddButton(*card, "closeButton", "关闭", {0.0f, -CARD_SIZE.y / 2.0f + 110.0f},
                                             {380.0f, 130.0f}, CLOSE_RED);
}

}  // namespace game::LobbyPageParts
