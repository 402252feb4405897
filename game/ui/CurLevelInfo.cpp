/*
 * Holds a player's place on the rank ladder as a pointer to a level in the shared config plus a
 * star count. The service's code gives the place: its first four digits are the group and its last
 * four the level within it, both counted from 1, so "00020003" is the third level of the second
 * group. Change then moves the stars and steps between levels after a win or loss, and
 * CreateNetrankName turns the place back into a code. The star difference between two ranks is
 * reckoned separately, by counting the stars of the levels below each.
 */
#include "game/ui/CurLevelInfo.h"

#include "game/ui/LevelData.h"
#include "game/ui/LevelInfoConfig.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace game {

namespace {

constexpr size_t RANK_CODE_LENGTH = 8;
constexpr size_t RANK_CODE_HALF = 4;
// A code that reaches a log line is cut to this many bytes; it comes from the service.
constexpr size_t LOGGED_CODE_LIMIT = 32;

// Expects digits that were already checked. "0012" runs through 0, 0, 1 and 12; four digits reach
// 9999 at most, so the int cannot overflow.
int ParseHalf(const std::string& code, size_t start) {
    int value = 0;
    for (size_t i = start; i < start + RANK_CODE_HALF; ++i) value = value * 10 + (code[i] - '0');
    return value;
}

// Reads a valid code into its group number and place.
bool TryParseRankCode(const std::string& code, int& group, int& place) {
    if (!CurLevelInfo::IsValidRankCode(code)) return false;
    group = ParseHalf(code, 0);
    place = ParseHalf(code, RANK_CODE_HALF);
    return true;
}

std::string ForLog(const std::string& code) {
    return code.size() <= LOGGED_CODE_LIMIT ? code : code.substr(0, LOGGED_CODE_LIMIT) + "...";
}

// The count must be above zero, or the upper bound falls below the lower one and std::clamp is
// undefined. With 5 entries, 0 gives index 0, 3 gives 2 and 9 gives 4.
int ClampIndex(int oneBased, size_t count) {
    return std::clamp(oneBased - 1, 0, static_cast<int>(count) - 1);
}

// Adds in 64 bits and clamps, because signed int overflow is undefined.
int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace

CurLevelInfo::CurLevelInfo(const std::string& networkdata, int curStar)
    : CurLevelInfo(LevelInfoConfig::Instance(), networkdata, curStar) {}

CurLevelInfo::CurLevelInfo(std::shared_ptr<const LevelInfoConfig> config, const std::string& networkdata, int curStar)
    : config_(std::move(config)) {
    Build(networkdata, curStar);
}

CurLevelInfo CurLevelInfo::CreateDefault() { return CreateDefault(LevelInfoConfig::Instance()); }

CurLevelInfo CurLevelInfo::CreateDefault(std::shared_ptr<const LevelInfoConfig> config) {
    CurLevelInfo info;
    info.config_ = std::move(config);
    if (info.config_) info.data = info.config_->LowestLevel();
    // The default rank is the lowest level with one star. Without a config or a lowest level, data
    // stays null and the stars are 0.
    info.CurStars = info.data != nullptr ? 1 : 0;
    return info;
}

bool CurLevelInfo::IsValidRankCode(const std::string& code) {
    if (code.size() != RANK_CODE_LENGTH) return false;
    return std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An empty code means the service holds no rank yet: the default rank. A code that is not exactly
// 8 digits is refused with a warning and also gives the default rank. Group and place are clamped
// into the ladder, so a value from the service never indexes past it.
void CurLevelInfo::Build(const std::string& networkdata, int curStar) {
    data = nullptr;
    CurStars = 0;
    if (!config_ || config_->levelInfos.empty()) return;

    int group = 0;
    int place = 0;
    // The default replaces the whole object, so the curStar passed in is dropped along with the
    // unusable code.
    if (!TryParseRankCode(networkdata, group, place)) {
        if (!networkdata.empty()) {
            engine::Log::Warning("段位编码无效（应为 8 位数字），已使用默认段位：\"" + ForLog(networkdata) + "\"");
        }
        *this = CreateDefault(config_);
        return;
    }

    const LevelDataGroup& levelGroup = config_->levelInfos[ClampIndex(group, config_->levelInfos.size())];
    if (levelGroup.levels.empty()) return;
    // Points into the config's own storage; config_ shares ownership of the config and so keeps it
    // alive.
    data = &levelGroup.levels[ClampIndex(place, levelGroup.levels.size())];
    CurStars = std::max(0, curStar);
    // The lowest level has a floor of one star; other levels may stand at 0.
    if (IsMinimumLevel()) CurStars = std::max(1, CurStars);
}

bool CurLevelInfo::IsMinimumLevel() const {
    // Compared by address, so data has to point into this same config; an equal copy of the level
    // would not match.
    return config_ && data != nullptr && data == config_->LowestLevel();
}

void CurLevelInfo::Change(bool victory, int starcount) {
    if (data == nullptr) return;
    // A count of zero or less still moves one star.
    int n = std::max(1, starcount);

    if (victory) {
        if (data->unlimitedStars) {
            CurStars = SaturatingAdd(CurStars, n);
            return;
        }
        const int s = CurStars;
        const int maxStar = data->MaxStar;
        // Reaching MaxStar exactly does not promote: with MaxStar 5, 3 stars plus 2 stay here as
        // 5, and the next win moves up.
        if (s < maxStar && SaturatingAdd(s, n) <= maxStar) {
            CurStars = s + n;
            return;
        }
        // With MaxStar 5, 4 stars plus 3 leave a surplus of 2, which becomes the star count on the
        // next level. A level already full passes on all of n.
        const int surplus = s < maxStar ? SaturatingAdd(s, n) - maxStar : n;
        // StepUp changes level only when the stars equal MaxStar, so they are filled first. At the
        // top of the ladder no step follows and the level stays full.
        CurStars = maxStar;
        const LevelData* before = data;
        ChangeSingleStar(true);
        // The surplus is not carried further, even past the new level's MaxStar.
        if (data != before) CurStars = surplus;
        return;
    }

    if (IsMinimumLevel()) {
        CurStars = std::max(1, CurStars - n);
        return;
    }
    while (true) {
        // Losing exactly what is held leaves 0 stars on the same level; the step down comes with
        // the next loss.
        if (CurStars >= n) {
            CurStars -= n;
            return;
        }
        const int s = CurStars;
        // StepDown spends a star while there is one and changes level only at 0. The stars held
        // are saved in s and charged against n below. Example: 1 star minus 3 drops to a previous
        // level full at 5 with 2 still owed, which ends at 3.
        CurStars = 0;
        const LevelData* before = data;
        ChangeSingleStar(false);   // at 0 stars: to the previous level, full
        // No level could be reached below, so the loss stops here at 0 stars instead of looping
        // on.
        if (data == before) return;
        n -= std::max(0, s);
        // On the lowest level the rest of the loss is taken at once and stops at one star, however
        // much is still owed.
        if (IsMinimumLevel()) {
            CurStars = std::max(1, CurStars - n);
            return;
        }
    }
}

void CurLevelInfo::ChangeSingleStar(bool victory) {
    if (victory) {
        StepUp();
    } else {
        StepDown();
    }
}

bool CurLevelInfo::StepUp() {
    if (data == nullptr || !config_ || config_->levelInfos.empty()) return false;
    const auto& groups = config_->levelInfos;
    const int groupIndex = std::clamp(data->levelindex, 0, static_cast<int>(groups.size()) - 1);
    const auto& levels = groups[groupIndex].levels;
    if (levels.empty()) return false;

    // Below full, a step is just one more star; false means the level did not change.
    if (CurStars != data->MaxStar) {
        CurStars = SaturatingAdd(CurStars, 1);
        return false;
    }
    const LevelData* next = nullptr;
    // rankLevel counts from 1, so used as an index it already names the following level: rankLevel
    // 3 gives levels[3], the fourth. Past the end, the first level of the next group follows,
    // unless that group is empty.
    if (data->rankLevel >= 0 && data->rankLevel < static_cast<int>(levels.size())) {
        next = &levels[data->rankLevel];
    } else if (groupIndex + 1 < static_cast<int>(groups.size()) && !groups[groupIndex + 1].levels.empty()) {
        next = &groups[groupIndex + 1].levels.front();
    }
    if (next == nullptr) return false;
    data = next;
    CurStars = 1;
    return true;
}

bool CurLevelInfo::StepDown() {
    if (data == nullptr || !config_ || config_->levelInfos.empty()) return false;
    const auto& groups = config_->levelInfos;
    const int groupIndex = std::clamp(data->levelindex, 0, static_cast<int>(groups.size()) - 1);
    const auto& levels = groups[groupIndex].levels;
    if (levels.empty()) return false;

    if (IsMinimumLevel()) {
        CurStars = 1;
        return false;
    }
    if (CurStars > 0) {
        CurStars -= 1;
        return false;
    }
    const LevelData* previous = nullptr;
    // One off for counting from 1 and one for the level before: rankLevel 3 gives index 1, the
    // second level. rankLevel 1 gives -1 and falls to the last level of the previous group.
    const int index = data->rankLevel - 2;
    if (index >= 0) {
        previous = &levels[std::min(index, static_cast<int>(levels.size()) - 1)];
    } else if (groupIndex - 1 >= 0 && !groups[groupIndex - 1].levels.empty()) {
        previous = &groups[groupIndex - 1].levels.back();
    }
    if (previous == nullptr) return false;
    data = previous;
    // A demoted player arrives with full stars, and with at least one even if MaxStar is 0.
    CurStars = std::max(1, previous->MaxStar);
    return true;
}

std::string CurLevelInfo::CreateNetrankName() const {
    if (data == nullptr) return {};
    char buffer[32];
    // levelindex counts from 0 and rankLevel from 1, so only the first gets the added one: 1 and 3
    // give "00020003".
    std::snprintf(buffer, sizeof(buffer), "%04d%04d", data->levelindex + 1, data->rankLevel);
    return buffer;
}

// Sums MaxStar over all levels below the given place. If group 1 has levels of 3 and 3 and group 2
// starts with 4, group 2 level 2 gives 10. A place outside the ladder gives -1 and is not clamped
// as in Build.
int CurLevelInfo::GetRankStarOffset(const LevelInfoConfig* config, int rankIndex, int rankLevel) {
    if (config == nullptr || rankIndex <= 0 || rankIndex > static_cast<int>(config->levelInfos.size())) return -1;
    const auto& ownLevels = config->levelInfos[rankIndex - 1].levels;
    if (rankLevel <= 0 || rankLevel > static_cast<int>(ownLevels.size())) return -1;

    long long offset = 0;
    for (int g = 0; g < rankIndex - 1; ++g) {
        for (const LevelData& level : config->levelInfos[g].levels) offset += std::max(0, level.MaxStar);
    }
    for (int l = 0; l < rankLevel - 1; ++l) offset += std::max(0, ownLevels[l].MaxStar);
    return static_cast<int>(std::min<long long>(offset, INT_MAX));
}

// Returns the old star total minus the new one, so a drop is positive and a gain negative: offset
// 10 with 2 stars against offset 6 with 1 gives 5. Each failure logs its own warning and returns
// -1.
int CurLevelInfo::ReckonChangeStarCount(const std::string& originalrankNameNet, int originalRankStars,
                                        const std::string& newrankNameNet, int newRankStars) {
    const std::string codes =
        " originalRankName=" + ForLog(originalrankNameNet) + "，newRankName=" + ForLog(newrankNameNet);
    if (originalrankNameNet.empty() || newrankNameNet.empty()) {
        engine::Log::Warning("赛季段位差计算失败：结算前或结算后段位为空。");
        return -1;
    }
    if (originalrankNameNet.size() < RANK_CODE_LENGTH || newrankNameNet.size() < RANK_CODE_LENGTH) {
        engine::Log::Warning("赛季段位差计算失败：段位编码长度不足 8 位。" + codes);
        return -1;
    }
    int oldGroup = 0, oldPlace = 0, newGroup = 0, newPlace = 0;
    if (!TryParseRankCode(originalrankNameNet, oldGroup, oldPlace) ||
        !TryParseRankCode(newrankNameNet, newGroup, newPlace)) {
        engine::Log::Warning("赛季段位差计算失败：段位编码不是有效数字。" + codes);
        return -1;
    }
    const auto config = LevelInfoConfig::Instance();
    if (!config) {
        engine::Log::Warning("赛季段位差计算失败：LevelInfoConfig 未加载。");
        return -1;
    }
    const int oldOffset = GetRankStarOffset(config.get(), oldGroup, oldPlace);
    const int newOffset = GetRankStarOffset(config.get(), newGroup, newPlace);
    if (oldOffset < 0 || newOffset < 0) {
        engine::Log::Warning("赛季段位差计算失败：段位不在运行时配置范围内。 配置品阶数=" +
                             std::to_string(config->levelInfos.size()) + "，旧品阶=" + std::to_string(oldGroup) +
                             "，旧小段=" + std::to_string(oldPlace) + "，新品阶=" + std::to_string(newGroup) +
                             "，新小段=" + std::to_string(newPlace) + "，oldOffset=" + std::to_string(oldOffset) +
                             "，newOffset=" + std::to_string(newOffset));
        return -1;
    }
    // Summed in 64 bits, since an offset can already be INT_MAX; negative star counts are taken as
    // 0.
    const long long result = (static_cast<long long>(oldOffset) + std::max(0, originalRankStars)) -
                             (static_cast<long long>(newOffset) + std::max(0, newRankStars));
    return static_cast<int>(std::clamp<long long>(result, INT_MIN, INT_MAX));
}

}  // namespace game
