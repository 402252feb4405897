/*
 * Checks what a weapon does before any kind adds its own behaviour: finding its owner, neutral
 * default values, and the melee swing. A small subclass with a switchable swing is built on an
 * inactive object, so that its fields are in place when activation wakes it. Waking looks up the
 * owner among the parents and records the swing part's resting rotation as home. Each swing then
 * starts from that home rotation, turns out and comes back. The last test reaches the swing
 * through a hero's attack routine instead of calling it directly.
 */
#include "game/heroes/WeaponBase.h"

#include "tests/game/heroes/HeroTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

using engine::GameObject;
using engine::LogLevel;
using engine::Quaternion;
using game::WeaponBase;
using game::WeaponType;
using unittest::FRAME;

namespace {

// A weapon whose swing a test can switch off.
class SwingWeapon : public WeaponBase {
public:
    bool swings = true;
    bool ShouldPlayMeleeSwing() const override { return swings; }
};

class WeaponBaseTest : public herotest::HeroTest {
protected:
    // A weapon on its own object under parent, with a "Blade" part as its swing part when asked.
    static SwingWeapon* MakeWeapon(engine::Transform* parent, bool withBlade, const char* name = "Sword") {
        GameObject* object = GameObject::Create(name, parent != nullptr ? parent->gameObject() : nullptr);
        object->SetActive(false);   // wakes once its fields are set, as a template's does
        auto* weapon = object->AddComponent<SwingWeapon>();
        if (withBlade) {
            GameObject* blade = GameObject::Create("Blade", object);
            // A resting angle other than zero tells home apart from the identity rotation, so a
            // swing that returned to zero degrees would be noticed.
            blade->transform()->SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
            weapon->meleeVisualTransform = blade->transform();
        }
        weapon->meleeSwingAngle = 90.0f;
        // Activation must come after the swing part is assigned, because waking reads the part and
        // its rotation.
        object->SetActive(true);
        return weapon;
    }
    // Gives the angle in degrees between the part's local rotation and the given one, so tests can
    // compare rotations with a tolerance and need not match Euler values.
    static float AngleFrom(const engine::Transform* part, const Quaternion& rotation) {
        return Quaternion::Angle(part->localRotation(), rotation);
    }
};

TEST_F(WeaponBaseTest, CreationFindsTheOwnerAboveAndTheSwingPart) {
    herotest::TestHero* hero = MakeHero(1.0f, 1.0f, 1.0f);
    GameObject* mount = GameObject::Create("Mount", hero->gameObject());
    // The weapon hangs under Mount, which has no hero component of its own, so the owner search
    // has to climb further than the direct parent.
    SwingWeapon* mounted = MakeWeapon(mount->transform(), true);
    EXPECT_EQ(mounted->Owner(), hero);
    EXPECT_EQ(mounted->meleeVisualTransform->gameObject()->name(), "Blade");
    EXPECT_LT(AngleFrom(mounted->meleeVisualTransform.get(), mounted->MeleeVisualHomeRotation()), 0.01f);
    EXPECT_NEAR(mounted->MeleeVisualHomeRotation().EulerAngles().z, 30.0f, 0.01f);

    // With neither parent nor blade, both fallbacks show at once: a null owner with a warning, and
    // the weapon's own transform as the swing part.
    SwingWeapon* lone = MakeWeapon(nullptr, false, "Lone");
    EXPECT_EQ(lone->Owner(), nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "武器 Lone 未在父物体上找到 CommonAndHeChengBase 脚本。"));
    EXPECT_EQ(lone->meleeVisualTransform.get(), lone->transform()) << "its own transform swings";
}

TEST_F(WeaponBaseTest, TheDefaultsChangeNothing) {
    SwingWeapon* weapon = MakeWeapon(nullptr, false);
    const WeaponBase& base = *weapon;
    EXPECT_EQ(base.type, WeaponType::剑);
    EXPECT_EQ(base.Element(), game::WeaponElement::无);
    EXPECT_EQ(base.AttackDamage(), 1);
    EXPECT_FLOAT_EQ(base.AttackSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(base.AttackRadius(), 1.0f);
    EXPECT_FLOAT_EQ(base.GetAttackDamageMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(base.GetAttackDamageMultiplierAgainst(nullptr), 1.0f);
    EXPECT_FLOAT_EQ(base.GetAttackSpeedMultiplier(), 1.0f);
    EXPECT_FALSE(base.GetAttackHitEffectState());
    EXPECT_FALSE(weapon->TryPerformReplacementAttack(nullptr));
    EXPECT_FLOAT_EQ(base.meleeSwingOutDuration, 0.12f);
    EXPECT_FLOAT_EQ(base.meleeSwingBackDuration, 0.12f);
}

TEST_F(WeaponBaseTest, ASwingTurnsOutAndBackAndRestartsFromHome) {
    SwingWeapon* weapon = MakeWeapon(nullptr, true);
    engine::Transform* blade = weapon->meleeVisualTransform.get();
    const Quaternion home = weapon->MeleeVisualHomeRotation();
    // The swing angle is applied on top of home in the part's local space: 30 degrees at rest plus
    // 90 makes 120 about z.
    const Quaternion out = home * Quaternion::Euler(0.0f, 0.0f, 90.0f);
    weapon->PlayMeleeSwing();
    // This is the whole outward time of 0.12 seconds, so the blade stands at its furthest point.
    StepSeconds(0.12f, 0.01f);
    EXPECT_LT(AngleFrom(blade, out), 1.0f) << "swung out";
    // A new swing while this one turns back starts over from home.
    StepSeconds(0.05f, 0.01f);
    // At 0.05 seconds into the 0.12 of the way back the blade is still well away from home.
    // Without this check the restart below would prove nothing.
    EXPECT_GT(AngleFrom(blade, home), 5.0f);
    weapon->PlayMeleeSwing();
    // No time passes between the call and this check, so restarting itself puts the blade back
    // home. Otherwise repeated swings would start from wherever the last one stopped and drift.
    EXPECT_LT(AngleFrom(blade, home), 0.01f);
    StepSeconds(0.12f, 0.01f);
    EXPECT_LT(AngleFrom(blade, out), 1.0f);
    // Slightly longer than the 0.12 seconds of the way back, so the sequence has also finished and
    // is no longer active.
    StepSeconds(0.15f, 0.01f);
    EXPECT_LT(AngleFrom(blade, home), 0.01f) << "back home";
    EXPECT_FALSE(weapon->MeleeSwingTween().IsActive());
}

TEST_F(WeaponBaseTest, ASwingDiesWithItsWeaponAndNeedsItsPart) {
    SwingWeapon* weapon = MakeWeapon(nullptr, true);
    weapon->PlayMeleeSwing();
    // The handle is copied because the weapon is about to be destroyed and can't be asked for it
    // afterwards.
    const engine::Sequence swing = weapon->MeleeSwingTween();
    EXPECT_TRUE(swing.IsActive());
    engine::Object::Destroy(weapon->gameObject());
    StepFrames(2, FRAME);
    EXPECT_FALSE(swing.IsActive());

    SwingWeapon* partless = MakeWeapon(nullptr, true, "Partless");
    // Only the swing part is destroyed while the weapon lives on, so the play call has to notice
    // the missing part by itself.
    engine::Object::Destroy(partless->meleeVisualTransform->gameObject());
    StepFrames(1, FRAME);
    partless->PlayMeleeSwing();
    EXPECT_FALSE(partless->MeleeSwingTween().IsActive()) << "without its part nothing swings";
}

TEST_F(WeaponBaseTest, TheSwordRoutineSwingsUnlessTheWeaponSaysNot) {
    engine::Templates::Register("Test/SwingSword", [](GameObject& root) {
        auto* weapon = root.AddComponent<SwingWeapon>();
        // Zeroed so that the weapon adds neither damage nor range to the hero's own values; the
        // defaults are 1.
        weapon->attackDamage = 0;
        weapon->attackRadius = 0.0f;
    });
    herotest::TestHero* hero = MakeHero(1.0f, 1.0f, 2.0f);
    hero->ApplyWeapon("Test/SwingSword");
    auto* weapon = dynamic_cast<SwingWeapon*>(hero->Weapon());
    ASSERT_NE(weapon, nullptr);
    Place(hero, 2, 1);
    hero->AttackWithType(WeaponType::剑, false);
    EXPECT_TRUE(weapon->MeleeSwingTween().IsActive()) << "a sword swings with no monster in range too";
    // A full swing takes 0.24 seconds, so the first one is over by now and can't be mistaken for a
    // new one in the checks below.
    StepSeconds(0.5f, FRAME);
    weapon->swings = false;
    hero->AttackWithType(WeaponType::剑, false);
    EXPECT_FALSE(weapon->MeleeSwingTween().IsActive());
    // Switched on again so that the attack type is the only reason left for the missing swing.
    weapon->swings = true;
    hero->AttackWithType(WeaponType::鞭, false);
    EXPECT_FALSE(weapon->MeleeSwingTween().IsActive()) << "only the sword routine swings";
}

}  // namespace
