/*
 * Creates a slow zone at a point, if configured after a one-shot pouring animation. The player's
 * drop takes the point under the pointer; the AI's use takes the monster position that
 * CanAIUseInternal stored beforehand. Both go through PourInk, which either calls SpawnZone at
 * once or leaves that to the animation's Complete callback. A true result therefore means that the
 * pouring was accepted, not that a zone already exists.
 */
#include "game/props/ActiveItem_YanTai.h"

#include "game/enemies/Monster.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/props/PropTargeting.h"
#include "game/props/SlowZone.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace game {

namespace {

constexpr const char* NO_ZONE_TEMPLATE = "[砚台] 没有配置减速区域预制体。";
constexpr const char* INK_EFFECT_NAME = "砚台_泼墨动画";
constexpr const char* ZONE_NAME = "砚台_墨水减速区域";

// What the zone needs, copied out of the prop: the pouring may outlive the prop's copy.
struct ZoneSpec {
    std::string zoneTemplate;
    std::string zoneAnimation;
    GridFaction side = GridFaction::Player;
    float slowPercent = 0.0f;
    float zoneDuration = 0.0f;
    float slowDuration = 0.0f;
};

void SpawnZone(const ZoneSpec& spec, const engine::Vector3& point) {
    if (spec.zoneTemplate.empty()) {
        engine::Log::Warning(NO_ZONE_TEMPLATE);
        return;
    }
    engine::GameObject* zoneObject = engine::Templates::Instantiate(spec.zoneTemplate, point, engine::Quaternion::identity());
    if (zoneObject == nullptr) {
        engine::Log::Warning("[砚台] 减速区域预制体不存在：" + spec.zoneTemplate);
        return;
    }
    zoneObject->SetName(ZONE_NAME);
    // The animation is decoration only: without a skeleton, or without the named animation, the
    // zone is still set up below.
    if (auto* skeleton = zoneObject->GetComponentInChildren<engine::SkeletonAnimation>(true)) {
        skeleton->gameObject()->SetActive(true);
        skeleton->SetEnabled(true);
        skeleton->Initialize(false);
        if (skeleton->valid() && skeleton->HasAnimation(spec.zoneAnimation)) {
            skeleton->animationState()->SetAnimation(0, spec.zoneAnimation, true);
        } else {
            engine::Log::Warning("[砚台] 墨水减速预制体中找不到动画：" + spec.zoneAnimation);
        }
    }
    // Without a SlowZone component the object would be a mere picture with nothing to initialise,
    // so it is destroyed instead of being left at the point.
    auto* zone = zoneObject->GetComponentInChildren<SlowZone>(true);
    if (zone == nullptr) {
        engine::Log::Warning("[砚台] 减速区域预制体上没有 SlowZone 组件：" + spec.zoneTemplate);
        engine::Object::Destroy(zoneObject);
        return;
    }
    zone->Init(spec.side, spec.slowPercent, spec.zoneDuration, spec.slowDuration);
}

}  // namespace

void ActiveItem_YanTai::Read(const nlohmann::json& j) {
    ActiveItemBase::Read(j);
    engine::json::Read(j, "brushDragVisualTemplate", brushDragVisualTemplate);
    engine::json::Read(j, "inkSpawnEffectTemplate", inkSpawnEffectTemplate);
    engine::json::Read(j, "inkSpawnAnimationName", inkSpawnAnimationName);
    engine::json::Read(j, "slowZoneTemplate", slowZoneTemplate);
    engine::json::Read(j, "inkZoneAnimationName", inkZoneAnimationName);
    engine::json::Read(j, "slowPercent", slowPercent);
    engine::json::Read(j, "zoneDuration", zoneDuration);
    engine::json::Read(j, "slowDuration", slowDuration);
}

bool ActiveItem_YanTai::TryGetDragGuideTarget(engine::Vector2 screenPosition, engine::Vector3& worldPoint) {
    // The output is zeroed first and written again only after both tests pass, so a refused
    // position leaves no old point in it.
    worldPoint = engine::Vector3::zero();
    engine::Vector3 pointer;
    if (!PropTargeting::IsUsableRoadCell(PropTargeting::CellAtScreenPoint(screenPosition), GridFaction::Player) ||
        !PropTargeting::ScreenToWorld(screenPosition, pointer)) {
        return false;
    }
    worldPoint = pointer;
    return true;
}

std::vector<std::pair<int, int>> ActiveItem_YanTai::GetDragPreviewPositions() {
    return PropTargeting::UsableRoadCells(OwnerFaction());
}

void ActiveItem_YanTai::OnItemDragEnd(engine::Vector2 screenPosition) {
    if (OwnerFaction() != GridFaction::Player || IsCoolingDown()) return;
    engine::Vector3 point;
    if (!TryGetDragGuideTarget(screenPosition, point)) return;
    // The cooldown starts as soon as the pouring is accepted, without waiting for the zone to
    // appear.
    if (PourInk(point, GridFaction::Player)) StartCooldown();
}

// The zone follows the pouring's animation; without one, or when it cannot play, at once.
bool ActiveItem_YanTai::PourInk(const engine::Vector3& point, GridFaction side) const {
    // Tested before anything is spawned, so a prop without a zone template shows no ink and costs
    // the player no cooldown.
    if (slowZoneTemplate.empty()) {
        engine::Log::Warning(NO_ZONE_TEMPLATE);
        return false;
    }
    const ZoneSpec spec{slowZoneTemplate, inkZoneAnimationName, side, slowPercent, zoneDuration, slowDuration};
    engine::GameObject* ink = inkSpawnEffectTemplate.empty()
                                  ? nullptr
                                  : engine::Templates::Instantiate(inkSpawnEffectTemplate, point, engine::Quaternion::identity());
    // The zone comes even without a pouring object. An empty template name is a normal setup and
    // stays silent; only a configured template that could not be instantiated gives a warning.
    if (ink == nullptr) {
        if (!inkSpawnEffectTemplate.empty()) engine::Log::Warning("[砚台] 泼墨预制体不存在：" + inkSpawnEffectTemplate);
        SpawnZone(spec, point);
        return true;
    }
    ink->SetName(INK_EFFECT_NAME);
    ink->SetActive(true);
    auto* skeleton = ink->GetComponentInChildren<engine::SkeletonAnimation>(true);
    if (skeleton != nullptr) {
        skeleton->gameObject()->SetActive(true);
        skeleton->SetEnabled(true);
        skeleton->Initialize(false);
        if (skeleton->valid() && skeleton->HasAnimation(inkSpawnAnimationName)) {
            // Drops whatever is already playing on the tracks, so that the pouring plays alone.
            skeleton->animationState()->ClearTracks();
            const engine::TrackEntryPtr entry = skeleton->animationState()->SetAnimation(0, inkSpawnAnimationName, false);
            if (entry != nullptr) {
                // The flag is shared by all copies of the callback, so a second Complete event
                // cannot spawn a second zone.
                auto handled = std::make_shared<bool>(false);
                const engine::Ref<engine::GameObject> inkRef(ink);
                // Everything is captured by value, this is not, so the callback does not depend on
                // the prop. The ink is held by a Ref and tested, because it may be gone before the
                // animation completes.
                entry->Complete.Add([handled, inkRef, spec, point](engine::TrackEntry*) {
                    if (*handled) return;
                    *handled = true;
                    if (inkRef) engine::Object::Destroy(inkRef.get());
                    SpawnZone(spec, point);
                });
                return true;
            }
        }
        engine::Log::Warning("[砚台] 泼墨预制体中找不到动画：" + inkSpawnAnimationName);
    }
    // Reached when the pouring cannot be played: no callback will remove the ink then, so it goes
    // here and the zone follows immediately.
    engine::Object::Destroy(ink);
    SpawnZone(spec, point);
    return true;
}

float ActiveItem_YanTai::RoadProgress(const std::vector<engine::Vector3>& road, const engine::Vector3& point) {
    float total = 0.0f;
    for (size_t i = 0; i + 1 < road.size(); ++i) total += engine::Vector3::Distance(road[i], road[i + 1]);
    // Covers an empty road, a single point and points that all coincide, which would otherwise
    // lead to a division by zero; written as a negation, it also catches a NaN total.
    if (!(total > 0.0f)) return 0.0f;
    float before = 0.0f;
    float best = std::numeric_limits<float>::max();
    float progress = 0.0f;
    for (size_t i = 0; i + 1 < road.size(); ++i) {
        const engine::Vector3 a = road[i];
        const engine::Vector3 ab = road[i + 1] - a;
        const float lengthSquared = engine::Vector3::Dot(ab, ab);
        const float length = std::sqrt(lengthSquared);
        // The clamp keeps the projection between the segment's ends, and the length test avoids
        // dividing by zero when both ends coincide.
        const float t = lengthSquared > 0.0f ? std::clamp(engine::Vector3::Dot(point - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        const float distance = engine::Vector3::Distance(point, a + ab * t);
        if (distance < best) {
            best = distance;
            progress = (before + length * t) / total;
        }
        before += length;
    }
    return progress;
}

// The monster furthest along the AI's road; the first one found while no road is known.
bool ActiveItem_YanTai::CanAIUseInternal() {
    const GameManager* manager = GameManager::Instance();
    const std::vector<engine::Vector3>* road =
        manager != nullptr && !manager->enemyRoadPathWorldSpace.empty() ? &manager->enemyRoadPathWorldSpace : nullptr;
    const Monster* furthest = nullptr;
    float furthestProgress = 0.0f;
    for (const Monster* monster : engine::FindObjectsOfType<Monster>()) {
        if (monster->Faction != GridFaction::Enemy) continue;
        // The first monster of the side is taken whatever its progress, so one at progress 0 can
        // still be chosen although the later comparison is strict.
        if (furthest == nullptr) {
            furthest = monster;
            if (road != nullptr) furthestProgress = RoadProgress(*road, monster->transform()->position());
            continue;
        }
        if (road == nullptr) continue;
        const float progress = RoadProgress(*road, monster->transform()->position());
        if (progress > furthestProgress) {
            furthest = monster;
            furthestProgress = progress;
        }
    }
    // Refusing an empty zone template here keeps the AI from choosing a use that PourInk would
    // reject.
    if (furthest == nullptr || slowZoneTemplate.empty()) return false;
    // The position is copied rather than the monster kept, so the ink lands where the monster
    // stood at the choice, even if it has moved or died since. Its z is flattened to 0.
    aiMonsterPosition = furthest->transform()->position();
    aiMonsterPosition.z = 0.0f;
    return true;
}

bool ActiveItem_YanTai::OnAIUse() { return PourInk(aiMonsterPosition, GridFaction::Enemy); }

}  // namespace game
