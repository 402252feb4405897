// The start page's avatar panel and its entry template.
#include "game/ui/ProfileItemView.h"
#include "game/ui/StartPageParts.h"
#include "game/ui/StartPageTemplates.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UISelectProfile.h"
#include "game/ui/UIWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace game::StartPageParts {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using game::UIWidgets::AddImage;
using game::UIWidgets::AddLabel;
using game::UIWidgets::AddRect;

// The card's rounded box is drawn from the literals 980 and 860, so a change here has to be made
// in BuildAvatarPanel too. The view background and the highlight repeat their sizes in the same
// way.
constexpr Vector2 CARD_SIZE{980.0f, 860.0f};
constexpr Vector2 VIEW_POSITION{0.0f, 90.0f};
constexpr Vector2 VIEW_SIZE{920.0f, 330.0f};
constexpr Vector2 ENTRY_SIZE{200.0f, 290.0f};
constexpr float ENTRY_PICTURE = 180.0f;
// The centres of neighbouring entries stand 230 apart: 200 of entry width plus this gap of 30.
constexpr float ENTRY_SPACING = 30.0f;
// Larger than an entry by 32 in width and 28 in height, so a rim of 16 at the sides and 14 above
// and below shows around the entry on the centre mark.
constexpr Vector2 HIGHLIGHT_SIZE{232.0f, 318.0f};
const engine::Color HIGHLIGHT = engine::Color(1.0f, 0.82f, 0.29f, 0.5f);
const engine::Color VIEW_BACKGROUND = engine::Color(0.02f, 0.03f, 0.06f, 0.55f);
const engine::Color LOCK_SHADE = engine::Color(0.0f, 0.0f, 0.0f, 0.55f);

// The list: a masked viewport over a content row that grows with its entries, padded so that the
// first and the last entry can stand on the centre mark.
engine::ScrollRect* BuildScrollView(GameObject& card, UISelectProfile& panel) {
    RectTransform* view = AddRect(card, "ScrollView", VIEW_POSITION, VIEW_SIZE);
    // Clear, but it takes the drags that start between entries.
    view->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    // The zero size is a placeholder; Stretch then fits the viewport to the whole view.
    RectTransform* viewport = AddRect(*view->gameObject(), "Viewport", {0.0f, 0.0f}, {0.0f, 0.0f});
    UIWidgets::Stretch(*viewport);
    viewport->gameObject()->AddComponent<engine::Mask>();

    // The width starts at 0 because the size fitter below sets it; the height is one entry's.
    RectTransform* content = AddRect(*viewport->gameObject(), "ContentPa", {0.0f, 0.0f}, {0.0f, ENTRY_SIZE.y});
    // Anchors and pivot sit at the middle of the left edge, so the row grows to the right as
    // entries are added and its start stays in place.
    content->SetAnchorMin({0.0f, 0.5f});
    content->SetAnchorMax({0.0f, 0.5f});
    content->SetPivot({0.0f, 0.5f});
    content->SetAnchoredPosition({0.0f, 0.0f});
    auto* layout = content->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    // The margin is (920 - 200) / 2 = 360, so the first entry's centre lies at 360 + 100 = 460,
    // half of the view's width. With a single entry the content is 360 + 200 + 360 = 920 wide,
    // exactly the view, and there is nothing to scroll.
    const int margin = static_cast<int>((VIEW_SIZE.x - ENTRY_SIZE.x) / 2.0f);
    layout->SetPadding({margin, margin, 0, 0});
    layout->SetSpacing(ENTRY_SPACING);
    layout->SetChildAlignment(engine::TextAnchor::MiddleLeft);
    // The layout places the entries but leaves their size alone, so they keep the 200 by 290 that
    // BuildProfileItem gives them.
    layout->SetChildControlWidth(false);
    layout->SetChildControlHeight(false);
    layout->SetChildForceExpandWidth(false);
    layout->SetChildForceExpandHeight(false);
    // Takes the layout's preferred width, paddings included; without it the content would stay 0
    // wide and the scroll range would not follow the number of entries.
    content->gameObject()->AddComponent<engine::ContentSizeFitter>()->SetHorizontalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);

    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->SetContent(content);
    scroll->SetViewport(viewport);
    scroll->SetHorizontal(true);
    scroll->SetVertical(false);
    // The panel component gets the row and the scroll rect from here, which is why it has to exist
    // before the list is built.
    panel.ContentPa = content;
    panel.scrollView = scroll;
    return scroll;
}

}  // namespace

// Builds the panel under the page in drawing order, fills the panel component's references along
// the way, and links panel and start page to each other. The object ends up inactive, so the start
// page has to activate it to show it.
void BuildAvatarPanel(GameObject& page, UIGameStart& start) {
    RectTransform* root = AddRect(page, "SelectProfile", {0.0f, 0.0f}, {0.0f, 0.0f});
    UIWidgets::Stretch(*root);
    GameObject& panelObject = *root->gameObject();
    panelObject.AddComponent<engine::Image>()->SetColor(SHADE);
    engine::Image* cardImage = AddImage(panelObject, "Card", engine::Sprites::RoundedBox(980, 860, 44), PANEL_COLOR,
                                        {0.0f, 0.0f}, CARD_SIZE);
    cardImage->SetType(engine::Image::Type::Sliced);
    cardImage->SetRaycastTarget(true);
    GameObject& card = *cardImage->gameObject();
    AddLabel(card, "Title", "选择头像", 56, GOLD, {0.0f, 350.0f}, {600.0f, 90.0f});

    auto* panel = panelObject.AddComponent<UISelectProfile>();
    // Background, highlight and scroll view share one centre and are added in this order, so that
    // the highlight lies over the background but under the entries that pass across it.
    AddImage(card, "ViewBackground", engine::Sprites::RoundedBox(920, 330, 24), VIEW_BACKGROUND, VIEW_POSITION, VIEW_SIZE)
        ->SetType(engine::Image::Type::Sliced);
    engine::Image* highlight = AddImage(card, "selectbackground", engine::Sprites::RoundedBox(232, 318, 30), HIGHLIGHT,
                                        VIEW_POSITION, HIGHLIGHT_SIZE);
    highlight->SetType(engine::Image::Type::Sliced);
    panel->selectbackground = highlight;
    BuildScrollView(card, *panel);
    // The mark uses the same position as the view and the highlight; moving one without the others
    // would put the chosen entry beside its highlight.
    panel->CenterSelectPoint = AddRect(card, "CenterSelectPoint", VIEW_POSITION, {10.0f, 10.0f});
    panel->text_lockstate = AddLabel(card, "text_lockstate", "", 44, LIGHT_TEXT, {0.0f, -140.0f}, {600.0f, 70.0f});
    panel->unlockBn = UIWidgets::AddButton(card, "unlockBn", "解锁", {-190.0f, -290.0f}, {300.0f, 120.0f}, UNLOCK_ORANGE);
    engine::Button* confirm =
        UIWidgets::AddButton(card, "ConfirmBn", "确定", {190.0f, -290.0f}, {300.0f, 120.0f}, CONFIRM_GREEN);
    engine::Button* close = UIWidgets::AddRoundButton(card, "CloseBn", "×", {440.0f, 380.0f}, 90.0f, CLOSE_RED, 56);
    // The handlers keep a Ref and test it, so a click after the panel is gone does nothing.
    const engine::Ref<UISelectProfile> self = panel;
    confirm->onClick.Add([self] {
        if (self) self->SetProfile();
    });
    close->onClick.Add([self] {
        if (self) self->Close();
    });
    panel->entryTemplate = StartPageTemplates::ProfileItem;
    panel->gameStart = &start;
    start.selectprofile = &panelObject;
    start.uiselectprofile = panel;
    // Hidden last, once all references are set.
    panelObject.SetActive(false);
}

// Fills the template root of one entry. The cast is unchecked, so the root must have been created
// with a RectTransform.
void BuildProfileItem(GameObject& root) {
    auto* rect = static_cast<RectTransform*>(root.transform());
    rect->SetSizeDelta(ENTRY_SIZE);
    auto* view = root.AddComponent<ProfileItemView>();
    // The frame is a square of the entry's width, raised by 40: it spans -60 to 140 of an entry
    // that reaches from -145 to 145. The label below spans -140 to -60 and so starts where the
    // frame ends.
    engine::Image* frame = AddImage(root, "Frame", engine::Sprites::RoundedBox(200, 200, 24), engine::Color(1, 1, 1, 0.12f),
                                    {0.0f, 40.0f}, {ENTRY_SIZE.x, ENTRY_SIZE.x});
    frame->SetType(engine::Image::Type::Sliced);
    frame->SetRaycastTarget(true);   // a tap anywhere on the entry picks it
    engine::Image* picture =
        AddImage(root, "avatarImage", nullptr, engine::Color::white(), {0.0f, 40.0f}, {ENTRY_PICTURE, ENTRY_PICTURE});
    // The picture arrives later and may not be square; its proportions are kept inside the 180
    // box.
    picture->SetPreserveAspect(true);
    view->avatarImage = picture;
    engine::Text* condition = AddLabel(root, "nameText", "", 26, DIM_TEXT, {0.0f, -100.0f}, {ENTRY_SIZE.x, 80.0f});
    view->nameText = condition;
    // An empty parent for shade and padlock, so that one activation switches both. It comes after
    // the picture in order to cover it.
    RectTransform* lock = AddRect(root, "lockedDisplay", {0.0f, 40.0f}, {ENTRY_PICTURE, ENTRY_PICTURE});
    AddImage(*lock->gameObject(), "Shade", engine::Sprites::RoundedBox(180, 180, 20), LOCK_SHADE, {0.0f, 0.0f},
             {ENTRY_PICTURE, ENTRY_PICTURE})
        ->SetType(engine::Image::Type::Sliced);
    AddImage(*lock->gameObject(), "Padlock", engine::Sprites::Load("Art/UI/Padlock"), engine::Color::white(), {0.0f, 0.0f},
             {90.0f, 90.0f});
    view->lockedDisplay = lock->gameObject();
}

}  // namespace game::StartPageParts
