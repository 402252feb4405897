#pragma once
// The marker of a weapon-fragment drop, at the death point: the item's icon over a frame of its
// quality. Its loot was registered when it was set up, so collecting grants nothing: it only goes,
// autoCollectDelay seconds (scaled time) after it appeared, or when the player presses a
// player-side one. The opponent's drops look dimmer and ignore presses.

#include "game/match/GridFaction.h"
#include "game/props/ItemBase.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/EventInterfaces.h"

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
    void DimForOpponent();

    std::string fragmentItemId_;
    GridFaction ownerFaction_ = GridFaction::Player;
    std::function<void()> onCollected_;
    float remainingTime_ = 0.0f;
    bool collected_ = false;
};

}  // namespace game
