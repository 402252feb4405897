// The avatar page and its carousel entry.
#include "game/ui/AvatarPageTemplates.h"

#include "game/ui/AvatarCarouselSelector.h"
#include "game/ui/AvatarItem.h"
#include "game/ui/LobbyPageParts.h"
#include "game/ui/StartPageParts.h"
#include "game/ui/UIAvatarSelect.h"
#include "game/ui/UIWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game::AvatarPageTemplates {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using namespace game::StartPageParts;
using game::UIWidgets::AddImage;
using game::UIWidgets::AddLabel;
using game::UIWidgets::AddRect;

constexpr Vector2 CARD_SIZE{1040.0f, 1300.0f};
constexpr Vector2 HOST_POSITION{0.0f, 370.0f};
constexpr float HOST_SIZE = 240.0f;
constexpr Vector2 VIEW_POSITION{0.0f, 20.0f};
// Five times an entry's width. Its height of 260 leaves 25 above and below the 210 high selection
// frame, so the mask doesn't cut into it.
constexpr Vector2 VIEW_SIZE{1000.0f, 260.0f};
constexpr float ENTRY_SIZE = 200.0f;
// Leaves a rim of 8 on each side of the 200 wide entry, where the background shows.
constexpr float ENTRY_PICTURE = 184.0f;
constexpr Vector2 LOCK_TEXT_POSITION{0.0f, -200.0f};
constexpr Vector2 CONFIRM_POSITION{0.0f, -440.0f};
constexpr Vector2 CONFIRM_SIZE{300.0f, 120.0f};
const engine::Color VIEW_BACKGROUND = engine::Color(0.02f, 0.03f, 0.06f, 0.55f);
const engine::Color ENTRY_BACKGROUND = engine::Color(1.0f, 1.0f, 1.0f, 0.12f);
const engine::Color LOCK_SHADE = engine::Color(0.0f, 0.0f, 0.0f, 0.55f);

// A masked viewport over a content row; the carousel lays the row out itself.
AvatarCarouselSelector* BuildCarousel(GameObject& card) {
    // Sits on the card beside the carousel, not inside its viewport, so it doesn't scroll. It is
    // added first and is therefore drawn beneath the entries.
    AddImage(card, "ViewBackground", engine::Sprites::RoundedBox(1000, 260, 24), VIEW_BACKGROUND, VIEW_POSITION,
             VIEW_SIZE)
        ->SetType(engine::Image::Type::Sliced);
    RectTransform* view = AddRect(card, "Carousel", VIEW_POSITION, VIEW_SIZE);
    // Clear, but it takes the drags that start between entries.
    view->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    RectTransform* viewport = AddRect(*view->gameObject(), "Viewport", {0.0f, 0.0f}, {0.0f, 0.0f});
    UIWidgets::Stretch(*viewport);
    viewport->gameObject()->AddComponent<engine::Mask>();
    // The width starts at 0 because the carousel's size fitter sets it from the entries; the
    // height is fixed here, as the fitter leaves it alone.
    RectTransform* content = AddRect(*viewport->gameObject(), "Content", {0.0f, 0.0f}, {0.0f, ENTRY_SIZE});
    // Anchors and pivot at the left middle make the content grow to the right only. At x 0 its
    // left edge meets the viewport's, which is where the carousel's left margin puts the first
    // entry in the centre.
    content->SetAnchorMin({0.0f, 0.5f});
    content->SetAnchorMax({0.0f, 0.5f});
    content->SetPivot({0.0f, 0.5f});
    content->SetAnchoredPosition({0.0f, 0.0f});
    auto* carousel = view->gameObject()->AddComponent<AvatarCarouselSelector>();
    // The content and the template path are what BuildItems requires; the viewport gives the width
    // for the edge margins and the default centre.
    carousel->SetContent(content);
    carousel->SetViewport(viewport);
    carousel->itemTemplate = Entry;
    // With entries 200 wide, neighbouring centres lie 224 apart.
    carousel->itemSpacing = 24.0f;
    return carousel;
}

void BuildPage(GameObject& root) {
    auto* page = root.AddComponent<UIAvatarSelect>();
    GameObject* card = LobbyPageParts::AddShadeAndCard(root, {0.0f, 0.0f}, CARD_SIZE, "选择头像");
    // Added before the picture so it lies behind it; at 260 against 240 it shows as a gold rim 10
    // wide.
    AddImage(*card, "HostFrame", engine::Sprites::RoundedBox(260, 260, 36), GOLD, HOST_POSITION,
             {HOST_SIZE + 20.0f, HOST_SIZE + 20.0f})
        ->SetType(engine::Image::Type::Sliced);
    engine::Image* host = AddImage(*card, "hostAvatarImage", nullptr, engine::Color::white(), HOST_POSITION,
                                   {HOST_SIZE, HOST_SIZE});
    host->SetPreserveAspect(true);
    page->hostAvatarImage = host;
    page->carousel = BuildCarousel(*card);
    engine::Text* lockText = AddLabel(*card, "lockStateText", "", 44, LIGHT_TEXT, LOCK_TEXT_POSITION, {900.0f, 180.0f});
    // Text that happens to contain markup characters is shown as written.
    lockText->SetSupportRichText(false);
    page->lockStateText = lockText;
    engine::Button* confirm = UIWidgets::AddButton(*card, "ConfirmBn", "确定", CONFIRM_POSITION, CONFIRM_SIZE,
                                                   engine::Color::white());
    // Swaps the button's standard look for the confirm picture, drawn whole rather than sliced,
    // since its edges aren't made for stretching a middle.
    if (auto* image = confirm->GetComponent<engine::Image>()) {
        image->SetSprite(engine::Sprites::Load(ConfirmIcon));
        image->SetType(engine::Image::Type::Simple);
    }
    page->confirmButton = confirm;
    page->lockedConfirmIcon = engine::Sprites::Load(LockedConfirmIcon);
    // The position works out to (460, 590), which is 60 in from the card's right and top edges.
    page->closeButton = UIWidgets::AddRoundButton(*card, "CloseBn", "×", {CARD_SIZE.x / 2.0f - 60.0f, CARD_SIZE.y / 2.0f - 60.0f},
                                                  90.0f, CLOSE_RED, 56);
}

void BuildItem(GameObject& root) {
    // The cast relies on Register, which asks for a root made with a RectTransform.
    auto* rect = static_cast<RectTransform*>(root.transform());
    rect->SetSizeDelta({ENTRY_SIZE, ENTRY_SIZE});
    // The background takes the taps and the drags that start on the entry.
    auto* background = root.AddComponent<engine::Image>();
    background->SetSprite(engine::Sprites::RoundedBox(200, 200, 28));
    background->SetType(engine::Image::Type::Sliced);
    background->SetColor(ENTRY_BACKGROUND);
    auto* button = root.AddComponent<engine::Button>();
    // The button leaves the background's look alone in every state; the selection is shown by the
    // carousel's frame.
    button->SetTransition(engine::Selectable::Transition::None);
    auto* item = root.AddComponent<game::AvatarItem>();
    engine::Image* icon = AddImage(root, "iconImage", nullptr, engine::Color::white(), {0.0f, 0.0f},
                                   {ENTRY_PICTURE, ENTRY_PICTURE});
    icon->SetPreserveAspect(true);
    item->iconImage = icon;
    // Shade and padlock share one parent, so the entry shows or hides both by switching a single
    // object. It is added after the picture and so covers it.
    RectTransform* lock = AddRect(root, "lockObject", {0.0f, 0.0f}, {ENTRY_PICTURE, ENTRY_PICTURE});
    AddImage(*lock->gameObject(), "Shade", engine::Sprites::RoundedBox(184, 184, 24), LOCK_SHADE, {0.0f, 0.0f},
             {ENTRY_PICTURE, ENTRY_PICTURE})
        ->SetType(engine::Image::Type::Sliced);
    AddImage(*lock->gameObject(), "Padlock", engine::Sprites::Load("Art/UI/Padlock"), engine::Color::white(),
             {0.0f, 0.0f}, {96.0f, 96.0f});
    item->lockObject = lock->gameObject();
    item->button = button;
}

}  // namespace

// The carousel creates its entries by the path in itemTemplate, so both templates have to be
// registered before an avatar page builds its row.
void Register() {
    engine::Templates::RegisterWithRoot<RectTransform>(AvatarSelect, BuildPage);
    engine::Templates::RegisterWithRoot<RectTransform>(Entry, BuildItem);
}

// The entry isn't listed because it is no page of its own; the carousel instantiates it.
std::vector<PageTemplate> Pages() { return {PageTemplate::Of<UIAvatarSelect>(AvatarSelect)}; }

}  // namespace game::AvatarPageTemplates
