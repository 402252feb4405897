#pragma once
// The map boss templates, one per entry of "Config/BossTemplates": a monster as the monster
// templates build it (its body a larger placeholder with "walk" and "atk"), a MapBossController
// and, for a boss with a blessing, a "BlessingEffect" child looping "animation". Also the
// sandstorm swirl "Effects/Sandstorm", a skeleton looping "xuanfeng", the effects of the bosses'
// skills, and the shader name "UI/HighMingDarkness" for the screen darkness.

#include "game/enemies/MonsterTemplates.h"

#include "engine/core/Assets.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace game {

struct BossTemplateEntry {
    MonsterTemplateEntry monster;   // template path, body skeleton, health bar and collider
    std::string blessingEffect;     // SkeletonData of the blessing effect child; empty: none
    std::string sealNeedlePrefab;   // the seal needle's template; empty: the drawn needle
    std::string sealEffectPrefab;   // the mark on a needled unit; empty: none

    void Read(const nlohmann::json& j);
};

class BossTemplateList : public engine::ConfigAssetBase<BossTemplateList> {
public:
    static constexpr const char* ResourcePath = "Config/BossTemplates";

    void Read(const nlohmann::json& j) override;

    std::vector<BossTemplateEntry> bosses;
};

namespace BossTemplates {

inline constexpr const char* Sandstorm = "Effects/Sandstorm";
inline constexpr const char* BlessingEffectName = "BlessingEffect";
// The skills' effects. The dart carries a BossDartProjectile and the sword qi a
// BossSealNeedleProjectile; the seal marks loop "animation", the smoke and the burst play it once.
inline constexpr const char* ChenTongDart = "Effects/ChenTongDart";
inline constexpr const char* BossSwordQi = "Effects/BossSwordQi";
inline constexpr const char* SealMark = "Effects/SealMark";
inline constexpr const char* SwordQiSeal = "Effects/SwordQiSeal";
inline constexpr const char* BetrayalSmoke = "Effects/BetrayalSmoke";
inline constexpr const char* ReviveBurst = "Effects/ReviveBurst";
// Crack lines of sprite renderers, so that a destroyed cell's fade has something to fade.
inline constexpr const char* CellCrack = "Effects/CellCrack";

// Registers the boss templates, the sandstorm, the skills' effects and the darkness shader's name
// in the current world; an error line for each missing list or skeleton.
void Register();
// The skills' effects alone (BossSkillTemplates.cpp).
void RegisterSkillEffects();

}  // namespace BossTemplates

}  // namespace game
