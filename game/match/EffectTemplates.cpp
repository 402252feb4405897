/*
 * Builds in code the objects that the match looks up by template path: looping or one-shot
 * skeletal effects, a damage label and a coin popup. Register ties each path to a builder that
 * fills in a root object it is given. ApplyTo then writes the two text paths into a manager, so
 * those strings are the only link between the manager and the layouts here.
 */
#include "game/match/EffectTemplates.h"

#include "game/match/DamageTextManager.h"
#include "game/match/PooledSpineEffect.h"
#include "game/match/PooledSpineEffectType.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

namespace game::EffectTemplates {

namespace {

using engine::GameObject;

// Effects draw above every unit and prop on the board.
constexpr int EFFECT_SORTING_ORDER = 200;

struct EffectSpec {
    PooledSpineEffectType type;
    bool loop;
};

// Stuns and burns last while their state does; the rest play once.
const EffectSpec EFFECTS[] = {
    {PooledSpineEffectType::EnemyHurt, false},         {PooledSpineEffectType::EnemyStun, true},
    {PooledSpineEffectType::AllyStun, true},           {PooledSpineEffectType::EnemyBurn, true},
    {PooledSpineEffectType::KongXuanHeal, false},      {PooledSpineEffectType::CharacterPlacement, false},
    {PooledSpineEffectType::CharacterMerge, false},
};

// Sizes in canvas units (0.01 world units on the match's canvas). The damage label is scaled by
// the manager so that its units are tenths of a world unit.
constexpr float DAMAGE_TEXT_WIDTH = 30.0f;
// At the manager's default scale of 0.1, the 30 by 6 box covers 3 by 0.6 world units and the font
// size of 4 comes to 0.4.
constexpr float DAMAGE_TEXT_HEIGHT = 6.0f;
constexpr int DAMAGE_TEXT_FONT_SIZE = 4;
const engine::Color DAMAGE_TEXT_COLOR(1.0f, 0.33f, 0.28f, 1.0f);
constexpr float COIN_POPUP_WIDTH = 130.0f;
constexpr float COIN_POPUP_HEIGHT = 50.0f;
constexpr float COIN_ICON_SIZE = 40.0f;
constexpr int COIN_FONT_SIZE = 38;
const engine::Color COIN_COLOR(1.0f, 0.84f, 0.2f, 1.0f);

// The path does double duty: it is the template's key and also the key its skeleton data is loaded
// by.
void Effect(GameObject& root, const std::string& path, bool loop) {
    auto* animation = root.AddComponent<engine::SkeletonAnimation>();
    animation->SetSkeletonDataAsset(engine::Assets::Load<engine::SkeletonData>(path));
    animation->SetSortingOrder(EFFECT_SORTING_ORDER);
    auto* effect = root.AddComponent<PooledSpineEffect>();
    effect->skeletonAnimation = animation;
    effect->loop = loop;
}

engine::Text* Label(GameObject& object, int fontSize, const engine::Color& color) {
    auto* text = object.AddComponent<engine::Text>();
    text->SetFontSize(fontSize);
    text->SetFontStyle(engine::FontStyle::Bold);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    // Overflow both ways keeps an amount wider than its box on one line instead of wrapping or
    // cutting it.
    text->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
    text->SetVerticalOverflow(engine::Text::VerticalWrapMode::Overflow);
    text->SetColor(color);
    text->SetSupportRichText(false);
    // Labels take no part in raycasts, so a number floating over the board does not catch pointer
    // input.
    text->SetRaycastTarget(false);
    return text;
}

void DamageLabel(GameObject& root) {
    // The unchecked cast relies on Register creating this root with a RectTransform.
    static_cast<engine::RectTransform*>(root.transform())->SetSizeDelta({DAMAGE_TEXT_WIDTH, DAMAGE_TEXT_HEIGHT});
    Label(root, DAMAGE_TEXT_FONT_SIZE, DAMAGE_TEXT_COLOR);
}

// A coin disc and the amount beside it.
void CoinPopupLook(GameObject& root) {
    static_cast<engine::RectTransform*>(root.transform())->SetSizeDelta({COIN_POPUP_WIDTH, COIN_POPUP_HEIGHT});

    GameObject* icon = GameObject::CreateWith<engine::RectTransform>("CoinIcon", &root);
    auto* iconRect = static_cast<engine::RectTransform*>(icon->transform());
    iconRect->SetSizeDelta({COIN_ICON_SIZE, COIN_ICON_SIZE});
    // With centred anchors and pivot, (130 - 40) / 2 puts the icon's centre at -45, so it spans
    // -65 to -25, flush with the left edge.
    iconRect->SetAnchoredPosition({-(COIN_POPUP_WIDTH - COIN_ICON_SIZE) / 2.0f, 0.0f});
    auto* image = icon->AddComponent<engine::Image>();
    image->SetSprite(engine::Sprites::Circle(static_cast<int>(COIN_ICON_SIZE)));
    image->SetColor(COIN_COLOR);
    image->SetRaycastTarget(false);

    // The manager finds the amount text by this name, so renaming the object breaks that lookup.
    GameObject* amount = GameObject::CreateWith<engine::RectTransform>("coinnum", &root);
    auto* amountRect = static_cast<engine::RectTransform*>(amount->transform());
    amountRect->SetSizeDelta({COIN_POPUP_WIDTH - COIN_ICON_SIZE, COIN_POPUP_HEIGHT});
    // The remaining 90 units, shifted right by 20, span -25 to 65 and so begin where the icon
    // ends.
    amountRect->SetAnchoredPosition({COIN_ICON_SIZE / 2.0f, 0.0f});
    Label(*amount, COIN_FONT_SIZE, COIN_COLOR)->SetText("+0");
}

}  // namespace

void Register() {
    for (const EffectSpec& spec : EFFECTS) {
        const std::string path = PooledSpineEffectPath(spec.type);
        const bool loop = spec.loop;
        // Captured by value, because both locals end with this iteration while the registered
        // builder outlives it.
        engine::Templates::Register(path, [path, loop](GameObject& root) { Effect(root, path, loop); });
    }
    engine::Templates::RegisterWithRoot<engine::RectTransform>(DamageText, DamageLabel);
    engine::Templates::RegisterWithRoot<engine::RectTransform>(CoinPopup, CoinPopupLook);
}

// Overwrites any paths already set. Prewarmed popups are made when the manager starts, so they
// need these paths before then.
void ApplyTo(DamageTextManager& manager) {
    manager.damageTextPrefab = DamageText;
    manager.coinDropPrefab = CoinPopup;
}

}  // namespace game::EffectTemplates
