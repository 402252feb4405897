#pragma once
// The matching page, shown by the start page while the battle scene loads: the player's card
// (avatar, rank, real win rate) and the opponent's (a random avatar, a rank near the player's, a
// random win rate) slide in from the sides, with the props each side carries below them. The
// start page makes a fresh one for each match under its canvas, so it goes with the login scene;
// it is not registered with the page manager. Nothing invented for the opponent reaches the match.

#include "game/ui/PageBase.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class RectTransform;
}

namespace game {

class ItemBase;
class ItemLibrarySO;
class LevelData;
class UIRoleDataShow;

class UIPiPei : public PageBase {
public:
    // The card objects' names.
    static constexpr const char* PlayerCardName = "我方信息";
    static constexpr const char* OpponentCardName = "敌方信息";

    // Shows the page, then finds the cards, fills them, fills the prop rows and slides the cards in.
    void Open() override;
    // Slides the cards out; their duration (cardExitDuration) when a card exists, else 0.
    float PlayEnterGameExitAnimation();

    // The ordered levels of the ladder (group by group), and the place of a level in it (the same
    // object or one with equal group, place and name; -1 when absent).
    static std::vector<const LevelData*> OrderedLevels();
    static int IndexOfLevel(const std::vector<const LevelData*>& levels, const LevelData* level);
    // The inclusive index range the opponent's level is drawn from.
    static std::pair<int, int> OpponentLevelRange(int playerIndex, int levelCount);
    // The off-screen distance of the cards.
    float CardOffscreenDistance() const;

    engine::Ref<UIRoleDataShow> playerInfo;
    engine::Ref<UIRoleDataShow> opponentInfo;
    engine::Ref<engine::RectTransform> playerActiveItemParent;
    engine::Ref<engine::RectTransform> playerPassiveItemParent;
    engine::Ref<engine::RectTransform> enemyActiveItemParent;
    engine::Ref<engine::RectTransform> enemyPassiveItemParent;
    std::shared_ptr<const ItemLibrarySO> itemLibrary;   // optional
    engine::Vector2 itemIconSize{56.0f, 56.0f};
    float cardEnterDuration = 0.45f;
    float cardExitDuration = 0.35f;
    engine::Ease cardEnterEase = engine::Ease::OutCubic;
    engine::Ease cardExitEase = engine::Ease::InCubic;
    engine::Ref<engine::RectTransform> playerInfoCard;
    engine::Ref<engine::RectTransform> opponentInfoCard;
    engine::Vector3 playerInfoTargetPosition;
    engine::Vector3 opponentInfoTargetPosition;

protected:
    void OnDestroy() override;

private:
    void FindCards();
    void FillCards();
    void FillItemRows();
    void FillItemRow(engine::RectTransform* row, const std::vector<const ItemBase*>& items);
    void AddItemIcon(engine::RectTransform& row, const ItemBase& item);
    std::shared_ptr<const ItemLibrarySO> ResolveItemLibrary() const;
    void PlayEnterAnimation();
    void StopCardMotion();

    engine::Sequence cardMotionSequence;
};

}  // namespace game
