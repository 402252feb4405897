#pragma once
// The map boss templates, one per entry of "Config/BossTemplates": a monster as the monster
// templates build it (its body a larger placeholder with "walk" and "atk"), a MapBossController
// and, for a boss with a blessing, a "BlessingEffect" child looping "animation". Also the
// sandstorm swirl "Effects/Sandstorm", a skeleton looping "xuanfeng".

#include "game/enemies/MonsterTemplates.h"

#include "engine/core/Assets.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace game {

struct BossTemplateEntry {
    MonsterTemplateEntry monster;   // template path, body skeleton, health bar and collider
    std::string blessingEffect;     // SkeletonData of the blessing effect child; empty: none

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

// Registers the boss templates and the sandstorm in the current world; an error line for each
// missing list or skeleton.
void Register();

}  // namespace BossTemplates

}  // namespace game
