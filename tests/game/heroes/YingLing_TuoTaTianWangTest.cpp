/*
 * Checks a hero whose eighth counted attack leaves a stun zone on the board after a delay, and
 * then the zone itself. The hero tests attack by hand and follow the marked spot, the wait and the
 * placing. The zone tests arm a zone straight from its template and watch whom it holds and when
 * it lets go; it works through physics contacts, so the monsters have bodies, and a move is
 * followed by a few frames before the result is read. The last test runs in the battle scene with
 * spawned monsters.
 */
#include "game/heroes/YingLing_TuoTaTianWang.h"

#include "game/heroes/HeavenlyHostTemplates.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/TuoTaStunZone.h"
#include "tests/game/heroes/HeavenlyHostTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"

#include <vector>

using engine::LogLevel;
using engine::Vector3;
using game::GridFaction;
using game::Monster;
using game::TuoTaStunZone;
using game::YingLing_TuoTaTianWang;
using unittest::FRAME;

namespace {

using Hero = heavenlytest::Opened<YingLing_TuoTaTianWang>;

// Far from every cell the tests use.
const Vector3 AWAY{20.0f, 20.0f, 0.0f};

class TuoTaTianWangTest : public heavenlytest::HeavenlyHeroTest {
protected:
    static std::vector<TuoTaStunZone*> Zones() { return engine::FindObjectsOfType<TuoTaStunZone>(); }
    // The attacks all fall within one frame, so no delay runs down between them.
    static void Attack(Hero* hero, int times) {
        for (int i = 0; i < times; ++i) hero->AttackOnce();
    }
    // A zone of the shipped template armed for the player's side at a point.
    static TuoTaStunZone* PlaceZone(const Vector3& point, float duration = 1.0f, float delay = 0.0f) {
        engine::GameObject* object = engine::Templates::Instantiate(game::HeavenlyHostTemplates::StunZone, point,
                                                                    engine::Quaternion::identity());
        auto* zone = object->GetComponent<TuoTaStunZone>();
        // The 0.8 comes back as the radius of the zone's circle and equals the shipped hero's
        // stunRadius.
        zone->Init(GridFaction::Player, duration, delay, 0.8f);
        return zone;
    }
};

TEST_F(TuoTaTianWangTest, TheEighthCountedAttackMarksTheFrontMostSpotAndTheZoneFollowsAfterThePreDelay) {
    AddRoadPath();
    Hero* hero = MakeKindWithBody<YingLing_TuoTaTianWang>(1.0f, 2.0f, 0.5f, 1.0f);
    hero->skillPreDelayNormalized = 0.5f;
    hero->stunZonePrefab = game::HeavenlyHostTemplates::StunZone;
    Place(hero, 2, 1);
    StepFrames(1, FRAME);
    // There is no monster yet. Ten is more than the eight a skill needs, so attacks counted by
    // mistake would have started one or left a remainder.
    Attack(hero, 10);
    EXPECT_EQ(hero->AttackCount(), 0) << "attacks without a monster in range do not count";

    AddBodiedMonster("Behind", 1, 0);
    Monster* front = AddBodiedMonster("Front", 3, 0);
    StepFrames(1, FRAME);
    Attack(hero, 7);
    EXPECT_FALSE(hero->IsSkillPending());
    Attack(hero, 1);
    EXPECT_EQ(hero->AttackCount(), 0);
    EXPECT_TRUE(hero->IsSkillPending());
    EXPECT_EQ(Playing(hero), "skill");
    // The spot is saved before the monster moves on. The zone has to appear here, which shows that
    // the place is fixed by the eighth attack and not when the zone is made.
    const Vector3 marked = front->transform()->position();
    MoveMonster(front, CellCentre(4, 0));

    // These fill the count a second time while the first zone is still waiting. The count is used
    // up all the same, but no second zone follows.
    Attack(hero, 8);
    EXPECT_EQ(hero->AttackCount(), 0) << "the count stays reset";
    // The zone is due 0.5 s after the eighth attack, so there is none at 0.45 s and one at 0.55 s.
    StepSeconds(0.45f, FRAME);
    EXPECT_TRUE(Zones().empty());
    StepSeconds(0.1f, FRAME);
    ASSERT_EQ(Zones().size(), 1u) << "the zone due while one was pending is lost";
    EXPECT_FALSE(hero->IsSkillPending());
    const Vector3 at = Zones().front()->transform()->position();
    EXPECT_FLOAT_EQ(at.x, marked.x);
    EXPECT_FLOAT_EQ(at.y, marked.y);
    // Only x and y come from the marked spot; the depth is the hero's own.
    EXPECT_FLOAT_EQ(at.z, hero->transform()->position().z);
    EXPECT_EQ(Zones().front()->ownerFaction, GridFaction::Player);
}

TEST_F(TuoTaTianWangTest, TheZoneIsPlacedEvenWhenTheHeroLeftTheBoard) {
    Hero* hero = MakeKindWithBody<YingLing_TuoTaTianWang>(1.0f, 2.0f, 0.5f, 1.0f);
    hero->skillPreDelayNormalized = 0.5f;
    Place(hero, 2, 1);
    AddBodiedMonster("M", 3, 0);
    StepFrames(1, FRAME);
    Attack(hero, 8);
    // Taking the hero off its cell does not cancel a zone that is already waiting.
    Cell(2, 1)->TakeItem();
    StepSeconds(0.6f, FRAME);
    ASSERT_EQ(Zones().size(), 1u);
    EXPECT_EQ(Zones().front()->gameObject()->name(), "TuoTaStunZone") << "the bare zone without a template";
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "改用无外观的 TuoTaStunZone"));
    // The zone holds its collider through a more general type, so the cast also proves that the
    // shape is a circle.
    auto* circle = dynamic_cast<engine::CircleCollider2D*>(Zones().front()->zoneCollider.get());
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->isTrigger());
    EXPECT_FLOAT_EQ(circle->radius(), 0.8f);
}

TEST_F(TuoTaTianWangTest, AMonsterInsideIsHeldUntilItLeavesOrTheZoneEnds) {
    Monster* stays = AddBodiedMonster("Stays", 3, 0);
    Monster* leaves = AddBodiedMonster("Leaves", 3, 0);
    Monster* enemy = AddBodiedMonster("Enemy", 3, 0, GridFaction::Enemy);
    Monster* outside = AddBodiedMonster("Outside", 0, 0);
    TuoTaStunZone* zone = PlaceZone(CellCentre(3, 0));
    const engine::Ref<TuoTaStunZone> zoneRef(zone);
    // A few frames let physics report the contacts on which the zone acts.
    StepFrames(3, FRAME);
    EXPECT_TRUE(stays->IsStunned());
    EXPECT_TRUE(leaves->IsStunned());
    EXPECT_FALSE(enemy->IsStunned()) << "only its own side";
    EXPECT_FALSE(outside->IsStunned());
    // The two are Stays and Leaves; the monster of the other side is not even listed, though it
    // stands in the zone.
    EXPECT_EQ(zone->Contacts().AffectedMonsters().size(), 2u);

    MoveMonster(leaves, AWAY);
    StepFrames(2, FRAME);
    EXPECT_FALSE(leaves->IsStunned()) << "released as it leaves";
    EXPECT_TRUE(stays->IsStunned());

    // Five frames have already gone by, so 0.8 s more stays short of the zone's one second and a
    // further 0.2 s goes past it.
    StepSeconds(0.8f, FRAME);
    EXPECT_TRUE(zoneRef);
    EXPECT_TRUE(stays->IsStunned());
    StepSeconds(0.2f, FRAME);
    EXPECT_FALSE(zoneRef) << "gone 1 s after it became active";
    EXPECT_FALSE(stays->IsStunned()) << "released with the zone";
}

TEST_F(TuoTaTianWangTest, AMonsterStunnedElsewhereIsTakenOverWhenItsStunEnds) {
    Monster* monster = AddBodiedMonster("M", 3, 0);
    // Stunned before the zone exists, so the zone's first request meets a stun that is not its
    // own.
    monster->Stun(0.3f);
    TuoTaStunZone* zone = PlaceZone(CellCentre(3, 0));
    StepFrames(3, FRAME);
    EXPECT_FALSE(zone->Contacts().IsHolding(monster)) << "its stun was refused";
    // 0.35 s outlasts the 0.3 s stun. The monster has not moved, so no new contact could prompt
    // the zone; it has to ask again by itself.
    StepSeconds(0.35f, FRAME);
    EXPECT_TRUE(zone->Contacts().IsHolding(monster)) << "asked again while it stays";
    EXPECT_TRUE(monster->IsStunned());
    // Asking again does not count the same collider twice.
    EXPECT_EQ(zone->Contacts().ContactCount(monster), 1);
}

TEST_F(TuoTaTianWangTest, AMonsterWithTwoCollidersStaysHeldUntilBothHaveLeft) {
    Monster* monster = AddBodiedMonster("M", 3, 0);
    // The tail is a child of the monster, so its collider counts as a second contact of the same
    // monster.
    engine::GameObject* tail = engine::GameObject::Create("Tail", monster->gameObject());
    auto* tailCollider = tail->AddComponent<engine::CircleCollider2D>();
    tailCollider->SetRadius(0.1f);
    tailCollider->SetIsTrigger(true);
    TuoTaStunZone* zone = PlaceZone(CellCentre(3, 0));
    StepFrames(3, FRAME);
    EXPECT_EQ(zone->Contacts().ContactCount(monster), 2);
    EXPECT_EQ(monster->StunLayer(), 1) << "one stun for the monster";

    // Only the tail leaves. The count falls from 2 to 1, and the hold has to last until it reaches
    // 0.
    tail->transform()->SetPosition(AWAY);
    StepFrames(2, FRAME);
    EXPECT_EQ(zone->Contacts().ContactCount(monster), 1);
    EXPECT_TRUE(monster->IsStunned());

    tail->transform()->SetLocalPosition(Vector3::zero());
    StepFrames(2, FRAME);
    EXPECT_EQ(zone->Contacts().ContactCount(monster), 2) << "back in, counted again";
    // Moving the monster takes its child along, so both contacts end together and the stun is
    // released.
    MoveMonster(monster, AWAY);
    StepFrames(2, FRAME);
    EXPECT_EQ(zone->Contacts().ContactCount(monster), 0);
    EXPECT_FALSE(monster->IsStunned());
    EXPECT_TRUE(zone->Contacts().AffectedMonsters().empty());
}

TEST_F(TuoTaTianWangTest, TheStunDelayKeepsTheZoneQuietFirstAndLengthensItsLife) {
    Monster* monster = AddBodiedMonster("M", 3, 0);
    TuoTaStunZone* zone = PlaceZone(CellCentre(3, 0), 1.0f, 0.5f);
    const engine::Ref<TuoTaStunZone> zoneRef(zone);
    // With its collider off the zone gets no contacts during the delay. The monster already stands
    // inside and has to be caught when the collider comes on.
    EXPECT_FALSE(zone->zoneCollider->enabled());
    StepSeconds(0.45f, FRAME);
    EXPECT_FALSE(monster->IsStunned());
    StepSeconds(0.1f, FRAME);
    EXPECT_TRUE(monster->IsStunned());
    // 0.45 + 0.1 + 0.85 = 1.4 s is still short of the 0.5 s delay plus 1 s of activity, and the
    // next 0.2 s goes beyond those 1.5 s.
    StepSeconds(0.85f, FRAME);
    EXPECT_TRUE(zoneRef);
    StepSeconds(0.2f, FRAME);
    EXPECT_FALSE(zoneRef) << "1 s after it became active";
    EXPECT_FALSE(monster->IsStunned());
}

TEST_F(TuoTaTianWangTest, TheShippedTemplatesCarryTheTunablesAndATranslucentTriggerDisk) {
    engine::GameObject* object = engine::Templates::Instantiate(
        game::HeroTemplates::TemplatePath(game::HeavenlyHostTemplates::TuoTaTianWang));
    ASSERT_NE(object, nullptr);
    auto* hero = object->GetComponent<YingLing_TuoTaTianWang>();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->Id, "托塔天王");
    EXPECT_EQ(hero->defaultAttackType, game::WeaponType::剑);
    EXPECT_EQ(hero->Element(), game::HeroElement::Fire);
    EXPECT_EQ(hero->attacksPerSkill, 8);
    EXPECT_FLOAT_EQ(hero->stunRadius, 0.8f);
    EXPECT_EQ(hero->stunZonePrefab, game::HeavenlyHostTemplates::StunZone);

    TuoTaStunZone* zone = PlaceZone(Vector3::zero());
    auto* circle = dynamic_cast<engine::CircleCollider2D*>(zone->zoneCollider.get());
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->isTrigger());
    EXPECT_FLOAT_EQ(circle->radius(), 0.8f);
    const auto sprites = zone->GetComponentsInChildren<engine::SpriteRenderer>();
    // Without this check the loop below would pass on a zone that has no sprite at all.
    ASSERT_FALSE(sprites.empty());
    for (const auto* sprite : sprites) EXPECT_LT(sprite->color().a, 1.0f) << "translucent";
}

class TuoTaTianWangMatchTest : public heavenlytest::HeavenlyMatchTest {};

TEST_F(TuoTaTianWangMatchTest, InTheBattleSceneItsZoneStunsSpawnedMonsters) {
    ASSERT_NE(Station(game::HeavenlyHostTemplates::TuoTaTianWang), nullptr);
    bool stunned = false;
    EXPECT_TRUE(RunUntil([&stunned] {
        for (const TuoTaStunZone* zone : engine::FindObjectsOfType<TuoTaStunZone>()) {
            // The flag stays true once set, so a zone that has ended since cannot undo the result.
            // One held monster is enough.
            stunned = stunned || !zone->Contacts().AffectedMonsters().empty();
        }
        return stunned;
    }));
    // The whole run has to be free of logged errors; the dump shows the log if it is not.
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

}  // namespace
