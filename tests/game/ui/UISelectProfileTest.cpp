/*
 * Tests the avatar panel that the start page's profile button opens. The panel builds one entry
 * per catalogue row and keeps its own copy of the row's data, so unlocking changes the copy and
 * leaves the catalogue alone. One entry is current at a time: the initial data, a tap or a drag
 * chooses it, and the list then snaps it onto a fixed mark. Unlocking waits for the service's
 * answer before anything changes, while setting the avatar shows the new picture and hides the
 * panel at once.
 */
#include "game/ui/UISelectProfile.h"

#include "PageTestSupport.h"

#include "game/online/NetManager.h"
#include "game/ui/ProfileInfoConfig.h"
#include "game/ui/ProfileItemView.h"
#include "game/ui/UIGameStart.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace game;
using engine::Vector3;

namespace {

// Corners 0 and 2 lie diagonally opposite, so their mean is the middle whatever the pivot is. The
// transform must really be a RectTransform, because the cast does not check.
Vector3 Centre(const engine::Transform* transform) {
    Vector3 corners[4];
    static_cast<const engine::RectTransform*>(transform)->GetWorldCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
}

class UISelectProfileTest : public pagetest::PageTest {
protected:
    // Logs in with the unlocked list and current avatar, opens the start page and its panel.
    UISelectProfile* OpenPanel(std::vector<std::string> unlocked, const std::string& current) {
        LogIn([&](PlayerNetworkInfo& info) {
            info.unlockedAvatarIds = std::move(unlocked);
            info.currentAvatarId = current;
        });
        // Kept in the fixture because several tests look at the avatar picture on the start page's
        // button afterwards.
        start = OpenStartPage();
        if (start == nullptr) return nullptr;
        start->profile->Press();
        StepFrames(2);
        return start->uiselectprofile.get();
    }
    static int IndexOf(const UISelectProfile& panel, const std::string& id) {
        for (size_t i = 0; i < panel.AllProfiles().size(); ++i) {
            if (panel.CopyOf(panel.AllProfiles()[i].get())->profileId == id) return static_cast<int>(i);
        }
        return -1;
    }
    // Reads the id from the panel's copy; an empty string means the current entry has none.
    static std::string CurrentId(const UISelectProfile& panel) {
        const ProfileInfo* copy = panel.CopyOf(panel.CurSelectProfile());
        return copy != nullptr ? copy->profileId : "";
    }
    // The distance of the current entry's centre from the mark, in canvas units.
    static float OffCentre(const UISelectProfile& panel) {
        // Only x counts, as the list scrolls sideways. A current entry has to exist.
        return std::abs(Centre(panel.CurSelectProfile()->transform()).x - panel.CenterSelectPoint->position().x);
    }
    // Asks for the lock's own switch, so the answer does not depend on whether the panel around it
    // is visible.
    static bool LockShown(const UISelectProfile& panel, int index) {
        return panel.AllProfiles()[static_cast<size_t>(index)]->GetComponent<ProfileItemView>()->LockedDisplay()->activeSelf();
    }

    // Set by OpenPanel and null before it.
    UIGameStart* start = nullptr;
};

TEST_F(UISelectProfileTest, BuildsOneEntryPerAvatarFromTheCatalogue) {
    UISelectProfile* panel = OpenPanel({"avatar_001", "avatar_004"}, "avatar_004");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    const auto& rows = ProfileInfoConfig::Instance()->profileInfos;
    ASSERT_EQ(panel->AllProfiles().size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const engine::GameObject* entry = panel->AllProfiles()[i].get();
        // Entries are named from one: the row at index 0 is Profile_1.
        EXPECT_EQ(entry->name(), "Profile_" + std::to_string(i + 1));
        const auto* view = entry->GetComponent<ProfileItemView>();
        EXPECT_EQ(view->AvatarImage()->sprite(), rows[i].LoadSprite());
        // Just the two ids given at login are open; the other entries must show their lock.
        EXPECT_EQ(LockShown(*panel, static_cast<int>(i)), rows[i].profileId != "avatar_001" && rows[i].profileId != "avatar_004");
    }
    // The condition's backslash-n is a line break.
    EXPECT_EQ(panel->AllProfiles()[2]->GetComponent<ProfileItemView>()->NameText()->text(), "连续签到\n7天");
    EXPECT_EQ(CurrentId(*panel), "avatar_004");
    EXPECT_EQ(panel->text_lockstate->text(), "已解锁");
    // The start page's avatar button shows the current avatar.
    const auto* picture = start->profile->gameObject()->GetComponentInChildren<engine::Image>(true);
    EXPECT_EQ(picture->overrideSprite(), ProfileInfoConfig::Instance()->Find("avatar_004")->LoadSprite());
    EXPECT_LT(OffCentre(*panel), 1.0f) << "the current entry stands on the mark";
}

TEST_F(UISelectProfileTest, WithoutACurrentIdTheFirstUnlockedEntryIsChosenWithAWarning) {
    // The ids are given out of order on purpose: the entry chosen is the first unlocked one in
    // catalogue order, avatar_003 at index 2, not the first in this list.
    UISelectProfile* panel = OpenPanel({"avatar_005", "avatar_003"}, "");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(CurrentId(*panel), "avatar_003");
    EXPECT_TRUE(logs().Contains("没有找到当前头像 ID：，已使用下标 2。"));

    // An unknown id and no unlocked profile at all: with nothing better to choose, the panel falls
    // back to index 0 and shows it as locked.
    ProfileSelectionData none;
    none.currentProfileId = "avatar_999";
    panel->Init(&none);
    EXPECT_EQ(panel->CurrentIndex(), 0);
    EXPECT_TRUE(logs().Contains("没有找到当前头像 ID：avatar_999，已使用下标 0。"));
    EXPECT_EQ(panel->text_lockstate->text(), "未解锁");

    // Missing data must end in a log message and not in a crash.
    panel->Init(nullptr);
    EXPECT_TRUE(logs().Contains("头像后端数据不能为空。"));
}

TEST_F(UISelectProfileTest, TheLockTextFollowsAChangedLockStateOfTheSameEntry) {
    UISelectProfile* panel = OpenPanel({"avatar_001"}, "avatar_001");
    ASSERT_NE(panel, nullptr);
    ProfileSelectionData locked;
    locked.currentProfileId = "avatar_002";
    panel->Init(&locked);
    EXPECT_EQ(CurrentId(*panel), "avatar_002");
    EXPECT_EQ(panel->text_lockstate->text(), "未解锁");
    // The id stays avatar_002 and only its lock state changes. A panel that refreshed the text
    // just when the selection moves would keep showing it as locked.
    ProfileSelectionData unlocked = locked;
    unlocked.profiles.push_back({"avatar_002", true});
    panel->Init(&unlocked);
    EXPECT_EQ(panel->text_lockstate->text(), "已解锁");
    EXPECT_FALSE(LockShown(*panel, 1));
}

TEST_F(UISelectProfileTest, TheScrollTargetMovesByTheEntrysOffsetOverTheHiddenWidth) {
    UISelectProfile* panel = OpenPanel({"avatar_001"}, "avatar_001");
    ASSERT_NE(panel, nullptr);
    engine::RectTransform* content = panel->scrollView->content();
    auto* view = static_cast<engine::RectTransform*>(panel->scrollView->transform());
    // The fitter would set the content's width itself and undo the 2000 given below.
    content->gameObject()->GetComponent<engine::ContentSizeFitter>()->SetEnabled(false);
    view->SetSizeDelta({1000.0f, view->sizeDelta().y});
    content->SetSizeDelta({2000.0f, content->sizeDelta().y});
    panel->scrollView->SetHorizontalNormalizedPosition(0.3f);
    const engine::RectTransform* reference = panel->scrollView->viewport();
    // The mark is taken into the viewport's space, so the offset of 100 added below is in the same
    // units as the widths.
    const Vector3 mark = reference->InverseTransformPoint(panel->CenterSelectPoint->position());
    engine::Transform* entry = panel->CurSelectProfile()->transform();
    entry->SetPosition(reference->TransformPoint(mark + Vector3(100.0f, 0.0f, 0.0f)));

    float target = -1.0f;
    ASSERT_TRUE(panel->TryGetTargetNormalizedPosition(target));
    // The content is 2000 wide and the view 1000, so 1000 are hidden. An entry 100 to the right of
    // the mark needs 100 / 1000 = 0.1 more, which takes 0.3 to 0.4.
    EXPECT_NEAR(target, panel->scrollView->horizontalNormalizedPosition() + 0.1f, 1e-4f);

    // As wide as the view now, so the hidden width is zero and there is nothing to divide by; the
    // method must report false.
    content->SetSizeDelta({1000.0f, content->sizeDelta().y});
    EXPECT_FALSE(panel->TryGetTargetNormalizedPosition(target)) << "nothing to scroll";
}

TEST_F(UISelectProfileTest, ATapChoosesTheEntryAtOnceAndSnapsItInAQuarterSecond) {
    UISelectProfile* panel = OpenPanel({"avatar_001"}, "avatar_001");
    ASSERT_NE(panel, nullptr);
    engine::GameObject* fifth = panel->AllProfiles()[4].get();
    fifth->GetComponent<engine::Button>()->Press();
    // The choice and the lock text change with the tap itself; only the movement takes time.
    EXPECT_EQ(panel->CurSelectProfile(), fifth);
    EXPECT_EQ(panel->text_lockstate->text(), "未解锁");
    EXPECT_TRUE(panel->IsSnapping());
    // The list is still on its way after 0.1 seconds and has arrived after 0.3, on either side of
    // the quarter second.
    StepSeconds(0.1f);
    EXPECT_GT(OffCentre(*panel), 5.0f);
    StepSeconds(0.2f);
    EXPECT_FALSE(panel->IsSnapping());
    EXPECT_LT(OffCentre(*panel), 1.0f);
    EXPECT_EQ(panel->CurSelectProfile(), fifth);
}

TEST_F(UISelectProfileTest, ADragChoosesTheEntryNearestTheMarkAndSnapsItWhenReleased) {
    UISelectProfile* panel = OpenPanel({"avatar_001"}, "avatar_001");
    ASSERT_NE(panel, nullptr);
    // Starts the drag to the right of the centre and at the height of the entries.
    const engine::Vector2 from{540.0f + 150.0f, 960.0f + 90.0f};
    Press(from);
    // Eight moves of 60 make 480. Entries are 230 apart, and 480 / 230 is about 2.1, so index 2 is
    // the nearest to the mark.
    for (int step = 1; step <= 8; ++step) Move(from - engine::Vector2(60.0f * static_cast<float>(step), 0.0f));
    // 480 units to the left: two entries (230 apart) have passed the mark.
    EXPECT_EQ(panel->CurrentIndex(), 2);
    // The finger has not moved since the last step, so releasing keeps the choice and merely
    // starts the snap over the remaining distance.
    Release(from - engine::Vector2(480.0f, 0.0f));
    EXPECT_EQ(panel->CurrentIndex(), 2);
    EXPECT_TRUE(panel->IsSnapping());
    StepSeconds(0.3f);
    EXPECT_LT(OffCentre(*panel), 1.0f);
    EXPECT_EQ(panel->text_lockstate->text(), "未解锁");
}

TEST_F(UISelectProfileTest, UnlockSendsOneRequestAndDisablesItsButtonUntilTheAnswer) {
    UISelectProfile* panel = OpenPanel({"avatar_001"}, "avatar_001");
    ASSERT_NE(panel, nullptr);
    panel->unlockBn->Press();
    EXPECT_TRUE(RequestsTo("/UnlockAvatar").empty()) << "an unlocked entry ignores the button";

    testsupport::ScriptedHttpTransport::Reply reply(200, R"({"code":200,"unlockedAvatarIds":["avatar_001","avatar_003"]})");
    // The delay leaves frames in which the request is under way and the disabled button can be
    // seen.
    reply.delayFrames = 3;
    http->Answer("POST", "/UnlockAvatar", reply);
    panel->OnClickProfile(2);
    panel->unlockBn->Press();
    EXPECT_FALSE(panel->unlockBn->interactable());
    // Calls the method directly, past the disabled button, so the panel itself has to refuse a
    // second request while the first is open.
    panel->UnlockCurrentProfile();
    StepFrames(1);
    ASSERT_EQ(RequestsTo("/UnlockAvatar").size(), 1u);
    EXPECT_EQ(BodyOf(RequestsTo("/UnlockAvatar")[0])["avatarId"], "avatar_003");
    EXPECT_FALSE(panel->unlockBn->interactable());
    StepFrames(4);
    EXPECT_TRUE(panel->unlockBn->interactable());
    // The new state comes with the answer: the copy, the lock and the text change together once
    // the reply is in.
    EXPECT_TRUE(panel->CopyOf(panel->CurSelectProfile())->unlocked);
    EXPECT_FALSE(LockShown(*panel, 2));
    EXPECT_EQ(panel->text_lockstate->text(), "已解锁");
    EXPECT_FALSE(ProfileInfoConfig::Instance()->profileInfos[2].unlocked) << "the catalogue itself is not changed";
}

TEST_F(UISelectProfileTest, ARefusedUnlockGivesTheButtonBack) {
    UISelectProfile* panel = OpenPanel({"avatar_001"}, "avatar_001");
    ASSERT_NE(panel, nullptr);
    // A refusal arrives with HTTP status 200 and its own code in the body. The button must come
    // back all the same, or the player could not try again.
    http->Answer("POST", "/UnlockAvatar", {200, R"({"code":409,"message":"未达成条件"})"});
    panel->OnClickProfile(1);
    panel->unlockBn->Press();
    StepFrames(3);
    EXPECT_TRUE(panel->unlockBn->interactable());
    EXPECT_TRUE(logs().Contains("解锁头像失败：未达成条件"));
    EXPECT_TRUE(LockShown(*panel, 1));
}

TEST_F(UISelectProfileTest, SetProfileOnALockedEntryChangesNothing) {
    UISelectProfile* panel = OpenPanel({"avatar_001"}, "avatar_001");
    ASSERT_NE(panel, nullptr);
    const auto* picture = start->profile->gameObject()->GetComponentInChildren<engine::Image>(true);
    // Remembered before the attempt, so the check below notices a picture that changed although
    // the entry is locked.
    const auto before = picture->overrideSprite();
    panel->OnClickProfile(3);
    panel->SetProfile();
    EXPECT_TRUE(logs().Contains("头像未解锁，无法设置。"));
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(picture->overrideSprite(), before);
    EXPECT_TRUE(RequestsTo("/SetCurrentAvatar").empty());
}

TEST_F(UISelectProfileTest, SetProfileShowsThePictureHidesThePanelAndSendsTheUnlockedList) {
    UISelectProfile* panel = OpenPanel({"avatar_001", "avatar_006"}, "avatar_001");
    ASSERT_NE(panel, nullptr);
    testsupport::ScriptedHttpTransport::Reply reply(200, R"({"code":200,"currentAvatarId":"avatar_006"})");
    // Holds the answer back, so the picture and the hidden panel checked right after the call
    // cannot be its result.
    reply.delayFrames = 2;
    http->Answer("POST", "/SetCurrentAvatar", reply);
    panel->OnClickProfile(5);
    panel->SetProfile();
    const auto* picture = start->profile->gameObject()->GetComponentInChildren<engine::Image>(true);
    EXPECT_EQ(picture->overrideSprite(), ProfileInfoConfig::Instance()->Find("avatar_006")->LoadSprite());
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    StepFrames(1);
    const auto sent = RequestsTo("/SetCurrentAvatar");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(BodyOf(sent[0])["avatarId"], "avatar_006");
    // The request names the chosen avatar and also carries the complete list of unlocked ids, in
    // catalogue order.
    EXPECT_EQ(BodyOf(sent[0])["unlockedAvatarIds"], nlohmann::json::array({"avatar_001", "avatar_006"}));
    StepFrames(4);
    // Checked after the delayed answer has come in; by then the network info has to hold the new
    // avatar.
    EXPECT_EQ(NetManager::Instance()->NetWorkInfo()->currentAvatarId, "avatar_006");
}

TEST_F(UISelectProfileTest, PictureOfTheOpenPanel) {
    // Two open entries with the second current puts the locked avatar_003 directly to the right of
    // the centre, 230 away.
    UISelectProfile* panel = OpenPanel({"avatar_001", "avatar_002"}, "avatar_002");
    ASSERT_NE(panel, nullptr);
    StepFrames(2);
    const auto picture = Picture("avatar-panel");
    ASSERT_TRUE(picture);
    // The gold highlight behind the centre entry, the avatar in it, the padlock on the locked neighbour.
    const engine::Color highlight = picture->GetPixel(540 - 108, 960 + 90);
    // Gold has much red and little blue, so the gap between the two tells the highlight from a
    // grey or white background.
    EXPECT_GT(highlight.r, highlight.b + 0.25f);
    const engine::Color neighbour = picture->GetPixel(540 + 230 - 80, 960 + 90 + 100);
    EXPECT_LT(neighbour.r + neighbour.g + neighbour.b, 1.2f) << "the locked entry lies under its shade";
    const engine::Color confirm = picture->GetPixel(540 + 190 - 120, 960 - 290);
    EXPECT_GT(confirm.g, confirm.r + 0.15f);
}

}  // namespace
