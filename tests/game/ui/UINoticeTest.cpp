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
    EXPECT_TRUE(UINotice::OnCloseEvent().Empty());
    notice->Close();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    UINotice::OnCloseEvent().Add(std::function<void()>([&] { calls.push_back(3); }));
    notice->Close();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

}  // namespace
