/*
 * Runs the dialog in which the player picks an owned prop to give up for a new one.
 * CreateFromTemplate or Create makes the panel once, hidden and with its buttons bound; each Show
 * then rebuilds the cards and stores the two callbacks. Card clicks move the selection, and
 * Confirm or Cancel hides the panel before reporting back. selectedButton, selectedItem and the
 * confirm button's state have to change together. Props are held as raw pointers, so they must
 * outlive the cards made for them.
 */
#include "game/ui/MysteriousShopReplacementPanel.h"

#include "game/props/ActiveItemBase.h"
#include "game/props/PassiveItemBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

const engine::Vector3 MysteriousShopReplacementPanel::SelectedScale{1.12f, 1.12f, 1.12f};

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

const engine::Color SHADE(0.0f, 0.0f, 0.0f, 0.72f);
const engine::Color WINDOW(0.2f, 0.14f, 0.08f, 0.98f);
const engine::Color BUTTON(0.92f, 0.66f, 0.18f, 1.0f);
constexpr Vector2 WINDOW_SIZE{1050.0f, 720.0f};
constexpr Vector2 BUTTON_SIZE{170.0f, 58.0f};
constexpr Vector2 CARD_SIZE{130.0f, 180.0f};

// A rectangle between two anchors with zero offsets.
RectTransform* AddAnchored(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, &parent);
    auto* rect = static_cast<RectTransform*>(go->transform());
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetOffsetMin({0.0f, 0.0f});
    rect->SetOffsetMax({0.0f, 0.0f});
    return rect;
}

// A rectangle of a fixed size at one anchor point.
RectTransform* AddSized(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 size) {
    // One point for both anchors makes the size delta the real size. The size has to be set after
    // AddAnchored, whose zero offsets would collapse the rectangle.
    RectTransform* rect = AddAnchored(parent, name, anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition({0.0f, 0.0f});
    return rect;
}

// Adds the text to an existing object, not to a child. Without a font the component keeps its
// default one.
engine::Text* AddText(GameObject& go, const std::string& text, int size, engine::TextAnchor alignment,
                      const std::shared_ptr<const engine::Font>& font) {
    auto* label = go.AddComponent<engine::Text>();
    if (font) label->SetFont(font);
    label->SetFontSize(size);
    label->SetAlignment(alignment);
    label->SetColor(engine::Color::white());
    label->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Wrap);
    label->SetRaycastTarget(false);
    label->SetText(text);
    return label;
}

engine::Button* AddDialogButton(GameObject& parent, const std::string& name, const std::string& label, Vector2 anchor,
                                const std::shared_ptr<const engine::Font>& font) {
    RectTransform* rect = AddSized(parent, name, anchor, BUTTON_SIZE);
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    image->SetColor(BUTTON);
    auto* button = rect->gameObject()->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    // The caption is a child stretched over the button; it takes no raycasts, so the image below
    // receives the click.
    RectTransform* text = AddAnchored(*rect->gameObject(), "文字", {0.0f, 0.0f}, {1.0f, 1.0f});
    AddText(*text->gameObject(), label, 26, engine::TextAnchor::MiddleCenter, font);
    return button;
}

// Null also ends up as plain "道具", because dynamic_cast passes a null pointer through.
std::string TypeName(const ItemBase* item) {
    if (dynamic_cast<const ActiveItemBase*>(item) != nullptr) return "主动道具";
    if (dynamic_cast<const PassiveItemBase*>(item) != nullptr) return "被动道具";
    return "道具";
}

}  // namespace

// Returns nullptr for an empty or unregistered path, a failed copy or a copy without this
// component, so the caller can fall back to Create.
MysteriousShopReplacementPanel* MysteriousShopReplacementPanel::CreateFromTemplate(const std::string& templatePath,
                                                                                   engine::Transform* parent,
                                                                                   const engine::Text* fontSource) {
    if (templatePath.empty() || !engine::Templates::Exists(templatePath)) return nullptr;
    GameObject* copy = engine::Templates::Instantiate(templatePath, parent);
    if (copy == nullptr) return nullptr;
    auto* panel = copy->GetComponent<MysteriousShopReplacementPanel>();
    if (panel == nullptr) {
        // Without this the unusable copy would stay behind under the parent.
        Destroy(copy);
        return nullptr;
    }
    // Names the copy after the last path segment: "UI/Shop/Panel" gives "Panel", and a path
    // without a slash is used whole.
    const size_t slash = templatePath.find_last_of('/');
    copy->SetName(slash == std::string::npos ? templatePath : templatePath.substr(slash + 1));
    // A font set in the template wins over the one from the caller.
    if (!panel->font && fontSource != nullptr) panel->font = fontSource->font();
    panel->BindButtons();
    copy->SetActive(false);
    return panel;
}

// Builds the whole dialog in code. A null parent makes it a root object, and a null fontSource
// leaves the texts on their default font.
MysteriousShopReplacementPanel* MysteriousShopReplacementPanel::Create(engine::Transform* parent,
                                                                       const engine::Text* fontSource) {
    GameObject* parentObject = parent != nullptr ? parent->gameObject() : nullptr;
    GameObject* root = GameObject::CreateWith<RectTransform>("道具替换界面", parentObject);
    auto* rootRect = static_cast<RectTransform*>(root->transform());
    rootRect->SetAnchorMin({0.0f, 0.0f});
    rootRect->SetAnchorMax({1.0f, 1.0f});
    rootRect->SetOffsetMin({0.0f, 0.0f});
    rootRect->SetOffsetMax({0.0f, 0.0f});
    auto* shade = root->AddComponent<engine::Image>();
    shade->SetColor(SHADE);
    // The shade fills the parent and takes raycasts, so clicks beside the window do not reach the
    // page behind it.
    shade->SetRaycastTarget(true);
    auto* panel = root->AddComponent<MysteriousShopReplacementPanel>();
    if (fontSource != nullptr) panel->font = fontSource->font();

    GameObject& window = *AddSized(*root, "窗口", {0.5f, 0.5f}, WINDOW_SIZE)->gameObject();
    window.AddComponent<engine::Image>()->SetColor(WINDOW);
    AddText(*AddAnchored(window, "获得道具标签", {0.3f, 0.89f}, {0.7f, 0.97f})->gameObject(), "获得道具", 30,
            engine::TextAnchor::MiddleCenter, panel->font);
    AddText(*AddAnchored(window, "替换道具标签", {0.2f, 0.56f}, {0.8f, 0.64f})->gameObject(), "选择需要替换的道具", 30,
            engine::TextAnchor::MiddleCenter, panel->font);

    RectTransform* incoming = AddAnchored(window, "获得的道具", {0.38f, 0.65f}, {0.62f, 0.88f});
    auto* row = incoming->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
    // With control and expansion off, the layout only places the card, which keeps the CARD_SIZE
    // set in AddCard.
    row->SetChildControlWidth(false);
    row->SetChildControlHeight(false);
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    panel->incomingItemParent = incoming;

    RectTransform* options = AddAnchored(window, "可替换道具", {0.06f, 0.31f}, {0.94f, 0.55f});
    auto* grid = options->gameObject()->AddComponent<engine::GridLayoutGroup>();
    grid->SetCellSize(CARD_SIZE);
    // The option area is 0.88 * 1050 = 924 wide. Six cards need 6 * 130 + 5 * 10 = 830 and fit; a
    // seventh would need 970 and run over in the single row.
    grid->SetSpacing({10.0f, 8.0f});
    grid->SetChildAlignment(engine::TextAnchor::MiddleCenter);
    grid->SetConstraint(engine::GridLayoutGroup::Constraint::FixedRowCount);
    grid->SetConstraintCount(1);
    panel->optionParent = options;

    panel->detailText = AddText(*AddAnchored(window, "道具详情", {0.07f, 0.13f}, {0.93f, 0.28f})->gameObject(), DetailPrompt,
                                22, engine::TextAnchor::UpperLeft, panel->font);
    panel->confirmButton = AddDialogButton(window, "确定", "确定", {0.4f, 0.065f}, panel->font);
    panel->confirmButton->SetInteractable(false);
    panel->cancelButton = AddDialogButton(window, "取消", "取消", {0.6f, 0.065f}, panel->font);
    panel->BindButtons();
    root->SetActive(false);
    return panel;
}

// Removing before adding keeps one handler per button even if this runs twice; otherwise one click
// would call Confirm or Cancel twice.
void MysteriousShopReplacementPanel::BindButtons() {
    if (confirmButton) {
        confirmButton->onClick.Remove(this, &MysteriousShopReplacementPanel::Confirm);
        confirmButton->onClick.Add(this, &MysteriousShopReplacementPanel::Confirm);
    }
    if (cancelButton) {
        cancelButton->onClick.Remove(this, &MysteriousShopReplacementPanel::Cancel);
        cancelButton->onClick.Add(this, &MysteriousShopReplacementPanel::Cancel);
    }
}

// Looks at the panel's own flag alone, so it stays true while a parent is inactive.
bool MysteriousShopReplacementPanel::IsShowing() const { return gameObject()->activeSelf(); }

void MysteriousShopReplacementPanel::Show(const ItemBase* incoming, const std::vector<const ItemBase*>& owned,
                                          const FrameSource& frameSource, SelectedCallback selected,
                                          std::function<void()> cancel) {
    ClearCards(incomingItemParent.get());
    ClearCards(optionParent.get());
    // Only the reference is dropped, with no scale to restore, because the card it pointed to has
    // just been cleared.
    selectedButton.Reset();
    selectedItem = nullptr;
    onSelected = std::move(selected);
    onCancel = std::move(cancel);
    SetDetail(DetailPrompt);
    SetConfirmInteractable(false);
    if (incoming != nullptr) AddCard(incomingItemParent.get(), incoming, frameSource, true);
    for (const ItemBase* item : owned) AddCard(optionParent.get(), item, frameSource, false);
    gameObject()->SetActive(true);
    // Moves the panel behind all its siblings in order, which draws it on top of them.
    transform()->SetAsLastSibling();
}

// Hidden first, so a layout or a ray never sees a card on its way out.
void MysteriousShopReplacementPanel::ClearCards(RectTransform* parent) {
    if (parent == nullptr) return;
    // Goes from the last child to the first, so the indexes still to visit stay valid if a child
    // leaves the list.
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        GameObject* child = parent->GetChild(i)->gameObject();
        child->SetActive(false);
        Destroy(child);
    }
}

void MysteriousShopReplacementPanel::AddCard(RectTransform* parent, const ItemBase* item, const FrameSource& frameSource,
                                             bool incomingCard) {
    // Null entries in the owned list are skipped here, so item is never null in the click handler
    // or in DetailOf.
    if (parent == nullptr || item == nullptr) return;
    GameObject* card = GameObject::CreateWith<RectTransform>(item->itemName, parent->gameObject());
    auto* cardRect = static_cast<RectTransform*>(card->transform());
    cardRect->SetSizeDelta(CARD_SIZE);
    auto* image = card->AddComponent<engine::Image>();
    image->SetColor(BUTTON);
    if (frameSource) {
        if (std::shared_ptr<engine::Sprite> frame = frameSource(item)) {
            image->SetSprite(std::move(frame));
            // A sprite is multiplied by the image colour, so white replaces the button colour once
            // there is a frame; without one the card stays a plain coloured box.
            image->SetColor(engine::Color::white());
        }
    }
    auto* button = card->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);

    RectTransform* iconRect = AddAnchored(*card, "图标", {0.12f, 0.25f}, {0.88f, 0.92f});
    auto* icon = iconRect->gameObject()->AddComponent<engine::Image>();
    if (!item->icon.empty()) icon->SetSprite(engine::Sprites::Load(item->icon));
    icon->SetPreserveAspect(true);
    icon->SetRaycastTarget(false);
    AddText(*AddAnchored(*card, "名称", {0.02f, 0.02f}, {0.98f, 0.24f})->gameObject(), item->itemName, 20,
            engine::TextAnchor::MiddleCenter, font);

    // The handler checks both references before it uses them. The item is captured as a raw
    // pointer without such a check.
    const engine::Ref<MysteriousShopReplacementPanel> self = this;
    const engine::Ref<engine::Button> cardButton = button;
    button->onClick.Add([self, cardButton, item, incomingCard] {
        if (self && cardButton) self->OnCardClicked(cardButton.get(), item, incomingCard);
    });
}

// Clicking the selected card again clears the selection. Otherwise the old card shrinks back and
// the new one grows: after owned card A, confirm is on; a click on the incoming card then resets
// A, shows the new prop's details and turns confirm off.
void MysteriousShopReplacementPanel::OnCardClicked(engine::Button* card, const ItemBase* item, bool incomingCard) {
    if (card == nullptr) return;
    if (selectedButton.get() == card) {
        Deselect();
        SetDetail(DetailPrompt);
        return;
    }
    if (selectedButton) selectedButton->transform()->SetLocalScale(engine::Vector3::one());
    selectedButton = card;
    card->transform()->SetLocalScale(SelectedScale);
    // The incoming prop can be looked at but not given up, so it never becomes the selected item.
    selectedItem = incomingCard ? nullptr : item;
    SetConfirmInteractable(!incomingCard);
    SetDetail(DetailOf(item));
}

// Leaves the detail text alone; the caller puts the prompt back.
void MysteriousShopReplacementPanel::Deselect() {
    if (selectedButton) selectedButton->transform()->SetLocalScale(engine::Vector3::one());
    selectedButton.Reset();
    selectedItem = nullptr;
    SetConfirmInteractable(false);
}

void MysteriousShopReplacementPanel::Confirm() {
    if (selectedItem == nullptr) return;
    const ItemBase* chosen = selectedItem;
    // Copied first because Hide clears onSelected and selectedItem. Calling it after Hide also
    // lets the callback open the panel again with Show, without its new state being wiped.
    SelectedCallback callback = onSelected;
    Hide();
    if (callback) callback(chosen);
}

void MysteriousShopReplacementPanel::Cancel() {
    // Same order as in Confirm: copy, hide, then call.
    std::function<void()> callback = onCancel;
    Hide();
    if (callback) callback();
}

// Dropping the callbacks releases whatever they captured and keeps them from firing twice. The
// cards stay as inactive children until the next Show clears them, and Show also resets the
// confirm button.
void MysteriousShopReplacementPanel::Hide() {
    if (selectedButton) selectedButton->transform()->SetLocalScale(engine::Vector3::one());
    selectedButton.Reset();
    selectedItem = nullptr;
    onSelected = nullptr;
    onCancel = nullptr;
    gameObject()->SetActive(false);
}

// The button is optional in a panel made from a template, hence the check.
void MysteriousShopReplacementPanel::SetConfirmInteractable(bool on) {
    if (confirmButton) confirmButton->SetInteractable(on);
}

void MysteriousShopReplacementPanel::SetDetail(const std::string& text) {
    if (detailText) detailText->SetText(text);
}

// Needs a non-null item. An active prop gives its name on the first line, then "主动道具：" and the
// description.
std::string MysteriousShopReplacementPanel::DetailOf(const ItemBase* item) {
    return item->itemName + "\n" + TypeName(item) + "：" + item->itemDescription;
}

}  // namespace game
