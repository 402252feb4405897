#pragma once
// Floating numbers on the match's world-space canvas: damage as "-{0}", healing as "+{0}" in a
// green tint, and a kill's coin as "+{0}" on a coin popup. Each popup is its own object that
// rises, falls, fades and destroys itself in scaled time. One manager is current per world
// (Instance); a second one destroys its own object. Distances are in reference units: one is
// damageTextReferenceCanvasScale world units for texts and 0.1 for coin popups, whatever the
// canvas's scale. Every show returns the popup's life time in seconds, 0 when nothing shows.
// A popup that has gone waits, inactive under the manager, for the next one of its kind.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <optional>
#include <string>

namespace engine {
class Canvas;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

struct CoinPopup;
struct DamageTextPopup;

class DamageTextManager : public engine::Component {
public:
    // The current manager; else the first in the loaded scenes; else a new object
    // "DamageTextManager" (without templates, so texts do not show). nullptr only without a world.
    static DamageTextManager* Instance();
    // The settings page's switch for damage and heal numbers; on at program start, not stored.
    // Coin popups ignore it.
    static bool ShowDamageEnabled();
    static void SetShowDamageEnabled(bool enabled);

    // Template paths: a text label for damage and heal; a rectangle with a text named "coinnum"
    // (or "coinum") for coins.
    std::string damageTextPrefab;
    float damageTextReferenceCanvasScale = 0.1f;
    std::string coinDropPrefab;
    engine::Vector2 coinStartOffset{0.0f, 6.0f};
    float coinRiseDistance = 2.0f;
    float coinFallDistance = 1.0f;
    float coinRiseDuration = 0.25f;
    float coinFallDuration = 0.3f;
    float coinFadeDuration = 0.25f;
    int coinPopupSortingOrder = 500;
    engine::Vector2 startOffset{0.0f, 6.0f};
    // Largest sideways drift of a damage text, either way.
    float horizontalRandomRange = 1.0f;
    float riseDistance = 2.0f;
    float fallDistance = 1.5f;
    float riseDuration = 0.2f;
    float fallDuration = 0.25f;
    float fadeDuration = 0.15f;
    engine::Color healTextColor{0.35f, 1.0f, 0.35f, 1.0f};
    // Popups made when the manager starts, so a busy match does not make them while it plays.
    int prewarmDamageTexts = 0;
    int prewarmCoinPopups = 0;

    // The damage a monster took, at its position (monster is the monster's component).
    float ShowDamage(const engine::Component* monster, int damage);
    // Fractional amounts show their floor.
    float ShowDamage(const engine::Component* monster, float damage);
    float ShowDamageAt(const engine::Vector3& position, int damage);
    float ShowDamageAt(const engine::Vector3& position, float damage);
    float ShowHealAt(const engine::Vector3& position, int amount);
    float ShowHealAt(const engine::Vector3& position, float amount);
    float ShowCoinDrop(const engine::Vector3& position, int amount);

    // A copy of the damage-text template under parent; nullptr (with an error line) without one.
    engine::Text* CreateDamageText(engine::Transform* parent) const;
    static engine::Vector2 EvaluateQuadraticBezier(engine::Vector2 start, engine::Vector2 control, engine::Vector2 end,
                                                   float t);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // "-12" or "+30" (sign and amount), in the template's colour unless one is given.
    float ShowPopupText(const engine::Vector3& position, char sign, int amount, std::optional<engine::Color> color);
    // A text under the canvas: one that has gone, else a new copy of the template; nullptr when none.
    DamageTextPopup* TakePopup(engine::Transform* canvas);
    DamageTextPopup* MakePopup(engine::Transform* canvas);
    float CreateCoinPopup(const engine::Vector3& position, int amount);
    // A coin popup under the canvas: one that has gone, else a new copy of the template.
    CoinPopup* TakeCoinPopup(engine::Canvas& canvas);
    CoinPopup* MakeCoinPopup(engine::Canvas& canvas);
    // The world canvas named "游戏内Canvas", else the first root world-space canvas; nullptr when none.
    static engine::Canvas* FindWorldCanvas();
    // The world point as a local point of the canvas's rectangle, seen through its camera.
    static engine::Vector2 ProjectToCanvas(const engine::Canvas& canvas, const engine::Vector3& position);
    static engine::Text* FindAmountText(engine::Transform* root);
};

}  // namespace game
