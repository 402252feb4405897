/*
 * The bag is changed first and the save follows, so a refused item is never posted. A null net
 * manager and an empty player key end the same way, with the fragment held only locally.
 */
#include "game/heroes/WeaponFragmentReward.h"

#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"

#include "engine/core/Log.h"

namespace game {

bool WeaponFragmentReward::Grant(const std::string& fragmentItemId) {
    if (fragmentItemId.empty()) return false;
    PlayerBag* bag = PlayerBag::Instance();
    if (bag == nullptr) return false;
    if (!bag->AddWeaponItem(fragmentItemId, 1)) {
        engine::Log::Error("武器碎片加入背包失败：" + fragmentItemId);
        return false;
    }
    NetManager* net = NetManager::Instance();
    const std::string key = net != nullptr ? net->PlayerKey() : std::string();
    if (key.empty()) return true;
    // The id is captured by value because the reply may come after Grant has returned.
    net->PostSetItemInventory(
        key, [fragmentItemId] { engine::Log::Info("武器碎片已保存：" + fragmentItemId); },
        [fragmentItemId](const std::string& error) {
            engine::Log::Error("武器碎片保存失败：" + fragmentItemId + "，" + error);
        });
    return true;
}

}  // namespace game
