/*
 * Posts match results through NetManager and keeps the win rate and daily counts that come back,
 * one instance per world. A result goes out with RecordGameResult; on its reply HandleRecordReply
 * reads the numbers out of NetManager's cache and passes them to UpdateStatsFromServer. NetManager
 * also calls that method itself after caching a reply. Both update methods store first and then
 * raise OnStatsUpdated.
 */
#include "game/online/GameStatsManager.h"

#include "game/online/NetManager.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>

namespace game {

using engine::Log;

namespace {

// The process's statistics live in the world, so each test world starts with fresh ones.
struct GameStatsHolder : engine::WorldService {
    std::unique_ptr<GameStatsManager> instance;
};

// Guards the creation of the instance and nothing else; everything else runs on the main thread.
std::mutex& CreationLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

// The first lookup takes no lock, so the usual call is cheap; the pointer is tested again under
// the lock because another caller may have created the instance in between.
GameStatsManager* GameStatsManager::Instance() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    if (const GameStatsHolder* holder = world->FindService<GameStatsHolder>(); holder && holder->instance) {
        return holder->instance.get();
    }
    const std::lock_guard<std::mutex> guard(CreationLock());
    GameStatsHolder& holder = world->Service<GameStatsHolder>();
    if (!holder.instance) holder.instance = std::make_unique<GameStatsManager>();
    return holder.instance.get();
}

void GameStatsManager::RecordGameResult(bool isWin) {
    NetManager* net = NetManager::Instance();
    if (net == nullptr) {
        Log::Error("[GameStatsManager] NetManager.Instance 为空，无法记录游戏结果");
        return;
    }
    const std::string key = net->PlayerKey();
    if (key.empty()) {
        Log::Warning("[GameStatsManager] 玩家未登录，跳过游戏结果记录");
        return;
    }
    Log::Info(std::string("[GameStatsManager] 开始记录游戏结果: ") + (isWin ? "胜利" : "失败"));
    nlohmann::ordered_json body;
    body["Key"] = key;
    body["IsWin"] = isWin;
    // The post is queued and answered later; the final true asks for the login key in the
    // request's Authorization header.
    net->Post(
        "RecordGameResult", body.dump(), [this](const std::string& reply) { HandleRecordReply(reply); },
        [](const std::string& error) { Log::Error("[GameStatsManager] 记录游戏结果失败: " + error); }, true);
}

void GameStatsManager::HandleRecordReply(const std::string& reply) {
    try {
        NetManager* net = NetManager::Instance();
        if (net == nullptr) return;
        net->HandleRecordGameResultResponse(reply);
        std::string winRate;
        int wins = 0, losses = 0;
        // NetManager caches a reply before it calls the success callback, so the fields of this
        // reply are already there to read.
        if (!net->TryGetCachedStats(winRate, wins, losses)) {
            Log::Warning("[GameStatsManager] 服务器响应数据不完整");
            return;
        }
        UpdateStatsFromServer(winRate, wins, losses);
        Log::Info(engine::Format("[GameStatsManager] 游戏结果记录成功，最新数据: 胜率={0}, 胜场={1}, 败场={2}", winRate,
                                 wins, losses));
    } catch (const std::exception& e) {
        Log::Error(std::string("[GameStatsManager] 解析服务器响应失败: ") + e.what());
    }
}

// The exact rate rounded to hundredths of a percent, halves away from zero, in whole numbers:
// a double of wins * 100 / total can land just below a half (23 of 4000 is 0.575%).
std::string GameStatsManager::CalculateWinRateText(int totalWins, int totalLosses) {
    // Widened before adding and multiplying: 20000 * wins leaves the 32-bit int range from 107375
    // wins on.
    const long long wins = std::max(0, totalWins);
    const long long total = wins + std::max(0, totalLosses);
    // Adding total before dividing by 2 * total rounds to nearest: 23 wins of 4000 give (460000 +
    // 4000) / 8000 = 58, shown as 0.58%. With no matches the division is skipped and the result is
    // 0.
    const long long hundredths = total == 0 ? 0 : (20000 * wins + total) / (2 * total);
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld%%", hundredths / 100, hundredths % 100);
    return text;
}

void GameStatsManager::UpdateStatsFromServer(const std::string& serverWinRate, int serverDailyWins,
                                             int serverDailyLosses) {
    winRate_ = serverWinRate.empty() ? std::string("0.00%") : serverWinRate;
    dailyWins_ = serverDailyWins;
    dailyLosses_ = serverDailyLosses;
    Log::Info(engine::Format("[GameStatsManager] 从服务器更新统计: 胜率={0}, 胜场={1}, 败场={2}", winRate_, dailyWins_,
                             dailyLosses_));
    // Raised after all three fields are set, so a listener that reads the getters sees the same
    // numbers as its arguments.
    RaiseUpdated();
}

void GameStatsManager::UpdateWinRateFromTotals(int serverTotalWins, int serverTotalLosses) {
    const int wins = std::max(0, serverTotalWins);
    const int losses = std::max(0, serverTotalLosses);
    winRate_ = CalculateWinRateText(wins, losses);
    Log::Info("[GameStatsManager] 按服务端累计战绩计算胜率：" + engine::Format("{0}胜/{1}负 = {2}", wins, losses, winRate_));
    RaiseUpdated();
}

void GameStatsManager::RaiseUpdated() { OnStatsUpdated.Invoke(winRate_, dailyWins_, dailyLosses_); }

}  // namespace game
