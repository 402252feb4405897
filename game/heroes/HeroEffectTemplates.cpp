/*
 * Registers the hero effect templates and builds each one as a root object with its behaviour
 * component and a child that draws the skeleton. One path constant serves both as the template's
 * key in Register and as the skeleton data path in its builder, so changing the constant moves
 * both. The builders run when a template is built, and Register itself only stores them.
 */
#include "game/heroes/HeroEffectTemplates.h"

#include "game/heroes/AoBingDragon.h"
#include "game/heroes/DiamondBracelet.h"
#include "game/heroes/ShenGongBaoBlackWind.h"
#include "game/heroes/YingLingWeaponProjectile.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace game::HeroEffectTemplates {

namespace {

using engine::GameObject;

// The wind's box is longer than high: it sweeps a road cell's width as it passes.
constexpr engine::Vector2 BLACK_WIND_BOX{1.1f, 0.8f};

void BuildDragon(GameObject& root) {
    root.AddComponent<game::AoBingDragon>();
    AddEffectSkeleton(root, "Figure", AoBingDragon);
}

void BuildNuWaProjectile(GameObject& root) {
    root.AddComponent<YingLingWeaponProjectile>();
    AddEffectSkeleton(root, "Figure", NuWaProjectile);
}

// The body and the sized box are already on the root when the wind component is added.
void BuildBlackWind(GameObject& root) {
    root.AddComponent<engine::Rigidbody2D>();
    root.AddComponent<engine::BoxCollider2D>()->SetSize(BLACK_WIND_BOX);
    root.AddComponent<game::ShenGongBaoBlackWind>();
    AddEffectSkeleton(root, "Figure", ShenGongBaoBlackWind);
}

void BuildBracelet(GameObject& root) {
    auto* bracelet = root.AddComponent<game::DiamondBracelet>();
    // The bracelet gets a direct pointer to the child's skeleton, whereas its hit effect is given
    // as a template path, which has to be registered as well.
    bracelet->spineAnimation = AddEffectSkeleton(root, "Figure", DiamondBracelet);
    bracelet->hitEffectPrefab = DiamondBraceletHit;
}

// The bracelet plays the hit animation once when it lands.
void BuildBraceletHit(GameObject& root) { AddEffectSkeleton(root, "Figure", DiamondBraceletHit, false); }

}  // namespace

engine::SkeletonAnimation* AddEffectSkeleton(GameObject& parent, const std::string& name,
                                             std::string_view skeletonPath, bool loopFirstAnimation) {
    GameObject* object = GameObject::Create(name, &parent);
    auto* skeleton = object->AddComponent<engine::SkeletonAnimation>();
    std::shared_ptr<const engine::SkeletonData> data = engine::Assets::Load<engine::SkeletonData>(skeletonPath);
    // Missing data is only warned about: the component is still created and returned, so callers
    // can store the pointer without a null check, and the effect simply has no figure.
    if (!data) engine::Log::Warning("英灵特效骨骼 " + std::string(skeletonPath) + " 缺失，特效不显示。");
    skeleton->SetSkeletonDataAsset(std::move(data));
    // The local pointer was moved from on the line above and is empty now, so the data is read
    // back from the component.
    const engine::SkeletonData* loaded = skeleton->skeletonDataAsset().get();
    // With false, or with data that has no animation, no name is set here and choosing one is left
    // to whoever plays the skeleton, as for the bracelet's hit.
    if (loopFirstAnimation && loaded != nullptr && loaded->FirstAnimation() != nullptr) {
        skeleton->SetAnimationName(loaded->FirstAnimation()->name);
    }
    skeleton->SetSortingOrder(EffectSortingOrder);
    return skeleton;
}

void Register() {
    engine::Templates::Register(AoBingDragon, BuildDragon);
    engine::Templates::Register(NuWaProjectile, BuildNuWaProjectile);
    engine::Templates::Register(ShenGongBaoBlackWind, BuildBlackWind);
    engine::Templates::Register(DiamondBracelet, BuildBracelet);
    engine::Templates::Register(DiamondBraceletHit, BuildBraceletHit);
}

}  // namespace game::HeroEffectTemplates
