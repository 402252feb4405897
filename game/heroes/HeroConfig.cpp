/*
 * Turns a hero's JSON config into optional members and lays the ones that are set over a hero's
 * own values. Read fills the named members first and then stores a copy of the whole JSON object,
 * which ReadTunable, ReadTunablePair and HasTunable search later by key. ApplyTo works from the
 * named members alone, so a key without a member here reaches a hero only through a tunable call.
 * Until Read has succeeded once there is no stored object, and tunable lookups must cope with a
 * null pointer.
 */
#include "game/heroes/HeroConfig.h"

#include "game/heroes/ConfigMembers.h"
#include "game/heroes/YingLing.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/JsonRead.h"

namespace game {

using configmembers::ApplyIfSet;
using configmembers::ReadOptional;

void HeroConfig::Read(const nlohmann::json& j) {
    if (!j.is_object()) throw engine::json::JsonReadError("expected an object");
    ReadOptional(j, "Id", Id);
    ReadOptional(j, "ItemName", ItemName);
    ReadOptional(j, "ItemBaseDescription", ItemBaseDescription);
    ReadOptional(j, "ItemSelectDescription", ItemSelectDescription);
    ReadOptional(j, "maxLevel", maxLevel);
    ReadOptional(j, "attackDamage", attackDamage);
    ReadOptional(j, "attackSpeed", attackSpeed);
    ReadOptional(j, "attackRadius", attackRadius);
    ReadOptional(j, "defaultAttackType", defaultAttackType);
    ReadOptional(j, "heroElement", heroElement);
    ReadOptional(j, "attackPreDelayNormalized", attackPreDelayNormalized);
    ReadOptional(j, "skillPreDelayNormalized", skillPreDelayNormalized);
    ReadOptional(j, "skillName", skillName);
    ReadOptional(j, "skillDescripts", skillDescripts);
    ReadOptional(j, "genericProjectileSpeed", genericProjectileSpeed);
    ReadOptional(j, "genericPiercingHitRadius", genericPiercingHitRadius);
    ReadOptional(j, "normalAttackAudioClip", normalAttackAudioClip);
    ReadOptional(j, "skillCastAudioClip", skillCastAudioClip);
    ReadOptional(j, "idleAnimationName", idleAnimationName);
    ReadOptional(j, "normalAttackAnimationName", normalAttackAnimationName);
    ReadOptional(j, "skillAttackAnimationName", skillAttackAnimationName);
    // Set last, so a throw from any read above leaves the previously stored object in place. The
    // copy owns its data and does not depend on j staying alive; copies of the config share it,
    // which works because it is const.
    members_ = std::make_shared<const nlohmann::json>(j);
}

void HeroConfig::ApplyTo(YingLing& hero) const {
    ApplyIfSet(Id, hero.Id);
    ApplyIfSet(ItemName, hero.ItemName);
    ApplyIfSet(ItemBaseDescription, hero.ItemBaseDescription);
    ApplyIfSet(ItemSelectDescription, hero.ItemSelectDescription);
    ApplyIfSet(maxLevel, hero.maxLevel);
    ApplyIfSet(attackDamage, hero.attackDamage);
    ApplyIfSet(attackSpeed, hero.attackSpeed);
    ApplyIfSet(attackRadius, hero.attackRadius);
    ApplyIfSet(defaultAttackType, hero.defaultAttackType);
    ApplyIfSet(heroElement, hero.heroElement);
    ApplyIfSet(attackPreDelayNormalized, hero.attackPreDelayNormalized);
    ApplyIfSet(skillPreDelayNormalized, hero.skillPreDelayNormalized);
    ApplyIfSet(skillName, hero.skillName);
    ApplyIfSet(skillDescripts, hero.skillDescripts);
    ApplyIfSet(genericProjectileSpeed, hero.genericProjectileSpeed);
    ApplyIfSet(genericPiercingHitRadius, hero.genericPiercingHitRadius);
    ApplyIfSet(idleAnimationName, hero.idleAnimationName);
    ApplyIfSet(normalAttackAnimationName, hero.normalAttackAnimationName);
    ApplyIfSet(skillAttackAnimationName, hero.skillAttackAnimationName);
    // Clips are handled apart from the other members because the config holds a path and the hero
    // a loaded clip. An empty path counts as unset: "" leaves the hero's current clip alone and
    // does not clear it.
    if (normalAttackAudioClip && !normalAttackAudioClip->empty()) {
        hero.normalAttackAudioClip = engine::AudioClip::Load(*normalAttackAudioClip);
    }
    if (skillCastAudioClip && !skillCastAudioClip->empty()) {
        hero.skillCastAudioClip = engine::AudioClip::Load(*skillCastAudioClip);
    }
}

bool HeroConfig::HasTunable(std::string_view key) const { return configmembers::HasMember(members_.get(), key); }

bool HeroConfig::ReadTunablePair(std::string_view key, engine::Vector2& value) const {
    if (!members_) return false;
    const auto it = members_->find(key);
    if (it == members_->end()) return false;
    const nlohmann::json& member = *it;
    // The order of the tests matters: size is checked before indexing, since reading past the end
    // of a const JSON array is undefined. Integers pass as numbers too, so [1, 2.5] gives (1,
    // 2.5), while [1], [1, 2, 3] and [1, "2"] return false with value untouched.
    const bool isPair = member.is_array() && member.size() == 2 && member[0].is_number() && member[1].is_number();
    if (!isPair) return false;
    value = {static_cast<float>(member[0].get<double>()), static_cast<float>(member[1].get<double>())};
    return true;
}

// The one body behind the ReadTunable overloads; it adds the label and this config's asset path
// for reporting. It is defined in this source file, so other files can reach it only through those
// overloads, and a new value type needs its own overload below.
template <class T>
void HeroConfig::ReadTunableValue(std::string_view key, T& value) const {
    configmembers::ReadTunable(members_.get(), key, value, "英灵配置", assetPath());
}

void HeroConfig::ReadTunable(std::string_view key, int& value) const { ReadTunableValue(key, value); }
void HeroConfig::ReadTunable(std::string_view key, float& value) const { ReadTunableValue(key, value); }
void HeroConfig::ReadTunable(std::string_view key, bool& value) const { ReadTunableValue(key, value); }
void HeroConfig::ReadTunable(std::string_view key, std::string& value) const { ReadTunableValue(key, value); }
void HeroConfig::ReadTunable(std::string_view key, engine::RecycledString& value) const {
    ReadTunableValue(key, value);
}
void HeroConfig::ReadTunable(std::string_view key, std::vector<float>& value) const { ReadTunableValue(key, value); }

}  // namespace game
