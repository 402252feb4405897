/*
 * Turns the boss configuration into templates that build a boss on an empty root object.
 * Registration reads the list, loads each boss's skeletons once and stores a builder that captures
 * them, so making a copy later reads no configuration. The same pass registers the sandstorm, the
 * skill effects and the darkness shader's second name. Missing data is logged and costs only the
 * part that needed it.
 */
#include "game/enemies/BossTemplates.h"

#include "game/enemies/HighMingDarknessController.h"
#include "game/enemies/MapBossController.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/Material.h"

#include <memory>

namespace game {

void BossTemplateEntry::Read(const nlohmann::json& j) {
    // The monster part reads from the same JSON object, so its keys stand beside the boss's own
    // and not in a nested object.
    monster.Read(j);
    engine::json::Read(j, "blessingEffect", blessingEffect);
    engine::json::Read(j, "sealNeedlePrefab", sealNeedlePrefab);
    engine::json::Read(j, "sealEffectPrefab", sealEffectPrefab);
}

void BossTemplateList::Read(const nlohmann::json& j) { engine::json::Read(j, "bosses", bosses); }

namespace BossTemplates {

namespace {

using engine::GameObject;

constexpr const char* BLESSING_ANIMATION = "animation";
// The blessing glow under the body; the swirl's order is set where it lands on a unit.
constexpr int BLESSING_SORTING_ORDER = 19;
constexpr int SANDSTORM_SORTING_ORDER = 100;

void AddLoopingSkeleton(GameObject& object, const std::shared_ptr<const engine::SkeletonData>& data,
                        const char* animationName, int sortingOrder) {
    auto* animation = object.AddComponent<engine::SkeletonAnimation>();
    animation->SetSkeletonDataAsset(data);
    animation->SetAnimationName(animationName);
    animation->SetLoop(true);
    animation->SetSortingOrder(sortingOrder);
}

void BuildBoss(GameObject& root, const BossTemplateEntry& entry,
               const std::shared_ptr<const engine::SkeletonData>& body,
               const std::shared_ptr<const engine::SkeletonData>& blessing) {
    MonsterTemplates::BuildMonster(root, entry.monster, body);
    // Null both for a boss configured without a blessing and for one whose skeleton failed to
    // load; either way the boss is built without the child.
    if (blessing) {
        GameObject* effect = GameObject::Create(BlessingEffectName, &root);
        AddLoopingSkeleton(*effect, blessing, BLESSING_ANIMATION, BLESSING_SORTING_ORDER);
    }
    auto* controller = root.AddComponent<MapBossController>();
    controller->sealNeedlePrefab = entry.sealNeedlePrefab;
    controller->sealEffectPrefab = entry.sealEffectPrefab;
}

// The owner only serves the error line, to show which template lacks the skeleton.
std::shared_ptr<const engine::SkeletonData> LoadSkeleton(const std::string& path, const std::string& owner) {
    auto data = engine::Assets::Load<engine::SkeletonData>(path);
    if (!data) engine::Log::Error("[BossTemplates] " + owner + " 缺少骨骼数据：" + path);
    return data;
}

void RegisterBosses() {
    const auto list = engine::Assets::Load<BossTemplateList>(BossTemplateList::ResourcePath);
    // Without the list no boss is registered, but Register still goes on to the sandstorm, the
    // skill effects and the shader name.
    if (!list) {
        engine::Log::Error("[BossTemplates] 没有 Boss 模板配置，无法注册 Boss。");
        return;
    }
    for (const BossTemplateEntry& entry : list->bosses) {
        const std::string& path = entry.monster.templatePath;
        // The path is the key the template is registered under, so an entry without one is skipped
        // and the rest still load.
        if (path.empty()) {
            engine::Log::Error("[BossTemplates] 跳过一个没有模板路径的 Boss。");
            continue;
        }
        const auto body = LoadSkeleton(entry.monster.skeleton, path);
        const auto blessing = entry.blessingEffect.empty() ? nullptr : LoadSkeleton(entry.blessingEffect, path);
        // The entry is captured by value: the loop's reference points into the list, which this
        // function holds only until it returns, while the builder runs later.
        engine::Templates::Register(path, [entry, body, blessing](GameObject& root) {
            BuildBoss(root, entry, body, blessing);
        });
    }
}

}  // namespace

void Register() {
    RegisterBosses();
    const auto swirl = LoadSkeleton(Sandstorm, Sandstorm);
    engine::Templates::Register(Sandstorm, [swirl](GameObject& root) {
        if (swirl) AddLoopingSkeleton(root, swirl, "xuanfeng", SANDSTORM_SORTING_ORDER);
    });
    RegisterSkillEffects();
    // The darkness is the engine's screen-darkness pass under the name the overlay asks for.
    engine::Shader::RegisterAlias(HighMingDarknessController::ShaderName, "UI/ScreenDarkness");
}

}  // namespace BossTemplates

}  // namespace game
