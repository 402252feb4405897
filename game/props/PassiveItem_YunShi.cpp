/*
 * Watches the owner's road on each passive update and fires one rainstorm when a monster gets
 * close enough to the end. The check needs the owner's hero and a road of at least two points. The
 * strike itself is handed to a new scene object carrying a RainstormStrikeSequence, so this item
 * only decides when to start it. Afterwards hasTriggered blocks further strikes, and the cooldown
 * fields are set to a very long lock.
 */
#include "game/props/PassiveItem_YunShi.h"

#include "game/enemies/Monster.h"
#include "game/match/GameManager.h"
#include "game/props/PropBoard.h"
#include "game/props/RainstormStrikeSequence.h"

#include "engine/anim/SkeletonData.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <cmath>

namespace game {

void PassiveItem_YunShi::Read(const nlohmann::json& j) {
    PassiveItemBase::Read(j);
    engine::json::Read(j, "rainEffectSkeleton", rainEffectSkeleton);
    engine::json::Read(j, "effectAnimationName", effectAnimationName);
    engine::json::Read(j, "triggerDistanceCells", triggerDistanceCells);
    engine::json::Read(j, "strikeCellCount", strikeCellCount);
    engine::json::Read(j, "strikeInterval", strikeInterval);
    engine::json::Read(j, "strikeDamage", strikeDamage);
}

void PassiveItem_YunShi::OnPassiveUpdate() {
    if (hasTriggered) return;
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    // The trigger waits until the hero of the owner's side exists.
    const bool heroExists = OwnerFaction() == GridFaction::Enemy ? manager->EnemyADou() != nullptr : manager->ADou() != nullptr;
    if (!heroExists || !IsMonsterNearRoadEnd()) return;
    StartRainstorm();
    // Set whatever StartRainstorm did, so a missing effect is warned about once and not on every
    // update.
    hasTriggered = true;
    cooldownDuration = UsedUpCooldownSeconds;
    // The end time is written directly, together with the duration, so that both describe the same
    // lock.
    cooldownEndTime = engine::Time::time() + UsedUpCooldownSeconds;
}

// Walks the match's live monsters, the road's points for each.
bool PassiveItem_YunShi::IsMonsterNearRoadEnd() const {
    const GameManager* manager = GameManager::Instance();
    const std::vector<engine::Vector3>* road = PropBoard::OwnRoad(OwnerFaction());
    if (manager == nullptr || road == nullptr || road->size() < 2) return false;
    // In doubles, so a huge or negative distance neither overflows nor wraps.
    const double lastIndex = static_cast<double>(road->size()) - 1.0;
    // The fraction is dropped, so 2.9 counts as 2, and an infinite or NaN setting counts as 0,
    // meaning the last point only.
    const double cells = std::isfinite(triggerDistanceCells) ? std::trunc(static_cast<double>(triggerDistanceCells)) : 0.0;
    // With 10 road points and a distance of 2 the threshold is 9 − 2 = 7, so points 7, 8 and 9
    // trigger. A distance longer than the road gives 0, which any point reaches.
    const double threshold = std::max(0.0, lastIndex - cells);
    for (const engine::Ref<Monster>& entry : manager->currentWaveMonsters) {
        const Monster* monster = entry.get();
        // Entries can outlive their monsters, so null ones are skipped along with inactive
        // monsters and those of the other side.
        if (monster == nullptr || monster->Faction != OwnerFaction() || !monster->gameObject()->activeInHierarchy()) continue;
        if (PropBoard::NearestRoadPoint(*road, monster->transform()->position()) >= threshold) return true;
    }
    return false;
}

// Without the effect data the prop is used up all the same, without striking.
void PassiveItem_YunShi::StartRainstorm() const {
    // Existence is checked before loading, so an empty or unknown path ends in the warning below.
    const std::shared_ptr<const engine::SkeletonData> skeleton =
        !rainEffectSkeleton.empty() && engine::Assets::Exists(rainEffectSkeleton)
            ? engine::Assets::Load<engine::SkeletonData>(rainEffectSkeleton)
            : nullptr;
    if (!skeleton) {
        engine::Log::Warning("[陨石] 没有配置暴风雨特效的骨骼数据，无法释放。");
        return;
    }
    const std::vector<engine::Vector3>* road = PropBoard::OwnRoad(OwnerFaction());
    if (road == nullptr || road->size() < 2) return;
    // The sequence lives on its own object, named after the owner's side, and gets its settings
    // here in one call.
    engine::GameObject* object = engine::GameObject::Create(std::string("暴风雨_") + GridFactionName(OwnerFaction()));
    auto* sequence = object->AddComponent<RainstormStrikeSequence>();
    sequence->Init(*road, OwnerFaction(), skeleton, effectAnimationName, strikeCellCount, strikeInterval, strikeDamage);
}

}  // namespace game
