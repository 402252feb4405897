#pragma once
// The bag's paid refresh button. Its label shows the price of the next refresh through the
// label's own text taken as a template, "{coin}" standing for the price: yellow while the
// in-match coin covers it, red otherwise. The price starts at baseCost and rises by
// costPerRefresh with every paid refresh of the match (10, 12, 14, ...). When the price becomes
// affordable during the battle a sound tells the player so.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class Text;
}

namespace game {

class RefreshItemButton : public engine::Component {
public:
    // Shows the price; its text at creation is the template.
    engine::Ref<engine::Text> coinText;
    std::string colorTextStr;
    // Paid refreshes so far this match.
    int refreshCount = 0;
    bool affordabilityInitialized = false;
    bool wasAffordable = false;
    int baseCost = 10;
    int costPerRefresh = 2;

    // Pays the price with the in-match coin and refreshes the player's bag; without enough coin
    // shows the battle tip instead and changes nothing.
    void OnRefreshClicked();
    // baseCost + refreshCount × costPerRefresh.
    int GetCurrentCost() const;
    void UpdateButtonText();
    // Plays the full-purse sound when the price turns affordable during the battle (never on the
    // first call, which only records).
    void RefreshAffordableSoundState(bool canAfford);
    static void PlayEquipmentPopupSound();

protected:
    void Awake() override;
    void Update() override;

private:
    // What the label was last given, so an unchanged price is not built again every frame.
    engine::Ref<engine::Text> shownOn_;
    std::string shownTemplate_;
    std::string shownText_;
    int shownCost_ = 0;
    bool shownAffordable_ = false;
};

}  // namespace game
