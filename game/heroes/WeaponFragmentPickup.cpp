#include "game/heroes/WeaponFragmentPickup.h"

#include "game/heroes/WeaponItemBase.h"
#include "game/match/GameManager.h"
#include "game/online/PlayerBag.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"

namespace game {

void WeaponFragmentPickup::Initialize(const std::string& itemId, GridFaction faction, std::function<void()> callback) {
    fragmentItemId_ = itemId;
    ownerFaction_ = faction;
    onCollected_ = std::move(callback);
    remainingTime_ = autoCollectDelay;

    // The bag's lookup of an entry (itemId, 1): the match manager's weapon-item library.
    const WeaponItemBase* item = PlayerBag::FindWeaponItemInfo(itemId);
    if (item == nullptr) {
        // An empty marker that still goes after its delay; the drop has counted already.
        engine::Log::Error("武器掉落物找不到配置，itemId=" + itemId, this);
        return;
    }
    if (GameManager* manager = GameManager::Instance(); manager != nullptr && !manager->AddWeaponLoot(faction, item)) {
        Collect();
        return;
    }
    if (engine::SpriteRenderer* icon = iconRenderer.get(); icon != nullptr && !item->icon.empty()) {
        icon->SetSprite(engine::Sprites::Load(item->icon));
    }
    if (engine::SpriteRenderer* frame = qualityBackgroundRenderer.get()) frame->SetSprite(QualitySprite(item->quality));
    if (faction == GridFaction::Enemy) DimForOpponent();
}

const std::shared_ptr<engine::Sprite>& WeaponFragmentPickup::QualitySprite(ItemQuality quality) const {
    switch (quality) {
        case ItemQuality::稀有: return greenQualitySprite;
        case ItemQuality::史诗: return purpleQualitySprite;
        case ItemQuality::传说: return goldQualitySprite;
        case ItemQuality::卓越: return blueQualitySprite;
        default: return whiteQualitySprite;
    }
}

void WeaponFragmentPickup::DimForOpponent() {
    for (engine::SpriteRenderer* renderer : GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        engine::Color color = renderer->color();
        color.r *= EnemyDimFactor;
        color.g *= EnemyDimFactor;
        color.b *= EnemyDimFactor;
        renderer->SetColor(color);
    }
}

void WeaponFragmentPickup::Update() {
    if (collected_) return;
    remainingTime_ -= engine::Time::deltaTime();
    if (remainingTime_ <= 0.0f) Collect();
}

void WeaponFragmentPickup::OnPointerDown(engine::PointerEventData& eventData) {
    if (ownerFaction_ == GridFaction::Player) Collect();
}

void WeaponFragmentPickup::Collect() {
    if (collected_) return;
    collected_ = true;
    engine::Object::Destroy(gameObject());
}

}  // namespace game
