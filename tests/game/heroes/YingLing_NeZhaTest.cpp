/*
 * Tests a hero that strikes the monster furthest along the road and, on every fifth strike, casts
 * a fire wheel that flies out and back. Strikes are made by hand and land at once, while the wheel
 * is released 0.8 s after its cast and so needs stepped time. The strike count runs on without a
 * reset and a pending wheel blocks the next cast, so results depend on both the number of strikes
 * and the time between them. A wheel is kept after its flight and used again, which is why one
 * test compares it with a new copy.
 */
#include "game/heroes/YingLing_NeZha.h"

#include "game/heroes/HeavenlyHostTemplates.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/NeZhaFireWheel.h"
#include "game/heroes/YingLingWeaponProjectile.h"
#include "tests/game/heroes/HeavenlyHostTestSupport.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <string>
#include <vector>

using engine::LogLevel;
using engine::Vector3;
using game::GridFaction;
using game::Monster;
using game::NeZhaFireWheel;
using game::WeaponType;
using game::YingLing_NeZha;
using unittest::FRAME;

namespace {

using Hero = heavenlytest::Opened<YingLing_NeZha>;
using Calls = std::vector<std::string>;

class NeZhaTest : public heavenlytest::HeavenlyHeroTest {
protected:
    // Finds wheels in flight but not one kept for reuse, so an empty list marks the end of a
    // flight even though the object lives on.
    static std::vector<NeZhaFireWheel*> Wheels() { return engine::FindObjectsOfType<NeZhaFireWheel>(); }
    // The hero looks for the road when it is created, so a test that needs one calls AddRoadPath
    // before this.
    Hero* MakePlacedHero(float damage, float radius) {
        Hero* hero = MakeKind<YingLing_NeZha>(damage, radius);
        hero->fireWheelPrefab = game::HeavenlyHostTemplates::FireWheel;
        Place(hero, 2, 1);
        return hero;
    }
    // No time passes between the strikes, so a wheel cast by the last one is still waiting for its
    // release when this returns.
    static void Attack(Hero* hero, int times) {
        for (int i = 0; i < times; ++i) hero->AttackOnce();
    }
};

TEST_F(NeZhaTest, TheFrontMostMonsterIsTheOneOnTheRoadCellFurthestAlong) {
    AddRoadPath();
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, std::pair<int, int>>> monsters;   // in the order they enter
        const char* expected;
    };
    // In the first row Off enters first and stands in column 3 as well, yet Road3 wins because
    // only road cells are ranked. In the last row nobody is on the road, so the order of entry
    // decides.
    const Row rows[] = {
        {"furthest along wins, off the road never", {{"Off", {3, 1}}, {"Road2", {2, 0}}, {"Road3", {3, 0}}}, "Road3"},
        {"on one cell the first to enter wins", {{"Road3a", {3, 0}}, {"Road3b", {3, 0}}, {"Road1", {1, 0}}}, "Road3a"},
        {"nobody on the road: the first in range", {{"OffA", {1, 1}}, {"OffB", {3, 1}}}, "OffA"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Hero* hero = MakePlacedHero(1.0f, 2.0f);
        ASSERT_TRUE(hero->roadPath) << "found at creation";
        std::vector<Monster*> monsters;
        for (const auto& [name, cell] : row.monsters) {
            monsters.push_back(AddMonster(name, cell.first, cell.second));
            // A frame after each monster makes them enter in the order of the row, which settles
            // both the tie on one cell and the choice off the road.
            StepFrames(1, FRAME);
        }
        Monster* front = hero->FindFrontMostEnemy();
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->name(), row.expected);
        // The next row needs an empty board: the wave list is cleared along with the monsters it
        // held, and a frame passes before another hero goes on the same cell.
        engine::Object::Destroy(hero->gameObject());
        for (Monster* monster : monsters) engine::Object::Destroy(monster->gameObject());
        manager->currentWaveMonsters.clear();
        StepFrames(1, FRAME);
    }

    // A hero made before the scene had a road builder takes the first in range.
    Hero* early = MakeKind<YingLing_NeZha>(1.0f, 2.0f);
    // Cleared before the hero is placed, so the search has no road to rank by, and Road1 wins as
    // the first added although Road3 is further along.
    early->roadPath = nullptr;
    Place(early, 2, 1);
    AddMonster("Road1", 1, 0);
    AddMonster("Road3", 3, 0);
    StepFrames(1, FRAME);
    ASSERT_NE(early->FindFrontMostEnemy(), nullptr);
    EXPECT_EQ(early->FindFrontMostEnemy()->name(), "Road1");
}

TEST_F(NeZhaTest, EveryStrikeHitsTheFrontMostAtOnceBetweenTheHooksWhateverTheWeaponType) {
    AddRoadPath();
    for (const WeaponType type : {WeaponType::枪, WeaponType::投掷, WeaponType::剑, WeaponType::鞭}) {
        SCOPED_TRACE(static_cast<int>(type));
        Hero* hero = MakePlacedHero(4.0f, 2.0f);
        herotest::RecordingWeapon* weapon = Arm(hero, type);
        // The weapon asks to take over the attack. The strike ignores this, so the record holds
        // just the start, the hit and the finish.
        weapon->replaceAttack = true;
        Monster* behind = AddMonster("Behind", 1, 0);
        Monster* front = AddMonster("Front", 3, 0);
        StepFrames(1, FRAME);
        // Four strikes stop short of the fifth, which would cast a wheel. They deal 4 × 4 = 16
        // with no frame stepped, so the damage waits for neither an animation nor a projectile.
        Attack(hero, 4);
        EXPECT_EQ(weapon->calls, (Calls{"started", "hit Front", "finished", "started", "hit Front", "finished",
                                        "started", "hit Front", "finished", "started", "hit Front", "finished"}))
            << "never a replacement attack";
        EXPECT_FLOAT_EQ(Lost(front), 16.0f);
        EXPECT_FLOAT_EQ(Lost(behind), 0.0f);
        EXPECT_TRUE(engine::FindObjectsOfType<game::YingLingWeaponProjectile>().empty()) << "no projectile";
        engine::Object::Destroy(hero->gameObject());
        engine::Object::Destroy(behind->gameObject());
        engine::Object::Destroy(front->gameObject());
        manager->currentWaveMonsters.clear();
        StepFrames(1, FRAME);
    }

    Hero* hero = MakePlacedHero(4.0f, 2.0f);
    StepFrames(1, FRAME);
    // A strike without a target is not counted, so it brings the next cast no closer.
    Attack(hero, 3);
    EXPECT_EQ(hero->AttackCount(), 0) << "nothing at all without a monster";
}

TEST_F(NeZhaTest, EveryFifthStrikePlaysTheSkillUnlessAWheelIsPending) {
    AddRoadPath();
    Hero* hero = MakeKindWithBody<YingLing_NeZha>(4.0f, 2.0f, 0.5f, 1.0f);
    hero->fireWheelPrefab = game::HeavenlyHostTemplates::FireWheel;
    Place(hero, 2, 1);
    AddMonster("M", 3, 0);
    StepFrames(1, FRAME);
    for (int strike = 1; strike <= 4; ++strike) {
        Attack(hero, 1);
        EXPECT_EQ(Playing(hero), "atk") << strike;
    }
    Attack(hero, 1);
    EXPECT_EQ(Playing(hero), "skill");
    EXPECT_TRUE(hero->IsFireWheelSkillPending());
    // Strikes 6 to 10. The tenth is a multiple of five too, but it falls back to the ordinary
    // attack because the pending flag is still set.
    Attack(hero, 5);
    EXPECT_EQ(Playing(hero), "atk") << "the 10th strike cannot cast while the 5th's wheel waits";
    EXPECT_EQ(hero->AttackCount(), 10) << "the count never resets";

    // 0.75 s falls short of the release and the next step takes the total to 0.85 s, so the two
    // checks bracket the delay without relying on an exact frame.
    StepSeconds(0.75f, FRAME);
    EXPECT_TRUE(Wheels().empty());
    StepSeconds(0.1f, FRAME);
    EXPECT_EQ(Wheels().size(), 1u) << "0.8 s after the cast";
    EXPECT_FALSE(hero->IsFireWheelSkillPending());
    Attack(hero, 5);
    EXPECT_EQ(Playing(hero), "skill") << "the 15th casts again";
}

TEST_F(NeZhaTest, TheWheelHitsAndStunsOnEachLegWithoutAKillerOrAReport) {
    AddRoadPath();
    // 2.5 is a tie: half to even gives 2, where rounding half up would give 3. Two legs then take
    // 4 from a monster on the line.
    Hero* hero = MakePlacedHero(2.5f, 2.5f);
    herotest::RecordingWeapon* weapon = Arm(hero, WeaponType::枪);
    const Vector3 start = hero->transform()->position();
    Monster* front = AddMonster("Front", 4, 0);
    // The wheel flies from the hero towards Front, so the others are placed by this direction.
    // (-along.y, along.x) is its perpendicular, which puts Beside level with OnLine but 0.4 off
    // the line, out of the wheel's reach.
    const Vector3 along = (front->transform()->position() - start).Normalized();
    Monster* onLine = AddMonsterAt("OnLine", start + along * 1.2f);
    Monster* beside = AddMonsterAt("Beside", start + along * 1.2f + Vector3(-along.y, along.x, 0.0f) * 0.4f);
    // It stands right on the line and nearer than OnLine, so its faction is what spares it.
    Monster* otherSide = AddMonsterAt("OtherSide", start + along * 0.6f, GridFaction::Enemy);
    StepFrames(1, FRAME);
    Attack(hero, 5);
    // The five strikes have filled the record; emptying it leaves room only for calls made during
    // the wheel's wait and flight.
    weapon->calls.clear();
    // Released 0.8 s after the cast; the wheel has not reached the monster one frame later.
    StepSeconds(0.8f, FRAME);
    StepFrames(1, FRAME);
    ASSERT_EQ(Wheels().size(), 1u);
    NeZhaFireWheel* wheel = Wheels().front();
    EXPECT_EQ(wheel->damage, 2) << "the attack damage rounded half to even";
    EXPECT_FLOAT_EQ(wheel->stunDuration, 1.0f);

    bool stunnedOut = false;
    bool stunnedBack = false;
    // The list is checked before `wheel` is read, because the pointer is used only while the wheel
    // is in flight. The limit of 64 frames stops the loop if the flight does not end.
    for (int frame = 0; frame < 64 && !Wheels().empty(); ++frame) {
        if (!wheel->IsReturning() && onLine->IsStunned()) stunnedOut = true;
        // Lifting the first stun shows the return leg stuns on its own.
        if (wheel->IsReturning() && stunnedOut && !stunnedBack) {
            if (Lost(onLine) > 2.0f) {
                stunnedBack = onLine->IsStunned();
            } else {
                onLine->CancelStun();
            }
        }
        StepFrames(1, FRAME);
    }
    EXPECT_TRUE(Wheels().empty()) << "gone after the return leg";
    EXPECT_TRUE(stunnedOut);
    EXPECT_TRUE(stunnedBack);
    EXPECT_FLOAT_EQ(Lost(onLine), 4.0f) << "once per leg";
    EXPECT_FLOAT_EQ(Lost(beside), 0.0f);
    EXPECT_FLOAT_EQ(Lost(otherSide), 0.0f);
    EXPECT_TRUE(weapon->calls.empty()) << "no hit report, no kill report";
}

TEST_F(NeZhaTest, AWheelKeptAfterItsFlightFliesTheNextCastAsANewCopyWould) {
    AddRoadPath();
    Hero* hero = MakePlacedHero(2.5f, 2.5f);
    const Vector3 start = hero->transform()->position();
    Monster* front = AddMonster("Front", 4, 0);
    const Vector3 along = (front->transform()->position() - start).Normalized();
    Monster* onLine = AddMonsterAt("OnLine", start + along * 1.2f);
    StepFrames(1, FRAME);
    const engine::GameObject* firstWheel = nullptr;
    // The second round's fifth strike is the tenth in all. It can cast because the first wheel has
    // been released by then. Losses add up over the rounds: 4 after the first flight, 8 after the
    // second.
    for (int flight = 1; flight <= 2; ++flight) {
        SCOPED_TRACE(flight);
        Attack(hero, 5);
        StepSeconds(0.8f, FRAME);
        StepFrames(1, FRAME);
        ASSERT_EQ(Wheels().size(), 1u);
        NeZhaFireWheel* wheel = Wheels().front();
        // The first round only records the object, so the comparison below has meaning from the
        // second round on.
        if (flight == 1) firstWheel = wheel->gameObject();
        EXPECT_EQ(wheel->gameObject(), firstWheel) << "the wheel of the first flight is kept and flies again";
        // The first flight ended on its return leg, so a reused wheel has to be turned back to the
        // outward leg, with its figure shown and playing from the outward animation again.
        EXPECT_FALSE(wheel->IsReturning());
        ASSERT_TRUE(wheel->skillEffectSpineAnimation);
        EXPECT_TRUE(wheel->skillEffectSpineAnimation->gameObject()->activeInHierarchy());
        const engine::TrackEntryPtr entry = wheel->skillEffectSpineAnimation->animationState()->GetCurrent(0);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->animationName(), "idle3");
        for (int frame = 0; frame < 64 && !Wheels().empty(); ++frame) StepFrames(1, FRAME);
        EXPECT_TRUE(Wheels().empty());
        EXPECT_FLOAT_EQ(Lost(onLine), 4.0f * static_cast<float>(flight)) << "once per leg, on every flight";
    }

    // Taken back by hand: where asked, unturned, and its figure in the pose of a new copy.
    const Vector3 at{0.5f, -1.0f, 0.0f};
    // Marks a point in the order of instance IDs. The wheel and its figure were created earlier
    // than this object, so they can only exceed its ID if the take gives them new ones.
    const engine::GameObject* madeBefore = engine::GameObject::Create("MadeBeforeTheTake");
    NeZhaFireWheel* kept = NeZhaFireWheel::TakeKept(game::HeavenlyHostTemplates::FireWheel, at);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->gameObject(), firstWheel);
    // Its parts sort after everything made before, as a new copy's would.
    EXPECT_GT(kept->GetInstanceID(), madeBefore->GetInstanceID());
    EXPECT_GT(kept->skillEffectSpineAnimation->GetInstanceID(), madeBefore->GetInstanceID());
    // Placed at the same spot, because world bounds agree only when both position and pose do.
    engine::GameObject* fresh =
        engine::Templates::Instantiate(game::HeavenlyHostTemplates::FireWheel, at, engine::Quaternion::identity());
    auto* made = fresh->GetComponent<NeZhaFireWheel>();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(kept->gameObject()->activeSelf());
    EXPECT_EQ(kept->transform()->position(), at);
    EXPECT_EQ(kept->transform()->rotation(), engine::Quaternion::identity());
    EXPECT_EQ(kept->skillEffectSpineAnimation->WorldBounds(), made->skillEffectSpineAnimation->WorldBounds());
    // The animation of the last flight is not carried over: track 0 stays empty until the effect
    // is played.
    EXPECT_FALSE(kept->skillEffectSpineAnimation->animationState()->GetCurrent(0));
    // The one kept wheel was handed out above. The result is null when none is left, so a caller
    // must be ready to create one.
    EXPECT_EQ(NeZhaFireWheel::TakeKept(game::HeavenlyHostTemplates::FireWheel, at), nullptr) << "one was kept";
}

TEST_F(NeZhaTest, AHeroOffTheBoardReleasesNoWheelAndABareWheelStillWorks) {
    AddRoadPath();
    Hero* hero = MakePlacedHero(3.0f, 2.0f);
    AddMonster("M", 3, 0);
    StepFrames(1, FRAME);
    Attack(hero, 5);
    // The hero leaves its cell while the wheel is pending. One second takes it past the release,
    // where no wheel appears but the pending flag is still cleared; left set, it would block later
    // casts.
    Cell(2, 1)->TakeItem();
    StepSeconds(1.0f, FRAME);
    EXPECT_TRUE(Wheels().empty());
    EXPECT_FALSE(hero->IsFireWheelSkillPending());

    Place(hero, 2, 1);
    // With the template name cleared, the next cast still produces a working wheel, without a
    // figure and named after its class, and logs a warning.
    hero->fireWheelPrefab.clear();
    StepFrames(1, FRAME);
    Attack(hero, 5);
    StepSeconds(0.85f, FRAME);
    ASSERT_EQ(Wheels().size(), 1u);
    EXPECT_EQ(Wheels().front()->gameObject()->name(), "NeZhaFireWheel");
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "改用无外观的 NeZhaFireWheel"));
}

TEST_F(NeZhaTest, TheShippedTemplateLeavesFromItsFirePointWithAFlamingWheel) {
    engine::GameObject* object =
        engine::Templates::Instantiate(game::HeroTemplates::TemplatePath(game::HeavenlyHostTemplates::NeZha));
    ASSERT_NE(object, nullptr);
    auto* hero = object->GetComponent<YingLing_NeZha>();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->Id, "哪吒");
    EXPECT_EQ(hero->defaultAttackType, WeaponType::枪);
    EXPECT_EQ(hero->Element(), game::HeroElement::Fire);
    EXPECT_EQ(hero->maxLevel, 3);
    ASSERT_TRUE(hero->firePoint);
    // As a direct child the fire point moves with the hero.
    EXPECT_EQ(hero->firePoint->parent(), hero->transform());
    EXPECT_EQ(hero->fireWheelPrefab, game::HeavenlyHostTemplates::FireWheel);

    engine::GameObject* wheelObject = engine::Templates::Instantiate(game::HeavenlyHostTemplates::FireWheel);
    ASSERT_NE(wheelObject, nullptr);
    auto* wheel = wheelObject->GetComponent<NeZhaFireWheel>();
    ASSERT_NE(wheel, nullptr);
    ASSERT_TRUE(wheel->skillEffectSpineAnimation);
    // The wheel needs one animation for each leg, so both names have to exist in the same figure.
    for (const std::string& name : {wheel->skillEffectAnimationName, wheel->returnEffectAnimationName}) {
        EXPECT_TRUE(wheel->skillEffectSpineAnimation->HasAnimation(name)) << name;
    }
    wheel->PlaySkillEffect();
    const engine::TrackEntryPtr entry = wheel->skillEffectSpineAnimation->animationState()->GetCurrent(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->animationName(), "idle3");
    // Looping keeps the figure moving however long the leg lasts.
    EXPECT_TRUE(entry->loop());

    // Played after a successful call, when the figure is showing. An unknown name has to hide it
    // rather than leave the former animation running.
    wheel->skillEffectAnimationName = "missing";
    wheel->PlaySkillEffect();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "哪吒技能特效中找不到动画：missing"));
    EXPECT_FALSE(wheel->skillEffectSpineAnimation->gameObject()->activeSelf());
}

class NeZhaMatchTest : public heavenlytest::HeavenlyMatchTest {};

TEST_F(NeZhaMatchTest, InTheBattleSceneItsFireWheelFliesAtSpawnedMonsters) {
    ASSERT_NE(Station(game::HeavenlyHostTemplates::NeZha), nullptr);
    // No strike is made by hand here: the match runs until the hero has struck often enough for a
    // wheel to be in flight.
    EXPECT_TRUE(RunUntil([] { return !engine::FindObjectsOfType<NeZhaFireWheel>().empty(); }));
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
    // Counted without a log level, so a warning about a missing effect animation fails the test
    // even when there are no errors.
    EXPECT_EQ(logs().CountContaining("哪吒技能特效"), 0) << logs().Dump();
}

}  // namespace
