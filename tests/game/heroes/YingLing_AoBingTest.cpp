/*
 * Tests a hero that releases a dragon when its attack count reaches a multiple of ten, and the
 * dragon itself. The hero tests publish a road, place the hero on a cell and add a monster; then
 * the attack timer runs or AttackOnce is called by hand, while the count, the pending and dashing
 * flags and the live dragons are watched. BuildDashPath picks road points inside the attack
 * circle, and AoBingDragon::Play dashes along such points and calls back at the end. The dragon
 * tests call Play directly with their own points.
 */
#include "game/heroes/YingLing_AoBing.h"

#include "game/heroes/AoBingDragon.h"
#include "tests/game/heroes/MythHeroTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

using engine::Vector3;
using game::AoBingDragon;
using game::GridFaction;
using game::Monster;
using game::YingLing_AoBing;
using mythtest::HeroSpec;
using unittest::FRAME;
using unittest::FRAMES_PER_SECOND;

namespace {

// Attacks on demand, so a test can count them past the timer's pace.
class DrivenAoBing : public YingLing_AoBing {
public:
    using YingLing_AoBing::AttackOnce;
};

class AoBingTest : public mythtest::MythHeroTest {
protected:
    // Attack counts at which a new dragon appeared, frame by frame for `seconds`.
    std::vector<int> WatchReleases(const YingLing_AoBing* hero, float seconds) {
        // Ids stay in the set, so a dragon alive for many frames is recorded once, on the first
        // frame it is found. The count is read after the step, so it is exact as long as a frame
        // holds at most one attack.
        std::vector<int> releases;
        std::set<uint64_t> seen;
        for (int frame = 0; frame < static_cast<int>(seconds * FRAMES_PER_SECOND); ++frame) {
            StepFrames(1, FRAME);
            for (const uint64_t id : LiveIds<AoBingDragon>()) {
                if (seen.insert(id).second) releases.push_back(hero->AttackCount());
            }
        }
        return releases;
    }
    static int Dragons() { return static_cast<int>(engine::FindObjectsOfType<AoBingDragon>().size()); }
};

// ---- the release ----

TEST_F(AoBingTest, ReleasesOnEveryTenthAttackButNotWhileTheLastDragonStillDashes) {
    // Four attacks a second: attack 20 comes 2.5 s into the 4 s of dashes, attack 30 after them.
    YingLing_AoBing* hero = MakeKind<YingLing_AoBing>({.damage = 1.0f, .speed = 4.0f, .radius = 2.5f});
    PublishPlayerRoad();
    Place(hero, 2, 1);
    AddMonster("M", 2, 0, GridFaction::Player, 1.0e6f);
    // The 10th attack comes at 2.5 s and its dashes last until 6.5 s, so the 20th at 5 s releases
    // nothing. The 30th at 7.5 s does, and the 40th at 10 s falls into that second run. A skipped
    // release is not made up later, or a count between 20 and 30 would show.
    EXPECT_EQ(WatchReleases(hero, 11.0f), (std::vector<int>{10, 30}));
    EXPECT_EQ(hero->AttackCount(), 44) << "the count never resets";
}

TEST_F(AoBingTest, APendingReleaseStartsNothingMoreAndAPickedUpHeroReleasesNothing) {
    // The skill lands at 0.9 of a 2 s skill animation; the timer never fires (speed 0).
    DrivenAoBing* hero = MakeKind<DrivenAoBing>({.speed = 0.0f, .radius = 2.5f, .withBody = true, .skillSeconds = 2.0f},
                                                [](engine::GameObject&, DrivenAoBing& h) { h.skillPreDelayNormalized = 0.9f; });
    PublishPlayerRoad();
    Place(hero, 2, 1);
    AddMonster("M", 2, 0, GridFaction::Player, 1.0e6f);
    StepFrames(1, FRAME);
    for (int i = 0; i < 10; ++i) hero->AttackOnce();
    EXPECT_TRUE(hero->IsDragonSkillPending());
    for (int i = 0; i < 10; ++i) hero->AttackOnce();
    EXPECT_EQ(hero->AttackCount(), 20);
    // The pre-delay is 0.9 * 2 s = 1.8 s, so 1.75 s shows no dragon yet and 0.1 s more shows one.
    StepSeconds(1.75f, FRAME);
    EXPECT_EQ(Dragons(), 0);
    StepSeconds(0.1f, FRAME);
    EXPECT_EQ(Dragons(), 1) << "one release for the 10th attack, none for the 20th";
    EXPECT_FALSE(hero->IsDragonSkillPending());
    EXPECT_TRUE(hero->IsDashing());

    for (int i = 0; i < 10; ++i) hero->AttackOnce();
    EXPECT_FALSE(hero->IsDragonSkillPending()) << "the 30th comes while the dragon dashes";
    // Outlasts the 4 s of dashes. The empty scene also shows that the 30th attack's release was
    // dropped, not postponed.
    StepSeconds(4.5f, FRAME);
    EXPECT_EQ(Dragons(), 0);
    EXPECT_FALSE(hero->IsDashing());

    for (int i = 0; i < 10; ++i) hero->AttackOnce();
    ASSERT_TRUE(hero->IsDragonSkillPending());
    // Leaving the cell during the wait cancels the release. The 2 s step passes the 1.8 s mark, so
    // a wait that still counted would have made a dragon.
    Cell(2, 1)->TakeItem();
    StepSeconds(2.0f, FRAME);
    EXPECT_EQ(Dragons(), 0);
    EXPECT_FALSE(hero->IsDragonSkillPending());
    EXPECT_FALSE(hero->IsDashing());
}

// Deactivation ends the wait before its own last step can lower the pending flag. If the flag
// stayed up, later multiples of ten would start nothing, as they do while a release is pending.
TEST_F(AoBingTest, AHeroDisabledDuringThePreDelayIsNotLeftPendingForGood) {
    DrivenAoBing* hero = MakeKind<DrivenAoBing>({.speed = 0.0f, .radius = 2.5f, .withBody = true, .skillSeconds = 2.0f},
                                                [](engine::GameObject&, DrivenAoBing& h) { h.skillPreDelayNormalized = 0.9f; });
    PublishPlayerRoad();
    Place(hero, 2, 1);
    AddMonster("M", 2, 0, GridFaction::Player, 1.0e6f);
    StepFrames(1, FRAME);
    for (int i = 0; i < 10; ++i) hero->AttackOnce();
    ASSERT_TRUE(hero->IsDragonSkillPending());
    hero->gameObject()->SetActive(false);
    hero->gameObject()->SetActive(true);
    EXPECT_FALSE(hero->IsDragonSkillPending()) << "its wait ended with the deactivation";
    StepSeconds(2.5f, FRAME);
    EXPECT_EQ(Dragons(), 0);
    // The count kept its 10 through the switch, so these reach 20. Two seconds cover the pre-delay
    // but not the dashes, so the dragon is still there to count.
    for (int i = 0; i < 10; ++i) hero->AttackOnce();
    StepSeconds(2.0f, FRAME);
    EXPECT_EQ(Dragons(), 1) << "the next multiple of 10 releases again";
}

// ---- the dash path ----

TEST_F(AoBingTest, TheDashPathRunsFromTheFirstToTheLastRoadPointInsideTheCircle) {
    struct Row {
        const char* name;
        GridFaction side;
        std::vector<Vector3> road;   // relative to the hero
        float radius;
        std::vector<int> expected;   // road indices
    };
    // In the first row (-1.5, -1) and (1.5, -1) lie about 1.80 from the hero, inside radius 2, and
    // (0, -3) lies 3 away. Index 2 stays because the path takes the whole stretch between the
    // first and last inside points. With a single point inside, the two ends coincide and the path
    // is empty.
    const Row rows[] = {
        {"a point outside between two inside stays in the path", GridFaction::Player,
         {{-3, -1}, {-1.5f, -1}, {0, -3}, {1.5f, -1}, {3, -1}}, 2.0f, {1, 2, 3}},
        {"points exactly on the circle count", GridFaction::Player, {{-2, 0}, {0, 2}, {5, 5}}, 2.0f, {0, 1}},
        {"depth plays no part", GridFaction::Player, {{-1, 0, 9}, {1, 0, -9}}, 1.5f, {0, 1}},
        {"a single point inside gives no path", GridFaction::Player, {{-3, -1}, {0, -1}, {3, -1}}, 1.5f, {}},
        {"no point inside gives no path", GridFaction::Player, {{-3, -3}, {3, -3}}, 1.5f, {}},
        {"an enemy hero reads the enemy road", GridFaction::Enemy, {{-1, 0}, {1, 0}}, 1.5f, {0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        YingLing_AoBing* hero = MakeKind<YingLing_AoBing>({.radius = row.radius, .side = row.side});
        hero->transform()->SetPosition({0.5f, 0.25f, 0.0f});
        std::vector<Vector3> road;
        // Hero and road share an offset, so a circle centred on the origin would fail. 0.5 and
        // 0.25 are exact in binary, which keeps the points at distance 2 exactly on the circle.
        for (const Vector3& point : row.road) road.push_back(point + Vector3(0.5f, 0.25f, 0.0f));
        manager->roadPathWorldSpace.clear();
        manager->enemyRoadPathWorldSpace.clear();
        (row.side == GridFaction::Enemy ? manager->enemyRoadPathWorldSpace : manager->roadPathWorldSpace) = road;
        std::vector<Vector3> expected;
        for (const int index : row.expected) expected.push_back(road[static_cast<size_t>(index)]);
        const std::vector<Vector3> path = hero->BuildDashPath();
        ASSERT_EQ(path.size(), expected.size());
        for (size_t i = 0; i < path.size(); ++i) EXPECT_EQ(path[i], expected[i]) << i;
        engine::Object::Destroy(hero->gameObject());
    }
}

// About 24 attacks fit into 6 s, so both the 10th and the 20th pass without a path to dash along.
TEST_F(AoBingTest, AHeroWhoseCircleHoldsOneRoadPointNeverReleases) {
    YingLing_AoBing* hero = MakeKind<YingLing_AoBing>({.speed = 4.0f, .radius = 1.2f});
    PublishPlayerRoad();
    Place(hero, 2, 1);
    AddMonster("M", 2, 0, GridFaction::Player, 1.0e6f);
    EXPECT_EQ(WatchReleases(hero, 6.0f), (std::vector<int>{}));
    EXPECT_GE(hero->AttackCount(), 20);
    EXPECT_FALSE(hero->IsDragonSkillPending());
}

// ---- the dragon ----

TEST_F(AoBingTest, TheDragonHitsEachMonsterOnItsPathOncePerDashAndEndsWhereItBegan) {
    YingLing_AoBing* hero = MakeKind<YingLing_AoBing>({.damage = 7.0f, .speed = 0.0f});
    herotest::RecordingWeapon* weapon = Arm(hero, game::WeaponType::枪);
    ASSERT_NE(weapon, nullptr);
    Monster* onPath = AddMonster("OnPath", 2, 0);
    Monster* otherSide = AddMonster("OtherSide", 3, 0, GridFaction::Enemy);
    // Offsets 0.25 and 0.26 straddle the hit radius of 0.25 given to Play.
    Monster* nearPath = AddMonster("Near", 3, 0, GridFaction::Player, 1000.0f, {0.0f, 0.25f, 0.0f});
    Monster* offPath = AddMonster("Off", 3, 0, GridFaction::Player, 1000.0f, {0.0f, 0.26f, 0.0f});
    auto* dragon = engine::GameObject::Create("Dragon")->AddComponent<AoBingDragon>();
    // Turns empty once the dragon is destroyed, where the raw pointer would dangle.
    const engine::Ref<AoBingDragon> dragonRef(dragon);
    int finished = 0;
    Vector3 finishedAt;
    // Four dashes share the 4 s, one second each: out, back, out, back, ending on the first point.
    // The callback captures locals by reference, so it must not run after the test body has ended.
    dragon->Play(hero, {CellCentre(1, 0), CellCentre(4, 0)}, 4, 4.0f, 0.25f, [&] {
        ++finished;
        if (dragonRef) finishedAt = dragonRef->transform()->position();
    });
    // On the first point, and already one step along it.
    EXPECT_NEAR(dragon->transform()->position().x, CellCentre(1, 0).x, 0.06f);

    // Each one-second dash hits once: the k-th hit lands within the k-th second.
    std::vector<float> hitTimes;
    float lost = 0.0f;
    float headingInSecondDash = 0.0f;
    for (int frame = 1; frame <= 5 * FRAMES_PER_SECOND; ++frame) {
        StepFrames(1, FRAME);
        if (Lost(onPath) > lost) {
            lost = Lost(onPath);
            hitTimes.push_back(static_cast<float>(frame) / FRAMES_PER_SECOND);
        }
        if (frame == FRAMES_PER_SECOND * 3 / 2 && dragonRef) headingInSecondDash = dragonRef->transform()->eulerAngles().z;
    }
    ASSERT_EQ(hitTimes.size(), 4u);
    for (size_t k = 0; k < hitTimes.size(); ++k) {
        EXPECT_GT(hitTimes[k], static_cast<float>(k)) << k;
        EXPECT_LT(hitTimes[k], static_cast<float>(k + 1)) << k;
    }
    EXPECT_FLOAT_EQ(Lost(onPath), 28.0f);
    EXPECT_FLOAT_EQ(Lost(nearPath), 28.0f) << "the hit radius is inclusive";
    EXPECT_FLOAT_EQ(Lost(offPath), 0.0f);
    EXPECT_FLOAT_EQ(Lost(otherSide), 0.0f);
    EXPECT_NEAR(headingInSecondDash, 180.0f, 0.01f) << "the second dash runs back";
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(finishedAt, CellCentre(1, 0));
    EXPECT_FALSE(dragonRef);
    EXPECT_TRUE(weapon->calls.empty()) << "dragon hits make no weapon report";
}

TEST_F(AoBingTest, ADragonWithNothingToTravelFinishesAtOnce) {
    YingLing_AoBing* hero = MakeKind<YingLing_AoBing>({});
    // No point, one point, and two equal points. The last has two entries but no length, so
    // counting points alone would not catch it.
    const std::vector<std::vector<Vector3>> paths = {{}, {CellCentre(1, 0)}, {CellCentre(1, 0), CellCentre(1, 0)}};
    for (const auto& path : paths) {
        SCOPED_TRACE(path.size());
        auto* dragon = engine::GameObject::Create("Dragon")->AddComponent<AoBingDragon>();
        const engine::Ref<AoBingDragon> dragonRef(dragon);
        int finished = 0;
        // The callback is checked before a frame is stepped, so Play itself has to make the call.
        dragon->Play(hero, path, 4, 4.0f, 0.25f, [&finished] { ++finished; });
        EXPECT_EQ(finished, 1);
        StepFrames(1, FRAME);
        EXPECT_FALSE(dragonRef);
    }
}

TEST_F(AoBingTest, WithoutATemplateAnInvisibleDragonStillHitsAndOutlivesItsHeroHarmlessly) {
    YingLing_AoBing* hero = MakeKind<YingLing_AoBing>({.damage = 5.0f, .speed = 10.0f, .radius = 2.5f},
                                                     [](engine::GameObject&, YingLing_AoBing& h) {
                                                         // At 10 attacks a second the dragon leaves at about
                                                         // 1 s and dashes until about 9 s. The hero is
                                                         // destroyed at 2.7 s, well within that, and the
                                                         // final 7 s step runs past the end.
                                                         h.dragonDashDuration = 8.0f;
                                                     });
    PublishPlayerRoad();
    Place(hero, 2, 1);
    Monster* monster = AddMonster("M", 3, 0, GridFaction::Player, 1.0e6f);
    StepSeconds(1.2f, FRAME);
    const auto dragons = engine::FindObjectsOfType<AoBingDragon>();
    ASSERT_EQ(dragons.size(), 1u);
    EXPECT_EQ(dragons.front()->gameObject()->name(), "AoBingDragon");
    EXPECT_EQ(dragons.front()->transform()->childCount(), 0) << "nothing to show";
    StepSeconds(1.5f, FRAME);
    EXPECT_GT(Lost(monster), 0.0f);

    engine::Object::Destroy(hero->gameObject());
    StepFrames(1, FRAME);
    const float lostAtDeath = Lost(monster);
    StepSeconds(7.0f, FRAME);
    EXPECT_FLOAT_EQ(Lost(monster), lostAtDeath) << "no damage once the hero is gone";
    EXPECT_TRUE(engine::FindObjectsOfType<AoBingDragon>().empty()) << "the dashes still end";
}

}  // namespace
