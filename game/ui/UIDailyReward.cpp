/*
 * Shows the rank, its stars and the pending reward coins, read afresh from GameData and NetManager
 * at each open. Closing releases the coins before the page hides.
 */
#include "game/ui/UIDailyReward.h"

#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/LevelData.h"
#include "game/ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string>

namespace game {

void UIDailyReward::Awake() {
    if (!closeButton) return;
    closeButton->onClick.Add([] {
        if (UIManager* pages = UIManager::Instance()) pages->ClosePage<UIDailyReward>();
    });
}

void UIDailyReward::Open() {
    PageBase::Open();
    Refresh();
}

void UIDailyReward::Close() {
    // Done here and not in the button's handler, so the coins are released whichever caller closes
    // the page.
    if (NetManager* net = NetManager::Instance()) net->ReceivePendingDailyReward();
    PageBase::Close();
}

void UIDailyReward::Refresh() {
    GameData* data = GameData::Instance();
    const CurLevelInfo* rank = data != nullptr ? &data->curLevelInfo() : nullptr;
    if (rankText && rank != nullptr && rank->data != nullptr) rankText->SetText(rank->data->GetDisplayName());
    if (rewardCoinsText) {
        const NetManager* net = NetManager::Instance();
        rewardCoinsText->SetText(std::to_string(net != nullptr ? net->PendingDailyRewardCoins() : 0));
    }
    if (!starParent) return;
    const int icons = starParent->childCount();
    // Keeps the count within the icons present: with five icons, 3 stars light the first three and
    // 7 light all five. Without rank data none are lit.
    const int lit = std::clamp(rank != nullptr ? rank->CurStars : 0, 0, icons);
    for (int i = 0; i < icons; ++i) {
        engine::Transform* star = starParent->GetChild(i);
        star->gameObject()->SetActive(i < lit);
        star->SetLocalScale({1.0f, 1.0f, 1.0f});
    }
}

}  // namespace game
