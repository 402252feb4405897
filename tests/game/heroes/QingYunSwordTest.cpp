// QingYunSword and its sword qi, QingYunSwordQiEffect.

#include "game/heroes/QingYunSword.h"

#include "game/heroes/QingYunSwordQiEffect.h"
#include "tests/game/heroes/WeaponKindTestSupport.h"

#include "engine/core/Transform.h"

#include <vector>

using game::Monster;
using game::QingYunSword;
using game::QingYunSwordQiEffect;
using game::WeaponType;
using unittest::FRAME;

namespace {

// Drives the weapon at two levels: through a hero's real attacks and hits, and by calling its
// callbacks directly to reach a chosen attack number without waiting for the hero.
class QingYunSwordTest : public weaponkindtest::WeaponKindTest {
protected:
    // Finds the live effects anew on each call, so the count falls as they arrive and are
    // destroyed.
    static std::vector<QingYunSwordQiEffect*> SwordQis() { return engine::FindObjectsOfType<QingYunSwordQiEffect>(); }
};

TEST_F(QingYunSwordTest, AttacksElevenAndTwelveOfEveryTwelveAreSwordIntentAttacks) {
    herotest::TestHero* hero = PlacedHero();
    auto* weapon = ArmWith<QingYunSword>(hero, "QingYunSword");
    ASSERT_NE(weapon, nullptr);
    for (int attack = 1; attack <= 24; ++attack) {
        weapon->OnAttackStarted();
        // Maps the running number to a place from 1 to 12: attack 12 gives 12, attack 13 gives 1,
        // and attack 23 gives 11. Going up to 24 proves that the cycle starts over.
        const int place = (attack - 1) % 12 + 1;
        EXPECT_EQ(weapon->IsSwordIntentAttack(), place >= 11) << "attack " << attack;
    }
}

TEST_F(QingYunSwordTest, ASwordIntentAttackOnThreeMonstersThrowsThreeSwordQisAndTriplesEachHit) {
    herotest::TestHero* hero = PlacedHero(6.0f);   // 6 + 4 = 10
    auto* weapon = ArmWith<QingYunSword>(hero, "QingYunSword");
    ASSERT_NE(weapon, nullptr);
    std::vector<Monster*> monsters{AddMonster("A", 1, 0), AddMonster("B", 2, 0), AddMonster("C", 3, 0)};
    StepFrames(1, FRAME);
    // Ten starts bring the count to just before a sword intent attack, so the real attack below is
    // number eleven.
    for (int i = 0; i < 10; ++i) weapon->OnAttackStarted();
    Attack(hero);
    // Counted straight after the attack, because the sword qis are gone within the following
    // second.
    EXPECT_EQ(SwordQis().size(), 3u);
    for (const Monster* monster : monsters) EXPECT_FLOAT_EQ(Lost(monster), 30.0f) << monster->name();
    // The weapon is still on attack eleven, so this hit earns the bonus too. The notification
    // brings no base damage of its own, only 10 × (3 − 1) = 20, which takes the loss from 30 to 50
    // and throws a fourth sword qi.
    hero->NotifyMonsterHit(monsters[0]);   // a skill hit before the next attack
    EXPECT_FLOAT_EQ(Lost(monsters[0]), 50.0f);
    EXPECT_EQ(SwordQis().size(), 4u);
    StepSeconds(1.0f, FRAME);
    EXPECT_TRUE(SwordQis().empty()) << "each sword qi goes when it arrives";
}

TEST_F(QingYunSwordTest, TheBonusNeedsNoSwordQiAndTheQiFliesAlongItsLocalUp) {
    herotest::TestHero* hero = PlacedHero(6.0f);
    auto* weapon = ArmWith<QingYunSword>(hero, "QingYunSword");
    // A single monster still gets the factor 3, so the factor does not depend on how many monsters
    // are hit.
    Monster* monster = AddMonster("A", 3, 0);
    // Eleven starts without a real attack leave the weapon in its sword intent state. The direct
    // hit call below then deals the bonus alone, with no base damage mixed in.
    for (int i = 0; i < 11; ++i) weapon->OnAttackStarted();
    weapon->swordQiPrefab.clear();
    weapon->OnHitMonster(monster);
    EXPECT_FLOAT_EQ(Lost(monster), 20.0f) << "bonus 10 × (3 − 1), no sword qi";
    EXPECT_TRUE(SwordQis().empty());

    // Built from the template directly, as the weapon's own prefab name has just been cleared.
    engine::GameObject* object = engine::Templates::Instantiate(game::WeaponTemplates::QingYunSwordQi);
    auto* swordQi = object->GetComponent<QingYunSwordQiEffect>();
    const engine::Vector3 from = hero->transform()->position();
    const engine::Vector3 to = monster->transform()->position();
    swordQi->Launch(from, to, 10.0f);
    // Turned a quarter past the flight's angle: its local down leads, the art's tip drawn there.
    const engine::Vector3 up = swordQi->transform()->up();
    engine::Vector3 direction = to - from;
    // The flight is judged in the plane. Depth has to go before normalizing, or it would shorten
    // the x and y parts that are compared with the effect's axis.
    direction.z = 0.0f;
    direction = direction.Normalized();
    EXPECT_NEAR(-up.x, direction.x, 1e-4f);
    EXPECT_NEAR(-up.y, direction.y, 1e-4f);
    EXPECT_EQ(Playing(swordQi->swordQiAnimation.get()), "animation");
    EXPECT_TRUE(swordQi->swordQiAnimation->animationState()->GetCurrent(0)->loop());

    engine::GameObject* still = engine::Templates::Instantiate(game::WeaponTemplates::QingYunSwordQi);
    // Held by a Ref because the effect is destroyed during the next frame and the check must see
    // that.
    const engine::Ref<QingYunSwordQiEffect> stillRef(still->GetComponent<QingYunSwordQiEffect>());
    // The target is 3 units away in depth but only 0.005 in the plane, so a distance that counted
    // z would let it fly.
    stillRef->Launch(from, from + engine::Vector3(0.005f, 0.0f, 3.0f), 10.0f);
    StepFrames(1, FRAME);
    EXPECT_FALSE(stillRef) << "no distance in the plane: gone at once";
}

}  // namespace
