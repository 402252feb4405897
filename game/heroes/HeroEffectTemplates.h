#pragma once
// The effect objects the mythological heroes make per use: each template's path is also the path
// of its skeleton ("HeroEffects/<Name>"), so an effect looks the way its asset draws it. Child
// skeletons that a hero carries on itself (skill effects and visuals) load the same way.

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class SkeletonAnimation;
}  // namespace engine

namespace game::HeroEffectTemplates {

// Templates.
inline constexpr const char* AoBingDragon = "HeroEffects/AoBingDragon";
inline constexpr const char* NuWaProjectile = "HeroEffects/NuWaProjectile";
inline constexpr const char* ShenGongBaoBlackWind = "HeroEffects/ShenGongBaoBlackWind";
inline constexpr const char* DiamondBracelet = "HeroEffects/DiamondBracelet";
inline constexpr const char* DiamondBraceletHit = "HeroEffects/DiamondBraceletHit";
// Skeletons of effects worn on a hero.
inline constexpr const char* JiangZiYaSkillEffect = "HeroEffects/JiangZiYaSkill";
inline constexpr const char* LeiZhenZiSkillVisual = "HeroEffects/LeiZhenZiSkill";

// Sorting order of hero effects: above the units and pickups, below the pooled effects.
inline constexpr int EffectSortingOrder = 60;

// A child object `name` under parent with a skeleton of the given path drawn as an effect, its
// first animation looping when loopFirstAnimation; the skeleton stays without data (and draws
// nothing) when the asset is missing, which is logged.
engine::SkeletonAnimation* AddEffectSkeleton(engine::GameObject& parent, const std::string& name,
                                             std::string_view skeletonPath, bool loopFirstAnimation = true);

// Registers the effect templates in the current world.
void Register();

}  // namespace game::HeroEffectTemplates
