/*
 * Fills the engine's registries for the game by running one registration step per content group:
 * templates and props, two scenes among them, and last the two SDK boot hooks. The steps take no
 * arguments and hand nothing back, so what they register is held outside this function.
 */
#include "game/GameContent.h"

#include "game/audio/AudioTemplates.h"
#include "game/enemies/BossTemplates.h"
#include "game/enemies/MonsterTemplates.h"
#include "game/heroes/HeavenlyHostTemplates.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/MythHeroTemplates.h"
#include "game/heroes/SoldierTemplates.h"
#include "game/heroes/WeaponTemplates.h"
#include "game/match/ADouTemplates.h"
#include "game/match/BagTemplates.h"
#include "game/match/BoardPropTemplates.h"
#include "game/match/BoardTemplates.h"
#include "game/match/EffectTemplates.h"
#include "game/match/PreviewTemplates.h"
#include "game/match/ProducerTemplates.h"
#include "game/match/ThreeKingdomsTemplates.h"
#include "game/online/AdSdkManager.h"
#include "game/online/TapTapSdkManager.h"
#include "game/props/PassivePropContent.h"
#include "game/props/PropContent.h"
#include "game/scenes/KORMScene.h"
#include "game/scenes/LoginScene.h"
#include "game/ui/AvatarPageTemplates.h"
#include "game/ui/BingYingPageTemplates.h"
#include "game/ui/LobbyPageTemplates.h"
#include "game/ui/MatchPageTemplates.h"
#include "game/ui/ShopPageTemplates.h"
#include "game/ui/StartPageTemplates.h"
#include "game/ui/UITemplates.h"
#include "game/ui/WeaponPageTemplates.h"

namespace game {

// A new content group needs both its include above and a call here; the include alone registers
// nothing. The calls run strictly in the order written, and an exception from one of them would
// leave the later ones undone.
void RegisterGameContent() {
    BoardTemplates::Register();
    EffectTemplates::Register();
    PreviewTemplates::Register();
    MonsterTemplates::Register();
    BossTemplates::Register();
    MatchPageTemplates::Register();
    ADouTemplates::Register();
    SoldierTemplates::Register();
    HeroTemplates::Register();
    MythHeroTemplates::Register();
    HeavenlyHostTemplates::Register();
    WeaponTemplates::Register();
    ThreeKingdomsTemplates::Register();
    BagTemplates::Register();
    PropContent::Register();
    PassivePropContent::Register();
    StartPageTemplates::Register();
    LobbyPageTemplates::Register();
    AvatarPageTemplates::Register();
    BingYingPageTemplates::Register();
    ShopPageTemplates::Register();
    BoardPropTemplates::Register();
    ProducerTemplates::Register();
    // The scenes register through the same kind of static call as the templates around them.
    KORMScene::Register();
    LoginScene::Register();
    UITemplates::Register();
    WeaponPageTemplates::Register();
    AudioTemplates::Register();
    // These two calls differ from the rest: they register a hook for boot instead of content, and
    // come after all the Register calls.
    AdSdkManager::RegisterBootHook();
    TapTapSdkManager::RegisterBootHook();
}

}  // namespace game
