#pragma once
// The marker of a weapon-fragment drop, at the death point: the item's icon over a frame of its
// quality. Its loot was registered when it was set up, so collecting grants nothing: it only goes,
// autoCollectDelay seconds (scaled time) after it appeared, or when the player presses a
// player-side one. The opponent's drops look dimmer and ignore presses. A pickup the drop manager
// made waits, inactive, with the world's idle pickups when it goes, and shows again for a later
// drop of the same template with a new WeaponFragmentPickup, looking as a new copy would.

#include "game/match/GridFaction.h"
#include "game/props/ItemBase.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/EventInterfaces.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace game {

class WeaponFragmentPickup : public engine::Component, public engine::IPointerDownHandler {
public:
    // Opponent drops keep this share of each colour channel.
    static constexpr float EnemyDimFactor = 0.8f;

    engine::Ref<engine::SpriteRenderer> iconRenderer;
    engine::Ref<engine::SpriteRenderer> qualityBackgroundRenderer;
    std::shared_ptr<engine::Sprite> whiteQualitySprite;
    std::shared_ptr<engine::Sprite> greenQualitySprite;
    std::shared_ptr<engine::Sprite> blueQualitySprite;
    std::shared_ptr<engine::Sprite> purpleQualitySprite;
    std::shared_ptr<engine::Sprite> goldQualitySprite;
    float autoCollectDelay = 3.0f;   // seconds

    // Sets the pickup up for an item of the weapon-item library and registers it as the side's
    // loot. An unknown id is reported and leaves an empty marker that goes after its delay; a side
    // whose loot is full makes the pickup go at once. The callback is kept, never called.
    void Initialize(const std::string& itemId, GridFaction faction, std::function<void()> callback);
    // Once only: marks the pickup collected and destroys it.
    void Collect();

    void OnPointerDown(engine::PointerEventData& eventData) override;

    // The frame of a quality: 稀有 green, 史诗 purple, 传说 gold, 卓越 blue, others white.
    const std::shared_ptr<engine::Sprite>& QualitySprite(ItemQuality quality) const;

    // -- reuse (the drop manager's) --
    // An idle pickup of the template made ready at position, with a new pickup component set up as
    // the template's was; nullptr when none waits. Idle pickups of another template are destroyed.
    static engine::GameObject* TakeIdle(const std::string& prefab, const engine::Vector3& position);
    // Lets a pickup just made from the template wait for a later drop when it goes.
    void KeepForReuse(const std::string& prefab);
    // Makes one idle pickup of the template unless one waits already, so a drop makes nothing.
    static void PrewarmIdle(const std::string& prefab);
    // Loads an item's icon ahead of its drop; later pickups of the world take it from here.
    static void PreloadIcon(const std::string& iconPath);

    const std::string& FragmentItemId() const { return fragmentItemId_; }
    GridFaction OwnerFaction() const { return ownerFaction_; }
    float RemainingTime() const { return remainingTime_; }
    bool IsCollected() const { return collected_; }
    bool HasCollectedCallback() const { return static_cast<bool>(onCollected_); }

protected:
    // An uninitialised pickup still goes after its delay.
    void Awake() override { remainingTime_ = autoCollectDelay; }
    void Update() override;

private:
    friend struct IdlePickups;
    static constexpr size_t MaxRenderers = 4;   // a template with more is not reused
    // The sprite renderers under the pickup as the template made them.
    struct RendererLook {
        std::array<std::shared_ptr<engine::Sprite>, MaxRenderers> sprites;
        std::array<engine::Color, MaxRenderers> colors;
        size_t count = 0;
    };
    // What the template gave the pickup and the renderers under it, carried from life to life.
    struct TemplateParts {
        engine::Ref<engine::SpriteRenderer> iconRenderer;
        engine::Ref<engine::SpriteRenderer> qualityBackgroundRenderer;
        std::array<std::shared_ptr<engine::Sprite>, 5> qualitySprites;   // white, green, blue, purple, gold
        float autoCollectDelay = 0.0f;
        RendererLook look;
        std::string itemIdRoom;   // the room of the item id, handed on to the next pickup
    };

    void DimForOpponent();
    TemplateParts TakeParts();
    void GiveParts(TemplateParts parts);
    static bool AcceptIdle(engine::GameObject& object, engine::Object& keeper);
    static void KeepIdle(engine::GameObject& object, engine::Object& keeper);

    std::string fragmentItemId_;
    GridFaction ownerFaction_ = GridFaction::Player;
    std::function<void()> onCollected_;
    float remainingTime_ = 0.0f;
    bool collected_ = false;
    bool reusable_ = false;
    uint64_t templateGeneration_ = 0;   // the idle pickups' template it was made from
    RendererLook templateLook_;         // recorded while reusable
};

}  // namespace game
