/*
 * Decides how a rewarded-ad request is answered and keeps the daily count behind that decision. A
 * request is granted at once when the user has reached the daily threshold; otherwise it goes to
 * the installed handler, then to the testing shortcut, and fails if neither is there. The
 * callbacks are wrapped so that a completed ad is counted before the caller gets its reward. The
 * count lives in the key-value store under the current user's name, while the handler and the
 * testing flag live in the current world.
 */
#include "game/online/GameAdService.h"

#include "game/online/NetManager.h"
#include "game/online/PlayerNetworkInfo.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/WallClock.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace game {

using engine::KeyValueStore;
using engine::Log;

namespace {

constexpr const char* KEY_PREFIX = "GameAdService.";
constexpr const char* LOCAL_USER = "Local";

struct GameAdServiceState : engine::WorldService {
    GameAdService::ShowHandler handler;
    bool completeRewardImmediatelyForTesting = false;
};

GameAdServiceState* State() {
    engine::World* world = engine::World::Current();
    // Without a world there is no state: the setters then do nothing, the queries return false and
    // a request that needs an ad fails.
    return world ? &world->Service<GameAdServiceState>() : nullptr;
}

// Gives for example "GameAdService.Local.RewardedAdCount". The user is looked up at each call, so
// a profile that arrives during the day switches to that user's own count and leaves the "Local"
// one behind.
std::string UserKey(const char* suffix) { return KEY_PREFIX + GameAdService::CurrentUser() + "." + suffix; }

}  // namespace

std::string GameAdService::CurrentUser() {
    const NetManager* net = NetManager::Instance();
    const PlayerNetworkInfo* profile = net != nullptr ? net->NetWorkInfo() : nullptr;
    if (profile == nullptr || profile->username.empty()) return LOCAL_USER;
    return profile->username;
}

std::string GameAdService::DateKey() { return UserKey(DailyDateSuffix); }

std::string GameAdService::CountKey() { return UserKey(DailyCountSuffix); }

void GameAdService::EnsureDailyState() {
    const std::string today = engine::WallClock::LocalDate();
    const std::string dateKey = DateKey();
    // Both reads and writes of the count pass through here first, so a count from an earlier day
    // is never taken for today's.
    if (KeyValueStore::GetString(dateKey) == today) return;
    KeyValueStore::SetString(dateKey, today);
    KeyValueStore::SetInt(CountKey(), 0);
    KeyValueStore::Save();
}

int GameAdService::WatchedAdCountToday() {
    EnsureDailyState();
    return std::max(0, KeyValueStore::GetInt(CountKey(), 0));
}

// With 9 views stored an ad is still shown and raises the count to 10; the next request is the
// first one granted without an ad.
bool GameAdService::IsAdFreeToday() { return WatchedAdCountToday() >= DailyAdFreeThreshold; }

std::chrono::milliseconds GameAdService::TimeUntilDailyReset() {
    EnsureDailyState();
    return std::max(std::chrono::milliseconds(0), engine::WallClock::UntilLocalMidnight());
}

void GameAdService::RecordCompletedAdView() {
    // An ad may start before midnight and end after it. Checking the day again here resets the old
    // count first, so that view becomes number 1 of the new day.
    EnsureDailyState();
    const std::string countKey = CountKey();
    const int count = KeyValueStore::GetInt(countKey, 0);
    // A broken negative count starts again at this view; a count at the top stays there.
    int next = count < 0 ? 1 : count;
    if (count >= 0 && count < std::numeric_limits<int>::max()) next = count + 1;
    KeyValueStore::SetInt(countKey, next);
    KeyValueStore::Save();
}

void GameAdService::ShowRewardedAd(Callback onCompleted, Callback onFailed) {
    if (IsAdFreeToday()) {
        Log::Info(engine::Format("今日已完整观看 {0} 次激励广告，免广告直接发放奖励。", WatchedAdCountToday()));
        // This path records no view, since no ad was watched, and the count stays where it was.
        if (onCompleted) onCompleted();
        return;
    }
    // One settled flag for both wrappers: whichever runs first wins, the other does nothing.
    const auto settled = std::make_shared<bool>(false);
    Callback completed = [settled, onCompleted = std::move(onCompleted)] {
        // The flag is set before the caller's code runs, so a callback that leads back into either
        // wrapper finds the request settled. It is shared through a pointer because std::function
        // copies its captures, and separate copies of a plain bool would not see each other.
        if (*settled) return;
        *settled = true;
        RecordCompletedAdView();
        if (onCompleted) onCompleted();
    };
    Callback failed = [settled, onFailed = std::move(onFailed)] {
        if (*settled) return;
        *settled = true;
        if (onFailed) onFailed();
    };

    const GameAdServiceState* state = State();
    if (state != nullptr && state->handler) {
        const ShowHandler handler = state->handler;   // the handler may replace itself
        handler(std::move(completed), std::move(failed));
        return;
    }
    if (state != nullptr && state->completeRewardImmediatelyForTesting) {
        Log::Info("未接入广告 SDK，使用本地测试广告并直接触发奖励。");
        // The wrapper is used here too, so test grants count towards the daily threshold like real
        // views.
        completed();
        return;
    }
    Log::Warning("广告 SDK 尚未配置，无法展示激励广告。");
    failed();
}

void GameAdService::SetShowRewardedAdHandler(ShowHandler handler) {
    if (GameAdServiceState* state = State()) state->handler = std::move(handler);
}

void GameAdService::ClearShowRewardedAdHandler() {
    if (GameAdServiceState* state = State()) state->handler = nullptr;
}

bool GameAdService::HasShowRewardedAdHandler() {
    const GameAdServiceState* state = State();
    return state != nullptr && static_cast<bool>(state->handler);
}

void GameAdService::SetCompleteRewardImmediatelyForTesting(bool enabled) {
    if (GameAdServiceState* state = State()) state->completeRewardImmediatelyForTesting = enabled;
}

bool GameAdService::CompleteRewardImmediatelyForTesting() {
    const GameAdServiceState* state = State();
    return state != nullptr && state->completeRewardImmediatelyForTesting;
}

}  // namespace game
