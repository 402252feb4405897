#pragma once
// The seven pooled skeletal effects. Each has one template, named by its resource path.

#include <cstdint>

namespace game {

enum class PooledSpineEffectType : int32_t {
    EnemyHurt = 0,
    EnemyStun = 1,
    AllyStun = 2,
    EnemyBurn = 3,
    KongXuanHeal = 4,
    CharacterPlacement = 5,
    CharacterMerge = 6,
};

// The template path of a type; any value outside the table gives the stun effect's.
inline const char* PooledSpineEffectPath(PooledSpineEffectType type) {
    switch (type) {
        case PooledSpineEffectType::EnemyHurt: return "Effects/EnemyHurtEffect";
        case PooledSpineEffectType::EnemyStun: return "Effects/EnemyStunEffect";
        case PooledSpineEffectType::AllyStun: return "Effects/StunEffect";
        case PooledSpineEffectType::EnemyBurn: return "Effects/EnemyBurnEffect";
        case PooledSpineEffectType::KongXuanHeal: return "Effects/KongXuanHealEffect";
        case PooledSpineEffectType::CharacterPlacement: return "Effects/CharacterPlacementEffect";
        case PooledSpineEffectType::CharacterMerge: return "Effects/CharacterMergeEffect";
    }
    return "Effects/StunEffect";
}

}  // namespace game
