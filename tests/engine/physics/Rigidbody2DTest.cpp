/*
 * Steps small scenes at a fixed rate and checks where bodies end up under gravity, set velocity,
 * constraints and queued moves. The fixture builds each body on a fresh object, and tests
 * configure it before stepping, since motion shows up after steps have run.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"

#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class Rigidbody2DTest : public testsupport::EngineTest {
protected:
    // The transform is placed before the component is added, so the body starts at the given
    // position. Callers hold a raw pointer and never delete it.
    Rigidbody2D* Body(RigidbodyType2D type, Vector2 at = {}) {
        GameObject* go = GameObject::Create("body");
        go->transform()->SetPosition(at);
        auto* body = go->AddComponent<Rigidbody2D>();
        body->SetBodyType(type);
        return body;
    }
    // One 0.02 s frame matches one physics step at normal time scale, so n counts steps.
    void FixedSteps(int n) { StepFrames(n, 0.02f); }
};

}  // namespace

TEST_F(Rigidbody2DTest, DynamicBodiesFallByTheirGravityScaleKinematicOnesDoNot) {
    Rigidbody2D* falling = Body(RigidbodyType2D::Dynamic);
    Rigidbody2D* floating = Body(RigidbodyType2D::Dynamic);
    floating->SetGravityScale(0.0f);
    Rigidbody2D* kinematic = Body(RigidbodyType2D::Kinematic);
    Physics2D::SetGravity({0, -10});
    FixedSteps(50);   // 1 s
    EXPECT_NEAR(falling->velocity().y, -10.0f, 1e-3f);
    // An ideal fall covers 5 units in 1 s. Updating velocity before position gives 10 * 0.02² * (1
    // + ... + 50) = 5.1, which clears the bound.
    EXPECT_LT(falling->position().y, -4.9f);
    EXPECT_EQ(floating->position(), Vector2(0, 0));
    EXPECT_EQ(kinematic->position(), Vector2(0, 0));
}

TEST_F(Rigidbody2DTest, VelocityMovesKinematicBodiesPerFixedStepUnlessFrozen) {
    Rigidbody2D* body = Body(RigidbodyType2D::Kinematic, {1, 1});
    body->SetVelocity({2, 3});
    FixedSteps(5);   // 0.1 s
    EXPECT_EQ(body->position(), Vector2(1.2f, 1.3f));
    body->SetConstraints(FreezePositionX);
    FixedSteps(5);
    // X stays at 1.2 while Y gains another 3 * 0.1 = 0.3.
    EXPECT_EQ(body->position(), Vector2(1.2f, 1.6f));
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(90.0f);
    body->SetFreezeRotation(true);
    FixedSteps(5);
    EXPECT_NEAR(body->rotation(), 0.0f, 1e-4f);
    EXPECT_NEAR(body->angularVelocity(), 0.0f, 1e-6f);
}

TEST_F(Rigidbody2DTest, MovePositionLandsAtTheNextStepAndStaticBodiesStay) {
    Rigidbody2D* body = Body(RigidbodyType2D::Kinematic);
    body->MovePosition({4, 5});
    body->MoveRotation(30.0f);
    // The move is queued, so the old position is still read until a step runs.
    EXPECT_EQ(body->position(), Vector2(0, 0));
    FixedSteps(1);
    EXPECT_EQ(body->position(), Vector2(4, 5));
    EXPECT_NEAR(body->rotation(), 30.0f, 1e-3f);

    Rigidbody2D* wall = Body(RigidbodyType2D::Static, {7, 7});
    wall->SetVelocity({5, 5});
    wall->MovePosition({0, 0});
    FixedSteps(3);
    EXPECT_EQ(wall->position(), Vector2(7, 7));
}

TEST_F(Rigidbody2DTest, NothingMovesAtTimeScaleZero) {
    Rigidbody2D* body = Body(RigidbodyType2D::Kinematic);
    body->SetVelocity({1, 0});
    SetTimeScale(0.0f);
    FixedSteps(10);
    EXPECT_EQ(body->position(), Vector2(0, 0));
    SetTimeScale(0.5f);
    // Each step moves the body 1 * 0.02, hence 0.04 after two.
    StepFrames(1, 0.08f);   // 0.04 s of scaled time: two steps
    EXPECT_NEAR(body->position().x, 0.04f, 1e-5f);
}
