/*
 * Runs the same points through TransformPointLanes and through Transform::TransformPoint and
 * demands identical bits. Every table row builds a chain of parented objects and uses the last
 * one's transform for both. The lane call writes its results over its inputs, so the expected
 * values are worked out from the row's own points, which stay untouched.
 */
#include "engine/render/PointLanes.h"

#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace engine;

class PointLanesTest : public testsupport::EngineTest {};

// Compares representations, not values: == would take -0.0f for 0.0f and would reject a NaN even
// against the same NaN. Both can turn up here, since the rows hold zeros of either sign and an
// infinity, and infinity times zero is NaN.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// One transform of a chain, relative to the level above it, with the angles in degrees.
struct Level {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

struct Row {
    std::string name;
    std::vector<Level> levels;   // root first
    Vector3 points[4];
};

constexpr float INF = std::numeric_limits<float>::infinity();

// Each lane must come out with the very bits TransformPoint gives its point: drawing relies on it.
TEST_F(PointLanesTest, GivesTheBitsOfTransformPointForEachLane) {
    const Row rows[] = {
        {"plain levels", {{{1.5f, -2.0f, 0.0f}, {}, {1, 1, 1}}, {{0.25f, 0.0f, 0.0f}, {}, {1, 1, 1}}},
         {{0, 0, 0}, {-0.0f, 1, 0}, {0.3f, -0.7f, 0}, {1e-8f, 2, -0.0f}}},
        {"turned and scaled", {{{0.1f, 0.2f, 0.0f}, {0, 0, 33}, {1.3f, 0.7f, 1}}, {{3, -1, 0}, {0, 0, -71}, {-1, 1, 1}}},
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-0.45f, 0.45f, 0}}},
        {"plain under turned", {{{0.5f, 0.5f, 0}, {0, 0, 90}, {2, 2, 1}}, {{-0.0f, 0.75f, 0}, {}, {1, 1, 1}}},
         {{0.1f, 0.2f, 0}, {-0.0f, -0.0f, 0}, {5, 6, 0}, {1, 1, 0}}},
        {"zeros of either sign", {{{-0.0f, -0.0f, -0.0f}, {}, {1, 1, 1}}},
         {{-0.0f, -0.0f, -0.0f}, {0, -0.0f, 0}, {-0.0f, 0, -0.0f}, {1, 1, 1}}},
        {"a point that is not finite", {{{1, 2, 0}, {}, {1, 1, 1}}, {{0.5f, 0, 0}, {}, {1, 1, 1}}},
         {{INF, 0, 0}, {1, 1, 0}, {-0.0f, 0.5f, 0}, {2, -3, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A null parent makes the first level a root. Every later object hangs under the one made
        // just before, so the leaf ends up as the deepest level.
        GameObject* parent = nullptr;
        Transform* leaf = nullptr;
        for (const Level& level : row.levels) {
            GameObject* go = GameObject::Create(row.name, parent);
            go->transform()->SetLocalPosition(level.position);
            go->transform()->SetLocalEulerAngles(level.euler);
            go->transform()->SetLocalScale(level.scale);
            parent = go;
            leaf = go->transform();
        }
        Lanes x, y, z;
        for (int i = 0; i < 4; ++i) {
            x[i] = row.points[i].x;
            y[i] = row.points[i].y;
            z[i] = row.points[i].z;
        }
        TransformPointLanes(*leaf, x, y, z);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const Vector3 expected = leaf->TransformPoint(row.points[i]);
            EXPECT_TRUE(SameBits(x[i], expected.x)) << x[i] << " vs " << expected.x;
            EXPECT_TRUE(SameBits(y[i], expected.y)) << y[i] << " vs " << expected.y;
            EXPECT_TRUE(SameBits(z[i], expected.z)) << z[i] << " vs " << expected.z;
        }
    }
}

}  // namespace
