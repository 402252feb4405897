/*
 * Makes the passive items and the mud object available by name. Register ties each listed item
 * class's TypeName to a factory, and ties the YuNiMud template name to BuildMud, which assembles
 * the object from components in code. It has to run before anything asks for these names: the mud
 * item, for one, checks that its template exists and gives up with a warning if it does not.
 */
#include "game/props/PassivePropContent.h"

#include "game/props/ItemBase.h"
#include "game/props/MudZone.h"
#include "game/props/PassiveItem_AlchemyFurnace.h"
#include "game/props/PassiveItem_DaBuWan.h"
#include "game/props/PassiveItem_Farmer.h"
#include "game/props/PassiveItem_GongSuFuQuanTi.h"
#include "game/props/PassiveItem_JiaJinChanChan.h"
#include "game/props/PassiveItem_LuoYangChan.h"
#include "game/props/PassiveItem_QiTouBingJin.h"
#include "game/props/PassiveItem_ShengZhiLing.h"
#include "game/props/PassiveItem_ShengZhiLingGaiLv.h"
#include "game/props/PassiveItem_XuMingDan.h"
#include "game/props/PassiveItem_YuNi.h"
#include "game/props/PassiveItem_YunShi.h"
#include "game/props/PassiveItem_ZhaoXianBang.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <memory>

namespace game::PassivePropContent {

namespace {

constexpr const char* MUD_PICTURE = "Art/Props/Mud";
// One road cell of a one-unit board; drawn above the road, under the monsters' bodies.
constexpr engine::Vector2 MUD_SIZE{1.0f, 1.0f};
// Sorting decides what is drawn over what: a lower number could put the mud under the road, a
// higher one over the monsters.
constexpr int MUD_SORTING_ORDER = 5;

// The type's own TypeName is the key, so the name is not repeated here. The factory returns a new
// object on every call, which gives each copy its own state. A new item class needs a line in
// Register to be created this way.
template <class TItem>
void RegisterItemType() {
    ItemBase::RegisterType(TItem::TypeName, [] { return std::make_unique<TItem>(); });
}

// Fills an object with everything the mud needs: picture, trigger area, body and behaviour. It
// leaves side and slow strength alone, since those depend on the item that lays the mud and are
// set after instantiation.
void BuildMud(engine::GameObject& root) {
    auto* renderer = root.AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(engine::Sprites::Load(MUD_PICTURE));
    renderer->SetDrawMode(engine::SpriteDrawMode::Sliced);
    renderer->SetSize(MUD_SIZE);
    renderer->SetSortingOrder(MUD_SORTING_ORDER);
    auto* trigger = root.AddComponent<engine::BoxCollider2D>();
    // The trigger takes the same size as the picture, so the area that slows matches the area that
    // is seen.
    trigger->SetSize(MUD_SIZE);
    trigger->SetIsTrigger(true);
    // A body the physics never moves, so the trigger hears every monster that walks in.
    auto* body = root.AddComponent<engine::Rigidbody2D>();
    body->SetIsKinematic(true);
    body->SetGravityScale(0.0f);
    // TryLayMud looks for this component on the finished object and rejects the mud without it.
    root.AddComponent<MudZone>();
}

}  // namespace

void Register() {
    RegisterItemType<PassiveItem_AlchemyFurnace>();
    RegisterItemType<PassiveItem_Farmer>();
    RegisterItemType<PassiveItem_LuoYangChan>();
    RegisterItemType<PassiveItem_YuNi>();
    RegisterItemType<PassiveItem_YunShi>();
    RegisterItemType<PassiveItem_DaBuWan>();
    RegisterItemType<PassiveItem_XuMingDan>();
    RegisterItemType<PassiveItem_GongSuFuQuanTi>();
    RegisterItemType<PassiveItem_QiTouBingJin>();
    RegisterItemType<PassiveItem_ShengZhiLing>();
    RegisterItemType<PassiveItem_ShengZhiLingGaiLv>();
    RegisterItemType<PassiveItem_JiaJinChanChan>();
    RegisterItemType<PassiveItem_ZhaoXianBang>();
    // A mud item finds this object only when its configured mudTemplate equals this name.
    engine::Templates::Register(YuNiMud, BuildMud);
}

}  // namespace game::PassivePropContent
