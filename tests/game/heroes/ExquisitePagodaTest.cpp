// ExquisitePagoda and its pagoda, ExquisitePagodaStunZone.

#include "game/heroes/ExquisitePagoda.h"

#include "game/heroes/ExquisitePagodaStunZone.h"
#include "tests/game/heroes/WeaponKindTestSupport.h"

#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"

#include <vector>

using engine::Vector3;
using game::ExquisitePagoda;
using game::ExquisitePagodaStunZone;
using game::GridFaction;
using game::Monster;
using unittest::FRAME;

namespace {

// A point far off the board, outside any pagoda placed in these tests.
const Vector3 AWAY{30.0f, 30.0f, 0.0f};

// Tests either drive the weapon by calling its attack and hit methods by hand, or place a pagoda
// directly and watch its contacts as the physics steps.
class ExquisitePagodaTest : public weaponkindtest::WeaponKindTest {
protected:
    static std::vector<ExquisitePagodaStunZone*> Pagodas() { return engine::FindObjectsOfType<ExquisitePagodaStunZone>(); }
    // Places a pagoda without going through the weapon's attack count. Initialize follows creation
    // at once, as it supplies the side whose monsters are stunned and how long the pagoda stands.
    static ExquisitePagodaStunZone* PlacePagoda(const Vector3& at, float duration = 3.0f) {
        engine::GameObject* object = engine::Templates::Instantiate(game::WeaponTemplates::ExquisitePagodaStunZone, at,
                                                                    engine::Quaternion::identity());
        auto* zone = object->GetComponent<ExquisitePagodaStunZone>();
        zone->Initialize(GridFaction::Player, duration, 0.8f);
        return zone;
    }
};

// The start of the sixth attack arms the summon, and the first hit after it uses it up. The hit on
// B therefore places the pagoda, and the one on A that follows places no second.
TEST_F(ExquisitePagodaTest, TheFirstHitAfterEverySixthAttackStartsPlacesOnePagodaOnThatMonster) {
    herotest::TestHero* hero = PlacedHero();
    auto* weapon = ArmWith<ExquisitePagoda>(hero, "ExquisitePagoda");
    ASSERT_NE(weapon, nullptr);
    Monster* a = AddBodiedMonster("A", 1, 0);
    Monster* b = AddBodiedMonster("B", 3, 0);
    // Five full attacks with hits show that a hit alone does nothing while the count is short.
    for (int i = 0; i < 5; ++i) {
        weapon->OnAttackStarted();
        weapon->OnHitMonster(a);
    }
    EXPECT_TRUE(Pagodas().empty());
    weapon->OnAttackStarted();
    weapon->OnAttackFinished();
    weapon->OnHitMonster(b);   // a projectile landing after the attack still counts
    weapon->OnHitMonster(a);
    ASSERT_EQ(Pagodas().size(), 1u);
    const Vector3 at = Pagodas().front()->transform()->position();
    EXPECT_FLOAT_EQ(at.x, b->transform()->position().x);
    EXPECT_FLOAT_EQ(at.y, b->transform()->position().y);
    // The pagoda stands on the monster in x and y but takes its depth from the hero.
    EXPECT_FLOAT_EQ(at.z, hero->transform()->position().z);
    EXPECT_TRUE(b->IsStunned()) << "registered by the overlap at once";
    EXPECT_FALSE(a->IsStunned());
    // The seventh attack belongs to a new count, so its hit adds no pagoda.
    weapon->OnAttackStarted();
    weapon->OnHitMonster(a);
    EXPECT_EQ(Pagodas().size(), 1u);
}

TEST_F(ExquisitePagodaTest, TuoTaTianWangSummonsEveryFifthAttack) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, game::WeaponType::剑, "托塔天王");
    auto* weapon = ArmWith<ExquisitePagoda>(hero, "ExquisitePagoda");
    ASSERT_NE(weapon, nullptr);
    // This owner needs one attack fewer. The flag is set when the attack starts, so no hit is
    // needed to see it.
    for (int i = 0; i < 4; ++i) weapon->OnAttackStarted();
    EXPECT_FALSE(weapon->SummonOnCurrentAttack());
    weapon->OnAttackStarted();
    EXPECT_TRUE(weapon->SummonOnCurrentAttack());
}

// The zone counts contacts per monster, not per collider: the stun is applied with the first
// contact and lifted only when the count falls to zero. When the pagoda goes, it releases those
// still inside.
TEST_F(ExquisitePagodaTest, AMonsterStaysStunnedUntilBothOfItsCollidersLeftAndTheZoneReleasesTheRestWhenItGoes) {
    Monster* monster = AddBodiedMonster("Two", 2, 0);
    // The second collider sits on a child object, 0.1 from the monster's centre, so the zone has
    // to trace it back to the same monster.
    engine::GameObject* second = engine::GameObject::Create("Second", monster->gameObject());
    second->transform()->SetLocalPosition({0.1f, 0.0f, 0.0f});
    auto* extra = second->AddComponent<engine::CircleCollider2D>();
    extra->SetRadius(0.2f);
    extra->SetIsTrigger(true);
    Monster* stays = AddBodiedMonster("Stays", 2, 0);
    AddBodiedMonster("Enemy", 2, 0, GridFaction::Enemy);

    ExquisitePagodaStunZone* zone = PlacePagoda(CellCentre(2, 0));
    EXPECT_EQ(zone->Contacts().ContactCount(monster), 2);
    StepFrames(3, FRAME);   // exits follow contacts the physics has seen
    EXPECT_EQ(monster->StunLayer(), 1) << "one layer however many colliders";
    EXPECT_EQ(zone->Contacts().AffectedMonsters().size(), 2u) << "the enemy's monster is not its side";

    extra->SetEnabled(false);   // the second collider leaves
    StepFrames(3, FRAME);
    // One of two contacts is left, so the stun must hold.
    EXPECT_EQ(zone->Contacts().ContactCount(monster), 1);
    EXPECT_TRUE(monster->IsStunned());
    // Moving the monster away ends the last contact, and only this one is released; Stays is still
    // inside.
    MoveMonster(monster, AWAY + Vector3(5.0f, 0.0f, 0.0f));
    StepFrames(3, FRAME);
    EXPECT_FALSE(monster->IsStunned());

    EXPECT_TRUE(stays->IsStunned());
    // The pagoda stands for 3 s, so 3.1 s takes it past its end.
    StepSeconds(3.1f, FRAME);
    EXPECT_TRUE(Pagodas().empty());
    EXPECT_FALSE(stays->IsStunned());
}

// A monster that is already stunned is in contact but not held, so the zone does not claim a stun
// it did not cause. It has to try again later, since no new entry would occur.
TEST_F(ExquisitePagodaTest, AMonsterStunnedByOtherMeansIsHeldOnlyOnceThatStunEndsWhileItIsInside) {
    Monster* monster = AddBodiedMonster("M", 2, 0);
    monster->Stun(1.0f);
    ExquisitePagodaStunZone* zone = PlacePagoda(CellCentre(2, 0));
    EXPECT_FALSE(zone->Contacts().IsHolding(monster));
    // The other stun lasts 1 s and the pagoda 3 s, so after 1.1 s only the pagoda can be the cause
    // of the stun.
    StepSeconds(1.1f, FRAME);
    EXPECT_TRUE(zone->Contacts().IsHolding(monster)) << "asked again while it stays";
    EXPECT_TRUE(monster->IsStunned());
    EXPECT_EQ(zone->OwnerFaction(), GridFaction::Player);
    ASSERT_NE(zone->StunCollider(), nullptr);
    EXPECT_TRUE(zone->StunCollider()->isTrigger());
}

TEST_F(ExquisitePagodaTest, WithoutATemplateNoPagodaIsPlacedAndTheFlagsWait) {
    herotest::TestHero* hero = PlacedHero();
    auto* weapon = ArmWith<ExquisitePagoda>(hero, "ExquisitePagoda");
    ASSERT_NE(weapon, nullptr);
    // Without a prefab name there is nothing to create, so the hit after the sixth attack passes
    // without a pagoda and without a stun.
    weapon->pagodaPrefab.clear();
    Monster* monster = AddBodiedMonster("M", 2, 0);
    for (int i = 0; i < 6; ++i) weapon->OnAttackStarted();
    weapon->OnHitMonster(monster);
    EXPECT_TRUE(Pagodas().empty());
    EXPECT_FALSE(monster->IsStunned());
}

}  // namespace
