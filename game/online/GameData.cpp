/*
 * Holds the current login's player data in one object owned by the world and copies service
 * profiles into it, the bag and the loadout. RefreshData is the centre: it fills everything from a
 * profile and ends with the starter-weapon rule, which judges by the loadout and inventory just
 * read. When that rule grants weapons it posts them, and an in-flight flag keeps later refreshes
 * from replacing the bag until the answer arrives. Success stores a flag per account and asks for
 * a new profile; failure reopens the grant for the next refresh.
 */
#include "game/online/GameData.h"

#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/WeaponIdUtility.h"
#include "game/match/EventCenter.h"
#include "game/online/GameLibraries.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/ui/CurLevelInfo.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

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
    // std::from_chars takes no leading plus, so "+7" is stepped past its sign here. The next line
    // then refuses "+-7", which would otherwise parse as -7.
    if (begin != end && *begin == '+') ++begin;
    if (begin == end || (*begin == '-' && begin != text.data())) return false;
    const auto [ptr, ec] = std::from_chars(begin, end, out);
    // Needing the whole text consumed refuses "3.5" and "12 "; a number too large for an int comes
    // back as an error code.
    return ec == std::errc() && ptr == end;
}

std::vector<HasItemDataPtr> InventoryFromProfile(const std::vector<PlayerNetworkInfo::TextMap>& maps) {
    std::vector<HasItemDataPtr> entries;
    for (const auto& map : maps) {
        const std::string id = GameData::GetItemValue(map, {"name", "itemID", "itemId"});
        const std::string countText = GameData::GetItemValue(map, {"quantity", "itemCount", "count"});
        int count = 0;
        // An entry without an id or a positive count is dropped whole. Only an empty value makes
        // the lookup move on to the next key, so a malformed "quantity" is not replaced by a good
        // "itemCount".
        if (id.empty() || !TryParseInt32(countText, count) || count <= 0) continue;
        entries.push_back(std::make_shared<HasItemData>(id, count));
    }
    return entries;
}

constexpr int INITIAL_WEAPON_COUNT = 4;
constexpr std::uint32_t FNV_OFFSET_BASIS = 2166136261u;
constexpr std::uint32_t FNV_PRIME = 16777619u;
constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// The code points of a UTF-8 text; a byte that starts no valid sequence reads as U+FFFD.
std::vector<char32_t> DecodeUtf8(const std::string& text) {
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        char32_t point = length == 1 ? byte : length == 2 ? (byte & 0x1F) : length == 3 ? (byte & 0x0F) : (byte & 0x07);
        bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        // The smallest code point each length may carry, indexed by length, refuses overlong
        // forms: C0 80 decodes to 0, below 0x80, and yields two replacement characters. The
        // surrogate range is refused as well.
        static constexpr char32_t MINIMUM[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && point >= MINIMUM[length] && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
        points.push_back(valid ? point : REPLACEMENT_CHARACTER);
        // After a bad sequence only one byte is skipped, so a valid character that follows
        // directly is still read.
        i += valid ? static_cast<size_t>(length) : 1;
    }
    return points;
}

// Each 16-bit unit is mixed in whole, not byte by byte. The result names a stored flag, so any
// change to the hashing or decoding would make accounts that already had their weapons look
// unhandled on this device.
std::uint32_t Fnv1aOverUtf16(const std::string& text) {
    std::uint32_t hash = FNV_OFFSET_BASIS;
    const auto mix = [&hash](std::uint32_t unit) { hash = (hash ^ unit) * FNV_PRIME; };
    for (const char32_t point : DecodeUtf8(text)) {
        if (point < 0x10000) {
            mix(point);
        } else {
            // Points above 0xFFFF become a surrogate pair: U+1F600 has the offset 0xF600, which
            // gives 0xD83D and 0xDE00.
            const char32_t offset = point - 0x10000;
            mix(0xD800 + (offset >> 10));
            mix(0xDC00 + (offset & 0x3FF));
        }
    }
    return hash;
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
    // The sum is taken in 64 bits so that a large delta cannot overflow before the clamp. With 28
    // stored, +5 gives 33, clamped to 30, and signals; with 30 stored it changes nothing.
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
    // The profile's map number is one higher than the local one: 3 becomes 2, while 0 or missing
    // settings give 0. The wider type keeps the subtraction from overflowing at the lowest int.
    SetCurrentMapId(static_cast<int>(std::max<long long>(0, static_cast<long long>(mapStyle) - 1)));
    SetCurrentEnergy(playerInfo->energy);
    SetCurLevelInfo(CurLevelInfo(playerInfo->rankName, playerInfo->rankStars));

    PlayerBag* bag = PlayerBag::Instance();
    // A missing bag does not end the refresh here, because the loadout below can be filled without
    // it.
    if (bag != nullptr) bag->SetGoldNum(playerInfo->coins);

    if (PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance()) {
        // The list is rebuilt from the profile, and this must come before the starter-weapon rule,
        // which reads a non-empty list as the sign of an established account.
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
    std::vector<HasItemDataPtr> inventory = InventoryFromProfile(playerInfo->itemInventory);
    // Taken before the move below, after which the vector's content can no longer be relied on.
    const bool replyInventoryEmpty = inventory.empty();
    // The service's replies lack the starter weapons until their post is through.
    if (!initialWeaponGrantInFlight_) bag->ReplaceWeapons(std::move(inventory));
    ApplyInitialWeaponRule(*playerInfo, replyInventoryEmpty);
}

std::string GameData::GetInitialWeaponGrantAccountId(const PlayerNetworkInfo* playerInfo) {
    if (playerInfo == nullptr || playerInfo->key.empty()) return {};
    // Eight hex digits and the terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(Fnv1aOverUtf16(playerInfo->key)));
    return text;
}

void GameData::MarkInitialWeaponGrantHandled(const std::string& accountId) {
    if (accountId.empty()) return;
    engine::KeyValueStore::SetInt(InitialWeaponGrantKeyPrefix + accountId, 1);
    engine::KeyValueStore::Save();
}

void GameData::ApplyInitialWeaponRule(const PlayerNetworkInfo& playerInfo, bool replyInventoryEmpty) {
    const std::string accountId = GetInitialWeaponGrantAccountId(&playerInfo);
    // Another account on the same run starts with a clean per-login mark, so the previous player's
    // grant does not block this one.
    if (accountId != initialWeaponGrantAccountId) {
        initialWeaponGrantAccountId = accountId;
        initialWeaponGrantHandledThisLogin = false;
    }
    const PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    // Any weapon, equipped character or finished match shows that the account is not new.
    const bool established = !replyInventoryEmpty || (loadout != nullptr && !loadout->equipList.empty()) ||
                             playerInfo.totalWins > 0 || playerInfo.totalLosses > 0;
    int storedFlag = 0;
    if (!accountId.empty()) {
        storedFlag = engine::KeyValueStore::GetInt(InitialWeaponGrantKeyPrefix + accountId, 0);
    }
    if (established) {
        initialWeaponGrantHandledThisLogin = true;
        // The flag is stored for established accounts too, so one whose inventory is empty at a
        // later login is not given starter weapons.
        if (!accountId.empty() && storedFlag == 0) MarkInitialWeaponGrantHandled(accountId);
        return;
    }
    // The per-login mark also stops a refresh that arrives while the post is under way from
    // granting and sending a second time.
    if (storedFlag != 0 || initialWeaponGrantHandledThisLogin) return;

    const ItemLibrarySO* weaponItems = GameLibraries::WeaponItemLibrary();
    const WeaponLibrarySO* weapons = GameLibraries::WeaponLibrary();
    PlayerBag* bag = PlayerBag::Instance();
    if (weaponItems == nullptr || weapons == nullptr || bag == nullptr) return;
    // Leaving here or at the checks around it sets no mark, so the next refresh tries again.
    if (!bag->EnsureInitialWhiteWeapons(weaponItems, weapons, INITIAL_WEAPON_COUNT)) return;
    NetManager* net = NetManager::Instance();
    if (net == nullptr || playerInfo.key.empty()) return;

    // Both marks are set before the post, so a callback that runs at once can still clear them.
    // The stored flag waits for the service's success.
    initialWeaponGrantHandledThisLogin = true;
    initialWeaponGrantInFlight_ = true;
    net->PostSetItemInventory(
        playerInfo.key,
        [accountId] {
            // The instance is looked up again instead of capturing this, as the world that owned
            // it may be gone when the reply comes.
            if (GameData* data = Instance()) data->OnInitialWeaponsSent(accountId);
        },
        [](const std::string& error) {
            if (GameData* data = Instance()) data->OnInitialWeaponsFailed(error);
        });
}

void GameData::OnInitialWeaponsSent(const std::string& accountId) {
    // Cleared before the new profile is requested, so that its reply may replace the bag's weapons
    // again.
    initialWeaponGrantInFlight_ = false;
    MarkInitialWeaponGrantHandled(accountId);
    engine::Log::Info("初始4把随机白色武器已同步到服务端。");
    // Nothing refreshes after SetItemInventory; this one brings the stored weapons back.
    NetManager* net = NetManager::Instance();
    if (net != nullptr && !net->PlayerKey().empty()) net->GetUpdateUserData(net->PlayerKey(), nullptr, nullptr);
}

void GameData::OnInitialWeaponsFailed(const std::string& error) {
    initialWeaponGrantInFlight_ = false;
    // Reopens the grant: the next refresh that still shows a fresh account picks weapons and posts
    // them again.
    initialWeaponGrantHandledThisLogin = false;
    engine::Log::Error("初始武器同步失败：" + error);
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
        // The order of the keys sets the priority, and a key present with an empty value is passed
        // over: with "name" empty and "itemID" set, the latter is returned.
        if (it != map.end() && !it->second.empty()) return it->second;
    }
    return {};
}

void GameData::SetCurLevelInfo(const CurLevelInfo& info) {
    curlevelinfo_ = std::make_unique<CurLevelInfo>(info);
}

}  // namespace game
