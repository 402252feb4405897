/*
 * Compares the transform queries with a slow reference that walks the parent chain using only
 * local values. The Ref functions give the wanted result, and ExpectSameBits compares it with the
 * engine's bit by bit, so even the sign of a zero counts. One group of tests feeds random or
 * extreme poses through a chain of parents; the other changes something above a child and checks
 * that its world version and pose follow. Many checks run on the same objects one after another,
 * so that results kept from an earlier read would show if they were stale.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include "tests/support/EngineFixture.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {
using TransformTest = testsupport::EngineTest;

// A scale of zero has no inverse, so that axis gives 0 instead of infinity or NaN. Negative zero
// compares equal to zero and takes the same way.
float Div(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

// The world pose worked out from the local values with the plain quaternion operators, one
// parent at a time: what every transform query must give, to the bit.
Vector3 RefToWorld(const Transform* t, Vector3 v) {
    // At each level the order is scale, turn, move, from the child up to the root. Keep it a step
    // at a time: multiplying the poses together first would round differently and break the bit
    // comparison.
    for (; t != nullptr; t = t->parent()) v = t->localRotation() * Vector3::Scale(t->localScale(), v) + t->localPosition();
    return v;
}

// Undoes the chain from the root down: the recursion brings the point into the parent's space
// first, then this level takes off the position, the turn and the scale, the reverse of
// RefToWorld. With no parent, position (10, 0, 0), no turn and scale 2, the world point (14, 0, 0)
// becomes (4, 0, 0) and then (2, 0, 0).
Vector3 RefToLocal(const Transform* t, const Vector3& world) {
    const Vector3 inParent = t->parent() ? RefToLocal(t->parent(), world) : world;
    const Vector3 v = Quaternion::Inverse(t->localRotation()) * (inParent - t->localPosition());
    const Vector3& s = t->localScale();
    return {Div(v.x, s.x), Div(v.y, s.y), Div(v.z, s.z)};
}

// Like RefToLocal but without taking off positions, since a vector has a direction and length but
// no place. Scale still counts.
Vector3 RefVectorToLocal(const Transform* t, const Vector3& world) {
    const Vector3 inParent = t->parent() ? RefVectorToLocal(t->parent(), world) : world;
    const Vector3 v = Quaternion::Inverse(t->localRotation()) * inParent;
    const Vector3& s = t->localScale();
    return {Div(v.x, s.x), Div(v.y, s.y), Div(v.z, s.z)};
}

// Equal floats can differ in bits: 0.0f gives 0 and -0.0f gives 2147483648, which == would let
// through.
std::string Bits(const Vector3& v) {
    return std::to_string(std::bit_cast<uint32_t>(v.x)) + "," + std::to_string(std::bit_cast<uint32_t>(v.y)) + "," +
           std::to_string(std::bit_cast<uint32_t>(v.z));
}

void ExpectSameBits(const Vector3& got, const Vector3& want, const std::string& what) {
    EXPECT_EQ(Bits(got), Bits(want)) << what << ": got " << got.x << "," << got.y << "," << got.z << " want " << want.x
                                     << "," << want.y << "," << want.z;
}
}  // namespace

// Identity rotations, unit scales and signed zeros are where a shortcut would show: the queries
// must agree with the plain arithmetic to the bit, also after a parent's pose changed.
TEST_F(TransformTest, WorldQueriesMatchThePlainArithmeticToTheBit) {
    // 1e-40f is below the smallest normal float, so flushing such values to zero would show here.
    const float specials[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -2.25f, 1e-30f, -1e-30f, 1e-40f, 3.0e30f, 123.456f};
    // The second entry also means no turn, but its negative zeros can change the sign of a zero in
    // the result.
    const Quaternion rotations[] = {Quaternion::identity(), Quaternion{-0.0f, -0.0f, -0.0f, 1.0f},
                                    Quaternion::Euler(0, 0, 90), Quaternion::Euler(0, 0, 180),
                                    Quaternion::Euler(0, 0, -37.5f), Quaternion::Euler(10, 20, 30)};
    // Mirrored, uneven and zero scales; the last two send the inverse queries through Div's zero
    // case, once with a negative zero.
    const Vector3 scales[] = {Vector3::one(), {2, 2, 1}, {-1, 1, 1}, {0.5f, 3, 1}, {0, 1, 1}, {1, -0.0f, 1}};
    // A fixed seed, so a failing round can be run again with the same build.
    std::mt19937 rng(12345);
    auto pick = [&](auto& table) -> const auto& { return table[rng() % std::size(table)]; };
    std::uniform_real_distribution<float> any(-500.0f, 500.0f);
    auto value = [&] { return rng() % 2 == 0 ? pick(specials) : any(rng); };
    // z is zero about two times in three, so mostly flat poses are tried along with some that use
    // depth.
    auto vec = [&] { return Vector3(value(), value(), rng() % 3 == 0 ? value() : 0.0f); };

    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root);
    auto* leaf = GameObject::Create("leaf", mid);
    auto* probe = GameObject::Create("probe", leaf);
    Transform* chain[] = {root->transform(), mid->transform(), leaf->transform()};
    for (int round = 0; round < 400; ++round) {
        // Only one of the three levels changes in a round; the others keep what earlier rounds
        // gave them, so the poses pile up and a missed update at any level can show.
        Transform* changed = chain[rng() % 3];
        switch (rng() % 3) {
            case 0: changed->SetLocalPosition(vec()); break;
            case 1: changed->SetLocalRotation(pick(rotations)); break;
            default: changed->SetLocalScale(pick(scales)); break;
        }
        probe->transform()->SetLocalPosition(vec());
        const std::string at = "round " + std::to_string(round);
        // The object's own origin taken through its whole chain is its world position.
        ExpectSameBits(probe->transform()->position(), RefToWorld(probe->transform(), Vector3::zero()), at + " position");
        const Vector3 world = vec();
        ExpectSameBits(leaf->transform()->InverseTransformPoint(world), RefToLocal(leaf->transform(), world),
                       at + " inverse point");
        ExpectSameBits(leaf->transform()->InverseTransformVector(world), RefVectorToLocal(leaf->transform(), world),
                       at + " inverse vector");
        ExpectSameBits(leaf->transform()->TransformPoint(world), RefToWorld(leaf->transform(), world), at + " point");
        // Setting a world position must store that point in the parent's space. The parent is
        // leaf, so the wanted value comes from leaf's chain and the probe's own turn and scale
        // play no part.
        probe->transform()->SetPosition(world);
        ExpectSameBits(probe->transform()->localPosition(), RefToLocal(leaf->transform(), world), at + " set position");
    }
}

// A child's world position and version are read, then something above it changes: the next read
// sees the new pose and a new version, however often it changes and whether or not anyone read
// the transforms in between.
TEST_F(TransformTest, AChildsWorldPoseFollowsEveryChangeAboveIt) {
    struct Case {
        const char* name;
        // The step number lets a case write a new value or pick another parent on each call. A
        // write counts even when the value stays the same: "mid rotated" starts with a turn of 0
        // degrees on an unturned object, and a new version is still expected after it.
        std::function<void(Transform* top, Transform* mid, Transform* other, int step)> change;
    };
    const Case cases[] = {
        {"top moved", [](Transform* top, Transform*, Transform*, int step) { top->SetLocalPosition({1.0f + step, -2, 0}); }},
        {"top moved in world space", [](Transform* top, Transform*, Transform*, int step) { top->SetPosition({-0.0f, 3.0f * step, 0}); }},
        {"mid rotated", [](Transform*, Transform* mid, Transform*, int step) { mid->SetLocalRotation(Quaternion::Euler(0, 0, 30.0f * step)); }},
        {"top rotated in world space", [](Transform* top, Transform*, Transform*, int step) { top->SetRotation(Quaternion::Euler(0, 0, 45.0f + 20.0f * step)); }},
        {"mid rescaled", [](Transform*, Transform* mid, Transform*, int step) { mid->SetLocalScale({2.0f + step, 0.5f, 1}); }},
        {"mid reparented keeping its local pose",
         [](Transform* top, Transform* mid, Transform* other, int step) { mid->SetParent(step % 2 == 0 ? other : top, false); }},
        {"mid reparented keeping its world pose",
         [](Transform* top, Transform* mid, Transform* other, int step) {
             mid->SetParent(step % 2 == 0 ? other : top, true);
             // Keeping the world pose while changing parents would leave the leaf about where it
             // was, so this move makes sure there is a new pose to see.
             mid->SetLocalPosition(mid->localPosition() + Vector3(1, 1, 0));
         }},
    };
    for (const Case& c : cases) {
        for (const bool readBetween : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (readBetween ? ", read between changes" : ", not read between"));
            // Fresh objects for each case and mode, so nothing read earlier carries over.
            auto* top = GameObject::Create("top");
            top->transform()->SetLocalPosition({4, 5, 0});
            auto* other = GameObject::Create("other");
            other->transform()->SetLocalPosition({-7, 2, 0});
            other->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
            auto* mid = GameObject::Create("mid", top);
            mid->transform()->SetLocalPosition({1, 0, 0});
            auto* leaf = GameObject::Create("leaf", mid);
            leaf->transform()->SetLocalPosition({0, 2, 0});
            Transform* t = leaf->transform();

            uint64_t version = t->worldVersion();
            ExpectSameBits(t->position(), RefToWorld(t, Vector3::zero()), "before");
            for (int step = 0; step < 4; ++step) {
                c.change(top->transform(), mid->transform(), other->transform(), step);
                // Without reads between, only steps 1 and 3 look, so two changes pile up before
                // each read. The first change must not use up the notice of the second.
                if (readBetween || step % 2 == 1) {
                    // The middle one is read alone first: a read there must not hide the leaf.
                    if (!readBetween) (void)mid->transform()->position();
                    // The version is asked for before the position, so it has to notice the change
                    // by itself.
                    EXPECT_NE(t->worldVersion(), version) << "step " << step;
                    version = t->worldVersion();
                    ExpectSameBits(t->position(), RefToWorld(t, Vector3::zero()), "step " + std::to_string(step));
                }
            }
            const uint64_t settled = t->worldVersion();
            (void)t->position();
            // Reading must not count as a change, or whoever compares versions would redo work for
            // nothing.
            EXPECT_EQ(t->worldVersion(), settled) << "nothing changed";
            // mid hangs under one of these two whichever case ran, so destroying both takes the
            // leaf along as well.
            Object::Destroy(top);
            Object::Destroy(other);
        }
    }
}

// Reading a child only after its parent changed (the parent itself never read) still ties the
// two: the next change above reaches the child.
TEST_F(TransformTest, AReadBelowAnUnreadParentIsInvalidatedByTheNextChange) {
    auto* top = GameObject::Create("top");
    auto* mid = GameObject::Create("mid", top);
    auto* leaf = GameObject::Create("leaf", mid);
    leaf->transform()->SetLocalPosition({1, 1, 0});
    top->transform()->SetLocalPosition({10, 0, 0});
    top->transform()->SetLocalPosition({20, 0, 0});
    // The first read in this test, made after two changes that nobody saw. It has to go through
    // mid and top, which were never read themselves.
    const uint64_t version = leaf->transform()->worldVersion();
    // 20 from top and 1 from the leaf's own position; the 10 set before is gone.
    EXPECT_EQ(leaf->transform()->position(), Vector3(21, 1, 0));
    top->transform()->SetLocalPosition({30, 0, 0});
    EXPECT_NE(leaf->transform()->worldVersion(), version);
    EXPECT_EQ(leaf->transform()->position(), Vector3(31, 1, 0));
    // A version alone, with no position read, is held the same way.
    top->transform()->SetLocalPosition({40, 0, 0});
    const uint64_t only = mid->transform()->worldVersion();
    top->transform()->SetLocalPosition({50, 0, 0});
    EXPECT_NE(mid->transform()->worldVersion(), only);
}

// A reparented child whose world pose was kept reads back its new inverse rotation.
TEST_F(TransformTest, InverseQueriesFollowARotationSetByReparenting) {
    auto* turned = GameObject::Create("turned");
    turned->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    auto* child = GameObject::Create("child");
    // Asked once before the parent changes, so an inverse rotation kept from this call would be
    // out of date below.
    EXPECT_EQ(child->transform()->InverseTransformPoint({1, 0, 0}), Vector3(1, 0, 0));
    child->transform()->SetParent(turned->transform(), true);   // its local rotation becomes -90
    // The parent's 90 and the child's -90 cancel out, so the world pose and the answer stay as
    // they were.
    EXPECT_EQ(child->transform()->InverseTransformPoint({1, 0, 0}), Vector3(1, 0, 0));
    EXPECT_EQ(child->transform()->InverseTransformDirection({0, 1, 0}), Vector3(0, 1, 0));
    child->transform()->SetParent(nullptr, false);   // keeps the local -90
    // With no parent left, the local -90 is the whole world turn. Its inverse turns by +90 and
    // takes (1, 0, 0) to (0, 1, 0).
    EXPECT_EQ(child->transform()->InverseTransformPoint({1, 0, 0}), Vector3(0, 1, 0));
    ExpectSameBits(child->transform()->InverseTransformPoint({1, 0, 0}), RefToLocal(child->transform(), {1, 0, 0}),
                   "after reparenting");
}

// Parents with no turn and no scale, the usual case, over every mix of signed zeros, tiny and
// huge values and both ways of writing a zero turn: still the plain arithmetic to the bit.
TEST_F(TransformTest, UnturnedUnscaledParentsGiveThePlainArithmeticToTheBit) {
    // 3e38f is close to the largest float, so adding two of them overflows to infinity; the result
    // must match the reference there too.
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-40f, -1e-40f, 3e38f, -3e38f, 0.75f};
    const Quaternion zeroTurns[] = {Quaternion::identity(), Quaternion{-0.0f, -0.0f, -0.0f, 1.0f},
                                    Quaternion{0.0f, -0.0f, 0.0f, 1.0f}, Quaternion{-0.0f, 0.0f, -0.0f, 1.0f}};
    auto* top = GameObject::Create("top");
    auto* mid = GameObject::Create("mid", top);
    auto* leaf = GameObject::Create("leaf", mid);
    Transform* t = leaf->transform();
    int turn = 0;
    for (const float a : values) {
        for (const float b : values) {
            // top takes one spelling of the zero turn and mid the next one in the table, so the
            // two parents differ in every pass: 0 with 1, then 1 with 2, and so on round.
            top->transform()->SetLocalRotation(zeroTurns[turn++ % 4]);
            top->transform()->SetLocalPosition({a, -0.0f, b});
            mid->transform()->SetLocalRotation(zeroTurns[turn % 4]);
            mid->transform()->SetLocalPosition({-0.0f, b, 0.0f});
            for (const float c : values) {
                // One point serves both as the leaf's local position and as the point asked about.
                const Vector3 p(c, a, b);
                const std::string at = std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
                t->SetLocalPosition(p);
                ExpectSameBits(t->position(), RefToWorld(t, Vector3::zero()), at + " position");
                ExpectSameBits(t->TransformPoint(p), RefToWorld(t, p), at + " point");
                ExpectSameBits(t->InverseTransformPoint(p), RefToLocal(t, p), at + " inverse point");
                // This overwrites the leaf's local position, which is why the loop sets it anew
                // for each c and why this check comes last.
                t->SetPosition(p);
                ExpectSameBits(t->localPosition(), RefToLocal(mid->transform(), p), at + " set position");
            }
        }
    }
    // Turned or scaled again, the full arithmetic is back.
    mid->transform()->SetLocalScale({1, 1, 2});
    // Only z is scaled, so a test for unit scale that looked at x and y alone would fail here.
    ExpectSameBits(t->InverseTransformPoint({1, 2, 3}), RefToLocal(t, {1, 2, 3}), "rescaled");
    // Scale goes back to one first, so that the next check rests on the turn alone.
    mid->transform()->SetLocalScale(Vector3::one());
    mid->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    ExpectSameBits(t->InverseTransformPoint({1, 2, 3}), RefToLocal(t, {1, 2, 3}), "turned");
    EXPECT_EQ(t->InverseTransformPoint({1, 2, 3}), RefToLocal(t, {1, 2, 3}));
}
