#include "game/online/GameData.h"

#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/WeaponIdUtility.h"
#include "game/match/EventCenter.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/ui/CurLevelInfo.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <charconv>

namespace game {

namespace {
// The process's one GameData lives in the world, so each test world starts with a fresh one.
struct GameDataHolder : engine::WorldService {
    std::unique_ptr<GameData> instance;
};

// A count from the service: an optional sign and decimal digits that fit in 32 bits, nothing else.
bool TryParseInt32(const std::string& text, int& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    if (begin == end || (*begin == '-' && begin != text.data())) return false;
    const auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

std::vector<HasItemDataPtr> InventoryFromProfile(const std::vector<PlayerNetworkInfo::TextMap>& maps) {
    std::vector<HasItemDataPtr> entries;
    for (const auto& map : maps) {
        const std::string id = GameData::GetItemValue(map, {"name", "itemID", "itemId"});
        const std::string countText = GameData::GetItemValue(map, {"quantity", "itemCount", "count"});
        int count = 0;
        if (id.empty() || !TryParseInt32(countText, count) || count <= 0) continue;
        entries.push_back(std::make_shared<HasItemData>(id, count));
    }
    return entries;
}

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

void GameData::RefreshData(const PlayerNetworkInfo* playerInfo) {
    if (playerInfo == nullptr) return;
    const int mapStyle = playerInfo->playerSetting ? playerInfo->playerSetting->mapStyle : 0;
    SetCurrentMapId(static_cast<int>(std::max<long long>(0, static_cast<long long>(mapStyle) - 1)));
    SetCurrentEnergy(playerInfo->energy);
    SetCurLevelInfo(CurLevelInfo(playerInfo->rankName, playerInfo->rankStars));

    PlayerBag* bag = PlayerBag::Instance();
    if (bag != nullptr) bag->SetGoldNum(playerInfo->coins);

    if (PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance()) {
        loadout->equipList.clear();
        for (const auto& config : playerInfo->characterWeaponConfigs) {
            const auto character = config.find("characterId");
            const auto weapon = config.find("weaponId");
            if (character == config.end() || weapon == config.end()) continue;
            if (character->second.empty() || weapon->second.empty()) continue;
            loadout->equipList.emplace_back(character->second, WeaponIdUtility::Normalize(weapon->second));
        }
        loadout->activeItemIds = playerInfo->activeItemInventory;
        loadout->passiveItemIds = playerInfo->passiveItemInventory;
    }

    if (bag == nullptr) return;
    bag->ReplaceWeapons(InventoryFromProfile(playerInfo->itemInventory));
}

void GameData::GainEnergy(int amount) {
    NetManager* net = NetManager::Instance();
    if (net == nullptr) {
        engine::Log::Error("体力恢复失败：NetManager has not been initialized.");
        return;
    }
    const PlayerNetworkInfo* profile = net->NetWorkInfo();
    net->PostGainEnergy(
        profile != nullptr ? profile->key : std::string(),
        amount,
        [amount] {
            engine::Log::Info("体力请求接收成功 ，恢复体力: " + std::to_string(amount));
            // The reply has stored the service's energy already; this only signals.
            if (GameData* data = Instance()) data->ChangeCurrentEnergy(amount);
            RaiseEnergyChanged();
        },
        [](const std::string& error) { engine::Log::Error("体力恢复失败：" + error); });
}

std::string GameData::GetItemValue(const std::map<std::string, std::string>& map,
                                   const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        const auto it = map.find(key);
        if (it != map.end() && !it->second.empty()) return it->second;
    }
    return {};
}

void GameData::SetCurLevelInfo(const CurLevelInfo& info) {
    curlevelinfo_ = std::make_unique<CurLevelInfo>(info);
}

}  // namespace game
