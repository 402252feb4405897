/*
 * Checks point, circle and collider overlap queries against scenes small enough to work out by
 * hand, then against a brute-force test of each collider in a random crowd. The tests build their
 * scenes with the fixture's helpers, query Physics2D directly and compare names, pointers or
 * counts. Expected lists are ordered: hits come in the order these scenes create their colliders,
 * so rearranging creation lines changes the right answer. Apart from the tests that call
 * StepFrames or Simulate, queries run with no physics step before them.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"

#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

class Physics2DTest : public testsupport::EngineTest {
protected:
    // The position is set after parenting and in world space, so `at` is a world point even under
    // a moved or scaled parent. The size is local and grows with the parent's scale.
    BoxCollider2D* Box(const std::string& name, Vector2 at, Vector2 size, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        return box;
    }
    CircleCollider2D* Circle(const std::string& name, Vector2 at, float radius) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* circle = go->AddComponent<CircleCollider2D>();
        circle->SetRadius(radius);
        return circle;
    }
    // Keeps order and duplicates, so comparing the names also catches a wrong order or a collider
    // reported twice.
    static std::vector<std::string> Names(const std::vector<Collider2D*>& list) {
        std::vector<std::string> names;
        for (Collider2D* c : list) names.push_back(c->name());
        return names;
    }
};

}  // namespace

TEST_F(Physics2DTest, PointQueriesCountEdgesAndTriggersAndSkipDisabledColliders) {
    Box("box", {0, 0}, {2, 2});                      // -1..1
    Circle("circle", {2, 0}, 1.0f)->SetIsTrigger(true);   // touches the box at (1, 0)
    // Both circles are centred on the queried point, so only their state can keep them out: one
    // has its component disabled, the other its whole object inactive.
    CircleCollider2D* off = Circle("off", {1, 0}, 0.5f);
    off->SetEnabled(false);
    CircleCollider2D* hidden = Circle("hidden", {1, 0}, 0.5f);
    hidden->gameObject()->SetActive(false);

    EXPECT_EQ(Names(Physics2D::OverlapPointAll({1, 0})), (std::vector<std::string>{"box", "circle"}));
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0})->name(), "box");   // the earliest enabled
    // The circle spans x = 1 to 3, so 3 lies exactly on its edge and counts, while 3.001 does not.
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0})->name(), "circle");
    EXPECT_EQ(Physics2D::OverlapPoint({3.001f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({-1.001f, 0}), nullptr);

    off->SetEnabled(true);
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({1, 0})), (std::vector<std::string>{"box", "circle", "off", "hidden"}));
}

TEST_F(Physics2DTest, CircleQueriesAtTheirBoundaries) {
    Box("box", {0, 0}, {2, 2});
    Circle("circle", {5, 0}, 1.0f);
    struct Case {
        const char* name;
        Vector2 center;
        float radius;
        std::vector<std::string> expected;
    };
    // The box's edge is at x = 1. A query at x = 2 with radius 1 just reaches it, and one at 2.01
    // stops 0.01 short. From (2, 2) the corner (1, 1) is about 1.4142 away, so radius 1.4 misses;
    // the 1e-4 added in the touching case keeps rounding from deciding the result.
    const Case cases[] = {
        {"touching the box's edge", {2, 0}, 1.0f, {"box"}},
        {"just short of the box", {2.01f, 0}, 1.0f, {}},
        {"touching both", {3, 0}, 1.0f, {"circle"}},
        {"spanning both", {2.5f, 0}, 1.5f, {"box", "circle"}},
        {"touching the box's corner", {2, 2}, std::sqrt(2.0f) + 1e-4f, {"box"}},
        {"near the corner, apart", {2, 2}, 1.4f, {}},
        {"zero radius inside", {0.5f, 0.5f}, 0.0f, {"box"}},
    };
    // Never cleared here, so it enters each query with whatever the last one left; the returned
    // count must still cover the current query alone.
    std::vector<Collider2D*> reused;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Names(Physics2D::OverlapCircleAll(c.center, c.radius)), c.expected);
        EXPECT_EQ(Physics2D::OverlapCircleAll(c.center, c.radius, reused), static_cast<int>(c.expected.size()));
    }
}

TEST_F(Physics2DTest, CollidersFollowOffsetScaleRotationAndParent) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 1});
    BoxCollider2D* box = Box("child", {10, 0}, {1, 1}, parent);   // world size 2 x 2
    box->SetOffset({1, 0});                                       // world centre (12, 0)
    const Bounds b = box->bounds();
    EXPECT_EQ(Vector2(b.center), Vector2(12, 0));
    EXPECT_EQ(Vector2(b.extents), Vector2(1, 1));
    // (13, 1) is the box's exact corner: centre (12, 0) plus extents (1, 1).
    EXPECT_TRUE(box->ContainsPoint({13, 1}));
    EXPECT_FALSE(box->ContainsPoint({13.01f, 0}));

    parent->transform()->SetEulerAngles({0, 0, 90});   // the offset now points up
    // The offset of 1, doubled by the parent's scale, now runs upwards from (10, 0). The centre is
    // (10, 2) and the box covers y = 1 to 3, which leaves the old centre (12, 0) empty.
    EXPECT_TRUE(box->ContainsPoint({10, 2}));
    EXPECT_EQ(Physics2D::OverlapPoint({10, 2.9f}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({12, 0}), nullptr);

    // Moving takes effect for queries at once, without a physics step.
    parent->transform()->SetPosition({0, 0, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({0, 2}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({10, 2}), nullptr);

    CircleCollider2D* circle = Circle("round", {0, -5}, 0.5f);
    circle->transform()->SetLocalScale({1, 3, 1});   // the larger scale wins
    // The radius is 0.5 * 3 = 1.5 along x as well, although the x scale is 1.
    EXPECT_TRUE(circle->ContainsPoint({1.5f, -5}));
    EXPECT_FALSE(circle->ContainsPoint({1.6f, -5}));
}

// Shapes of colliders without a body are kept between steps while nothing above them moved.
TEST_F(Physics2DTest, AColliderDeepUnderMovingObjectsIsFoundWhereItIsAfterEveryStep) {
    GameObject* board = GameObject::Create("board");
    GameObject* row = GameObject::Create("row", board);
    // The cell's own transform is never touched below; it moves only through the objects above it.
    BoxCollider2D* cell = Box("cell", {0, 0}, {1, 1}, row);
    GameObject* elsewhere = GameObject::Create("elsewhere");
    elsewhere->transform()->SetPosition({-20, 0, 0});
    struct Step {
        const char* what;
        std::function<void()> change;
        Vector2 at;
    };
    // The changes add up, so their order matters. Turning the board at (5, 0) by 90 degrees swings
    // the row's local (0, 3) to (-3, 0), which puts the cell at (2, 0). Reparenting with false
    // keeps that local (0, 3), now measured from (-20, 0).
    const Step steps[] = {
        {"as made", [] {}, {0, 0}},
        {"the board moved", [&] { board->transform()->SetPosition({5, 0, 0}); }, {5, 0}},
        {"the row moved", [&] { row->transform()->SetLocalPosition({0, 3, 0}); }, {5, 3}},
        {"the board turned", [&] { board->transform()->SetEulerAngles({0, 0, 90}); }, {2, 0}},
        {"the row moved to another parent", [&] { row->transform()->SetParent(elsewhere->transform(), false); },
         {-20, 3}},
        {"nothing changed", [] {}, {-20, 3}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        StepFrames(2);
        EXPECT_EQ(Physics2D::OverlapPoint(step.at), cell);
        // 0.75 is past the cell's half width of 0.5, so this point must be empty.
        EXPECT_EQ(Physics2D::OverlapPoint(step.at + Vector2(0.75f, 0.0f)), nullptr);
    }
}

TEST_F(Physics2DTest, OverlapColliderFillsTheCallersBufferAndSkipsItself) {
    BoxCollider2D* shield = Box("shield", {0, 0}, {4, 1});
    Circle("a", {-1.5f, 0}, 0.3f);
    // Reaches down to y = 0.4, inside the shield's top edge at 0.5, and shows that triggers are
    // reported too.
    Circle("b", {0, 0.7f}, 0.3f)->SetIsTrigger(true);
    Circle("c", {1.5f, 0}, 0.3f);
    Circle("far", {0, 3}, 0.3f);
    Collider2D* buffer[2] = {nullptr, nullptr};
    // Three circles overlap the shield, but the result is the number written, limited by the
    // array's two slots.
    EXPECT_EQ(Physics2D::OverlapCollider(shield, buffer), 2);
    EXPECT_EQ(buffer[0]->name(), "a");
    EXPECT_EQ(buffer[1]->name(), "b");
    Collider2D* big[8] = {};
    EXPECT_EQ(shield->OverlapCollider(big), 3);
    shield->SetEnabled(false);
    // A disabled or null collider gives a count of zero.
    EXPECT_EQ(Physics2D::OverlapCollider(shield, big), 0);
    EXPECT_EQ(Physics2D::OverlapCollider(nullptr, big), 0);
}

TEST_F(Physics2DTest, LayerMaskFiltersByObjectLayer) {
    Box("ground", {0, 0}, {2, 2});
    BoxCollider2D* ui = Box("ui", {0, 0}, {2, 2});
    // The layer is a plain number while the masks are bit sets, hence 1 << 5 below. Both boxes
    // cover the same area, so only the mask can tell them apart.
    ui->gameObject()->layer = 5;
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0}, 1 << 5)), (std::vector<std::string>{"ui"}));
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 1.0f, ~(1 << 5))), (std::vector<std::string>{"ground"}));
}

TEST_F(Physics2DTest, ManyCollidersAnswerTheSameAsTestingEachOne) {
    // The grid must find exactly what testing every collider finds, as things move and change.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-20.0f, 20.0f);
    std::uniform_real_distribution<float> size(0.1f, 3.0f);
    std::vector<Collider2D*> all;
    for (int i = 0; i < 300; ++i) {
        std::string name = i % 3 == 0 ? "b" : "c";
        name += std::to_string(i);   // appended, not concatenated: g++ 12 warns falsely on "b" + string
        if (i % 3 == 0) {
            all.push_back(Box(name, {pos(rng), pos(rng)}, {size(rng), size(rng)}));
            // Positions run from -20 to 20, so times 9 the angles cover -180 to 180 degrees.
            all.back()->transform()->SetEulerAngles({0, 0, pos(rng) * 9.0f});
        } else {
            all.push_back(Circle(name, {pos(rng), pos(rng)}, size(rng) * 0.5f));
        }
    }
    // Far larger than the rest, whose sides and diameters stay within 3, so it is a candidate for
    // queries over most of the area.
    all.push_back(Box("huge", {0, 0}, {35, 35}));
    for (int round = 0; round < 3; ++round) {
        for (int q = 0; q < 200; ++q) {
            const Vector2 c{pos(rng), pos(rng)};
            const float r = size(rng);
            std::vector<std::string> expected;
            for (Collider2D* col : all) {
                // Disabled colliders stay in the list, so the reference has to leave them out
                // itself. Walking the list in creation order also fixes the order the query must
                // return.
                if (col->isActiveAndEnabled() && col->WorldShape().OverlapsCircle(c, r)) expected.push_back(col->name());
            }
            ASSERT_EQ(Names(Physics2D::OverlapCircleAll(c, r)), expected) << "round " << round << " query " << q;
        }
        // No step follows these moves, so the next round's queries must notice them on their own.
        for (size_t i = 0; i < all.size(); i += 7) {
            all[i]->transform()->SetPosition(Vector2{pos(rng), pos(rng)});
        }
        all[static_cast<size_t>(round) * 11]->SetEnabled(false);
    }
}

TEST_F(Physics2DTest, ABrokenPositionTouchesNothingAndBreaksNothing) {
    Box("box", {0, 0}, {2, 2});
    CircleCollider2D* lost = Circle("lost", {0, 0}, 0.5f);
    lost->transform()->SetPosition({std::nanf(""), 0, 0});
    // Finite, but beyond the range of a 64-bit integer, so a position like this cannot simply be
    // turned into a cell number.
    Circle("far", {1e30f, 0}, 0.5f);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"box"}));
    // Floats near 1e30 lie far more than 1 apart, so the radius adds nothing there; the hit rests
    // on the two centres being equal.
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({1e30f, 0}, 1.0f)), (std::vector<std::string>{"far"}));
    // An infinite radius reaches any finite position, however far, but not the NaN one.
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, INFINITY)), (std::vector<std::string>{"box", "far"}));
    EXPECT_TRUE(Physics2D::OverlapCircleAll({std::nanf(""), 0}, 1.0f).empty());
    // Runs a step while the NaN position is still in the scene, to show that the collider can be
    // found again afterwards.
    Physics2D::Simulate(0.02f);
    lost->transform()->SetPosition({0, 0, 0});   // found again once it is somewhere
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"box", "lost"}));
}
