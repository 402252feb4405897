/*
 * Checks the homing dart a boss throws: it is launched from a registered template, turns towards
 * its target each frame, runs a callback once on arrival and then ends. Frames are stepped by a
 * fixed length, so positions and angles can be worked out by hand. Other cases end the flight
 * early, start it on the target or remove the template. One follows a finished dart whose object
 * is used again by a later launch, and compares it with a new copy made at the same time.
 */
#include "game/enemies/BossDartProjectile.h"

#include "game/GameContent.h"
#include "game/heroes/CommonCharacter.h"
#include "tests/support/EngineFixture.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <cmath>

namespace {

using engine::Vector3;
using game::BossDartProjectile;

// A power of two is exact in binary floating point, so 32 frames add up to exactly half a second
// without rounding drift.
constexpr float FRAME = 1.0f / 64.0f;

class BossDartProjectileTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Registers the dart's template among the rest of the game content, without which a launch
        // gives null.
        game::RegisterGameContent();
    }
    // Launch takes a character rather than a bare position, so the target needs a real object that
    // a test can move or destroy during the flight.
    game::CommonCharacter* Target(const Vector3& position) {
        engine::GameObject* object = engine::GameObject::Create("Target");
        object->transform()->SetPosition(position);
        return object->AddComponent<game::CommonCharacter>();
    }
    static float AngleZ(const engine::Transform* transform) {
        float angle = transform->eulerAngles().z;
        // Brings angles above 180 into the negative range, so that a dart pointing straight down
        // reads -90 instead of 270.
        if (angle > 180.0f) angle -= 360.0f;
        return angle;
    }
};

TEST_F(BossDartProjectileTest, FliesStraightAtItsTargetPointingAtItAndHitsOnceOnArrival) {
    // A 3-4-5 triangle: the target is 5 units away in the plane and the speed is 5, so half a
    // second covers half the way, to (1.5, 2). The depth difference of 1 does not count towards
    // the distance.
    game::CommonCharacter* target = Target({3.0f, 4.0f, 0.0f});
    int hits = 0;
    BossDartProjectile* dart = BossDartProjectile::Launch({0.0f, 0.0f, -1.0f}, target, 5.0f, [&hits] { ++hits; });
    ASSERT_NE(dart, nullptr);
    EXPECT_EQ(dart->gameObject()->name(), "ChenTongDart");
    ASSERT_TRUE(dart->skeletonAnimation);
    const auto flight = dart->skeletonAnimation->animationState()->GetCurrent(0);
    ASSERT_TRUE(flight);
    EXPECT_EQ(flight->animationName(), "zidan");
    EXPECT_TRUE(flight->loop());

    // Turns false when the dart ends, which the plain pointer cannot show.
    const engine::Ref<BossDartProjectile> flying(dart);
    StepFrames(32, FRAME);   // half a second: 2.5 of the 5 units
    ASSERT_TRUE(flying);
    const Vector3 halfway = dart->transform()->position();
    EXPECT_NEAR(halfway.x, 1.5f, 1e-4f);
    EXPECT_NEAR(halfway.y, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(halfway.z, -1.0f) << "it keeps its own depth";
    // The direction (3, 4) has an angle of atan2(4, 3), about 53.13 degrees.
    EXPECT_NEAR(AngleZ(dart->transform()), 53.1301f, 1e-3f);
    EXPECT_EQ(hits, 0);

    // The target steps aside: the dart turns after it.
    target->transform()->SetPosition({1.5f, 4.0f, 0.0f});
    // The target now stands straight above the dart at (1.5, 2), so a single frame must bring the
    // angle to 90.
    StepFrames(1, FRAME);
    EXPECT_NEAR(AngleZ(dart->transform()), 90.0f, 1e-3f);
    // Two units are left at speed 5, which takes 0.4 seconds or about 26 frames. The extra frames
    // show that the hit is not counted again.
    StepFrames(40, FRAME);
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(flying);
}

TEST_F(BossDartProjectileTest, AGoneTargetEndsTheFlightWithoutAHit) {
    game::CommonCharacter* target = Target({3.0f, 0.0f, 0.0f});
    int hits = 0;
    const engine::Ref<BossDartProjectile> dart(
        BossDartProjectile::Launch(Vector3::zero(), target, 1.0f, [&hits] { ++hits; }));
    ASSERT_TRUE(dart);
    // Four frames at speed 1 cover 0.0625 of the 3 units, so the dart is far from arriving when
    // the target goes.
    StepFrames(4, FRAME);
    engine::Object::Destroy(target->gameObject());
    StepFrames(2, FRAME);
    EXPECT_FALSE(dart);
    EXPECT_EQ(hits, 0);
    // Without a target no dart is made at all.
    EXPECT_EQ(BossDartProjectile::Launch(Vector3::zero(), nullptr, 1.0f, [] {}), nullptr);
}

TEST_F(BossDartProjectileTest, ASpeedOfZeroStillFliesAndATargetOnTheSpotIsHitAtOnce) {
    int hits = 0;
    const engine::Ref<BossDartProjectile> slow(
        BossDartProjectile::Launch(Vector3::zero(), Target({1.0f, 0.0f, 0.0f}), 0.0f, [&hits] { ++hits; }));
    ASSERT_TRUE(slow);
    // The speed is raised to a small minimum, so the dart still moves, though it covers almost
    // nothing in the single frame below.
    EXPECT_FLOAT_EQ(slow->speed, 0.01f);
    // Launched exactly on its target, this dart arrives in its first frame. The one hit counted
    // below is its own, as the slow dart is still flying.
    BossDartProjectile::Launch({5.0f, 5.0f, 0.0f}, Target({5.0f, 5.0f, 0.0f}), 8.0f, [&hits] { ++hits; });
    StepFrames(1, FRAME);
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(slow);
}

// A dart whose flight ended is made ready again for a later launch: nothing of its last flight may
// show, and it must be what a new copy of the template would be.
TEST_F(BossDartProjectileTest, ADartWhoseFlightEndedFliesAgainAsANewCopyWould) {
    int firstHits = 0;
    BossDartProjectile* first =
        BossDartProjectile::Launch({0.0f, 0.0f, -1.0f}, Target({0.5f, 0.5f, 0.0f}), 2.0f, [&firstHits] { ++firstHits; });
    ASSERT_NE(first, nullptr);
    // The plain pointer is used only to compare addresses with the later launches. The references
    // beside it read as destroyed after the flight, even though the object is kept for another
    // use.
    engine::GameObject* object = first->gameObject();
    const engine::Ref<BossDartProjectile> firstDart(first);
    const engine::Ref<engine::GameObject> firstObject(object);
    StepFrames(30, FRAME);   // arrives after about 23 frames, mid-animation
    ASSERT_EQ(firstHits, 1);
    EXPECT_FALSE(firstDart) << "the old flight's dart reads as destroyed";
    EXPECT_FALSE(firstObject) << "and so does its object";

    // The same object flies again, with a new dart; a second launch meanwhile gets a new copy.
    int secondHits = 0;
    game::CommonCharacter* secondTarget = Target({2.0f, -2.0f, 0.0f});
    BossDartProjectile* again =
        BossDartProjectile::Launch({2.0f, 2.0f, 0.0f}, secondTarget, 1.0f, [&secondHits] { ++secondHits; });
    // One object was waiting to be used again and the launch above took it, so this one has to be
    // a new copy. It serves as the standard for the comparison below.
    BossDartProjectile* fresh = BossDartProjectile::Launch({2.0f, 2.0f, 0.0f}, secondTarget, 1.0f, [] {});
    ASSERT_NE(again, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(again->gameObject(), object);
    EXPECT_NE(fresh->gameObject(), object);
    EXPECT_TRUE(again->gameObject()->activeSelf());
    EXPECT_EQ(again->gameObject()->name(), "ChenTongDart");
    EXPECT_EQ(again->transform()->position(), Vector3(2.0f, 2.0f, 0.0f));
    // The first flight pointed it at 45 degrees. No frame has run since the new launch, so any
    // turn seen here would be left over from that flight.
    EXPECT_EQ(again->transform()->rotation(), engine::Quaternion::identity()) << "the last flight turned it";
    EXPECT_FLOAT_EQ(again->speed, 1.0f);
    EXPECT_EQ(again->flightAnimationName, fresh->flightAnimationName);
    ASSERT_TRUE(again->skeletonAnimation);
    ASSERT_TRUE(fresh->skeletonAnimation);
    const auto track = again->skeletonAnimation->animationState()->GetCurrent(0);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->animationName(), "zidan");
    // The first flight ended partway through its animation, so the track has to be rewound and not
    // merely left playing.
    EXPECT_FLOAT_EQ(track->trackTime(), 0.0f);
    const engine::SkeletonPose& pose = again->skeletonAnimation->CurrentPose();
    const engine::SkeletonPose& freshPose = fresh->skeletonAnimation->CurrentPose();
    // Equal sizes are needed before the loop, which reads both poses with the same index. A bone
    // still posed by the last flight would differ from the new copy here.
    ASSERT_EQ(pose.size(), freshPose.size());
    for (size_t i = 0; i < pose.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pose[i].position, freshPose[i].position);
        EXPECT_FLOAT_EQ(pose[i].rotation, freshPose[i].rotation);
        EXPECT_EQ(pose[i].scale, freshPose[i].scale);
    }

    StepFrames(2, FRAME);
    // The new target lies 4 units straight below, and depth 0 shows that the -1 of the first
    // launch is not carried over.
    EXPECT_NEAR(AngleZ(again->transform()), -90.0f, 1e-3f);
    EXPECT_EQ(again->transform()->position().z, 0.0f);
    // Four units at speed 1 take 4 seconds, so this runs past the arrival with half a second to
    // spare.
    StepSeconds(4.5f, FRAME);
    EXPECT_EQ(secondHits, 1);
    EXPECT_EQ(firstHits, 1) << "the old hit is not run again";
}

TEST_F(BossDartProjectileTest, AMissingTemplateOrComponentIsAnErrorAndNoDart) {
    game::CommonCharacter* target = Target({1.0f, 0.0f, 0.0f});
    // Removes the factory from the library directly, so that the launch finds no template under
    // its path.
    world().Service<engine::TemplateLibrary>().factories.erase(BossDartProjectile::TemplatePath);
    EXPECT_EQ(BossDartProjectile::Launch(Vector3::zero(), target, 8.0f, [] {}), nullptr);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "[陈桐] 找不到飞镖预制体：Resources/Effects/ChenTongDart"));

    // An empty template under the same path reaches the second failure: an object can be made, but
    // it carries no dart component.
    engine::Templates::Register(BossDartProjectile::TemplatePath, [](engine::GameObject&) {});
    EXPECT_EQ(BossDartProjectile::Launch(Vector3::zero(), target, 8.0f, [] {}), nullptr);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "[陈桐] 飞镖预制体缺少 BossDartProjectile。"));
    // One frame lets the destruction of that object take effect before it is searched for by name.
    StepFrames(1, FRAME);
    EXPECT_EQ(engine::GameObject::Find("ChenTongDart"), nullptr) << "the bare instance is destroyed";
}

}  // namespace
