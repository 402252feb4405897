/*
 * Compares BroadPhase2D with brute force over random scenes that keep changing. A Scene holds
 * shapes, flags and live marks in parallel vectors indexed by slot, and passes shape and slot
 * changes on to its own BroadPhase2D. Each step changes the scene, rebuilds, and then checks the
 * pairs and two kinds of box query against plain loops. All random choices of a scene come from
 * one seeded generator, so an extra draw anywhere shifts everything that follows it.
 */
#include "engine/physics/BroadPhase2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The lower slot goes in the high half, so sorted keys run by lower slot and then by higher. Slots
// 1 and 2 give 0x100000002. Callers must pass the smaller slot first.
uint64_t Key(size_t lo, size_t hi) { return static_cast<uint64_t>(lo) << 32 | static_cast<uint64_t>(hi); }

// Boxes that only touch at an edge count as meeting, and a NaN bound makes the answer false.
bool AabbsMeet(const Shape2D& a, const Shape2D& b) {
    return a.aabbMin.x <= b.aabbMax.x && a.aabbMax.x >= b.aabbMin.x && a.aabbMin.y <= b.aabbMax.y &&
           a.aabbMax.y >= b.aabbMin.y;
}

// Both able, and between them a body and a trigger.
bool FlagsPair(uint8_t a, uint8_t b) {
    const uint8_t both = BroadPhase2D::BODY | BroadPhase2D::TRIGGER;
    return (a & BroadPhase2D::ABLE) != 0 && (b & BroadPhase2D::ABLE) != 0 && ((a | b) & both) == both;
}

// A world of slots the way PhysicsWorld2D drives the broad phase: shapes set, slots added, removed
// and compacted, the rows rebuilt, then the pairs searched.
class Scene {
public:
    explicit Scene(uint32_t seed) : rng_(seed) {}

    std::vector<Shape2D> shapes;
    std::vector<uint8_t> flags;
    std::vector<bool> live;
    BroadPhase2D broad;

    float Unit() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_); }
    float Range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    // The count must be at least 1: with 0, count - 1 would wrap round to the largest size_t.
    // Callers check for an empty scene first.
    size_t Index(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(rng_); }

    // Mostly small circles and boxes on a board, some tiny, some turned, some far too big for rows,
    // runs of identical ones, and now and then a broken one.
    Shape2D RandomShape() {
        // One roll picks the kind: 45% circles, 30% upright boxes, 13% turned boxes, 7% oversized,
        // 3% far off, and the last 2% a circle with a NaN centre.
        const float roll = Unit();
        const Vector2 c{Range(0.0f, 10.0f), Range(0.0f, 12.0f)};
        if (roll < 0.45f) return Shape2D::Circle(c, Unit() < 0.1f ? Range(0.0f, 1e-4f) : Range(0.1f, 0.5f));
        if (roll < 0.75f) return Shape2D::Box(c, {Range(0.0f, 0.8f), Range(0.0f, 0.8f)}, 0.0f);
        if (roll < 0.88f) return Shape2D::Box(c, {Range(0.1f, 0.6f), Range(0.1f, 0.6f)}, Range(-180.0f, 180.0f));
        if (roll < 0.95f) return Shape2D::Box(c, {Range(4.0f, 30.0f), Range(0.2f, 30.0f)}, 0.0f);   // oversized
        if (roll < 0.98f) return Shape2D::Circle({Range(-1e4f, 1e4f), Range(-1e4f, 1e4f)}, Range(0.1f, 3.0f));   // far off
        return Shape2D::Circle({NAN, c.y}, 0.3f);
    }
    uint8_t RandomFlags() {
        // Five equally likely kinds. The first is body and trigger at once, so it pairs with every
        // able kind, even plain ABLE, because FlagsPair looks at the union of the two.
        static const uint8_t kinds[] = {BroadPhase2D::ABLE | BroadPhase2D::BODY | BroadPhase2D::TRIGGER,
                                        BroadPhase2D::ABLE | BroadPhase2D::TRIGGER, BroadPhase2D::ABLE | BroadPhase2D::BODY,
                                        BroadPhase2D::ABLE, 0};
        return kinds[std::uniform_int_distribution<int>(0, 4)(rng_)];
    }

    void Add(const Shape2D& shape) {
        shapes.push_back(shape);
        flags.push_back(RandomFlags());
        live.push_back(true);
        broad.Add(shape);
        // The new slot has no place in the current layout, so the next Rebuild must lay out
        // afresh.
        layoutFits_ = false;
    }
    void Remove(size_t slot) {
        if (!live[slot]) return;
        // The slot and its shape stay until Compact. Cleared flags keep it out of the pairs, while
        // ExpectedMeeting still counts it.
        live[slot] = false;
        flags[slot] = 0;
        broad.Remove(slot);
    }
    void Compact() {
        // Maps each old slot to its new one, or to -1 if it is dropped: live marks 1, 0, 1 give 0,
        // -1, 1.
        std::vector<int> remap(shapes.size(), -1);
        size_t kept = 0;
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (!live[i]) continue;
            remap[i] = static_cast<int>(kept);
            // Copying in place works because kept never runs ahead of i, so no unread slot is
            // overwritten.
            shapes[kept] = shapes[i];
            flags[kept] = flags[i];
            live[kept] = true;
            ++kept;
        }
        shapes.resize(kept);
        flags.resize(kept);
        live.resize(kept);
        broad.Compact(remap, kept);
    }
    void Set(size_t slot, const Shape2D& shape) {
        shapes[slot] = shape;
        // The call must stand on the left of the &&. The other way round, once layoutFits_ was
        // false the broad phase would no longer be told of new shapes.
        layoutFits_ = broad.Set(slot, shape) && layoutFits_;
    }
    void Rebuild() {
        size_t liveCount = 0;
        bool fits = layoutFits_;
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (!live[i]) continue;
            ++liveCount;
            fits = broad.Fits(i) && fits;
        }
        // Asks for a new layout if a slot was added, a live shape no longer fits, or the layout
        // does not suit the number of live slots.
        broad.Rebuild(!fits || !broad.LayoutSuits(liveCount));
        layoutFits_ = true;
    }

    // What the broad phase gives the world, completed as the world completes it: the shapes it
    // leaves to the slots tested, and every pair with an oversized box tested by brute force.
    std::vector<uint64_t> FoundPairs() {
        std::vector<uint64_t> out, asked;
        // Pairs in out are settled; those in asked still need the shapes' own overlap test.
        broad.FindPairs(flags.data(), out, asked);
        for (const uint64_t key : asked) {
            if (shapes[key >> 32].Overlaps(shapes[key & 0xFFFFFFFFu])) out.push_back(key);
        }
        const std::vector<int>& big = broad.oversized();
        EXPECT_TRUE(std::is_sorted(big.begin(), big.end()));
        for (const int o : big) {
            for (size_t j = 0; j < shapes.size(); ++j) {
                // Skips the slot itself, and counts a pair of oversized slots once, from the lower
                // one. With 2 and 5 both oversized, 5 skips 2 and 2 takes 5.
                if (j == static_cast<size_t>(o) || (broad.IsOversized(j) && j < static_cast<size_t>(o))) continue;
                const size_t lo = std::min<size_t>(static_cast<size_t>(o), j);
                const size_t hi = std::max<size_t>(static_cast<size_t>(o), j);
                if (FlagsPair(flags[lo], flags[hi]) && AabbsMeet(shapes[lo], shapes[hi]) && shapes[lo].Overlaps(shapes[hi])) {
                    out.push_back(Key(lo, hi));
                }
            }
        }
        // Duplicates are kept on purpose: a pair reported twice makes the list differ from the
        // expected one.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Every two slots tested, with the numbers the pair search uses for circles and boxes along
    // the axes and the shapes' own test for the rest and for oversized boxes.
    std::vector<uint64_t> ExpectedPairs() const {
        std::vector<uint64_t> out;
        for (size_t a = 0; a < shapes.size(); ++a) {
            for (size_t b = a + 1; b < shapes.size(); ++b) {
                if (!live[a] || !live[b] || !FlagsPair(flags[a], flags[b]) || !AabbsMeet(shapes[a], shapes[b])) continue;
                const BroadPhase2D::EntryShape ea = broad.SlotShape(a);
                const BroadPhase2D::EntryShape eb = broad.SlotShape(b);
                // This relies on the numeric order of the EntryShape kinds. The choice of test
                // matters because the lists must match exactly, and two tests that round
                // differently could disagree on shapes that barely touch.
                const bool fast = !broad.IsOversized(a) && !broad.IsOversized(b) &&
                                  ea.kind + eb.kind <= BroadPhase2D::EntryShape::ALIGNED_BOX;
                if (fast ? BroadPhase2D::RoundedMeet(ea, eb) : shapes[a].Overlaps(shapes[b])) out.push_back(Key(a, b));
            }
        }
        // No sort is needed, as the loops already produce the keys in rising order.
        return out;
    }

    // Each live slot whose box meets the query's, once.
    std::vector<int> Candidates(Vector2 min, Vector2 max) const {
        std::vector<int> out;
        broad.ForEachCandidate(min, max, [&](int slot, int entry) {
            out.push_back(slot);
            // A negative entry has no stored copy to check. Otherwise the copy must equal the
            // slot's current shape, which exposes an entry left stale by a move.
            if (entry >= 0) {
                const BroadPhase2D::EntryShape e = broad.EntryShapeAt(entry);
                const BroadPhase2D::EntryShape s = broad.SlotShape(static_cast<size_t>(slot));
                EXPECT_TRUE(e.x == s.x && e.y == s.y && e.halfX == s.halfX && e.halfY == s.halfY && e.radius == s.radius &&
                            e.kind == s.kind)
                    << "entry " << entry << " of slot " << slot;
            }
        });
        std::sort(out.begin(), out.end());
        return out;
    }
    // Every other slot whose box meets this one's, removed ones too, in slot order.
    std::vector<int> ExpectedMeeting(size_t slot) const {
        std::vector<int> out;
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (i != slot && AabbsMeet(shapes[slot], shapes[i])) out.push_back(static_cast<int>(i));
        }
        return out;
    }
    std::vector<int> ExpectedCandidates(Vector2 min, Vector2 max) const {
        std::vector<int> out;
        for (size_t i = 0; i < shapes.size(); ++i) {
            // Removed slots are left out here, unlike in ExpectedMeeting.
            if (live[i] && shapes[i].AabbOverlaps(min, max)) out.push_back(static_cast<int>(i));
        }
        return out;
    }

private:
    std::mt19937 rng_;
    // False from an Add, or a Set that did not fit, until the next Rebuild.
    bool layoutFits_ = true;
};

// One scenario. "far jumps" starts with 200 slots, and in each step every live slot has a 30%
// chance of moving by up to 6 along each axis.
struct SceneCase {
    const char* name;
    uint32_t seed;
    int start;            // slots at the start
    float moveShare;      // of the live slots, moved each step
    float step;           // how far a moved one goes
    int identical;        // slots that share one box
};

}  // namespace

// Run with the pair search the processor would use, and with the four-wide one of other processors.
class BroadPhaseScenes : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { BroadPhase2D::AllowWideSweep(GetParam()); }
    // The switch is static and outlives the test, so it is turned back on for whatever runs next.
    void TearDown() override { BroadPhase2D::AllowWideSweep(true); }
};

INSTANTIATE_TEST_SUITE_P(Sweeps, BroadPhaseScenes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Widest" : "FourWide"; });

TEST_P(BroadPhaseScenes, FindsWhatTestingEveryPairFindsAsThingsMoveComeAndGo) {
    const SceneCase cases[] = {
        {"a crowd drifting", 1, 340, 0.9f, 0.05f, 0},
        {"a few moving among still ones", 2, 60, 0.15f, 0.3f, 0},
        {"far jumps", 3, 200, 0.3f, 6.0f, 0},
        {"a stack of identical boxes", 4, 80, 0.5f, 0.02f, 24},
        {"almost empty", 5, 3, 1.0f, 1.0f, 0},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.seed);
        for (int i = 0; i < c.start; ++i) scene.Add(scene.RandomShape());
        const Shape2D same = Shape2D::Box({5.0f, 6.0f}, {0.4f, 0.3f}, 0.0f);
        for (int i = 0; i < c.identical; ++i) scene.Add(same);
        size_t pairs = 0;
        for (int step = 0; step < 120; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            for (size_t i = 0; i < scene.shapes.size(); ++i) {
                if (!scene.live[i] || scene.Unit() >= c.moveShare) continue;
                Shape2D s = scene.shapes[i];
                const Vector2 d{scene.Range(-c.step, c.step), scene.Range(-c.step, c.step)};
                if (s.kind == Shape2D::Kind::Circle) {
                    s.SetCircle(s.center.x + d.x, s.center.y + d.y, s.radius);
                } else if (scene.Unit() < 0.05f) {
                    s = scene.RandomShape();   // turned, grown or broken
                } else {
                    // Passing axisX on keeps the box's turn while it moves.
                    s = Shape2D::Box(s.center + d, s.halfExtents, s.axisX);
                }
                scene.Set(i, s);
            }
            if (step % 7 == 3) {   // some vanish, some appear
                // Up to four go, since a pick may hit a slot that is already removed.
                for (int k = 0; k < 4 && !scene.shapes.empty(); ++k) {
                    scene.Remove(scene.Index(scene.shapes.size()));
                }
            }
            if (step % 5 == 1) {
                for (int k = 0; k < 3; ++k) scene.Add(scene.RandomShape());
            }
            // Runs at steps 29, 59, 89 and 119, before the rebuild, so the searches of that step
            // already see the new slot numbers.
            if (step % 30 == 29) scene.Compact();
            if (step == 60) {   // a crowd arrives at once, then leaves again
                for (int k = 0; k < c.start; ++k) scene.Add(scene.RandomShape());
            }
            if (step == 90) {
                // Step 89 has just compacted, so every slot is live here and this halves the crowd
                // at a stroke.
                for (size_t i = 0; i < scene.shapes.size(); i += 2) scene.Remove(i);
            }
            if (step % 11 == 5) {
                for (size_t i = 0; i < scene.flags.size(); ++i) {
                    // The broad phase is not told of this: FindPairs is handed the flags on each
                    // call.
                    if (scene.live[i] && scene.Unit() < 0.2f) scene.flags[i] = scene.RandomFlags();
                }
            }
            // Must come after all the changes of the step and before any search.
            scene.Rebuild();
            const std::vector<uint64_t> found = scene.FoundPairs();
            const std::vector<uint64_t> expected = scene.ExpectedPairs();
            ASSERT_EQ(found, expected);
            pairs += found.size();
            scene.broad.PutAllColumns();
            for (int q = 0; q < 8 && !scene.shapes.empty(); ++q) {
                const size_t slot = scene.Index(scene.shapes.size());
                std::vector<int> meeting;
                scene.broad.CollectMeeting(slot, meeting);
                // The result is compared unsorted, so CollectMeeting itself has to deliver slot
                // order. The slot asked about may be a removed one.
                ASSERT_EQ(meeting, scene.ExpectedMeeting(slot)) << "slot " << slot;
            }
            for (int q = 0; q < 8; ++q) {
                // Centres reach one unit past the 10 by 12 board, so some queries lie at its rim
                // or outside. The first query has no size and tests a single point.
                const Vector2 at{scene.Range(-1.0f, 11.0f), scene.Range(-1.0f, 13.0f)};
                const Vector2 half{q == 0 ? 0.0f : scene.Range(0.0f, 2.0f), q == 0 ? 0.0f : scene.Range(0.0f, 2.0f)};
                ASSERT_EQ(scene.Candidates(at - half, at + half), scene.ExpectedCandidates(at - half, at + half)) << "query " << q;
            }
        }
        // Two empty lists would also match, so the total over all steps must show real work. The
        // case that starts with 3 slots is exempt.
        if (c.start > 10) {
            EXPECT_GT(pairs, 1000u);   // busy enough to mean something
        }
    }
}
