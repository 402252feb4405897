/*
 * Drives the avatar page and its carousel and checks selection, centring, lock state and the
 * confirm step. The usual path is to log in with a chosen profile, open the start page, then open
 * the avatar page, which takes its entries' lock states and its first selection from that profile.
 * Tests move the selection by index, by id or by simulated pointer input in screen pixels, and
 * step time so slides can end. Confirming an unlocked entry posts it to the service when logged
 * in, updates the start page's picture and closes the avatar page.
 */
#include "game/ui/UIAvatarSelect.h"

#include "PageTestSupport.h"

#include "game/online/NetManager.h"
#include "game/ui/AvatarCarouselSelector.h"
#include "game/ui/AvatarItem.h"
#include "game/ui/AvatarUnlockHelper.h"
#include "game/ui/ProfileInfoConfig.h"
#include "game/ui/UIGameStart.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>

using namespace game;
using engine::Vector2;
using engine::Vector3;

namespace {

// Turns an entry's centre into the screen coordinates used both for pointer input and for reading
// pixels from a picture.
Vector2 ScreenOf(const AvatarItem& item) { return engine::RectTransform::WorldToScreenPoint(nullptr, item.WorldCenter()); }

class UIAvatarSelectTest : public pagetest::PageTest {
protected:
    // Opens the avatar page and lets its refresh run; nullptr when it did not open.
    UIAvatarSelect* OpenAvatarPage() {
        UIManager::Instance()->OpenPage<UIAvatarSelect>();
        StepFrames(3);
        UIAvatarSelect* page = LivePage<UIAvatarSelect>();
        // Subscribed only after the page is open, so the selection made while opening is not
        // counted. A second call on the same live page would add a second listener and count each
        // change twice.
        if (page != nullptr) page->carousel->SelectionChanged.Add([this](AvatarItem*) { ++selectionEvents; });
        return page;
    }
    // The login must come before the pages open, since they show what the profile holds at that
    // moment. `start` is null when the start page did not open, and the result is null when the
    // avatar page did not.
    UIAvatarSelect* LogInAndOpen(std::vector<std::string> unlocked, const std::string& current) {
        LogIn([&](PlayerNetworkInfo& info) {
            info.unlockedAvatarIds = std::move(unlocked);
            info.currentAvatarId = current;
        });
        start = OpenStartPage();
        return OpenAvatarPage();
    }
    // The index is zero-based and unchecked, while the ids count from one: index 3 is avatar_004.
    static AvatarItem& Item(const UIAvatarSelect& page, int index) {
        return *page.carousel->Items()[static_cast<size_t>(index)];
    }
    // How far the entry's centre lies from the carousel's centre, in screen pixels.
    static float OffCentre(const UIAvatarSelect& page, const AvatarItem& item) {
        const auto* view = page.carousel->viewRect();
        Vector3 corners[4];
        view->GetWorldCorners(corners);
        // Corners 0 and 2 are diagonal opposites, so the mean of their x values is the middle of
        // the view whatever its pivot.
        return std::abs(item.WorldCenter().x - (corners[0].x + corners[2].x) * 0.5f);
    }
    // The frame lives under the carousel's content, so its position can be compared with
    // LocalCentre, which brings an entry's centre into the content's space.
    static Vector2 FrameCentre(const UIAvatarSelect& page) { return page.carousel->SelectionFrame()->anchoredPosition(); }
    static Vector2 LocalCentre(const UIAvatarSelect& page, const AvatarItem& item) {
        const Vector3 local = page.carousel->content()->InverseTransformPoint(item.WorldCenter());
        return {local.x, local.y};
    }
    bool IsOpen() const { return UIManager::Instance()->IsPageOpen<UIAvatarSelect>(); }

    UIGameStart* start = nullptr;
    // Counts changes since the page opened; tests set it back to 0 after their own preparation so
    // that only the step under test is counted.
    int selectionEvents = 0;
};

TEST_F(UIAvatarSelectTest, TheStartPagesAvatarButtonOpensTheCarouselOnTheCurrentAvatar) {
    LogIn([](PlayerNetworkInfo& info) {
        info.unlockedAvatarIds = {"avatar_001", "avatar_004"};
        info.currentAvatarId = "avatar_004";
    });
    start = OpenStartPage();
    ASSERT_NE(start, nullptr);
    // Goes through the start page's own button and not through OpenAvatarPage, so the button's
    // wiring is covered too.
    start->AvatarSelectBn->Press();
    StepFrames(3);
    UIAvatarSelect* page = LivePage<UIAvatarSelect>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(IsOpen());
    const auto& rows = ProfileInfoConfig::Instance()->profileInfos;
    ASSERT_EQ(page->carousel->Items().size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const AvatarItem& item = Item(*page, static_cast<int>(i));
        SCOPED_TRACE(rows[i].profileId);
        // Compares addresses, not contents: a copied row would fail even with equal values.
        EXPECT_EQ(item.Data(), &rows[i]) << "the entry points at the catalogue row itself";
        EXPECT_EQ(item.Index(), static_cast<int>(i));
        EXPECT_EQ(item.gameObject()->name(), "Avatar_" + std::to_string(i));
        EXPECT_EQ(item.iconImage->sprite(), rows[i].LoadSprite());
        const bool unlocked = rows[i].profileId == "avatar_001" || rows[i].profileId == "avatar_004";
        EXPECT_EQ(item.IsUnlocked(), unlocked);
        EXPECT_EQ(item.lockObject->activeSelf(), !unlocked);
    }
    EXPECT_EQ(page->carousel->SelectedProfileId(), "avatar_004");
    EXPECT_TRUE(Item(*page, 3).IsSelected());
    EXPECT_FALSE(Item(*page, 0).IsSelected());
    EXPECT_LT(OffCentre(*page, Item(*page, 3)), 1.0f) << "the current avatar stands at the centre";
    EXPECT_LT((FrameCentre(*page) - LocalCentre(*page, Item(*page, 3))).Magnitude(), 0.5f);
    EXPECT_EQ(page->lockStateText->text(), "已解锁");
    EXPECT_EQ(page->carousel->SelectionFrame()->gameObject()->name(), "SelectionFrame");
    EXPECT_EQ(page->carousel->SelectionFrame()->GetSiblingIndex(), page->carousel->content()->childCount() - 1)
        << "the frame draws over the entries";
}

TEST_F(UIAvatarSelectTest, EdgeMarginsLetTheFirstAndLastEntryReachTheCentre) {
    UIAvatarSelect* page = LogInAndOpen({"avatar_001"}, "avatar_001");
    ASSERT_NE(page, nullptr);
    auto* view = static_cast<engine::RectTransform*>(page->carousel->transform());
    // The margin is worked out from the first entry's width, so resizing this one is enough to
    // drive the rows.
    auto* first = Item(*page, 0).ItemRect();
    auto* layout = page->carousel->content()->gameObject()->GetComponent<engine::HorizontalLayoutGroup>();
    ASSERT_NE(layout, nullptr);
    // The margin is half of view width minus entry width, never below 0, with halves rounded to
    // the even number. So (600 - 150) / 2 = 225, (600 - 700) / 2 = -50 becomes 0, 212.5 becomes
    // 212 and 213.5 becomes 214.
    struct Row {
        const char* name;
        float viewWidth;
        float entryWidth;
        int margin;
    } rows[] = {
        {"150 wide entries in 600", 600.0f, 150.0f, 225},
        {"entries wider than the viewport", 600.0f, 700.0f, 0},
        {"a half rounds down to even", 600.0f, 175.0f, 212},
        {"a half rounds up to even", 600.0f, 173.0f, 214},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view->SetSizeDelta({row.viewWidth, view->sizeDelta().y});
        first->SetSizeDelta({row.entryWidth, first->sizeDelta().y});
        // Margins are recomputed on request here, after both sizes are set.
        page->carousel->ApplyEdgeMargins();
        EXPECT_EQ(layout->padding().left, row.margin);
        EXPECT_EQ(layout->padding().right, row.margin);
    }
}

TEST_F(UIAvatarSelectTest, AShortDragIsATapOnThePressedEntryAndALongerOneTakesTheNearest) {
    // The limit between tap and drag lies between 10 and 13 pixels. A tap takes the pressed entry
    // 2; a 13 px drag barely moves the row, so entry 0 is still nearest to the centre and stays
    // chosen.
    struct Row {
        const char* name;
        float distance;
        int expected;
    } rows[] = {{"10 px is a tap", 10.0f, 2}, {"13 px is a drag", 13.0f, 0}};
    UIAvatarSelect* page = LogInAndOpen({"avatar_001"}, "avatar_001");
    ASSERT_NE(page, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Puts entry 0 back in the centre without a slide, so both rows start from the same layout
        // and the press lands on entry 2.
        page->carousel->SelectIndex(0, false);
        const Vector2 from = ScreenOf(Item(*page, 2));
        Press(from);
        Move(from - Vector2(row.distance, 0.0f));
        Release(from - Vector2(row.distance, 0.0f));
        EXPECT_EQ(page->carousel->Selected(), &Item(*page, row.expected));
        // Gives the slide time to finish before the position is measured.
        StepSeconds(0.3f);
        EXPECT_LT(OffCentre(*page, Item(*page, row.expected)), 1.0f);
    }
}

TEST_F(UIAvatarSelectTest, DuringADragTheFrameFollowsTheNearestEntryAndTheSelectionWaitsForTheEnd) {
    UIAvatarSelect* page = LogInAndOpen({"avatar_001"}, "avatar_001");
    ASSERT_NE(page, nullptr);
    const std::string lockText = page->lockStateText->text();
    // Clears what the opening may have counted, so the drag and its release are measured alone.
    selectionEvents = 0;
    const Vector2 from = ScreenOf(Item(*page, 0));
    Press(from);
    // Six moves of 40 px give 240. Entry 1 started 224 px right of the centre and now lies 16 px
    // left of it, while entry 0 is 240 px away.
    for (int step = 1; step <= 6; ++step) Move(from - Vector2(40.0f * static_cast<float>(step), 0.0f));
    // 240 px to the left: the second entry (224 apart) is nearest to the centre.
    EXPECT_EQ(page->carousel->HighlightedItem(), &Item(*page, 1));
    EXPECT_TRUE(page->carousel->IsFrameMoving());
    EXPECT_EQ(page->carousel->Selected(), &Item(*page, 0)) << "the selection waits for the drag's end";
    EXPECT_EQ(page->lockStateText->text(), lockText);
    EXPECT_EQ(selectionEvents, 0);
    // The frame travels over time, so its place is checked only once it has had time to arrive.
    StepSeconds(0.25f);
    EXPECT_LT((FrameCentre(*page) - LocalCentre(*page, Item(*page, 1))).Magnitude(), 0.5f);

    // Released where the last move ended, so the release itself shifts nothing and only ends the
    // drag.
    Release(from - Vector2(240.0f, 0.0f));
    EXPECT_EQ(page->carousel->Selected(), &Item(*page, 1));
    EXPECT_EQ(selectionEvents, 1);
    EXPECT_EQ(page->lockStateText->text(), AvatarUnlockHelper::GetProgressText(Item(*page, 1).Data(),
                                                                               NetManager::Instance()->NetWorkInfo()));
    // The 16 px left over from the drag are closed by a slide, not by a jump.
    EXPECT_TRUE(page->carousel->IsSliding());
    StepSeconds(0.3f);
    EXPECT_LT(OffCentre(*page, Item(*page, 1)), 1.0f);
}

TEST_F(UIAvatarSelectTest, ChoosingTheSelectedEntryAgainRaisesNothingButStillSlides) {
    UIAvatarSelect* page = LogInAndOpen({"avatar_001"}, "avatar_001");
    ASSERT_NE(page, nullptr);
    page->carousel->SelectIndex(3, false);
    // Selecting entry 3 above was a real change, so its event is dropped before the repeat is
    // tried.
    selectionEvents = 0;
    engine::RectTransform* content = page->carousel->content();
    const float centred = content->anchoredPosition().x;
    // Pushes the row 80 px off centre; without an offset the repeated choice would have nothing to
    // slide back.
    content->SetAnchoredPosition({centred + 80.0f, content->anchoredPosition().y});
    page->carousel->CenterOnItem(&Item(*page, 3), true);
    EXPECT_EQ(selectionEvents, 0);
    EXPECT_TRUE(page->carousel->IsSliding());
    EXPECT_TRUE(page->carousel->IsFrameMoving());
    StepSeconds(0.3f);
    EXPECT_NEAR(content->anchoredPosition().x, centred, 0.5f);

    page->carousel->SelectIndex(8, true);
    page->carousel->SelectIndex(-1, true);
    page->carousel->SelectByProfileId("", true);
    page->carousel->SelectByProfileId("avatar_999", true);
    EXPECT_EQ(page->carousel->Selected(), &Item(*page, 3)) << "out of range and unknown ids change nothing";
    EXPECT_EQ(selectionEvents, 0);
}

TEST_F(UIAvatarSelectTest, OpeningReadsTheProfileWithoutTouchingTheCatalogue) {
    // Records the catalogue's own flags so the end can show that opening for an account leaves
    // them as they were. The rows are shared by the accounts of a process, so a change there would
    // leak into the next login.
    std::vector<bool> before;
    for (const ProfileInfo& row : ProfileInfoConfig::Instance()->profileInfos) before.push_back(row.unlocked);
    // The service's list lacks the default avatar and the current avatar is empty.
    UIAvatarSelect* page = LogInAndOpen({"avatar_005"}, "");
    ASSERT_NE(page, nullptr);
    // An empty current avatar falls back to avatar_001, and that one counts as unlocked although
    // the profile's list holds only avatar_005.
    EXPECT_EQ(page->carousel->SelectedProfileId(), "avatar_001");
    EXPECT_TRUE(Item(*page, 0).IsUnlocked());
    EXPECT_FALSE(Item(*page, 0).lockObject->activeSelf());
    EXPECT_TRUE(Item(*page, 4).IsUnlocked());
    EXPECT_FALSE(Item(*page, 1).IsUnlocked());
    std::vector<bool> after;
    for (const ProfileInfo& row : ProfileInfoConfig::Instance()->profileInfos) after.push_back(row.unlocked);
    EXPECT_EQ(after, before) << "lock states stay on the entries";

    // Another account on the same process: its own list, not the first one's.
    page->ClosePage();
    LogIn([](PlayerNetworkInfo& info) {
        info.unlockedAvatarIds = {"avatar_001"};
        info.currentAvatarId = "avatar_001";
    });
    page = OpenAvatarPage();
    // Entry 4 is avatar_005, unlocked for the first account only. Both the entry and the helper
    // must follow the new profile.
    EXPECT_FALSE(Item(*page, 4).IsUnlocked());
    EXPECT_TRUE(Item(*page, 4).lockObject->activeSelf());
    EXPECT_FALSE(AvatarUnlockHelper::IsUnlocked(Item(*page, 4).Data(), NetManager::Instance()->NetWorkInfo()));
}

TEST_F(UIAvatarSelectTest, ALockedAvatarShowsItsProgressAndCannotBeConfirmed) {
    UIAvatarSelect* page = LogInAndOpen({"avatar_001"}, "avatar_001");
    ASSERT_NE(page, nullptr);
    auto* confirmImage = page->confirmButton->GetComponent<engine::Image>();
    EXPECT_EQ(confirmImage->sprite(), page->confirmNormalIcon);
    // Entry 2 is avatar_003, which the profile does not hold.
    page->carousel->SelectIndex(2, false);
    EXPECT_EQ(page->lockStateText->text(),
              AvatarUnlockHelper::GetProgressText(Item(*page, 2).Data(), NetManager::Instance()->NetWorkInfo()));
    EXPECT_NE(page->lockStateText->text(), "已解锁");
    EXPECT_EQ(confirmImage->sprite(), page->lockedConfirmIcon);
    // A locked choice is refused before anything is sent: a message is logged, the page stays open
    // and the profile keeps its old avatar.
    page->confirmButton->Press();
    StepFrames(2);
    EXPECT_TRUE(logs().Contains("该头像未解锁，无法设置。"));
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(RequestsTo("/SetCurrentAvatar").empty());
    EXPECT_EQ(NetManager::Instance()->NetWorkInfo()->currentAvatarId, "avatar_001");
    // Going back to an unlocked entry must restore the normal icon, or the button would go on
    // looking locked.
    page->carousel->SelectIndex(0, false);
    EXPECT_EQ(confirmImage->sprite(), page->confirmNormalIcon);
}

TEST_F(UIAvatarSelectTest, ConfirmingAnUnlockedAvatarSendsItAndShowsItOnTheStartPage) {
    // The answer has to be in place before the press, because the press sends the request.
    http->Answer("POST", "/SetCurrentAvatar", {200, R"({"code":200})"});
    UIAvatarSelect* page = LogInAndOpen({"avatar_001", "avatar_004"}, "avatar_001");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(start, nullptr);
    page->carousel->SelectIndex(3, false);
    page->confirmButton->Press();
    StepFrames(2);
    const auto seen = RequestsTo("/SetCurrentAvatar");
    ASSERT_EQ(seen.size(), 1u);
    const nlohmann::json body = BodyOf(seen[0]);
    EXPECT_EQ(body["avatarId"], "avatar_004");
    // The request carries the whole unlocked list along with the chosen id.
    EXPECT_EQ(body["unlockedAvatarIds"], nlohmann::json::array({"avatar_001", "avatar_004"}));
    EXPECT_EQ(NetManager::Instance()->NetWorkInfo()->currentAvatarId, "avatar_004");
    const std::shared_ptr<engine::Sprite> picture = ProfileInfoConfig::Instance()->Find("avatar_004")->LoadSprite();
    // The picture is set as an override, so the image's base sprite is not what to look at here.
    EXPECT_EQ(start->avatarImage->overrideSprite(), picture);
    EXPECT_EQ(page->hostAvatarImage->overrideSprite(), picture);
    EXPECT_FALSE(IsOpen());
}

TEST_F(UIAvatarSelectTest, AServiceErrorOnConfirmIsLogged) {
    http->Answer("POST", "/SetCurrentAvatar", {500, "busy"});
    UIAvatarSelect* page = LogInAndOpen({"avatar_001", "avatar_004"}, "avatar_001");
    ASSERT_NE(page, nullptr);
    page->carousel->SelectIndex(3, false);
    page->Confirm();
    StepFrames(3);
    EXPECT_TRUE(logs().Contains("设置当前头像失败："));
    // The page closes even though the service refused; the failure shows only in the log.
    EXPECT_FALSE(IsOpen());
}

TEST_F(UIAvatarSelectTest, NotLoggedInTheStartPageChangesWithoutARequest) {
    start = OpenStartPage();
    ASSERT_NE(start, nullptr);
    UIAvatarSelect* page = OpenAvatarPage();
    ASSERT_NE(page, nullptr);
    // With no profile to read, the carousel starts on avatar_001.
    EXPECT_EQ(page->carousel->SelectedProfileId(), "avatar_001");
    page->Confirm();
    StepFrames(2);
    // Without a login nothing is sent, yet the start page still gets the picture and the avatar
    // page still closes.
    EXPECT_TRUE(RequestsTo("/SetCurrentAvatar").empty());
    EXPECT_EQ(start->avatarImage->overrideSprite(), ProfileInfoConfig::Instance()->Find("avatar_001")->LoadSprite());
    EXPECT_FALSE(IsOpen());
}

TEST_F(UIAvatarSelectTest, WithoutAStartPageTheConfirmWarns) {
    LogIn();
    // Guards the premise: a start page left alive would take the picture, and the warning would
    // never be logged.
    ASSERT_EQ(LivePage<UIGameStart>(), nullptr);
    UIAvatarSelect* page = OpenAvatarPage();
    ASSERT_NE(page, nullptr);
    page->Confirm();
    EXPECT_TRUE(logs().Contains("头像已保存，但没有找到当前打开的 UIGameStart 页面实例。"));
    EXPECT_FALSE(IsOpen());
}

TEST_F(UIAvatarSelectTest, AnEntryWithoutARowIsLockedAndShowsNoText) {
    UIAvatarSelect* page = LogInAndOpen({"avatar_001"}, "avatar_001");
    ASSERT_NE(page, nullptr);
    AvatarItem& item = Item(*page, 0);
    // Strips the catalogue row from an entry already in the carousel. A missing row must read as
    // locked and hide the icon.
    item.Setup(nullptr, 0);
    EXPECT_EQ(item.Data(), nullptr);
    EXPECT_TRUE(item.lockObject->activeSelf());
    EXPECT_FALSE(item.iconImage->enabled());
    page->RefreshLockState(&item);
    EXPECT_EQ(page->lockStateText->text(), "");
    // A null entry is handled like one without a row: the text becomes empty.
    page->RefreshLockState(nullptr);
    EXPECT_EQ(page->lockStateText->text(), "");
    // Entry 0 is already selected, and choosing it again is no change. Going to entry 1 and back
    // makes the carousel select the stripped entry anew.
    page->carousel->SelectIndex(0, false);
    page->carousel->SelectIndex(1, false);
    page->carousel->SelectIndex(0, false);
    page->Confirm();
    EXPECT_TRUE(IsOpen()) << "nothing to confirm without a row";
}

TEST_F(UIAvatarSelectTest, PictureShowsTheFrameOnTheCentredEntryAndAPadlockOnALockedOne) {
    UIAvatarSelect* page = LogInAndOpen({"avatar_001", "avatar_002"}, "avatar_002");
    ASSERT_NE(page, nullptr);
    StepFrames(1);
    const auto picture = Picture("avatar_page");
    ASSERT_NE(picture, nullptr);
    const Vector2 centre = ScreenOf(Item(*page, 1));
    const Vector2 unframed = ScreenOf(Item(*page, 0));
    const Vector2 locked = ScreenOf(Item(*page, 2));
    // 540 is the middle of the picture's width; if the centred entry were elsewhere, the pixel
    // checks below would sample the wrong spots.
    EXPECT_LT(std::abs(centre.x - 540.0f), 1.0f);
    // The frame's gold shows in the gap just above the centred entry and not above its neighbour.
    const auto warmth = [&](Vector2 at) {
        const engine::Color c = picture->GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
        // Red minus blue is high for gold and close to 0 for greys, so brightness alone does not
        // pass the check.
        return c.r - c.b;
    };
    // Both samples sit 103 px above their entry's centre, so the only difference between them is
    // the frame.
    EXPECT_GT(warmth(centre + Vector2(0.0f, 103.0f)), 0.15f);
    EXPECT_LT(warmth(unframed + Vector2(0.0f, 103.0f)), 0.05f);
    // The padlock's gold body on the locked entry, none on the unlocked ones.
    EXPECT_TRUE(pagetest::IsGold(*picture, static_cast<int>(locked.x + 20.0f), static_cast<int>(locked.y - 30.0f)));
    // The same offset on an unlocked entry shows that the gold comes from the padlock and not from
    // the avatar's picture.
    EXPECT_FALSE(pagetest::IsGold(*picture, static_cast<int>(unframed.x + 20.0f), static_cast<int>(unframed.y - 30.0f)));
    EXPECT_EQ(page->hostAvatarImage->overrideSprite(), ProfileInfoConfig::Instance()->Find("avatar_002")->LoadSprite())
        << "the page's own picture shows the current avatar";
}

}  // namespace
