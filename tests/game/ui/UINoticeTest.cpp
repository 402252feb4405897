/*
 * Tests the notice first as a bare component, then as a page opened over the start page after a
 * login. The close callbacks are reached through a static accessor, so they belong to no single
 * notice, and a close both runs and empties them. In the page tests the notice text is put into
 * the net manager before the page opens, and frames are stepped before text, layout or pixels are
 * read.
 */
#include "game/ui/UINotice.h"

#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

using game::UINotice;

namespace {

class UINoticeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        notice = engine::GameObject::CreateWith<engine::RectTransform>("UINotice")->AddComponent<UINotice>();
    }
    UINotice* notice = nullptr;
};

TEST_F(UINoticeTest, CloseRunsTheCallbacksOnceInOrderAndEmptiesThem) {
    std::vector<int> calls;
    UINotice::OnCloseEvent().Add(std::function<void()>([&] { calls.push_back(1); }));
    UINotice::OnCloseEvent().Add(std::function<void()>([&] {
        calls.push_back(2);
        // Added while they run: dropped unseen.
        UINotice::OnCloseEvent().Add(std::function<void()>([&] { calls.push_back(99); }));
    }));
    notice->Open();
    EXPECT_TRUE(notice->gameObject()->activeSelf());
    notice->Close();
    EXPECT_FALSE(notice->gameObject()->activeSelf());
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // Covers the callback added during the run as well: had it outlived the clearing, the second
    // Close would append 99.
    EXPECT_TRUE(UINotice::OnCloseEvent().Empty());
    notice->Close();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    // The event stays usable after being emptied, and Close runs what was added even though the
    // notice was not opened again.
    UINotice::OnCloseEvent().Add(std::function<void()>([&] { calls.push_back(3); }));
    notice->Close();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

}  // namespace

#include "PageTestSupport.h"

#include "game/online/NetManager.h"
#include "game/ui/UIGameStart.h"

#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

class NoticePageTest : public pagetest::PageTest {
protected:
    // The text must be in place before OpenPage. Returns null when the start page does not open,
    // so callers assert on the result before using it.
    UINotice* OpenNotice(const std::string& text) {
        LogIn();
        game::NetManager::Instance()->LoginNoticeContent = text;
        if (OpenStartPage() == nullptr) return nullptr;
        game::UIManager::Instance()->OpenPage<UINotice>();
        StepFrames(1);
        return LivePage<UINotice>();
    }
};

TEST_F(NoticePageTest, TheServicesTextShowsAsWrittenTagsIncluded) {
    const std::string text = "<color=#FF0000>维护</color>通知：今晚 22:00";
    UINotice* notice = OpenNotice(text);
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(notice->content);
    EXPECT_EQ(notice->content->text(), text);
    // With rich text off, the colour tags are drawn as plain characters instead of being applied.
    EXPECT_FALSE(notice->content->supportRichText());
}

TEST_F(NoticePageTest, WithoutANoticeTheTemplatesTextStays) {
    // Three spaces, not an empty string: text that is blank without being empty must count as no
    // notice too.
    UINotice* notice = OpenNotice("   ");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->content->text(), "暂无公告");
}

TEST_F(NoticePageTest, TheNoticeMovesAboveTheStartPageOnItsCanvas) {
    UINotice* notice = OpenNotice("公告");
    ASSERT_NE(notice, nullptr);
    game::UIGameStart* start = LivePage<game::UIGameStart>();
    engine::Transform* canvas = start->gameObject()->GetComponentInParent<engine::Canvas>(true)->transform();
    notice->Close();
    // Somewhere else, as a page of another scene's manager could leave it.
    engine::GameObject* elsewhere = engine::GameObject::CreateWith<engine::RectTransform>("Elsewhere", start->gameObject());
    notice->transform()->SetParent(elsewhere->transform(), false);
    notice->Open();
    // Open has to reparent the notice and also make it the last child, index childCount() - 1,
    // since the last sibling is drawn on top.
    EXPECT_EQ(notice->transform()->parent(), canvas);
    EXPECT_EQ(notice->transform()->GetSiblingIndex(), canvas->childCount() - 1);
    EXPECT_GT(notice->transform()->GetSiblingIndex(), start->transform()->GetSiblingIndex());
}

TEST_F(NoticePageTest, ItsButtonClosesItAndRunsTheCallbacks) {
    UINotice* notice = OpenNotice("公告");
    ASSERT_NE(notice, nullptr);
    int calls = 0;
    UINotice::OnCloseEvent().Add(std::function<void()>([&] { ++calls; }));
    // Found by type, so this relies on the confirm button being the first one under the page.
    engine::Button* ok = notice->gameObject()->GetComponentInChildren<engine::Button>();
    ASSERT_NE(ok, nullptr);
    ok->Press();
    EXPECT_FALSE(game::UIManager::Instance()->IsPageOpen<UINotice>());
    EXPECT_EQ(calls, 1);
}

TEST_F(NoticePageTest, ALongNoticeGrowsItsListPastTheWindowSoItScrolls) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "第" + std::to_string(i + 1) + "条：活动说明。\n";
    UINotice* notice = OpenNotice(text);
    ASSERT_NE(notice, nullptr);
    StepFrames(2);
    // Assumes the nesting window, list, content. The casts are unchecked, so a level inserted
    // between them would make this measure the wrong rects.
    const auto* list = static_cast<const engine::RectTransform*>(notice->content->transform()->parent());
    const auto* window = static_cast<const engine::RectTransform*>(list->parent());
    EXPECT_GT(list->rect().height, window->rect().height);
    EXPECT_GT(notice->content->preferredHeight(), window->rect().height);
}

TEST_F(NoticePageTest, PictureOfThePage) {
    ASSERT_NE(OpenNotice("欢迎来到新赛季！\n本周活动：每日登录领取金币。"), nullptr);
    StepFrames(2);
    const auto picture = Picture("notice");
    ASSERT_TRUE(picture);
    // The card's gold edge, the green confirm button, the dark shade beside the card.
    EXPECT_TRUE(pagetest::IsGold(*picture, 540 - 453, 960));
    // Offsets are taken from (540, 960), which puts this sample at (390, 470). The shade sample at
    // x 20 lies left of the card's edge sample at x 87.
    const engine::Color ok = picture->GetPixel(540 - 150, 960 - 600 + 110);
    EXPECT_GT(ok.g, ok.r + 0.15f);
    const engine::Color shade = picture->GetPixel(20, 960);
    EXPECT_LT(shade.r + shade.g + shade.b, 0.5f);
}

}  // namespace
