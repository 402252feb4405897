/*
 * Builds the audio objects in code and registers them as templates: a looping music source, two
 * volume sliders and two on/off toggles. Register() ties each template key to a builder that
 * receives the new root object. The music and effect variants share one function template each and
 * differ only in the component type added to the root and in the label text. The builders lay out
 * child rects through the small helpers and add the game's own component after the engine
 * components.
 */
#include "game/audio/AudioTemplates.h"

#include "game/audio/BGMSlider.h"
#include "game/audio/BGMToggle.h"
#include "game/audio/EFMSlider.h"
#include "game/audio/EFMToggle.h"
#include "game/audio/UpBG.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>

namespace game::AudioTemplates {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

constexpr const char* MUSIC_LABEL = "音乐";
constexpr const char* EFFECT_LABEL = "音效";

// Sizes in reference pixels (1080 x 1920 screen). The label sits left of the control: inside a
// slider's rect, outside a toggle's (whose rect is its picture and its press area).
constexpr int LABEL_FONT_SIZE = 44;
constexpr float LABEL_WIDTH = 120.0f;
constexpr float LABEL_GAP = 24.0f;
const Color LABEL_COLOR = Color::FromBytes(0xFF, 0xF6, 0xE0);

constexpr float SLIDER_WIDTH = 640.0f;
constexpr float SLIDER_HEIGHT = 80.0f;
constexpr float TRACK_HEIGHT = 24.0f;
constexpr int HANDLE_PIXELS = 64;
const Color TRACK_COLOR(0.05f, 0.06f, 0.08f, 0.75f);
const Color FILL_COLOR = Color::FromBytes(0xF5, 0xC2, 0x42);
const Color HANDLE_COLOR = Color::FromBytes(0xFF, 0xF6, 0xE0);

constexpr float TOGGLE_PIXELS = 120.0f;

// The cast is unchecked, so the object must have been created with a RectTransform, as AddRect,
// AddLabel and RegisterWithRoot do. The music layer's root is registered without one and must not
// be passed here.
RectTransform* Rect(GameObject& go) { return static_cast<RectTransform*>(go.transform()); }

GameObject* AddRect(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, &parent);
    RectTransform* rect = Rect(*go);
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    // Zero offsets make the rect cover exactly the area between its anchors; callers that need a
    // margin or a fixed size change it afterwards.
    rect->SetOffsetMin({0.0f, 0.0f});
    rect->SetOffsetMax({0.0f, 0.0f});
    return go;
}

// A label LABEL_WIDTH wide whose right edge is `rightEdge` from the root's left edge.
void AddLabel(GameObject& root, const char* label, float rightEdge, engine::TextAnchor alignment) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Label", &root);
    RectTransform* rect = Rect(*go);
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({0.0f, 1.0f});
    // With the pivot on the right edge, the anchored x is the label's right end. A slider passes
    // 120, so its label spans 0 to 120 inside the root; a toggle passes -24, so its label spans
    // -144 to -24, left of the picture.
    rect->SetPivot({1.0f, 0.5f});
    rect->SetSizeDelta({LABEL_WIDTH, 0.0f});
    rect->SetAnchoredPosition({rightEdge, 0.0f});
    auto* text = go->AddComponent<engine::Text>();
    text->SetFontSize(LABEL_FONT_SIZE);
    text->SetAlignment(alignment);
    text->SetColor(LABEL_COLOR);
    // The label takes no pointer hits, so it does not catch presses meant for something else.
    text->SetRaycastTarget(false);
    text->SetText(label);
}

engine::Image* AddImage(GameObject& go, std::shared_ptr<engine::Sprite> sprite, const Color& color, bool sliced) {
    auto* image = go.AddComponent<engine::Image>();
    image->SetSprite(std::move(sprite));
    // Slicing keeps the rounded ends in shape when the box is stretched to the track's width.
    if (sliced) image->SetType(engine::Image::Type::Sliced);
    image->SetColor(color);
    return image;
}

// The slider's area right of the label: a track centred in height, inset so the handle's
// centre reaches both ends.
GameObject* AddTrackArea(GameObject& root, const std::string& name) {
    GameObject* go = AddRect(root, name, {0.0f, 0.5f}, {1.0f, 0.5f});
    RectTransform* rect = Rect(*go);
    // The left inset is 120 + 24 + 32 = 176 and the right one 32, so on a root 640 wide the track
    // runs from 176 to 608. Vertically it reaches 12 to each side of the centre line.
    rect->SetOffsetMin({LABEL_WIDTH + LABEL_GAP + HANDLE_PIXELS / 2.0f, -TRACK_HEIGHT / 2.0f});
    rect->SetOffsetMax({-HANDLE_PIXELS / 2.0f, TRACK_HEIGHT / 2.0f});
    return go;
}

// Label, track, fill and handle; the value runs from 0 to 1, left to right.
template <class TBinding>
void VolumeSlider(GameObject& root, const char* label) {
    Rect(root)->SetSizeDelta({SLIDER_WIDTH, SLIDER_HEIGHT});
    AddLabel(root, label, LABEL_WIDTH, engine::TextAnchor::MiddleLeft);
    // One box as high as the track serves both track and fill; only the tint differs.
    const auto bar = engine::Sprites::RoundedBox(64, static_cast<int>(TRACK_HEIGHT), static_cast<int>(TRACK_HEIGHT / 2));
    AddImage(*AddTrackArea(root, "Background"), bar, TRACK_COLOR, true);

    GameObject* fillArea = AddTrackArea(root, "Fill Area");
    GameObject* fill = AddRect(*fillArea, "Fill", {0.0f, 0.0f}, {1.0f, 1.0f});
    AddImage(*fill, bar, FILL_COLOR, true);

    GameObject* handleArea = AddTrackArea(root, "Handle Slide Area");
    // Both anchors sit at the area's left edge but span its full height, so width and height are
    // sized differently below.
    GameObject* handle = AddRect(*handleArea, "Handle", {0.0f, 0.0f}, {0.0f, 1.0f});
    // The width is absolute, while the height adds to the stretched 24 of the track: 64 - 24 = 40
    // more gives 64, a square that keeps the circle round.
    Rect(*handle)->SetSizeDelta({static_cast<float>(HANDLE_PIXELS), HANDLE_PIXELS - TRACK_HEIGHT});
    engine::Image* knob = AddImage(*handle, engine::Sprites::Circle(HANDLE_PIXELS), HANDLE_COLOR, false);

    auto* slider = root.AddComponent<engine::Slider>();
    slider->SetMinValue(0.0f);
    slider->SetMaxValue(1.0f);
    slider->SetFillRect(Rect(*fill));
    slider->SetHandleRect(Rect(*handle));
    slider->SetTargetGraphic(knob);
    // The binding is added last, when the slider already has its range, fill and handle.
    root.AddComponent<TBinding>();
}

// The note picture is the button; it shows the on picture until the toggle reads the state.
template <class TToggle>
void SwitchToggle(GameObject& root, const char* label) {
    Rect(root)->SetSizeDelta({TOGGLE_PIXELS, TOGGLE_PIXELS});
    AddLabel(root, label, -LABEL_GAP, engine::TextAnchor::MiddleRight);
    const auto on = engine::Sprites::Load(NoteOnSprite);
    engine::Image* image = AddImage(root, on, Color::white(), false);
    // A picture that is not square keeps its proportions inside the square press area.
    image->SetPreserveAspect(true);
    root.AddComponent<engine::Button>()->SetTargetGraphic(image);
    auto* toggle = root.AddComponent<TToggle>();
    // The sprite loaded for the image is shared as the toggle's on picture, so the start look and
    // the on state match.
    toggle->OpenSP = on;
    toggle->CloseSP = engine::Sprites::Load(NoteOffSprite);
}

// A looping source that waits to be played; UpBG plays it and keeps its volume.
void MusicLayer(GameObject& root) {
    auto* source = root.AddComponent<engine::AudioSource>();
    source->SetLoop(true);
    source->SetPlayOnAwake(false);
    root.AddComponent<MusicController_Quillet::UpBG>();
}

}  // namespace

void Register() {
    // The unqualified UpBG is the template's key; the component of the same name is the one in
    // MusicController_Quillet. The other four registrations follow the same pattern.
    engine::Templates::Register(UpBG, MusicLayer);
    // The root must come with a RectTransform, because the builder sizes it through Rect() at
    // once. The lambda only picks the component type and the label.
    engine::Templates::RegisterWithRoot<RectTransform>(
        BGMSlider, [](GameObject& root) { VolumeSlider<MusicController_Quillet::BGMSlider>(root, MUSIC_LABEL); });
    engine::Templates::RegisterWithRoot<RectTransform>(
        EFMSlider, [](GameObject& root) { VolumeSlider<MusicController_Quillet::EFMSlider>(root, EFFECT_LABEL); });
    engine::Templates::RegisterWithRoot<RectTransform>(
        BGMToggle, [](GameObject& root) { SwitchToggle<MusicController_Quillet::BGMToggle>(root, MUSIC_LABEL); });
    engine::Templates::RegisterWithRoot<RectTransform>(
        EFMToggle, [](GameObject& root) { SwitchToggle<MusicController_Quillet::EFMToggle>(root, EFFECT_LABEL); });
}

}  // namespace game::AudioTemplates
