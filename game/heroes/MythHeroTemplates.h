#pragma once
// The templates of the mythological hero kinds, built through HeroTemplates::BuildHero from
// "Config/Heroes/<Kind>" and "Anim/Heroes/<Kind>" at HeroTemplates::TemplatePath(kind), each with
// its own tunables and the effect templates of HeroEffectTemplates.

namespace game::MythHeroTemplates {

inline constexpr const char* AoBing = "AoBing";
inline constexpr const char* JiangZiYa = "JiangZiYa";
inline constexpr const char* LeiZhenZi = "LeiZhenZi";
inline constexpr const char* NuWa = "NuWa";
inline constexpr const char* ShenGongBao = "ShenGongBao";
inline constexpr const char* TaiShangLaoJun = "TaiShangLaoJun";
inline constexpr const char* WenZhong = "WenZhong";

// Registers every hero kind's template and the heroes' effect templates in the current world.
void Register();

}  // namespace game::MythHeroTemplates
