/*
 * Checks how sprites are loaded, shared and cut out of their textures. Loading is tested through
 * pointer identity: equal path and scale must give the same object, and a missing file gives null
 * with a single report. The geometry tests build sprites directly and compare their texel
 * rectangles and slices, where the rect is measured from the bottom of the texture but texel rows
 * are counted from the top.
 */
#include "engine/render/Sprite.h"

#include "tests/support/EngineFixture.h"

#include <string>
#include <string_view>

namespace {

using namespace engine;

class SpriteTest : public testsupport::EngineTest {};

TEST_F(SpriteTest, LoadGivesOneSpritePerPathAndScale) {
    // A view that does not end the text it points into: only the view is the path.
    const std::string longer = "Art/UI/Coin.png";
    // The first 11 characters are "Art/UI/Coin"; code that read on to the terminating null would
    // look for the name with ".png" on it.
    const std::string_view coinView = std::string_view(longer).substr(0, 11);
    struct Row {
        const char* name;
        std::string_view firstPath;
        float firstScale;
        std::string_view secondPath;
        float secondScale;
        bool same;
    };
    // Zero and negative zero compare equal although their bits differ, so a lookup key built from
    // the bits or the printed text would wrongly give two sprites.
    const Row rows[] = {
        {"the same path and scale", "Art/UI/Coin", 100.0f, "Art/UI/Coin", 100.0f, true},
        {"a view of a longer text", coinView, 100.0f, "Art/UI/Coin", 100.0f, true},
        {"zero and negative zero", "Art/UI/Coin", 0.0f, "Art/UI/Coin", -0.0f, true},
        {"two scales", "Art/UI/Coin", 100.0f, "Art/UI/Coin", 50.0f, false},
        {"two paths", "Art/UI/Coin", 100.0f, "Art/UI/Star", 100.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first sprite is held while the second loads, so two different sprites cannot share
        // an address.
        const std::shared_ptr<Sprite> first = Sprites::Load(row.firstPath, row.firstScale);
        const std::shared_ptr<Sprite> second = Sprites::Load(row.secondPath, row.secondScale);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first == second, row.same);
        // The name is what follows the last slash: for "Art/UI/Coin" the slash is at 6 and the
        // name starts at 7.
        EXPECT_EQ(first->name, std::string(row.firstPath.substr(row.firstPath.rfind('/') + 1)));
    }
}

TEST_F(SpriteTest, MissingFileIsReportedOnceAndStaysMissing) {
    EXPECT_EQ(Sprites::Load("Art/UI/NoSuchPicture"), nullptr);
    // The second request must give null again without adding to the log, and it passes a
    // std::string where the first passed a literal.
    EXPECT_EQ(Sprites::Load(std::string("Art/UI/NoSuchPicture")), nullptr);
    EXPECT_EQ(logs().CountContaining("Sprite not found: Art/UI/NoSuchPicture"), 1) << logs().Dump();
}

TEST_F(SpriteTest, TexelRectCountsRowsFromTheTopAndRoundsHalvesAway) {
    auto texture = Texture2D::Create(10, 8);
    // Expected values are left, top row, width and height. The top row is texture height - y -
    // rect height, so the corner cut gives 8 - 3 - 2 = 3. Each value is rounded by itself and not
    // clamped: -2.5 becomes -3, and a height of 0.2 becomes 0.
    const struct {
        const char* name;
        Rect rect;
        int expected[4];
    } cases[] = {{"the whole texture", Rect(0, 0, 10, 8), {0, 0, 10, 8}},
                 {"a corner cut", Rect(2, 3, 4, 2), {2, 3, 4, 2}},
                 {"halves", Rect(1.5f, 2.5f, 3.5f, 0.5f), {2, 5, 4, 1}},
                 {"below halves", Rect(1.49f, 2.6f, 3.4f, 0.2f), {1, 5, 3, 0}},
                 {"past the edge", Rect(-2.5f, -1, 4, 12), {-3, -3, 4, 12}}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        auto sprite = Sprite::Create(texture, row.rect);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(sprite->texelRect()[i], row.expected[i]) << i;
    }
    // Without a texture there is no height to count rows from, and all four values are zero
    // whatever the rect says.
    const auto none = Sprite::Create(nullptr, Rect(1, 2, 3, 4));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(none->texelRect()[i], 0);
}

TEST_F(SpriteTest, SlicesCutTheRectAtTheBorder) {
    // Left 2, bottom 1.5, right 3, top 2.5 of a 10 x 9 rect at (1, 2) in a texture 12 high.
    auto sprite = Sprite::Create(Texture2D::Create(16, 12), Rect(1, 2, 10, 9), {0.5f, 0.5f}, 100.0f,
                                 Vector4(2.0f, 1.5f, 3.0f, 2.5f));
    const SpriteSlices& s = sprite->slices();
    // The cuts run from the left and from the bottom: 1 + 2 = 3 and 11 - 3 = 8 for columns, 2 +
    // 1.5 = 3.5 and 11 - 2.5 = 8.5 for rows. All are multiples of a half, which floats hold
    // exactly, so they can be compared for equality.
    const float columns[4] = {1, 3, 8, 11}, rows[4] = {2, 3.5f, 8.5f, 11};
    const int columnStart[3] = {1, 3, 8}, columnWidth[3] = {2, 5, 3};
    // Rows from the top: 12 - 2 - 1.5 = 8.5, 12 - 3.5 - 5 = 3.5, 12 - 8.5 - 2.5 = 1; heights 1.5, 5, 2.5.
    const int rowStart[3] = {9, 4, 1}, rowHeight[3] = {2, 5, 3};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(s.columns[k], columns[k]) << k;
        EXPECT_EQ(s.rows[k], rows[k]) << k;
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(s.columnStart[k], columnStart[k]) << k;
        EXPECT_EQ(s.columnWidth[k], columnWidth[k]) << k;
        EXPECT_EQ(s.rowStart[k], rowStart[k]) << k;
        EXPECT_EQ(s.rowHeight[k], rowHeight[k]) << k;
    }
}

}  // namespace
