/*
 * Subscribes to the match manager's before-added hook and, for the owner's side, returns a newly
 * made golden shovel in place of a plain one. The hook works by return value: what ReplaceShovel
 * returns is the item to add, so each early exit hands back the item it was given. The manager
 * subscribed to is remembered, and teardown unsubscribes from that same one.
 */
#include "game/props/PassiveItem_JiaJinChanChan.h"

#include "game/match/ChanZi.h"
#include "game/match/GameManager.h"
#include "game/match/JinChanChan.h"
#include "game/props/PropBoard.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace game {

void PassiveItem_JiaJinChanChan::Read(const nlohmann::json& j) {
    PassiveItemBase::Read(j);
    engine::json::Read(j, "goldenShovelTemplate", goldenShovelTemplate);
}

void PassiveItem_JiaJinChanChan::OnInitialized() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        engine::Log::Warning("[加金铲铲] GameManager 不存在，无法监听铲子生成。");
        return;
    }
    manager->OnBeforeItemAdded.Add(this, &PassiveItem_JiaJinChanChan::ReplaceShovel);
    subscribedTo_ = manager;
    engine::Log::Info(engine::Format("[加金铲铲] {0} 效果已启用，开始监听铲子生成。", GridFactionName(OwnerFaction())));
}

void PassiveItem_JiaJinChanChan::OnDestroy() {
    // The reference yields null once the manager is gone, and then there is nothing to unsubscribe
    // from.
    if (GameManager* manager = subscribedTo_.get()) {
        manager->OnBeforeItemAdded.Remove(this, &PassiveItem_JiaJinChanChan::ReplaceShovel);
    }
    subscribedTo_.Reset();
}

PlacedItemBase* PassiveItem_JiaJinChanChan::ReplaceShovel(PlacedItemBase* item, GridFaction side) {
    if (side != OwnerFaction() || item == nullptr) return item;
    // The second test lets an item that is already golden through, so it is not replaced by
    // another.
    if (dynamic_cast<ChanZi*>(item) == nullptr || dynamic_cast<JinChanChan*>(item) != nullptr) return item;
    if (goldenShovelTemplate.empty()) {
        engine::Log::Warning("[加金铲铲] 没有配置金铲铲预制体。");
        return item;
    }
    // The replacement is made and checked before the plain shovel is destroyed, so a bad template
    // leaves the player with the original.
    PlacedItemBase* made = PropBoard::MakeItem(goldenShovelTemplate, side, "[加金铲铲]");
    if (made == nullptr) return item;
    if (dynamic_cast<JinChanChan*>(made) == nullptr) {
        engine::Log::Warning("[加金铲铲] 预制体上没有金铲铲组件：" + goldenShovelTemplate);
        engine::Object::Destroy(made->gameObject());
        return item;
    }
    engine::Object::Destroy(item->gameObject());
    engine::Log::Info(engine::Format("[加金铲铲] {0} 生成的普通铲子已替换为金铲铲。", GridFactionName(side)));
    return made;
}

}  // namespace game
