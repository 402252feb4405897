/*
 * Pins down the exact text produced for composite format strings and the results of the rounding,
 * angle and rotation helpers. Most format cases sit in one table whose strings are formatted while
 * it is being built, and a loop then compares them. The two areas round halves differently:
 * formatting 2.5 with F0 gives 3, while RoundToInt gives 2. FormatInto is checked for reusing the
 * caller's string.
 */
#include "engine/core/Format.h"
#include "engine/core/Math.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Format, CompositeFormatsTheGameUses) {
    struct Row {
        const char* name;
        std::string actual;
        const char* expected;
    };
    const Row rows[] = {
        {"plain int", Format("{0}", 42), "42"},
        {"plain float shortest", Format("{0}", 0.1f), "0.1"},
        {"float whole", Format("{0}", 3.0f), "3"},
        {"two args", Format("{0}_{1}", "Boss", "Enemy"), "Boss_Enemy"},
        {"F1", Format("{0:F1}", 2.25f), "2.3"},   // 2.25 is exact: halves away from zero
        {"F1 below half", Format("{0:F1}", 2.24f), "2.2"},
        {"F2", Format("{0:F2}", 1.005), "1.00"},   // 1.005 is really 1.00499...
        {"F2 int", Format("{0:F2}", 3), "3.00"},
        {"F0 half", Format("{0:F0}", 2.5), "3"},
        {"0.# trims", Format("{0:0.#}", 2.0f), "2"},
        {"0.# keeps", Format("{0:0.#}", 2.46f), "2.5"},
        {"0.## keeps two", Format("{0:0.##}", 1.234f), "1.23"},
        {"0.## trims zeros", Format("{0:0.##}", 1.5f), "1.5"},
        {"00 pads", Format("{0:00}", 7), "07"},
        {"00 wide", Format("{0:00}", 123), "123"},
        {"negative", Format("{0:F1}", -0.04f), "0.0"},
        {"negative keep", Format("{0:F1}", -1.25), "-1.3"},
        {"escaped braces", Format("{{{0}}}", 1), "{1}"},
        {"missing arg copied", Format("{0} {1}", "a"), "a {1}"},
        {"percent custom", Format("{0:0%}", 0.25f), "25%"},
        {"D3", Format("{0:D3}", 5), "005"},
        {"N0 grouping", Format("{0:N0}", 1234567), "1,234,567"},
        {"chinese around", Format("第{0}波", 3), "第3波"},
        {"text padded right", Format("[{0,5}]", "ab"), "[   ab]"},
        {"text padded left", Format("[{0,-5}]", std::string("ab")), "[ab   ]"},
        {"number padded", Format("[{0,4:00}]", 7), "[  07]"},
        {"long text", Format("{1}:{0}", std::string("a text longer than any short buffer"), std::string_view("view")),
         "view:a text longer than any short buffer"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.actual, r.expected);
    }
}

TEST(Mathf, RoundsHalvesToEven) {
    const float in[] = {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, 2.4999f, 2.5001f};
    // An exact half goes to the even neighbour, so 1.5 and 2.5 both give 2. The inputs 2.4999 and
    // 2.5001 show that values just off the half round normally.
    const int out[] = {0, 2, 2, 0, -2, 2, 3};
    for (size_t i = 0; i < std::size(in); ++i) EXPECT_EQ(Mathf::RoundToInt(in[i]), out[i]) << in[i];
}

TEST(Quaternion, EulerRoundTripsAndRotatesVectors) {
    const Quaternion q = Quaternion::Euler(0, 0, 90);
    // A positive angle about z turns +x towards +y.
    EXPECT_EQ(q * Vector3(1, 0, 0), Vector3(0, 1, 0));
    EXPECT_NEAR(q.EulerAngles().z, 90.0f, 1e-3);
    const Quaternion r = Quaternion::Euler(30, 45, 60);
    const Vector3 e = r.EulerAngles();
    // Compares the rotations rather than the angles, because different Euler triples can describe
    // the same rotation.
    EXPECT_TRUE(Quaternion::Euler(e) == r);
    // The difference takes the short way across the wrap at 360: from 350 to 10 is +20, not -340.
    EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20.0f, 1e-4);
    EXPECT_NEAR(Mathf::Atan2Deg(1, 0), 90.0f, 1e-4);
}

TEST(Format, IntoAKeptStringReplacesWhatItHeldAndKeepsItsRoom) {
    std::string out = "an older and much longer text than the next one";
    // The new text has 14 characters and fits in the room already held, so an unchanged data
    // pointer shows that the string was not reallocated.
    const char* room = out.data();
    FormatInto(out, "Cell_{0}_{1}_{2}", 3, 4, "Enemy");
    EXPECT_EQ(out, "Cell_3_4_Enemy");
    EXPECT_EQ(out.data(), room);
    FormatInto(out, "{0}", "");
    EXPECT_EQ(out, "");
}
