#include "game/online/GameData.h"

#include "game/match/EventCenter.h"
#include "game/ui/CurLevelInfo.h"

#include "engine/core/World.h"

#include <algorithm>

namespace game {

namespace {
// The process's one GameData lives in the world, so each test world starts with a fresh one.
struct GameDataHolder : engine::WorldService {
    std::unique_ptr<GameData> instance;
};

void RaiseEnergyChanged() {
    if (EventCenter* hub = EventCenter::Instance()) hub->EventTrigger(GameEvent::体力变化);
}
}  // namespace

GameData* GameData::Instance() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    GameDataHolder& holder = world->Service<GameDataHolder>();
    if (!holder.instance) holder.instance = std::make_unique<GameData>();
    return holder.instance.get();
}

GameData::GameData() = default;
GameData::~GameData() = default;

void GameData::SetCurrentEnergy(int value) {
    currentEnergy_ = std::max(0, value);
    RaiseEnergyChanged();
}

void GameData::ChangeCurrentEnergy(int delta) {
    const long long wanted = static_cast<long long>(currentEnergy_) + delta;
    const int clamped = static_cast<int>(std::clamp<long long>(wanted, 0, MaxEnergy));
    if (clamped != currentEnergy_) RaiseEnergyChanged();
}

CurLevelInfo& GameData::curLevelInfo() {
    if (!curlevelinfo_) curlevelinfo_ = std::make_unique<CurLevelInfo>(CurLevelInfo::CreateDefault());
    return *curlevelinfo_;
}

void GameData::SetCurLevelInfo(const CurLevelInfo& info) {
    curlevelinfo_ = std::make_unique<CurLevelInfo>(info);
}

}  // namespace game
