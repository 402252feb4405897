#include "game/ui/UIGameStart.h"

#include "PageTestSupport.h"

#include "engine/render/Texture2D.h"

using namespace game;

namespace {

class UIGameStartTest : public pagetest::PageTest {};

TEST_F(UIGameStartTest, PictureShowsThePage) {
    LogIn([](PlayerNetworkInfo& info) {
        info.rankName = "00010002";
        info.rankStars = 2;
    });
    ASSERT_NE(OpenStartPage(), nullptr);
    StepFrames(30);
    const auto picture = Picture("start");
    ASSERT_TRUE(picture);
    std::printf("saved %s\n", (tempDir() + "/start.png").c_str());
}

}  // namespace
