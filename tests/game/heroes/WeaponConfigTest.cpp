// A weapon template's config: what the file leaves out keeps the kind's defaults, a bad member is
// reported, and a kind without a config is built with its defaults.

#include "game/heroes/WeaponConfig.h"

#include "game/heroes/GodWhip.h"
#include "game/heroes/WeaponTemplates.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"

#include <nlohmann/json.hpp>

#include <string>

using engine::LogLevel;
using game::WeaponConfig;

namespace {

class WeaponConfigTest : public testsupport::EngineTest {
protected:
    // Read checks the members that every weapon shares and throws on a bad one. A kind's own
    // tunables are checked later, when ReadTunable asks for them with a type.
    static WeaponConfig Parsed(const std::string& text) {
        WeaponConfig config;
        config.Read(nlohmann::json::parse(text));
        return config;
    }
};

TEST_F(WeaponConfigTest, MembersTheFileLeavesOutKeepTheKindsDefaults) {
    // Only three members are given. Grade 1 reads as 绿色, while id, type, speed and the second
    // chance are left out and must survive ApplyTo and ReadTunable untouched.
    const WeaponConfig config = Parsed(R"({"attackDamage": 7, "grade": 1, "triggerChance": 0.5})");
    engine::GameObject* object = engine::GameObject::Create("Whip");
    auto* whip = object->AddComponent<game::GodWhip>();
    config.ApplyTo(*whip);
    config.ReadTunable("triggerChance", whip->triggerChance);
    // This name is not in the text, so the call must leave the field at its default of 0.4.
    config.ReadTunable("jiangZiYaTriggerChance", whip->jiangZiYaTriggerChance);
    EXPECT_EQ(whip->attackDamage, 7);
    EXPECT_EQ(whip->grade, game::WeaponGrade::绿色);
    EXPECT_FLOAT_EQ(whip->triggerChance, 0.5f);
    EXPECT_EQ(whip->weaponId, "打神鞭");
    EXPECT_EQ(whip->type, game::WeaponType::鞭);
    EXPECT_FLOAT_EQ(whip->attackSpeed, 1.0f);
    EXPECT_FLOAT_EQ(whip->jiangZiYaTriggerChance, 0.4f);
}

TEST_F(WeaponConfigTest, AnEnumOutsideItsValuesOrAMemberOfTheWrongKindRefusesTheFile) {
    struct Row {
        const char* name;
        const char* text;
    };
    // Grades run from 0 to 4, elements and types from 0 to 3. The numeric rows sit one step
    // outside a range; the text rows show that neither an enum's name nor a quoted number is
    // converted.
    for (const Row& row : {Row{"grade above gold", R"({"grade": 5})"}, Row{"negative grade", R"({"grade": -1})"},
                           Row{"element above wind", R"({"element": 4})"}, Row{"type above whip", R"({"type": 4})"},
                           Row{"grade as text", R"({"grade": "金色"})"}, Row{"damage as text", R"({"attackDamage": "9"})"}}) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(Parsed(row.text), engine::json::JsonReadError);
    }
    // Both ends of each range are accepted, which fixes the limits from the inside as well.
    for (const char* text : {R"({"grade": 4, "element": 3, "type": 3})", R"({"grade": 0, "element": 0, "type": 0})"}) {
        SCOPED_TRACE(text);
        EXPECT_NO_THROW(Parsed(text));
    }
}

TEST_F(WeaponConfigTest, AKindsTunableOfTheWrongKindIsReportedAndItsDefaultKept) {
    // Both values have the wrong kind for their targets, yet parsing succeeds, because the config
    // can't know a tunable's type until it is read.
    const WeaponConfig config = Parsed(R"({"triggerChance": "high", "triggerAnimationName": 3})");
    float chance = 0.2f;
    std::string animation = "miaojiang1_attack";
    config.ReadTunable("triggerChance", chance);
    config.ReadTunable("triggerAnimationName", animation);
    EXPECT_FLOAT_EQ(chance, 0.2f);
    EXPECT_EQ(animation, "miaojiang1_attack");
    // One warning for each bad tunable. Unlike a bad shared member, this does not refuse the whole
    // config.
    EXPECT_EQ(logs().Count(LogLevel::Warning), 2);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "triggerChance"));
}

TEST_F(WeaponConfigTest, AKindWithoutAConfigIsBuiltWithItsDefaultsAndTheGapReported) {
    engine::GameObject* object = engine::GameObject::Create("Whip");
    auto* whip = object->AddComponent<game::GodWhip>();
    // A missing config is logged as an error but does not stop the build: the weapon keeps its
    // damage of 9 and still gets a swing part.
    game::WeaponTemplates::BuildWeapon(*object, *whip, "NoSuchWeapon", {});
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "武器配置 Config/Weapons/NoSuchWeapon 缺失，使用默认数值。"));
    EXPECT_EQ(whip->weaponId, "打神鞭");
    EXPECT_EQ(whip->attackDamage, 9);
    EXPECT_TRUE(whip->meleeVisualTransform) << "the swing part is there, without a picture";
}

}  // namespace
