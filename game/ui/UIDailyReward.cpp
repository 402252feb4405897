#include "game/ui/UIDailyReward.h"

#include "game/online/NetManager.h"

namespace game {

void UIDailyReward::Open() { PageBase::Open(); }

void UIDailyReward::Close() {
    if (NetManager* net = NetManager::Instance()) net->ReceivePendingDailyReward();
    PageBase::Close();
}

}  // namespace game
