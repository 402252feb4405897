#include "game/ui/UISeasonResult.h"

#include "game/online/NetManager.h"

namespace game {

void UISeasonResult::Open() { Open(0); }

void UISeasonResult::Open(int para) { PageBase::Open(para); }

void UISeasonResult::Close() {
    PageBase::Close();
    if (NetManager* net = NetManager::Instance()) net->OnSeasonResultClosed();
}

}  // namespace game
