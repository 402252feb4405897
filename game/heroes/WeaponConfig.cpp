/*
 * Reads a weapon's JSON object into optional values and lays them over a weapon. Read must come
 * first: it fills the common fields and keeps the whole object, ApplyTo then writes the fields
 * that were set, and the tunable calls look up further members by key in the kept object.
 */
#include "game/heroes/WeaponConfig.h"

#include "game/heroes/ConfigMembers.h"

#include "engine/core/JsonRead.h"

#include <string>

namespace game {

using configmembers::ApplyIfSet;
using configmembers::ReadOptional;

namespace {

// An enum member outside its values would reach every reader of the weapon (frames, labels and
// scores are tables by grade): the file is refused like any other malformed member.
template <class T>
void ReadOptionalEnum(const nlohmann::json& j, const char* key, T last, std::optional<T>& out) {
    // The number is read first and checked afterwards, since an enum variable can hold a value
    // that has no enumerator. An unset member passes; for a grade, whose last value is 4, both -1
    // and 5 throw.
    ReadOptional(j, key, out);
    if (!out) return;
    const auto value = static_cast<long long>(*out);
    if (value < 0 || value > static_cast<long long>(last)) {
        throw engine::json::JsonReadError("'" + std::string(key) + "': expected 0 to " +
                                          std::to_string(static_cast<long long>(last)));
    }
}

}  // namespace

void WeaponConfig::Read(const nlohmann::json& j) {
    if (!j.is_object()) throw engine::json::JsonReadError("expected an object");
    ReadOptional(j, "weaponId", weaponId);
    ReadOptional(j, "weaponName", weaponName);
    ReadOptional(j, "weaponDescription", weaponDescription);
    // The highest enumerator is named by hand in these three calls, so one added above it is
    // refused until the call is changed.
    ReadOptionalEnum(j, "grade", WeaponGrade::金色, grade);
    ReadOptionalEnum(j, "element", WeaponElement::风, element);
    ReadOptionalEnum(j, "type", WeaponType::鞭, type);
    ReadOptional(j, "attackDamage", attackDamage);
    ReadOptional(j, "attackSpeed", attackSpeed);
    ReadOptional(j, "attackRadius", attackRadius);
    ReadOptional(j, "meleeSwingAngle", meleeSwingAngle);
    ReadOptional(j, "meleeSwingOutDuration", meleeSwingOutDuration);
    ReadOptional(j, "meleeSwingBackDuration", meleeSwingBackDuration);
    // Assigned last, so members_ is replaced only when every read above has succeeded.
    members_ = std::make_shared<const nlohmann::json>(j);
}

// Unset fields leave the weapon as it was: a file with only attackDamage 5 changes that value and
// keeps the name, speed and radius given by the constructor. It overwrites, so values set on the
// weapon earlier are lost where the file has them.
void WeaponConfig::ApplyTo(WeaponBase& weapon) const {
    ApplyIfSet(weaponId, weapon.weaponId);
    ApplyIfSet(weaponName, weapon.weaponName);
    ApplyIfSet(weaponDescription, weapon.weaponDescription);
    ApplyIfSet(grade, weapon.grade);
    ApplyIfSet(element, weapon.element);
    ApplyIfSet(type, weapon.type);
    ApplyIfSet(attackDamage, weapon.attackDamage);
    ApplyIfSet(attackSpeed, weapon.attackSpeed);
    ApplyIfSet(attackRadius, weapon.attackRadius);
    ApplyIfSet(meleeSwingAngle, weapon.meleeSwingAngle);
    ApplyIfSet(meleeSwingOutDuration, weapon.meleeSwingOutDuration);
    ApplyIfSet(meleeSwingBackDuration, weapon.meleeSwingBackDuration);
}

bool WeaponConfig::HasTunable(std::string_view key) const { return configmembers::HasMember(members_.get(), key); }

// The shared body of the overloads below. The template is defined in this source file, so a
// further value type needs its own overload here.
template <class T>
void WeaponConfig::ReadTunableValue(std::string_view key, T& value) const {
    configmembers::ReadTunable(members_.get(), key, value, "武器配置", assetPath());
}

void WeaponConfig::ReadTunable(std::string_view key, int& value) const { ReadTunableValue(key, value); }
void WeaponConfig::ReadTunable(std::string_view key, float& value) const { ReadTunableValue(key, value); }
void WeaponConfig::ReadTunable(std::string_view key, std::string& value) const { ReadTunableValue(key, value); }
void WeaponConfig::ReadTunable(std::string_view key, engine::RecycledString& value) const {
    ReadTunableValue(key, value);
}

}  // namespace game
