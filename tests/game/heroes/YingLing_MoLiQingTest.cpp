/*
 * Tests a hero whose sixth attack with a monster in range casts a sword qi, a projectile that
 * flies straight and hits monsters along its line. Attacks are made by hand, so the tests control
 * the count, then step frames to let a pending release leave or a qi fly. A hero without a body
 * releases the qi within the attack itself; one with a body first waits for a share of its skill
 * animation. The last tests turn from hand-made heroes to the shipped template and a battle scene.
 */
#include "game/heroes/YingLing_MoLiQing.h"

#include "game/heroes/HeavenlyHostTemplates.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/MoLiQingSwordQi.h"
#include "tests/game/heroes/HeavenlyHostTestSupport.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

using engine::LogLevel;
using engine::Vector3;
using game::GridFaction;
using game::Monster;
using game::MoLiQingSwordQi;
using game::YingLing_MoLiQing;
using unittest::FRAME;

namespace {

using Hero = heavenlytest::Opened<YingLing_MoLiQing>;

class MoLiQingTest : public heavenlytest::HeavenlyHeroTest {
protected:
    static std::vector<MoLiQingSwordQi*> SwordQis() { return engine::FindObjectsOfType<MoLiQingSwordQi>(); }
    // A hero on cell (2, 1) whose sword qi comes from the shipped template.
    Hero* MakePlacedHero(float damage, float radius) {
        Hero* hero = MakeKind<YingLing_MoLiQing>(damage, radius);
        hero->swordQiPrefab = game::HeavenlyHostTemplates::SwordQi;
        Place(hero, 2, 1);
        return hero;
    }
    // No frame passes between the calls, so monsters and flying qis stay where they are for a
    // whole round.
    static void Attack(Hero* hero, int times) {
        for (int i = 0; i < times; ++i) hero->AttackOnce();
    }
};

TEST_F(MoLiQingTest, OnlyAttacksMadeWithAMonsterInRangeCountTowardTheSwordQi) {
    Hero* hero = MakePlacedHero(5.0f, 1.5f);
    StepFrames(1, FRAME);
    // Had these counted, eight attacks would have cast once and left a count of 2.
    Attack(hero, 8);
    EXPECT_EQ(hero->AttackCount(), 0) << "nobody in range";

    AddMonster("M", 3, 0);
    StepFrames(1, FRAME);
    Attack(hero, 5);
    EXPECT_EQ(hero->AttackCount(), 5);
    EXPECT_TRUE(SwordQis().empty());
    Attack(hero, 1);
    EXPECT_EQ(hero->AttackCount(), 0);
    ASSERT_EQ(SwordQis().size(), 1u) << "the 6th counted attack casts";
    EXPECT_EQ(hero->Element(), game::HeroElement::Metal);

    // The single attack now completes a round. No frame has been stepped since the first cast, so
    // that qi is still there and the total is 2.
    hero->attacksPerSkill = 0;
    Attack(hero, 1);
    EXPECT_EQ(hero->AttackCount(), 0) << "a period below 1 counts as 1";
    EXPECT_EQ(SwordQis().size(), 2u);
}

// Hero and target share a spot, so there is no direction to fly in. The sixth attack makes neither
// a qi nor a pending release, yet the count returns to 0: the next try comes six attacks later,
// not one.
TEST_F(MoLiQingTest, ATargetOnTheHerosOwnSpotCastsNothingAndTheCountStartsAgain) {
    Hero* hero = MakePlacedHero(5.0f, 1.5f);
    AddMonsterAt("OnTop", CellCentre(2, 1));
    StepFrames(1, FRAME);
    Attack(hero, 6);
    EXPECT_TRUE(SwordQis().empty());
    EXPECT_FALSE(hero->IsSkillPending());
    EXPECT_EQ(hero->AttackCount(), 0);
}

TEST_F(MoLiQingTest, TheSwordQiFliesAtLeastItsDistanceAndAtMostTheAttackRadiusBeyond) {
    struct Row {
        float radius;
        float flight;
    };
    // The flight is the larger of the qi's own distance, 5 here, and the attack radius: radius 3
    // gives 5 and radius 7 gives 7.
    for (const Row row : {Row{3.0f, 5.0f}, Row{7.0f, 7.0f}}) {
        SCOPED_TRACE(row.radius);
        Hero* hero = MakePlacedHero(5.0f, row.radius);
        Monster* monster = AddMonster("M", 4, 0);
        StepFrames(1, FRAME);
        const Vector3 start = hero->transform()->position();
        Attack(hero, 6);
        ASSERT_EQ(SwordQis().size(), 1u);
        const MoLiQingSwordQi* swordQi = SwordQis().front();
        const Vector3 flight = swordQi->Destination() - start;
        EXPECT_NEAR(flight.Magnitude(), row.flight, 1e-4f);
        Vector3 toTarget = monster->transform()->position() - start;
        // Depth is removed because the qi flies in the plane. A dot product of 1 between unit
        // vectors then means the same direction, whatever the lengths.
        toTarget.z = 0.0f;
        EXPECT_NEAR(Vector3::Dot(flight.Normalized(), toTarget.Normalized()), 1.0f, 1e-5f) << "toward the target";
        engine::Object::Destroy(hero->gameObject());
        engine::Object::Destroy(swordQi->gameObject());
        engine::Object::Destroy(monster->gameObject());
        manager->currentWaveMonsters.clear();
        StepFrames(1, FRAME);
    }
}

TEST_F(MoLiQingTest, EachMonsterOnThePathIsHitOnceWithWholeDamageAndKnockedBack) {
    AddRoadPath();
    struct Row {
        float heroDamage;
        float hit;
    };
    // Damage becomes a whole number, halves going to the even one, and is at least 1: 0.3 hits for
    // 1, 2.5 for 2, 3.5 for 4 and 6.2 for 6.
    for (const Row row : {Row{0.3f, 1.0f}, Row{2.5f, 2.0f}, Row{3.5f, 4.0f}, Row{6.2f, 6.0f}}) {
        SCOPED_TRACE(row.heroDamage);
        Hero* hero = MakePlacedHero(row.heroDamage, 3.0f);
        // The weapon takes over the normal attacks, so only the sword qi deals damage.
        herotest::RecordingWeapon* weapon = Arm(hero, game::WeaponType::剑);
        ASSERT_NE(weapon, nullptr);
        weapon->replaceAttack = true;
        const Vector3 start = hero->transform()->position();
        Monster* front = AddMonster("Front", 4, 0);
        // Places are given as a distance along the line to Front and a distance off it. Front and
        // OnLine, the player-side monsters within the attack radius, both stand on this line, so
        // the qi flies the same way whichever is the target.
        const Vector3 along = (front->transform()->position() - start).Normalized();
        const Vector3 across(-along.y, along.x, 0.0f);
        Monster* onLine = AddMonsterAt("OnLine", start + along * 1.2f);
        // 0.28 off the line is hit, 0.45 is not. At 3.5 along, both lie beyond the attack radius
        // of 3 but within the flight of 5, so the qi hits farther than the hero can aim.
        Monster* nearLine = AddMonsterAt("NearLine", start + along * 3.5f + across * 0.28f);
        Monster* offLine = AddMonsterAt("OffLine", start + along * 3.5f - across * 0.45f);
        Monster* otherSide = AddMonsterAt("OtherSide", start + along * 2.0f, GridFaction::Enemy);
        StepFrames(1, FRAME);
        weapon->calls.clear();
        Attack(hero, 6);

        std::map<std::string, bool> knockedBack;
        // Knock-back passes, so it is sampled on each frame and remembered by name. Forty frames
        // also suffice for the qi to finish its flight.
        for (int frame = 0; frame < 40; ++frame) {
            for (Monster* monster : {front, onLine, nearLine, offLine, otherSide}) {
                if (monster->IsBeingPushedBack()) knockedBack[monster->name()] = true;
            }
            StepFrames(1, FRAME);
        }
        EXPECT_TRUE(SwordQis().empty()) << "gone at its destination";
        for (Monster* monster : {front, onLine, nearLine}) {
            EXPECT_FLOAT_EQ(Lost(monster), row.hit) << monster->name();
            EXPECT_TRUE(knockedBack[monster->name()]) << monster->name();
        }
        EXPECT_FLOAT_EQ(Lost(offLine), 0.0f);
        EXPECT_FLOAT_EQ(Lost(otherSide), 0.0f) << "the other side's monsters are never hit";
        EXPECT_FALSE(knockedBack["OffLine"]);
        std::vector<std::string> hits;
        for (const std::string& call : weapon->calls) {
            if (call.starts_with("hit ")) hits.push_back(call);
        }
        // Front was added first but is hit second: the reports follow the qi's passage, not the
        // order of creation. One entry each means one hit each.
        EXPECT_EQ(hits, (std::vector<std::string>{"hit OnLine", "hit Front", "hit NearLine"}));

        engine::Object::Destroy(hero->gameObject());
        for (Monster* monster : {front, onLine, nearLine, offLine, otherSide}) engine::Object::Destroy(monster->gameObject());
        manager->currentWaveMonsters.clear();
        StepFrames(1, FRAME);
    }
}

TEST_F(MoLiQingTest, TheReleaseWaitsForThePreDelayAndKeepsTheCastsStartAndDirection) {
    // A 1 s skill animation with the skill landing halfway.
    Hero* hero = MakeKindWithBody<YingLing_MoLiQing>(5.0f, 3.0f, 0.5f, 1.0f);
    hero->skillPreDelayNormalized = 0.5f;
    hero->swordQiPrefab = game::HeavenlyHostTemplates::SwordQi;
    Place(hero, 2, 1);
    Monster* monster = AddMonster("M", 3, 0);
    StepFrames(1, FRAME);
    const Vector3 start = hero->transform()->position();
    const Vector3 direction = (monster->transform()->position() - start).Normalized();
    Attack(hero, 6);
    EXPECT_TRUE(hero->IsSkillPending());
    EXPECT_EQ(Playing(hero), "skill");
    // A full round during the wait brings the count to 6 and back to 0, but its cast is lost
    // because one is already pending.
    Attack(hero, 6);
    EXPECT_EQ(hero->AttackCount(), 0) << "the count runs on while a cast is pending";

    // Picked up during the wait: the qi still leaves, from where the hero cast it.
    Cell(2, 1)->TakeItem();
    // Both hero and monster move after the cast, so a start or direction worked out at the release
    // would differ from the expected one.
    hero->transform()->SetPosition({2.0f, 2.0f, 0.0f});
    MoveMonster(monster, CellCentre(0, 0));
    // This step and the next bracket the release, which is due at 0.5 * 1 s = 0.5 s.
    StepSeconds(0.45f, FRAME);
    EXPECT_TRUE(SwordQis().empty());
    StepSeconds(0.1f, FRAME);
    ASSERT_EQ(SwordQis().size(), 1u) << "one qi: the cast during the pending one made none";
    EXPECT_FALSE(hero->IsSkillPending());
    const Vector3 flight = SwordQis().front()->Destination() - start;
    EXPECT_NEAR(flight.Magnitude(), 5.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(flight.Normalized(), direction), 1.0f, 1e-5f);
}

TEST_F(MoLiQingTest, AHeroSwitchedOffDuringThePreDelayLosesThatCastButNotTheNext) {
    Hero* hero = MakeKindWithBody<YingLing_MoLiQing>(5.0f, 3.0f, 0.5f, 1.0f);
    hero->skillPreDelayNormalized = 0.5f;
    hero->swordQiPrefab = game::HeavenlyHostTemplates::SwordQi;
    Place(hero, 2, 1);
    AddMonster("M", 3, 0);
    StepFrames(1, FRAME);
    Attack(hero, 6);
    ASSERT_TRUE(hero->IsSkillPending());
    // Its routines end with it, the pending release among them.
    hero->gameObject()->SetActive(false);
    // No frame has passed, so the deactivation itself lowers the flag. Left up, it would swallow
    // later casts like the second round in the test above.
    EXPECT_FALSE(hero->IsSkillPending());
    StepSeconds(0.6f, FRAME);
    EXPECT_TRUE(SwordQis().empty());
    hero->gameObject()->SetActive(true);
    StepFrames(1, FRAME);
    Attack(hero, 6);
    EXPECT_TRUE(hero->IsSkillPending()) << "the next cast is not blocked";
    StepSeconds(0.6f, FRAME);
    EXPECT_EQ(SwordQis().size(), 1u);
}

TEST_F(MoLiQingTest, WithoutATemplateABareSwordQiStillHits) {
    // With no template set, the hero builds a plain object for the qi and logs a warning. The
    // weapon replaces the normal blows, so the 5 health lost is exactly one hit by the qi.
    Hero* hero = MakeKind<YingLing_MoLiQing>(5.0f, 2.0f);
    Arm(hero, game::WeaponType::剑)->replaceAttack = true;
    Place(hero, 2, 1);
    Monster* monster = AddMonster("M", 3, 0);
    StepFrames(1, FRAME);
    Attack(hero, 6);
    ASSERT_EQ(SwordQis().size(), 1u);
    EXPECT_EQ(SwordQis().front()->gameObject()->name(), "MoLiQingSwordQi");
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "改用无外观的 MoLiQingSwordQi"));
    StepSeconds(1.0f, FRAME);
    EXPECT_FLOAT_EQ(Lost(monster), 5.0f);
}

TEST_F(MoLiQingTest, TheShippedTemplateCarriesItsTunablesAndTheQiItsLoopingBlade) {
    // Uses the real template, so an absent clip, a renamed animation or a changed tunable shows up
    // here.
    engine::GameObject* object =
        engine::Templates::Instantiate(game::HeroTemplates::TemplatePath(game::HeavenlyHostTemplates::MoLiQing));
    ASSERT_NE(object, nullptr);
    auto* hero = object->GetComponent<YingLing_MoLiQing>();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->Id, "魔礼青");
    EXPECT_EQ(hero->defaultAttackType, game::WeaponType::剑);
    EXPECT_EQ(hero->maxLevel, 3);
    EXPECT_EQ(hero->attacksPerSkill, 6);
    EXPECT_EQ(hero->swordQiPrefab, game::HeavenlyHostTemplates::SwordQi);
    ASSERT_TRUE(hero->characterSkeletonAnimation);
    for (const char* name : {"idle", "atk", "skill"}) EXPECT_TRUE(hero->characterSkeletonAnimation->HasAnimation(name)) << name;
    EXPECT_TRUE(hero->normalAttackAudioClip);
    EXPECT_TRUE(hero->skillCastAudioClip);

    engine::GameObject* qiObject = engine::Templates::Instantiate(game::HeavenlyHostTemplates::SwordQi);
    ASSERT_NE(qiObject, nullptr);
    auto* swordQi = qiObject->GetComponent<MoLiQingSwordQi>();
    ASSERT_NE(swordQi, nullptr);
    ASSERT_TRUE(swordQi->swordQiSpineAnimation);
    // Launch is called directly, without a cast, and the blade's track is read before a frame is
    // stepped, so Launch has to have started the looping clip.
    swordQi->Launch(hero, Vector3::zero(), Vector3::right(), 1.0f, 10.0f, 0.3f, 1, 1.0f, 0.5f);
    const engine::TrackEntryPtr entry = swordQi->swordQiSpineAnimation->animationState()->GetCurrent(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->animationName(), "animation");
    EXPECT_TRUE(entry->loop());
    EXPECT_EQ(logs().CountContaining("动画"), 0) << logs().Dump();
    EXPECT_EQ(logs().CountContaining("缺失"), 0) << logs().Dump();
}

// Runs in the battle scene, where the test itself adds no monsters. A qi in the scene means that
// six attacks found a target there.
class MoLiQingMatchTest : public heavenlytest::HeavenlyMatchTest {};

TEST_F(MoLiQingMatchTest, InTheBattleSceneItsSwordQiFliesAtSpawnedMonsters) {
    game::YingLing* hero = Station(game::HeavenlyHostTemplates::MoLiQing);
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(RunUntil([] { return !engine::FindObjectsOfType<MoLiQingSwordQi>().empty(); }));
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

}  // namespace
