// DoubleMaces and its mace, DoubleMacesProjectile.

#include "game/heroes/DoubleMaces.h"

#include "game/heroes/DoubleMacesProjectile.h"
#include "tests/game/heroes/WeaponKindTestSupport.h"

#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <string>
#include <vector>

using game::DoubleMaces;
using game::DoubleMacesProjectile;
using game::Monster;
using game::WeaponType;
using unittest::FRAME;

namespace {

// Covers both halves of the weapon: the count of normal attacks that decides when a mace replaces
// the throw, and the mace's own flight from monster to monster. The flight tests launch a mace
// directly, so they do not depend on the count.
class DoubleMacesTest : public weaponkindtest::WeaponKindTest {
protected:
    static std::vector<DoubleMacesProjectile*> Maces() { return engine::FindObjectsOfType<DoubleMacesProjectile>(); }
    // A mace of the shipped template thrown by hero at first.
    static DoubleMacesProjectile* Throw(game::YingLing* hero, Monster* first, int hits, float radius = 2.5f) {
        engine::GameObject* object = engine::Templates::Instantiate(game::WeaponTemplates::DoubleMacesProjectile);
        auto* mace = object->GetComponent<DoubleMacesProjectile>();
        mace->Launch(hero, first, hits, radius, 12.0f);
        return mace;
    }
    // Keeps only the recorded calls that begin with "hit " and cuts off those four characters,
    // leaving the monsters' names in the order they were struck. Searching backwards from position
    // 0 can match only at the start, so this is a prefix test.
    static std::vector<std::string> Hits(const herotest::RecordingWeapon* weapon) {
        std::vector<std::string> hits;
        for (const std::string& call : weapon->calls) {
            if (call.rfind("hit ", 0) == 0) hits.push_back(call.substr(4));
        }
        return hits;
    }
};

// A false result tells the hero to make its normal attack. The first six calls are counted; from
// then on each call tries to throw, and the count goes back to 0 only once a mace has really been
// thrown.
TEST_F(DoubleMacesTest, TheSeventhAttackThrowsTheMaceWhenAMonsterIsInRangeElseTheNextTriesAgain) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::投掷);
    auto* weapon = ArmWith<DoubleMaces>(hero, "DoubleMaces");
    ASSERT_NE(weapon, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(weapon->TryPerformReplacementAttack(hero)) << "attack " << i + 1;
    EXPECT_FALSE(weapon->TryPerformReplacementAttack(hero)) << "nobody in range: a normal attack";
    EXPECT_EQ(weapon->CompletedNormalAttacks(), 6) << "the count stays";
    EXPECT_TRUE(Maces().empty());

    AddMonster("A", 3, 0);
    // The new monster has to be noticed by the hero's range before the attack can find it.
    StepFrames(1, FRAME);
    Attack(hero);
    ASSERT_EQ(Maces().size(), 1u);
    EXPECT_TRUE(Projectiles().empty()) << "the hero's own throw was replaced";
    EXPECT_EQ(weapon->CompletedNormalAttacks(), 0);
    EXPECT_EQ(Maces().front()->gameObject()->name().find("双锏弹射投射物"), std::string::npos)
        << "the shipped template, not the bare fallback";
    // A null hero is refused rather than dereferenced.
    EXPECT_FALSE(weapon->TryPerformReplacementAttack(nullptr));
}

TEST_F(DoubleMacesTest, WithoutATemplateTheMaceIsABareObjectOnMoLiShouItBouncesSevenTimes) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::投掷, "魔礼寿");
    auto* weapon = ArmWith<DoubleMaces>(hero, "DoubleMaces");
    ASSERT_NE(weapon, nullptr);
    // With an empty prefab name the weapon builds the object itself, which the object's name
    // shows.
    weapon->projectilePrefab.clear();
    weapon->normalAttacksBeforeRicochet = 0;
    Monster* monster = AddMonster("A", 3, 0);
    StepFrames(1, FRAME);
    // With a period of 1 the first attack is still a normal one and the second is replaced.
    EXPECT_FALSE(weapon->TryPerformReplacementAttack(hero)) << "a period of 0 counts as 1";
    ASSERT_TRUE(weapon->TryPerformReplacementAttack(hero));
    ASSERT_EQ(Maces().size(), 1u);
    EXPECT_EQ(Maces().front()->gameObject()->name(), "双锏弹射投射物");
    // Leaves time for all seven bounces and the flight back. The only monster is struck each time,
    // 77 in total.
    StepSeconds(3.0f, FRAME);
    EXPECT_FLOAT_EQ(Lost(monster), 7 * 11.0f) << "seven bounces of (10 + 1)";
    EXPECT_TRUE(Maces().empty()) << "back at the hero and gone";
}

// With A and B both in reach, the mace takes the unhit one first, and once both are hit it takes
// the other one, never the one it has just struck. Five hits thus alternate from A to A. The
// enemy-side monster shares A's cell and is never chosen.
TEST_F(DoubleMacesTest, BouncesPreferMonstersNotHitYetAndALoneMonsterIsHitEveryTime) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::投掷);
    herotest::RecordingWeapon* weapon = Arm(hero, WeaponType::投掷);
    Monster* a = AddMonster("A", 2, 0);
    AddMonster("B", 3, 0);
    AddMonster("Enemy", 2, 0, game::GridFaction::Enemy);
    Throw(hero, a, 5);
    StepSeconds(3.0f, FRAME);
    EXPECT_EQ(Hits(weapon), (std::vector<std::string>{"A", "B", "A", "B", "A"}));
    EXPECT_TRUE(Maces().empty());

    // The recorder keeps earlier calls, so they are dropped before the second throw.
    weapon->calls.clear();
    Monster* lone = AddMonster("Lone", 1, 2);
    // A radius of 0.5 leaves no other monster in reach, so the mace spends all five hits on the
    // same one.
    Throw(hero, lone, 5, 0.5f);
    StepSeconds(3.0f, FRAME);
    EXPECT_EQ(Hits(weapon), std::vector<std::string>(5, "Lone"));
}

// Asks the selection rule directly, with hit lists made up for each case, so no flight has to be
// played out. A stands at the search point, with B and C further along the same row.
TEST_F(DoubleMacesTest, TheNextTargetRuleFallsBackToHitMonstersThenTheCurrentOne) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::投掷);
    Monster* a = AddMonster("A", 2, 0);
    Monster* b = AddMonster("B", 3, 0);
    Monster* c = AddMonster("C", 4, 0);
    engine::GameObject* object = engine::Templates::Instantiate(game::WeaponTemplates::DoubleMacesProjectile);
    auto* mace = object->GetComponent<DoubleMacesProjectile>();
    EXPECT_EQ(mace->FindNextTarget(a->transform()->position(), 3.0f, {}, a), nullptr) << "no owner yet";
    // Launch gives the mace its owner; the same question asked before it finds nobody.
    mace->Launch(hero, a, 1, 2.5f, 12.0f);

    const engine::Vector3 at = a->transform()->position();
    using Hit = std::vector<engine::Ref<Monster>>;
    EXPECT_EQ(mace->FindNextTarget(at, 3.0f, Hit{}, a), b) << "nearest unhit";
    EXPECT_EQ(mace->FindNextTarget(at, 3.0f, Hit{b}, a), c) << "an unhit one beats a nearer hit one";
    EXPECT_EQ(mace->FindNextTarget(at, 3.0f, Hit{b, c}, a), b) << "all hit: the nearest of them";
    EXPECT_EQ(mace->FindNextTarget(at, 0.5f, Hit{}, a), a) << "none else in reach: the current one";
    // The fallback to the current monster also needs it to be in reach. From 10 units away with a
    // radius of 0.5 it is not, and the result is null.
    EXPECT_EQ(mace->FindNextTarget(at + engine::Vector3(10.0f, 0.0f, 0.0f), 0.5f, Hit{}, a), nullptr);
    // The plain nearest search leaves nobody out, so it finds A at distance zero. Monsters of the
    // other side are not considered.
    EXPECT_EQ(DoubleMacesProjectile::FindNearestTarget(at, 1.5f, game::GridFaction::Player), a);
    EXPECT_EQ(DoubleMacesProjectile::FindNearestTarget(at, 1.5f, game::GridFaction::Enemy), nullptr);
}

TEST_F(DoubleMacesTest, ALostTargetUsesUpItsHitAndAMaceWithoutItsHeroGoesAtOnce) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::投掷);
    herotest::RecordingWeapon* weapon = Arm(hero, WeaponType::投掷);
    Monster* far = AddMonster("Far", 4, 0);
    Monster* near = AddMonster("Near", 1, 0);
    // Two hits are allowed and the radius is wide enough to reach Near from where Far stood, so
    // Near would be struck twice if the lost flight were free.
    Throw(hero, far, 2, 10.0f);
    // Two frames put the mace in the air but not yet at its target, so the monster disappears in
    // mid-flight.
    StepFrames(2, FRAME);
    engine::Object::Destroy(far->gameObject());
    StepSeconds(3.0f, FRAME);
    EXPECT_EQ(Hits(weapon), std::vector<std::string>{"Near"}) << "the lost flight spent one of the two hits";

    DoubleMacesProjectile* mace = Throw(hero, near, 5);
    StepFrames(2, FRAME);
    // Taken just before the hero goes, so damage done earlier is not held against the mace.
    const float lost = Lost(near);
    engine::Object::Destroy(hero->gameObject());
    StepFrames(2, FRAME);
    StepSeconds(3.0f, FRAME);
    EXPECT_FLOAT_EQ(Lost(near), lost) << "no damage without its hero";
    EXPECT_TRUE(Maces().empty());
    (void)mace;
}

}  // namespace
