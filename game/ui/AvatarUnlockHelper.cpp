/*
 * Judges catalogue rows by the player's counters, rank or carried props, and turns the verdict
 * into a text or into new ids on the unlocked list. IsUnlocked is the common gate: the text and
 * the refresh both ask it, so they agree. It judges the row afresh and does not look at the
 * unlocked list. RefreshAndSync works on what RefreshUnlocked returns, so the list in memory has
 * grown before anything is posted.
 */
#include "game/ui/AvatarUnlockHelper.h"

#include "game/match/GameManager.h"
#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/props/ItemLibrarySO.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/LevelData.h"
#include "game/ui/ProfileInfoConfig.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <set>

namespace game {

namespace {

constexpr const char* UNLOCKED_TEXT = "已解锁";
constexpr const char* LOCKED_TEXT = "未解锁";

// Both stay 0 when there is no prop library; owned cannot exceed total, since an item is counted
// in total first.
struct PropCounts {
    int total = 0;
    int owned = 0;
};

// The battle's props against the ones the player carries; nothing outside the battle scene.
PropCounts CountProps(const PlayerNetworkInfo* info) {
    PropCounts counts;
    const GameManager* manager = GameManager::Instance();
    const ItemLibrarySO* library = manager != nullptr ? manager->ItemLibrary() : nullptr;
    if (library == nullptr) return counts;
    // A set, so a prop that is carried twice or stands in both inventories is matched once per
    // library item.
    std::set<std::string> carried;
    if (info != nullptr) {
        carried.insert(info->activeItemInventory.begin(), info->activeItemInventory.end());
        carried.insert(info->passiveItemInventory.begin(), info->passiveItemInventory.end());
    }
    for (const auto& item : library->Items()) {
        // Empty library slots do not raise the total, otherwise the rule could not be met.
        if (!item) continue;
        ++counts.total;
        if (carried.count(item->itemId) > 0) ++counts.owned;
    }
    return counts;
}

// Compares the rank group first and the level only within the same group. With target 2 and rank
// level 3, group 3 level 1 passes, group 2 level 2 fails and group 2 level 3 passes. Without rank
// data the answer is no.
bool RankReached(const ProfileInfo& profile) {
    GameData* data = GameData::Instance();
    if (data == nullptr) return false;
    const LevelData* level = data->curLevelInfo().data;
    if (level == nullptr) return false;
    // A negative target reads as group 0, and below a rank level under 1 reads as 1.
    const int goalGroup = std::max(0, profile.unlockTarget);
    if (goalGroup != level->levelindex) return goalGroup < level->levelindex;
    return level->rankLevel >= std::max(1, profile.unlockRankLevel);
}

bool IsCounted(AvatarUnlockType type) {
    return type != AvatarUnlockType::None && type != AvatarUnlockType::RankReached &&
           type != AvatarUnlockType::AllItemsUnlocked;
}

// Replaces the two characters backslash and n, as typed in the configuration, with a real line
// break. A single backslash at the end is kept, because the length is checked before the next
// character is read.
std::string WithLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

int AvatarUnlockHelper::GetCurrentValue(AvatarUnlockType type, const PlayerNetworkInfo* info) {
    if (info == nullptr) return 0;
    switch (type) {
    case AvatarUnlockType::SignInDays: return std::max(0, info->signInDays);
    case AvatarUnlockType::ConsecutiveSignInDays: return std::max(0, info->consecutiveSignInDays);
    case AvatarUnlockType::WinStreak: return std::max(0, info->winStreak);
    case AvatarUnlockType::TotalWins: return std::max(0, info->totalWins);
    case AvatarUnlockType::TotalLosses: return std::max(0, info->totalLosses);
    default: return 0;
    }
}

bool AvatarUnlockHelper::IsUnlocked(const ProfileInfo* profile, const PlayerNetworkInfo* info) {
    if (profile == nullptr) return false;
    // Comes before the rules, so these avatars are unlocked even without player info.
    if (profile->profileId == DefaultAvatarId || profile->unlocked) return true;
    switch (profile->unlockType) {
    case AvatarUnlockType::None: return false;
    case AvatarUnlockType::AllItemsUnlocked: {
        const PropCounts counts = CountProps(info);
        // Outside a battle both counts are 0 and 0 >= 0 would hold; the test on the total keeps
        // the avatar locked there.
        return counts.total > 0 && counts.owned >= counts.total;
    }
    case AvatarUnlockType::RankReached: return RankReached(*profile);
    // A target of 0 or less would be met by an empty counter, so such a row stays locked.
    default:
        // A type outside the list counts 0 and stays locked.
        return profile->unlockTarget > 0 && GetCurrentValue(profile->unlockType, info) >= profile->unlockTarget;
    }
}

std::string AvatarUnlockHelper::GetProgressText(const ProfileInfo* profile, const PlayerNetworkInfo* info) {
    if (profile == nullptr) return {};
    if (IsUnlocked(profile, info)) return UNLOCKED_TEXT;
    const std::string condition = WithLineBreaks(profile->unlockCondition);
    std::string progress;
    if (profile->unlockType == AvatarUnlockType::AllItemsUnlocked) {
        const PropCounts counts = CountProps(info);
        progress = std::to_string(std::min(counts.owned, counts.total)) + "/" + std::to_string(counts.total);
    } else if (IsCounted(profile->unlockType) && profile->unlockTarget > 0) {
        // For a condition text with target 10 and a counter of 3, the result is the condition, a
        // line break and "3/10".
        progress = std::to_string(std::min(GetCurrentValue(profile->unlockType, info), profile->unlockTarget)) + "/" +
                   std::to_string(profile->unlockTarget);
    } else {
        // The rank rule, rows without a rule and counted rows without a positive target have no
        // number to show, so the condition stands alone.
        return condition.empty() ? std::string(LOCKED_TEXT) : condition;
    }
    return condition.empty() ? progress : condition + "\n" + progress;
}

std::vector<std::string> AvatarUnlockHelper::RefreshUnlocked(PlayerNetworkInfo* info, const ProfileInfoConfig* config) {
    std::vector<std::string> added;
    if (info == nullptr || config == nullptr) return added;
    std::vector<std::string>& unlocked = info->unlockedAvatarIds;
    // Added outside the loop and not to the result; the loop then finds it in the list and skips
    // its row.
    if (!Contains(unlocked, DefaultAvatarId)) unlocked.emplace_back(DefaultAvatarId);
    for (const ProfileInfo& row : config->profileInfos) {
        // The list grows during the loop, so a second row with the same id is skipped as well.
        if (row.profileId.empty() || Contains(unlocked, row.profileId) || !IsUnlocked(&row, info)) continue;
        unlocked.push_back(row.profileId);
        added.push_back(row.profileId);
    }
    return added;
}

void AvatarUnlockHelper::RefreshAndSync(PlayerNetworkInfo* info, const ProfileInfoConfig* config) {
    const std::vector<std::string> added = RefreshUnlocked(info, config);
    if (added.empty()) return;
    NetManager* net = NetManager::Instance();
    // Being logged in matters for the posting alone; the list has already been extended at this
    // point.
    if (net == nullptr || info == nullptr || info->key.empty()) return;
    for (const std::string& id : added) {
        // Each callback holds its own copy of the id, because the reply may come after the list of
        // added ids is gone.
        net->PostUnlockAvatar(
            info->key, id, [id](const std::string&) { engine::Log::Info("头像达成条件已解锁并同步：" + id); },
            [id](const std::string& error) { engine::Log::Error("解锁头像同步失败：" + id + "，错误：" + error); });
    }
}

}  // namespace game
