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
    const std::string_view coinView = std::string_view(longer).substr(0, 11);
    struct Row {
        const char* name;
        std::string_view firstPath;
        float firstScale;
        std::string_view secondPath;
        float secondScale;
        bool same;
    };
    const Row rows[] = {
        {"the same path and scale", "Art/UI/Coin", 100.0f, "Art/UI/Coin", 100.0f, true},
        {"a view of a longer text", coinView, 100.0f, "Art/UI/Coin", 100.0f, true},
        {"zero and negative zero", "Art/UI/Coin", 0.0f, "Art/UI/Coin", -0.0f, true},
        {"two scales", "Art/UI/Coin", 100.0f, "Art/UI/Coin", 50.0f, false},
        {"two paths", "Art/UI/Coin", 100.0f, "Art/UI/Star", 100.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::shared_ptr<Sprite> first = Sprites::Load(row.firstPath, row.firstScale);
        const std::shared_ptr<Sprite> second = Sprites::Load(row.secondPath, row.secondScale);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first == second, row.same);
        EXPECT_EQ(first->name, std::string(row.firstPath.substr(row.firstPath.rfind('/') + 1)));
    }
}

TEST_F(SpriteTest, MissingFileIsReportedOnceAndStaysMissing) {
    EXPECT_EQ(Sprites::Load("Art/UI/NoSuchPicture"), nullptr);
    EXPECT_EQ(Sprites::Load(std::string("Art/UI/NoSuchPicture")), nullptr);
    EXPECT_EQ(logs().CountContaining("Sprite not found: Art/UI/NoSuchPicture"), 1) << logs().Dump();
}

}  // namespace
