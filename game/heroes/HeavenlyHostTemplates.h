#pragma once
// The templates of five heavenly heroes (MoLiQing, MoLiShou, NeZha, TuoTaTianWang, YangJian) and
// of their effect objects. Each hero is built by the hero template builder from its kind's config
// and body, then its own tunables and parts are added: NeZha's fire point, YangJian's heavenly eye
// "杨戬_天眼_照射" and range sector "扇形".

#include <string>

namespace game::HeavenlyHostTemplates {

inline constexpr const char* MoLiQing = "MoLiQing";
inline constexpr const char* MoLiShou = "MoLiShou";
inline constexpr const char* NeZha = "NeZha";
inline constexpr const char* TuoTaTianWang = "TuoTaTianWang";
inline constexpr const char* YangJian = "YangJian";

// Effect templates; each effect's skeleton data lives at the same path under assets/.
inline constexpr const char* SwordQi = "HeroEffects/MoLiQingSwordQi";
inline constexpr const char* HuaHuDiaoBeast = "HeroEffects/HuaHuDiao";
inline constexpr const char* HuaHuDiaoBite = "HeroEffects/HuaHuDiaoBite";
inline constexpr const char* FireWheel = "HeroEffects/NeZhaFireWheel";
inline constexpr const char* StunZone = "HeroEffects/TuoTaStunZone";
inline constexpr const char* HeavenlyEye = "HeroEffects/YangJianEye";

// Registers the five heroes and their effects in the current world.
void Register();

}  // namespace game::HeavenlyHostTemplates
