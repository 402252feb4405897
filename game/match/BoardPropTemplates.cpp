/*
 * Assembles the shovels, the coin chest, the traps and the shield as templates, each from a
 * picture or skeleton, a collider and its game component. Small helpers supply the shared parts:
 * AddPicture for a sized sprite, AddTrapTrigger for a round trigger with a still body. The
 * builders set up looks, sizes and references only; what a prop does is left to its component.
 * Inside this namespace the bare names are template names, so the component classes are written
 * with game::.
 */
#include "game/match/BoardPropTemplates.h"

#include "game/match/ChanZi.h"
#include "game/match/CoinChest.h"
#include "game/match/JinChanChan.h"
#include "game/match/LandMine.h"
#include "game/match/Meteor.h"
#include "game/match/ShieldBarrier.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <memory>
#include <string>

namespace game::BoardPropTemplates {

namespace {

using engine::GameObject;
using engine::Vector2;

constexpr const char* SHOVEL_PICTURE = "Art/Board/Shovel";
constexpr const char* GOLDEN_SHOVEL_PICTURE = "Art/Items/JinChanChan";
constexpr const char* CHEST_PICTURE = "Art/Items/CoinChest";
constexpr const char* METEOR_PICTURE = "Art/Items/Meteor";
constexpr const char* SHIELD_FRONT_PICTURE = "Art/Items/ShieldFront";
constexpr const char* SHIELD_BACK_PICTURE = "Art/Items/ShieldBack";
constexpr const char* SHIELD_SIDE_PICTURE = "Art/Items/ShieldSide";

// A shovel fills 0.8 of a one-unit cell; its press area covers the cell.
constexpr Vector2 SHOVEL_VISUAL_SIZE{0.8f, 0.8f};
// Slightly larger than the 0.8 picture, yet 0.1 short of the cell, so items in neighbouring cells
// do not share a press area.
constexpr Vector2 ITEM_HIT_BOX{0.9f, 0.9f};
constexpr Vector2 CHEST_SIZE{0.8f, 0.8f};
// Traps reach about half a cell around their centre.
constexpr float TRAP_RADIUS = 0.45f;
// The shield spans one road cell.
constexpr Vector2 SHIELD_SIZE{1.0f, 1.0f};

// Bag items draw like units; traps lie under the monsters, chest and shield stand over them.
constexpr int ITEM_ORDER = 10;
// The orders rise from trap 5 through item 10 and chest 15 to shield 25; a new prop has to fit
// into this sequence.
constexpr int TRAP_ORDER = 5;
constexpr int CHEST_ORDER = 15;
constexpr int SHIELD_ORDER = 25;

engine::SpriteRenderer* AddPicture(GameObject& root, const char* picture, Vector2 size, int order) {
    auto* renderer = root.AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(engine::Sprites::Load(picture));
    // In this mode SetSize decides the size in world units, whatever the picture's pixel size.
    renderer->SetDrawMode(engine::SpriteDrawMode::Sliced);
    renderer->SetSize(size);
    renderer->SetSortingOrder(order);
    return renderer;
}

// A body that is never moved by the physics, so the trap's trigger hears every collider.
void AddStillBody(GameObject& root) {
    auto* body = root.AddComponent<engine::Rigidbody2D>();
    // Kinematic keeps forces and collisions from pushing the body, so a trap stays where it was
    // put.
    body->SetIsKinematic(true);
    body->SetGravityScale(0.0f);
}

void AddTrapTrigger(GameObject& root) {
    auto* trigger = root.AddComponent<engine::CircleCollider2D>();
    // A radius of 0.45 makes a circle 0.9 wide, which stays inside a one-unit cell when centred on
    // it.
    trigger->SetRadius(TRAP_RADIUS);
    trigger->SetIsTrigger(true);
    AddStillBody(root);
}

void BuildChanZi(GameObject& root) {
    // ChanZi alone would name the template string, hence the qualified class name.
    auto* shovel = root.AddComponent<game::ChanZi>();
    shovel->Id = "ChanZi";
    shovel->ItemName = "铲子";
    shovel->ItemBaseDescription = "拖到己方草地上，把草地开垦成可建造的格子。";
    shovel->ItemIcon = engine::Sprites::Load(SHOVEL_PICTURE);
    AddPicture(root, SHOVEL_PICTURE, SHOVEL_VISUAL_SIZE, ITEM_ORDER);
    root.AddComponent<engine::BoxCollider2D>()->SetSize(ITEM_HIT_BOX);
}

void BuildJinChanChan(GameObject& root) {
    auto* shovel = root.AddComponent<game::JinChanChan>();
    shovel->Id = "JinChanChan";
    shovel->ItemName = "金铲铲";
    shovel->ItemBaseDescription = "拖到己方草地上开垦成可建造的格子，并在那里留下一个金币宝箱。";
    shovel->ItemIcon = engine::Sprites::Load(GOLDEN_SHOVEL_PICTURE);
    // This stores the chest's template name, not an object, so the chest must be registered by the
    // time the shovel leaves one.
    shovel->coinChestPrefab = CoinChest;
    AddPicture(root, GOLDEN_SHOVEL_PICTURE, SHOVEL_VISUAL_SIZE, ITEM_ORDER);
    root.AddComponent<engine::BoxCollider2D>()->SetSize(ITEM_HIT_BOX);
}

void BuildCoinChest(GameObject& root) {
    AddPicture(root, CHEST_PICTURE, CHEST_SIZE, CHEST_ORDER);
    // The box has the same size as the picture, so the pressable area matches what is seen.
    root.AddComponent<engine::BoxCollider2D>()->SetSize(CHEST_SIZE);
    root.AddComponent<game::CoinChest>();
}

void BuildLandMine(GameObject& root) {
    // The trigger and the component are added before the skeleton is looked up, so they exist even
    // when the data is missing.
    AddTrapTrigger(root);
    auto* mine = root.AddComponent<game::LandMine>();
    const auto data = engine::Assets::Load<engine::SkeletonData>(LandMineSkeleton);
    if (!data) {
        engine::Log::Error(std::string("[地雷] 缺少骨骼数据 ") + LandMineSkeleton + "。");
        // Leaves the mine with its trigger and LandMine component, but without a Body child and
        // with skeletonAnimation unset.
        return;
    }
    GameObject* body = GameObject::Create("Body", &root);
    auto* skeleton = body->AddComponent<engine::SkeletonAnimation>();
    skeleton->SetSkeletonDataAsset(data);
    // The skeleton draws itself without AddPicture, so it needs the trap order set here to stay
    // under the monsters.
    skeleton->SetSortingOrder(TRAP_ORDER);
    mine->skeletonAnimation = skeleton;
}

void BuildMeteor(GameObject& root) {
    // Twice the radius gives a picture 0.9 wide, the same as the trigger's diameter, so changing
    // TRAP_RADIUS resizes both together.
    AddPicture(root, METEOR_PICTURE, {2.0f * TRAP_RADIUS, 2.0f * TRAP_RADIUS}, TRAP_ORDER);
    AddTrapTrigger(root);
    root.AddComponent<game::Meteor>();
}

void BuildShieldBarrier(GameObject& root) {
    // The front picture is the starting look; the component receives all three views below.
    AddPicture(root, SHIELD_FRONT_PICTURE, SHIELD_SIZE, SHIELD_ORDER);
    auto* box = root.AddComponent<engine::BoxCollider2D>();
    box->SetSize(SHIELD_SIZE);
    // As a trigger the box reports overlaps without physically blocking what enters it.
    box->SetIsTrigger(true);
    AddStillBody(root);
    auto* shield = root.AddComponent<game::ShieldBarrier>();
    shield->frontSprite = engine::Sprites::Load(SHIELD_FRONT_PICTURE);
    shield->backSprite = engine::Sprites::Load(SHIELD_BACK_PICTURE);
    shield->sideSprite = engine::Sprites::Load(SHIELD_SIDE_PICTURE);
}

}  // namespace

void Register() {
    using engine::Templates;
    // Each name is tied to its builder. The golden shovel refers to the chest by name, so the two
    // registrations belong together.
    Templates::Register(ChanZi, BuildChanZi);
    Templates::Register(JinChanChan, BuildJinChanChan);
    Templates::Register(CoinChest, BuildCoinChest);
    Templates::Register(LandMine, BuildLandMine);
    Templates::Register(Meteor, BuildMeteor);
    Templates::Register(ShieldBarrier, BuildShieldBarrier);
}

}  // namespace game::BoardPropTemplates
