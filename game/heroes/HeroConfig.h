#pragma once
// The tunables of one mythological hero template ("Config/Heroes/<Kind>"): identity, names,
// levels, attack type, element, pre-delays, skill texts, projectile numbers, sound and animation
// names, and the kind's own tunables. Every member is optional: what the file leaves out keeps
// the hero class's own default.

#include "game/heroes/HeroElement.h"
#include "game/heroes/WeaponType.h"

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/RecycledBlocks.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class YingLing;

class HeroConfig : public engine::ConfigAssetBase<HeroConfig> {
public:
    void Read(const nlohmann::json& j) override;

    // Copies every member the file has onto the hero (the sound clips loaded by path).
    void ApplyTo(YingLing& hero) const;

    // A kind's own tunable: replaces value when the file has the member; a member of the wrong
    // kind is reported and value kept.
    void ReadTunable(std::string_view key, int& value) const;
    void ReadTunable(std::string_view key, float& value) const;
    void ReadTunable(std::string_view key, bool& value) const;
    void ReadTunable(std::string_view key, std::string& value) const;
    void ReadTunable(std::string_view key, engine::RecycledString& value) const;
    void ReadTunable(std::string_view key, std::vector<float>& value) const;
    bool HasTunable(std::string_view key) const;
    // A kind's own pair of numbers [x, y]: false, with value kept, for a member of any other shape
    // (or none).
    bool ReadTunablePair(std::string_view key, engine::Vector2& value) const;

    std::optional<std::string> Id;
    std::optional<std::string> ItemName;
    std::optional<std::string> ItemBaseDescription;
    std::optional<std::string> ItemSelectDescription;
    std::optional<int> maxLevel;
    std::optional<std::vector<float>> attackDamage;
    std::optional<std::vector<float>> attackSpeed;
    std::optional<std::vector<float>> attackRadius;
    std::optional<WeaponType> defaultAttackType;
    std::optional<HeroElement> heroElement;
    std::optional<float> attackPreDelayNormalized;
    std::optional<float> skillPreDelayNormalized;
    std::optional<std::string> skillName;
    std::optional<std::string> skillDescripts;
    std::optional<float> genericProjectileSpeed;
    std::optional<float> genericPiercingHitRadius;
    std::optional<std::string> normalAttackAudioClip;   // audio resource paths
    std::optional<std::string> skillCastAudioClip;
    std::optional<std::string> idleAnimationName;
    std::optional<std::string> normalAttackAnimationName;
    std::optional<std::string> skillAttackAnimationName;

private:
    template <class T>
    void ReadTunableValue(std::string_view key, T& value) const;

    std::shared_ptr<const nlohmann::json> members_;   // the whole file, for the kind's tunables
};

}  // namespace game
