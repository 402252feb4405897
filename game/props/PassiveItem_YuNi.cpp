/*
 * Places a single mud object on the owner's road and hands it the side and the slow strength it
 * works with. If the road is not ready, the item subscribes to the manager's road event and runs
 * the same TryLayMud when it fires. A successful laying ends the subscription; teardown ends it
 * too and destroys the mud.
 */
#include "game/props/PassiveItem_YuNi.h"

#include "game/match/GameManager.h"
#include "game/props/MudZone.h"
#include "game/props/PropBoard.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

#include <algorithm>

namespace game {

void PassiveItem_YuNi::Read(const nlohmann::json& j) {
    PassiveItemBase::Read(j);
    engine::json::Read(j, "mudTemplate", mudTemplate);
    engine::json::Read(j, "slowPercent", slowPercent);
}

void PassiveItem_YuNi::TryLayMud() {
    GameManager* manager = GameManager::Instance();
    // An existing mud ends the attempt, so repeated calls lay no second one.
    if (mudInstance || manager == nullptr) return;
    const std::vector<engine::Vector3>* road = PropBoard::OwnRoad(OwnerFaction());
    // The mud goes on index 1, so the road needs at least two points.
    if (road == nullptr || road->size() < 2) {
        // The flag keeps a second failed attempt from subscribing the handler again.
        if (!waitingForPath) {
            manager->RoadPathReady.Add(this, &PassiveItem_YuNi::OnRoadPathReady);
            waitingOn_ = manager;
            waitingForPath = true;
        }
        return;
    }
    if (mudTemplate.empty()) {
        engine::Log::Warning("[淤泥] 没有配置淤泥物体预制体。");
        return;
    }
    engine::GameObject* mud = engine::Templates::Exists(mudTemplate)
                                  ? engine::Templates::Instantiate(mudTemplate, (*road)[1], engine::Quaternion::identity())
                                  : nullptr;
    if (mud == nullptr) {
        engine::Log::Warning("[淤泥] 淤泥物体预制体不存在：" + mudTemplate);
        return;
    }
    // The zone component is what carries the side and the slow, so an object without one is
    // destroyed and not left on the road as mere decoration.
    auto* zone = mud->GetComponentInChildren<MudZone>(true);
    if (zone == nullptr) {
        engine::Log::Warning("[淤泥] 淤泥物体预制体上没有 MudZone 组件：" + mudTemplate);
        engine::Object::Destroy(mud);
        return;
    }
    mud->SetName(std::string("淤泥_") + GridFactionName(OwnerFaction()));
    zone->targetFaction = OwnerFaction();
    // The configured percentage is limited to 0 to 100: 150 becomes 100 and −5 becomes 0.
    zone->slowPercent = std::clamp(slowPercent, 0.0f, 100.0f);
    mudInstance = mud;
    // Reached only after success. The failures above leave a running subscription in place, so
    // another road event tries again.
    StopWaitingForPath();
}

void PassiveItem_YuNi::OnRoadPathReady() { TryLayMud(); }

// Does nothing harmful when not waiting, so both the success path and teardown can call it without
// checking.
void PassiveItem_YuNi::StopWaitingForPath() {
    if (waitingForPath) {
        if (GameManager* manager = waitingOn_.get()) manager->RoadPathReady.Remove(this, &PassiveItem_YuNi::OnRoadPathReady);
    }
    waitingForPath = false;
    waitingOn_.Reset();
}

void PassiveItem_YuNi::OnDestroy() {
    StopWaitingForPath();
    if (mudInstance) engine::Object::Destroy(mudInstance.get());
    mudInstance.Reset();
}

}  // namespace game
