#pragma once
// The monster templates, one per entry of "Config/MonsterTemplates": a Monster with its health
// and speed, a placeholder skeletal body looping "walk", a health bar over its head and a trigger
// circle by which zones, mines and the shield find it.

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class SkeletonData;
}  // namespace engine

namespace game {

struct MonsterTemplateEntry {
    std::string templatePath;
    std::string skeleton;            // SkeletonData resource path
    float HP = 10.0f;
    float moveSpeed = 2.0f;
    float colliderRadius = 0.3f;
    float healthBarY = 1.0f;         // height of the bar's centre over the monster's feet
    engine::Vector3 hurtEffectWorldOffset = engine::Vector3::zero();
    engine::Vector3 stunEffectWorldOffset = engine::Vector3::zero();

    void Read(const nlohmann::json& j);
};

class MonsterTemplateList : public engine::ConfigAssetBase<MonsterTemplateList> {
public:
    static constexpr const char* ResourcePath = "Config/MonsterTemplates";

    void Read(const nlohmann::json& j) override;

    std::vector<MonsterTemplateEntry> monsters;
};

namespace MonsterTemplates {

// The body's looping animation.
inline constexpr const char* WalkAnimation = "walk";

// Registers every template of the list in the current world; an error line when it is missing.
void Register();
// Builds one monster on a template's root: the Monster, the body (when the skeleton is given),
// the trigger circle, the kinematic body and the health bar. The boss templates build on it.
void BuildMonster(engine::GameObject& root, const MonsterTemplateEntry& entry,
                  const std::shared_ptr<const engine::SkeletonData>& skeleton);

}  // namespace MonsterTemplates

}  // namespace game
