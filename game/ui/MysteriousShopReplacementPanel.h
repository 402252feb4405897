#pragma once
// The shop's replacement dialog: opened when a prop is bought or won while its kind's storage is
// full, it shows the incoming prop and the carried props as cards; the player picks the carried
// prop to give up and confirms, or cancels. One per shop page, made from a template or built in
// code (Create), reused by every Show; Hide drops the callbacks.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class Font;
class RectTransform;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace game {

class ItemBase;

class MysteriousShopReplacementPanel : public engine::Component {
public:
    using FrameSource = std::function<std::shared_ptr<engine::Sprite>(const ItemBase*)>;
    using SelectedCallback = std::function<void(const ItemBase*)>;

    static const engine::Vector3 SelectedScale;
    static constexpr const char* DetailPrompt = "点击道具查看详情";

    // A copy of the template under the parent, named after it, hidden; nullptr without a template
    // or when the copy carries no dialog component. Its font comes from the source text when unset.
    static MysteriousShopReplacementPanel* CreateFromTemplate(const std::string& templatePath, engine::Transform* parent,
                                                              const engine::Text* fontSource);
    // The built-in dialog, stretched over the parent, hidden.
    static MysteriousShopReplacementPanel* Create(engine::Transform* parent, const engine::Text* fontSource);

    void Show(const ItemBase* incoming, const std::vector<const ItemBase*>& owned, const FrameSource& frameSource,
              SelectedCallback selected, std::function<void()> cancel);
    void Hide();
    void Confirm();
    void Cancel();
    // What a click on a card does; `incomingCard` for the incoming prop's card.
    void OnCardClicked(engine::Button* card, const ItemBase* item, bool incomingCard);

    bool IsShowing() const;
    const ItemBase* SelectedItem() const { return selectedItem; }
    engine::Button* SelectedButton() const { return selectedButton.get(); }

    engine::Ref<engine::RectTransform> incomingItemParent;
    engine::Ref<engine::RectTransform> optionParent;
    engine::Ref<engine::Text> detailText;
    std::shared_ptr<const engine::Font> font;
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<engine::Button> cancelButton;
    engine::Ref<engine::Button> selectedButton;
    const ItemBase* selectedItem = nullptr;   // a library entry, which outlives the dialog
    SelectedCallback onSelected;
    std::function<void()> onCancel;

    // Binds confirm and cancel, any earlier binding of them removed first.
    void BindButtons();

private:
    void ClearCards(engine::RectTransform* parent);
    void AddCard(engine::RectTransform* parent, const ItemBase* item, const FrameSource& frameSource, bool incomingCard);
    void Deselect();
    void SetConfirmInteractable(bool on);
    void SetDetail(const std::string& text);
    static std::string DetailOf(const ItemBase* item);
};

}  // namespace game
