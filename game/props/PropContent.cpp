/*
 * Fills two registries for the props: factories that make an item from its type name, and builders
 * that assemble a template's object in code. Skeletons and pictures are loaded inside the
 * builders, not by Register itself. Effects and the slow zone share one helper for the skeleton
 * child, while drag visuals are built as UI images.
 */
#include "game/props/PropContent.h"

#include "game/props/ActiveItemTest.h"
#include "game/props/ActiveItem_BaoZi.h"
#include "game/props/ActiveItem_DiLei.h"
#include "game/props/ActiveItem_GongSuFu.h"
#include "game/props/ActiveItem_LaJiTong.h"
#include "game/props/ActiveItem_LianBingFu.h"
#include "game/props/ActiveItem_MaoBi.h"
#include "game/props/ActiveItem_ShenBingFu.h"
#include "game/props/ActiveItem_YanTai.h"
#include "game/props/ActiveItem_YuDiQianLi.h"
#include "game/props/ItemBase.h"
#include "game/props/Item_XingJunWan.h"
#include "game/props/SlowZone.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <memory>
#include <string>

namespace game::PropContent {

namespace {

using engine::GameObject;

// Effects start above the board's units; the props sort them against their unit when shown.
constexpr int EFFECT_SORTING_ORDER = 200;
// Drag visuals, in canvas units of the HUD's reference resolution.
constexpr float DRAG_VISUAL_SIZE = 150.0f;
constexpr float DRAG_VISUAL_ALPHA = 0.9f;
// The ink's puddle: about half a cell across its trigger, drawn on the road under the monsters.
constexpr float SLOW_ZONE_RADIUS = 0.45f;
constexpr int SLOW_ZONE_SORTING_ORDER = 5;

template <class TItem>
void RegisterItemType() {
    // Each call of the factory makes a new item, so TItem has to be default-constructible and to
    // have a TypeName.
    ItemBase::RegisterType(TItem::TypeName, [] { return std::make_unique<TItem>(); });
}

// The skeleton of an effect on a child, as the props look for it.
engine::SkeletonAnimation* AddSkeletonChild(GameObject& root, const std::string& dataPath) {
    const auto data = engine::Assets::Load<engine::SkeletonData>(dataPath);
    if (!data) {
        engine::Log::Error("缺少道具特效骨骼数据 " + dataPath + "。");
        // Callers must allow for null: the root then gets no child, and an effect built on it has
        // no skeleton to play.
        return nullptr;
    }
    GameObject* child = GameObject::Create("Skeleton", &root);
    auto* skeleton = child->AddComponent<engine::SkeletonAnimation>();
    skeleton->SetSkeletonDataAsset(data);
    skeleton->SetSortingOrder(EFFECT_SORTING_ORDER);
    return skeleton;
}

void RegisterEffect(const char* path) {
    // The lambda keeps the pointer and not the text, so path has to outlive the registration; the
    // constants passed in are string literals and do.
    engine::Templates::Register(path, [path](GameObject& root) { AddSkeletonChild(root, path); });
}

// A body the physics never moves, so the zone's trigger hears every monster that walks in.
void BuildSlowZone(GameObject& root) {
    auto* trigger = root.AddComponent<engine::CircleCollider2D>();
    trigger->SetRadius(SLOW_ZONE_RADIUS);
    trigger->SetIsTrigger(true);
    auto* body = root.AddComponent<engine::Rigidbody2D>();
    body->SetIsKinematic(true);
    body->SetGravityScale(0.0f);
    root.AddComponent<SlowZone>();
    // Without the data the zone still has its trigger and SlowZone and is merely not drawn.
    // AddSkeletonChild has set order 200, which would put the puddle over the monsters, so it is
    // lowered to 5.
    if (engine::SkeletonAnimation* puddle = AddSkeletonChild(root, YanTaiSlowZone)) {
        puddle->SetSortingOrder(SLOW_ZONE_SORTING_ORDER);
    }
}

void RegisterDragVisual(const char* path, const char* picture) {
    engine::Templates::RegisterWithRoot<engine::RectTransform>(path, [picture](GameObject& root) {
        // The cast holds because RegisterWithRoot gives the root a RectTransform.
        static_cast<engine::RectTransform*>(root.transform())->SetSizeDelta({DRAG_VISUAL_SIZE, DRAG_VISUAL_SIZE});
        auto* image = root.AddComponent<engine::Image>();
        image->SetSprite(engine::Sprites::Load(picture));
        // The picture is fitted into the square without stretching: one of 300 × 100 shows as 150
        // × 50.
        image->SetPreserveAspect(true);
        image->SetColor(engine::Color(1.0f, 1.0f, 1.0f, DRAG_VISUAL_ALPHA));
        // The picture sits under the pointer, so as a raycast target it would turn up among the UI
        // hits at that point.
        image->SetRaycastTarget(false);
    });
}

}  // namespace

void Register() {
    RegisterItemType<Item_XingJunWan>();
    RegisterItemType<ActiveItemTest>();
    RegisterItemType<ActiveItem_ShenBingFu>();
    RegisterItemType<ActiveItem_LianBingFu>();
    RegisterItemType<ActiveItem_MaoBi>();
    RegisterItemType<ActiveItem_YuDiQianLi>();
    RegisterItemType<ActiveItem_GongSuFu>();
    RegisterItemType<ActiveItem_BaoZi>();
    RegisterItemType<ActiveItem_YanTai>();
    RegisterItemType<ActiveItem_DiLei>();
    RegisterItemType<ActiveItem_LaJiTong>();

    for (const char* path : {ShenBingFuEffect, LianBingFuEffect, MaoBiEffect, YuDiQianLiEffect, YanTaiInkEffect,
                             LaJiTongStorageBox}) {
        RegisterEffect(path);
    }
    engine::Templates::Register(YanTaiSlowZone, BuildSlowZone);
    RegisterDragVisual(MaoBiDragVisual, "Art/Props/Drag/DrawLot");
    RegisterDragVisual(YanTaiBrushVisual, "Art/Props/Drag/Brush");
}

}  // namespace game::PropContent
