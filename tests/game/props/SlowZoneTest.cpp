/*
 * Checks how a slow zone changes a monster's speed multiplier and when that change is undone. The
 * fixture loads the battle, stops the waves and picks a road point; each test then places standing
 * monsters and zones there or far away and steps time past the limits of interest. A zone lives 5
 * s while a slow lasts 3 s from the moment it begins, so the two clocks are independent and most
 * step lengths are chosen to fall just before or after one of them.
 */
#include "game/props/SlowZone.h"

#include "game/enemies/Monster.h"
#include "game/props/PropContent.h"
#include "tests/game/props/PropTestSupport.h"

#include "engine/core/Templates.h"

#include <cmath>
#include <string>

using game::GridFaction;

namespace {

class SlowZoneTest : public proptest::PropSceneTest {
protected:
    void SetUp() override {
        PropSceneTest::SetUp();
        LoadBattleScene();
        StopWaves();
        // Read last because the manager is set by LoadBattleScene.
        spot = manager->roadPathWorldSpace.at(3);
    }
    // Zones live 5 s and slow for 3 s; tests vary the place, side and percent. Gives null when the
    // template yields no zone component.
    game::SlowZone* Zone(const engine::Vector3& at, GridFaction side = GridFaction::Player, float percent = 10.0f) {
        engine::GameObject* object = engine::Templates::Instantiate(game::PropContent::YanTaiSlowZone, at, engine::Quaternion::identity());
        auto* zone = object != nullptr ? object->GetComponent<game::SlowZone>() : nullptr;
        if (zone != nullptr) zone->Init(side, percent, 5.0f, 3.0f);
        return zone;
    }
    // A monster that stands where it is put.
    game::Monster* StandingMonster(const engine::Vector3& at, GridFaction side = GridFaction::Player) {
        engine::GameObject* object = engine::Templates::Instantiate("Monsters/XiaoBing", at, engine::Quaternion::identity());
        auto* monster = object->GetComponent<game::Monster>();
        monster->Faction = side;
        monster->SetUseCustomMovement(true);
        return monster;
    }
    // Thirty units off the road point, out of the zone's reach.
    engine::Vector3 Away() const { return spot + engine::Vector3(0.0f, 30.0f, 0.0f); }
    engine::Vector3 spot;
};

// Staying in the zone for its whole life slows once; the slow ends 3 s after it began.
TEST_F(SlowZoneTest, AMonsterIsSlowedOnceAndRestoredThreeSecondsLater) {
    game::Monster* monster = StandingMonster(spot);
    const engine::Ref<game::SlowZone> zone = Zone(spot);
    StepFrames(2);
    // Ten percent off a multiplier of 1 leaves 0.9.
    EXPECT_FLOAT_EQ(monster->MoveSpeedMultiplier(), 0.9f);
    ASSERT_EQ(zone->AffectedMonsters().size(), 1u);
    StepSeconds(2.5f);
    EXPECT_FLOAT_EQ(monster->MoveSpeedMultiplier(), 0.9f) << "staying does not slow again";
    // Brings the time to about 3.1 s, just past the slow's 3 s. The next steps reach about 4.6 s,
    // with the zone still alive, and 5.1 s, when it must be gone.
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(monster->MoveSpeedMultiplier(), 1.0f);
    StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(monster->MoveSpeedMultiplier(), 1.0f) << "still inside, never slowed twice";
    StepSeconds(0.5f);
    EXPECT_FALSE(zone) << "the zone lasts 5 s";
}

// The monster enters about 4 s into the zone's life, so the zone ends at 5 s but the restore is
// due near 7 s. The checks at roughly 5.2 s and 7.2 s fall on either side of it.
TEST_F(SlowZoneTest, TheRestoreOutlivesTheZone) {
    game::Monster* monster = StandingMonster(Away());
    const engine::Ref<game::SlowZone> zone = Zone(spot);
    StepSeconds(4.0f);
    monster->transform()->SetPosition(spot);
    StepFrames(2);
    EXPECT_FLOAT_EQ(monster->MoveSpeedMultiplier(), 0.9f);
    monster->transform()->SetPosition(Away());
    StepFrames(2);
    monster->transform()->SetPosition(spot);
    StepFrames(2);
    EXPECT_FLOAT_EQ(monster->MoveSpeedMultiplier(), 0.9f) << "leaving and coming back does not slow again";
    StepSeconds(1.2f);
    EXPECT_FALSE(zone);
    EXPECT_FLOAT_EQ(monster->MoveSpeedMultiplier(), 0.9f);
    StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(monster->MoveSpeedMultiplier(), 1.0f);
}

TEST_F(SlowZoneTest, ZonesMultiplyOnlyTheirOwnSidesMonsters) {
    game::Monster* mine = StandingMonster(spot);
    game::Monster* theirs = StandingMonster(spot, GridFaction::Enemy);
    Zone(spot);
    Zone(spot);
    StepFrames(2);
    // Two zones compound, 0.9 × 0.9 = 0.81, and both restores together must lead back to 1; the
    // tolerance absorbs float rounding.
    EXPECT_NEAR(mine->MoveSpeedMultiplier(), 0.81f, 1e-5f);
    EXPECT_FLOAT_EQ(theirs->MoveSpeedMultiplier(), 1.0f);
    StepSeconds(3.1f);
    EXPECT_NEAR(mine->MoveSpeedMultiplier(), 1.0f, 1e-5f);
}

// A stopped monster's multiplier can only rise under the floor, so nothing is restored; a full
// slow is refused by the monster and nothing is restored either.
TEST_F(SlowZoneTest, OnlyASlowThatTookEffectIsUndone) {
    game::Monster* stopped = StandingMonster(spot);
    stopped->ReduceMoveSpeedPercent(100.0f);
    ASSERT_EQ(stopped->MoveSpeedMultiplier(), 0.0f);
    Zone(spot);
    StepFrames(2);
    const float afterZone = stopped->MoveSpeedMultiplier();
    EXPECT_TRUE(std::isfinite(afterZone));
    EXPECT_LE(afterZone, 0.01f);
    // A pending restore would count as a routine running on the monster, so zero shows that none
    // was started.
    EXPECT_EQ(stopped->RunningRoutineCount(), 0) << "no restore waits";
    StepSeconds(3.1f);
    EXPECT_EQ(stopped->MoveSpeedMultiplier(), afterZone);

    // The first zone is still alive at about 3.1 s, so this monster stands two units aside to meet
    // just its own zone.
    game::Monster* other = StandingMonster(spot + engine::Vector3(2.0f, 0.0f, 0.0f));
    Zone(other->transform()->position(), GridFaction::Player, 100.0f);
    StepFrames(2);
    EXPECT_FLOAT_EQ(other->MoveSpeedMultiplier(), 1.0f);
    EXPECT_EQ(other->RunningRoutineCount(), 0);
}

TEST_F(SlowZoneTest, AMonsterDestroyedBeforeItsRestoreIsSkipped) {
    engine::Ref<game::Monster> monster = StandingMonster(spot);
    Zone(spot);
    StepFrames(2);
    ASSERT_FLOAT_EQ(monster->MoveSpeedMultiplier(), 0.9f);
    // Destroyed while its restore is pending; running 3.5 s takes the match past the moment the
    // restore was due.
    engine::Object::Destroy(monster->gameObject());
    StepSeconds(3.5f);
    EXPECT_FALSE(monster);
}

TEST_F(SlowZoneTest, InitClampsItsNumbers) {
    game::SlowZone* zone = Zone(Away());
    // Initialising again replaces the earlier values: 150 percent is cut to 100, and both negative
    // durations become 0.
    zone->Init(GridFaction::Enemy, 150.0f, -1.0f, -2.0f);
    EXPECT_EQ(zone->OwnerFaction(), GridFaction::Enemy);
    EXPECT_EQ(zone->SlowPercent(), 100.0f);
    EXPECT_EQ(zone->ZoneDuration(), 0.0f);
    EXPECT_EQ(zone->SlowDuration(), 0.0f);
}

}  // namespace
