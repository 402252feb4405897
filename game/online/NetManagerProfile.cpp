// How NetManager applies a profile reply: the fields, the season end and the daily reward the
// service reports once per login, then the local data. The transport is in NetManager.cpp.
#include "game/online/NetManager.h"

#include "game/online/GameData.h"
#include "game/online/GameStatsManager.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/UIDailyReward.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UIManager.h"
#include "game/ui/UINotice.h"
#include "game/ui/UISeasonResult.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace game {

using engine::Log;

namespace {

// The member is there and is read into the profile (a 32-bit integer).
bool CarriesInt(const nlohmann::json& reply, const char* name) {
    // The unsigned case is tested first because a value above the signed 64-bit range would not
    // survive get<long long>. A coins value of 3000000000 is an integer but exceeds 2147483647, so
    // it counts as not carried, and so does 12.5 or "12".
    const auto it = reply.find(name);
    if (it == reply.end() || !it->is_number_integer()) return false;
    if (it->is_number_unsigned()) return it->get<unsigned long long>() <= 2147483647ULL;
    const long long value = it->get<long long>();
    return value >= -2147483648LL && value <= 2147483647LL;
}

}  // namespace

// Reads the reply into the held profile, then takes the season end and daily reward out of it,
// corrects the coins, and only then passes the result on to statistics, local data and pages. On
// failure it returns false with a text in error; steps finished before an exception are not rolled
// back.
bool NetManager::UpdateNetworkInfo(const std::string& reply, std::string& error) {
    try {
        const std::shared_ptr<const nlohmann::json> document = ParsedReply(reply);
        const nlohmann::json& parsed = *document;
        if (parsed.is_discarded()) throw std::runtime_error("the reply is not readable JSON");
        // A null reply gets its own error text and skips the prefix that the catch block puts
        // before the other failures.
        if (parsed.is_null()) {
            error = "UpdateUserData response is not a JSON object.";
            return false;
        }
        if (!parsed.is_object()) throw std::runtime_error("the reply is not a JSON object");
        if (!networkinfo_) throw std::runtime_error("no profile is held");
        // With false the login key is not read, so the held key stays as it was.
        networkinfo_->Read(parsed, false);
        TakeSeasonEnd();
        // Has to run before the coins are lowered, since it sets both the withheld flag and the
        // amount to subtract.
        TakeDailyReward();
        // The service's balance already holds the reward; it shows once the reward page closes.
        // Only a balance this reply brought is lowered: the held one was lowered when it came.
        if (dailyRewardCoinsWithheld && CarriesInt(parsed, "coins")) {
            // With 500 coins in the reply and a reward of 200, the profile holds 300. A second
            // reply with 500 before the reward is received is lowered to 300 again, because Read
            // has just overwritten the earlier result.
            networkinfo_->coins = static_cast<int>(
                std::max(0LL, static_cast<long long>(networkinfo_->coins) - pendingDailyRewardCoins));
        }
        if (GameStatsManager* stats = GameStatsManager::Instance()) {
            stats->UpdateWinRateFromTotals(networkinfo_->totalWins, networkinfo_->totalLosses);
        }
        // Runs after the coins are lowered, so the local data is refreshed from the reduced
        // balance.
        if (GameData* data = GameData::Instance()) data->RefreshData(networkinfo_.get());
        TryShowPendingSeasonResult();
        return true;
    } catch (const std::exception& e) {
        error = std::string("Failed to update networkinfo: ") + e.what();
        return false;
    }
}

// A season end is taken once per login; later flags of the same login are cleared unseen.
void NetManager::TakeSeasonEnd() {
    PlayerNetworkInfo& info = *networkinfo_;
    if (!info.isNewSeason) return;
    // Cleared before the login check, so the flag does not stay set in the held profile on either
    // way out.
    info.isNewSeason = false;
    if (seasonResultHandledThisLogin) return;
    seasonResultHandledThisLogin = true;
    const int delta = CurLevelInfo::ReckonChangeStarCount(info.originalRankName, info.originalRankStars,
                                                          info.newRankName, info.newRankStars);
    Log::Info("新赛季段位变化星数 stardelta: " + std::to_string(delta));
    // A negative result means the star change could not be reckoned. The page is still made
    // pending, with 0 stars instead of, say, -1.
    if (delta < 0) {
        Log::Warning("新赛季段位星数变化计算失败，赛季结算页面仍会正常显示。 originalRankName: " + info.originalRankName +
                     "，originalRankStars: " + std::to_string(info.originalRankStars) +
                     "，newRankName: " + info.newRankName + "，newRankStars: " + std::to_string(info.newRankStars));
    }
    seasonResultPending = true;
    pendingSeasonStarDelta = std::max(0, delta);
}

// Sets two separate marks: dailyRewardPending lasts until the page is opened,
// dailyRewardCoinsWithheld until the coins are received. The profile's own dailyRewardAvailable is
// left set, so the handled flag is what stops a second take.
void NetManager::TakeDailyReward() {
    const PlayerNetworkInfo& info = *networkinfo_;
    if (!info.dailyRewardAvailable || dailyRewardHandledThisLogin) return;
    dailyRewardHandledThisLogin = true;
    dailyRewardPending = true;
    dailyRewardCoinsWithheld = true;
    // A negative reward becomes 0, so subtracting it later cannot raise the balance.
    pendingDailyRewardCoins = std::max(0, info.dailyRewardCoins);
    Log::Info("每日奖励可领取，金币数量: " + std::to_string(info.dailyRewardCoins));
}

// Makes the next login start with nothing handled or pending. The held profile is not touched, so
// withheld coins are not added back here.
void NetManager::ResetLoginScopedState() {
    seasonResultHandledThisLogin = false;
    seasonResultPending = false;
    seasonResultWaitingForNotice = false;
    pendingSeasonStarDelta = 0;
    dailyRewardHandledThisLogin = false;
    dailyRewardPending = false;
    dailyRewardCoinsWithheld = false;
    pendingDailyRewardCoins = 0;
}

// -- Season result: only on the start page, never over the notice, once per login --

void NetManager::TryShowPendingSeasonResult() {
    // Leaving early keeps seasonResultPending set, so a later call can still show the result.
    UIManager* pages = UIManager::Instance();
    if (pages == nullptr || !pages->IsPageOpen<UIGameStart>()) return;
    if (pages->IsPageOpen<UINotice>()) {
        WaitForNoticeBeforeShowingSeasonResult();
        return;
    }
    if (!seasonResultPending || pages->IsPageOpen<UISeasonResult>()) return;
    // Cleared before the page opens, so a further call finds nothing pending and cannot open the
    // page twice.
    seasonResultPending = false;
    seasonResultWaitingForNotice = false;
    Log::Info("在游戏主界面打开赛季结算页面。stardelta: " + std::to_string(pendingSeasonStarDelta));
    pages->OpenPage<UISeasonResult>(pendingSeasonStarDelta);
}

void NetManager::WaitForNoticeBeforeShowingSeasonResult() {
    // The waiting flag keeps the handler from being added again when several replies arrive under
    // one open notice.
    if (!seasonResultPending || seasonResultWaitingForNotice) return;
    seasonResultWaitingForNotice = true;
    UINotice::OnCloseEvent().Add(this, &NetManager::OnNoticeClosedForSeasonResult);
}

void NetManager::OnNoticeClosedForSeasonResult() {
    UINotice::OnCloseEvent().Remove(this, &NetManager::OnNoticeClosedForSeasonResult);
    // Has to be cleared before trying again: if a notice is still open, the wait method would
    // otherwise return without subscribing.
    seasonResultWaitingForNotice = false;
    TryShowPendingSeasonResult();
}

// A result that became pending while a result page was open was held back by the open-page check,
// and gets its next chance here.
void NetManager::OnSeasonResultClosed() { TryShowPendingSeasonResult(); }

// -- Daily reward --

void NetManager::TryShowPendingDailyRewardFromRank() {
    // Opening the page ends only the pending state; the coins stay withheld until
    // ReceivePendingDailyReward runs.
    UIManager* pages = UIManager::Instance();
    if (!dailyRewardPending || pages == nullptr || pages->IsPageOpen<UIDailyReward>()) return;
    dailyRewardPending = false;
    pages->OpenPage<UIDailyReward>();
}

// Puts the withheld amount back, for example 300 + 200 = 500, capped at the largest int. Clearing
// the flag at the end makes a repeated call do nothing.
void NetManager::ReceivePendingDailyReward() {
    if (!dailyRewardCoinsWithheld) return;
    if (networkinfo_) {
        networkinfo_->coins = static_cast<int>(std::min<long long>(
            static_cast<long long>(networkinfo_->coins) + pendingDailyRewardCoins, 2147483647LL));
        if (PlayerBag* bag = PlayerBag::Instance()) bag->SetGoldNum(networkinfo_->coins);
    }
    dailyRewardCoinsWithheld = false;
    pendingDailyRewardCoins = 0;
}

}  // namespace game
