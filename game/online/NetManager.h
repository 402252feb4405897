#pragma once
// The one client of the game service. It builds every HTTPS request, sends the writes of each path
// one at a time through a queue of its own, reads the reply envelope, caches successful replies,
// hands every failure as one text to the caller and to the failure toast, refreshes the profile
// after writes, and keeps the login alive with a heartbeat and a periodic refresh in unscaled time.
// A component on a persistent object of the login scene; a second one destroys itself.
//
// Settings: "service.host" (default 127.0.0.1) and "service.port" (default 9031) give the base
// address https://host:port/. The login key is the bearer token; it never reaches a log or a toast.

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/time/Routine.h"

#include <nlohmann/json_fwd.hpp>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
struct HttpRequest;
struct HttpResponse;
}  // namespace engine

namespace game {

class PlayerNetworkInfo;

class NetManager : public engine::Component {
public:
    using TextCallback = std::function<void(const std::string&)>;   // a whole reply, or one error text
    using DoneCallback = std::function<void()>;
    using TextMap = std::map<std::string, std::string>;

    struct PostRequest {
        std::string path;
        std::string body;           // the JSON already serialised
        TextCallback onSuccess;     // may be empty
        TextCallback onError;       // may be empty
        bool auth = true;
    };

    // The live client; nullptr before one exists.
    static NetManager* Instance();

    NetManager();
    ~NetManager() override;

    // -- Profile and login state --

    // The profile; nullptr until the first successful login.
    PlayerNetworkInfo* NetWorkInfo() const { return networkinfo_.get(); }
    // The login key; empty while no profile is held.
    std::string PlayerKey() const;
    // Replaces the profile (the login stores one holding the new key).
    void SetNetworkInfo(std::unique_ptr<PlayerNetworkInfo> info);
    // Sets the heartbeat and refresh timers back to 0 (each login does).
    void ResetTimers();
    float heartbeatTimer() const { return heartbeatTimer_; }
    float userDataUpdateTimer() const { return userDataUpdateTimer_; }

    // -- Transport --

    // Queues a write on its path; on an idle path it is on its way before this returns.
    void Post(const std::string& path, const std::string& body, TextCallback onSuccess, TextCallback onError,
              bool auth = true);
    // Key checks, serialisation, then Post with authorisation. Failures send nothing.
    void PostAuthorizedBody(const std::string& key, const std::string& path, const nlohmann::ordered_json& body,
                            TextCallback onSuccess, TextCallback onError);
    // One GET, started at once and never queued.
    engine::RoutineHandle SendGet(const std::string& path, const std::string& body, TextCallback onSuccess,
                                  TextCallback onError, bool auth = true);
    // A blank text becomes "Network request failed."; then the toast (when a page manager exists)
    // and the callback (when given) receive it.
    void InvokeError(const TextCallback& onError, const std::string& errorMessage);

    // The envelope's code: -1 for a blank text, no JSON object, or no readable 32-bit "code".
    static int GetBusinessCode(const std::string& reply);
    // The envelope's error: "Empty response." for a blank text, else "message", else the whole text.
    static std::string GetBusinessError(const std::string& reply);
    // Text form of a top-level value; nullopt for a blank text, no object, an absent key or null.
    static std::optional<std::string> GetResponseValue(const std::string& reply, const std::string& key);
    // The parsed form of a reply text. While a success callback runs, its own reply text comes back
    // as parsed once for the envelope; any other text is parsed here. Discarded (is_discarded())
    // for a text that is not JSON or is nested too deeply to be read safely.
    static std::shared_ptr<const nlohmann::json> ParsedReply(const std::string& reply);

    // Fills the reply cache from a successful reply, then hands the statistics on.
    void CacheResponse(const std::string& reply);
    bool TryGetData(const std::string& key, std::string& value) const;
    // The cached WinRate (non-empty), DailyWins and DailyLosses; false when one is missing or unreadable.
    bool TryGetCachedStats(std::string& winRate, int& wins, int& losses) const;
    void SetData(const std::string& key, const std::string& value);
    const std::map<std::string, std::string>& DataStorage() const { return dataStorage_; }

    // https://host:port/
    std::string ServerAddress() const;
    // The base address plus the path without its leading '/' characters.
    std::string BuildUrl(const std::string& path) const;
    // A request with the method, the body and the JSON content type (no authorisation yet).
    static engine::HttpRequest CreateBodyRequest(const std::string& url, const std::string& method,
                                                 const std::string& body);

    // Whether the path's queue routine is running, and how many writes wait behind the one in flight.
    bool IsProcessing(const std::string& path) const { return processingPostRequestPaths_.count(path) > 0; }
    size_t WaitingCount(const std::string& path) const;

    // -- Service operations: key first, then arguments, then a success and an error callback --

    // A blank nickname sends nothing and succeeds at once.
    void PostSetNickName(const std::string& key, const std::string& nickname, DoneCallback onSuccess,
                         TextCallback onError);
    void PostHeartbeat(const std::string& key, TextCallback onSuccess, TextCallback onError);
    // The whole profile, applied by UpdateNetworkInfo.
    void GetUpdateUserData(const std::string& key, DoneCallback onSuccess, TextCallback onError);
    // Fills the profile's leaderboard rows and the player's own row.
    void GetLeaderboard(const std::string& key, DoneCallback onSuccess, TextCallback onError);
    void GetUnlockedAvatars(const std::string& key, std::function<void(const std::vector<std::string>&)> onSuccess,
                            TextCallback onError);
    // The bag's weapon inventory in its wire form; no profile refresh follows.
    void PostSetItemInventory(const std::string& key, DoneCallback onSuccess, TextCallback onError);
    // The loadout's hero weapons; invalid entries leave the loadout first. No profile refresh follows.
    void PostSetCharacterWeaponConfigs(const std::string& key, DoneCallback onSuccess, TextCallback onError);
    // {"characterId", "weaponId"} per loadout entry with both texts, weapon ids normalised.
    static std::vector<TextMap> BuildCharacterWeaponConfigs();
    // The reply's energy becomes GameData's.
    void PostGainEnergy(const std::string& key, int amount, DoneCallback onSuccess, TextCallback onError);
    // Logs only; the start page lowers the local energy itself.
    void PostConsumeEnergy(const std::string& key, int amount, TextCallback onSuccess, TextCallback onError);
    // Sends the balance (plus any withheld daily-reward coins); the callback gets the shown balance.
    void PostUpdateCoins(const std::string& key, int coins, std::function<void(int)> onSuccess, TextCallback onError);
    void PostUnlockAvatar(const std::string& key, const std::string& avatarId, TextCallback onSuccess,
                          TextCallback onError);
    void PostSetCurrentAvatar(const std::string& key, const std::string& avatarId, TextCallback onSuccess,
                              TextCallback onError, const std::vector<std::string>& unlockedAvatarIds = {});
    void PostSetActiveItemInventory(const std::string& key, const std::vector<std::string>& ids,
                                    TextCallback onSuccess, TextCallback onError);
    void PostSetPassiveItemInventory(const std::string& key, const std::vector<std::string>& ids,
                                     TextCallback onSuccess, TextCallback onError);
    // Sends GameData's rank (stored in the profile at once); the callback gets the service's rank.
    void PostUpdateRank(const std::string& key, std::function<void(const std::string&, int)> onSuccess,
                        TextCallback onError);
    // A recorded match's reply: battle totals into the profile, then the totals-based win rate.
    void HandleRecordGameResultResponse(const std::string& reply);
    // Applies a profile reply to the held profile and the local data; false with a reason.
    bool UpdateNetworkInfo(const std::string& reply, std::string& error);

    // -- Login (NetManagerLogin.cpp) --

    // The platform returned an account: posts the encrypted open id to "Login".
    void OnTapTapLoginSuccess(const std::string& openId, const std::string& nickname);
    // The login reply: key, profile, avatars, nickname, then CompleteLogin.
    void HandleServerLoginResponse(const std::string& reply);
    // The notice of a login reply; empty when none.
    static std::string ExtractLoginNoticeContent(const std::string& reply);
    // Leaderboard, then the login scene is loaded again with the start page on it.
    void CompleteLogin();
    // Runs once on the scene load that CompleteLogin started.
    void OpenGameStartAfterSceneLoaded();
    bool HasLoginNotice() const;
    // The platform took the account back: a login still on its way ends without the start page
    // (its reply is dropped); a profile already held stays.
    void AbandonLogin();
    // Raised with the reason when a started login ends without a key (empty open id, encryption
    // failure, a failed "Login", a reply without "key"); the login button comes back on it.
    engine::CallbackList<std::string> ServiceLoginFailed;

    std::string TapTapNickname;       // trimmed; empty when the platform gave none
    std::string LoginNoticeContent;   // of the last login reply; empty when none
    std::string pendingTapTapNickname;

    // -- Season result and daily reward (NetManagerProfile.cpp) --

    void TryShowPendingSeasonResult();
    void WaitForNoticeBeforeShowingSeasonResult();
    void OnNoticeClosedForSeasonResult();
    void OnSeasonResultClosed();
    void TryShowPendingDailyRewardFromRank();
    // The withheld daily-reward coins join the shown coins; nothing is posted.
    void ReceivePendingDailyReward();
    int PendingDailyRewardCoins() const { return pendingDailyRewardCoins; }
    // Clears the season-result and daily-reward state of the last login.
    void ResetLoginScopedState();

    bool seasonResultHandledThisLogin = false;
    bool seasonResultPending = false;
    bool seasonResultWaitingForNotice = false;
    int pendingSeasonStarDelta = 0;
    bool dailyRewardHandledThisLogin = false;
    bool dailyRewardPending = false;

    float heartbeatIntervalSeconds = 30.0f;
    float userDataUpdateIntervalSeconds = 30.0f;
    // Daily-reward coins already on the service's balance but not shown yet.
    bool dailyRewardCoinsWithheld = false;
    int pendingDailyRewardCoins = 0;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Routine ProcessPostRequestQueue(std::string path);
    engine::Routine SendPost(PostRequest request);
    engine::Routine SendRequest(std::string method, std::string path, std::string body, TextCallback onSuccess,
                                TextCallback onError, bool auth);
    void HandleResponse(const engine::HttpResponse& response, const TextCallback& onSuccess,
                        const TextCallback& onError);
    void StartQueue(const std::string& path);
    void PostAuthorizedText(const std::string& key, const std::string& path, const std::string& body,
                            TextCallback onSuccess, TextCallback onError);
    // The key checks of every authorised write; a refusal goes through InvokeError.
    bool KeyAccepted(const std::string& key, const TextCallback& onError);
    // True when a profile with a non-empty key equal to `key` is held.
    bool HoldsKey(const std::string& key) const;
    void SyncGameStats();
    void AdvanceTimers(float seconds);
    void FailServiceLogin(const std::string& reason);
    void OnLoginSceneLoaded(const std::string& sceneName);
    void StopWaitingForLoginScene();
    // Steps 3 to 5 of a profile reply: the season end, the daily reward, the withheld coins.
    void TakeSeasonEnd();
    void TakeDailyReward();

    bool isDuplicate_ = false;
    // The reply whose success callback is running, and its parsed form (see ParsedReply).
    const std::string* deliveredText_ = nullptr;
    std::shared_ptr<const nlohmann::json> deliveredJson_;
    std::unique_ptr<PlayerNetworkInfo> networkinfo_;
    std::map<std::string, std::string> dataStorage_;
    std::map<std::string, std::deque<PostRequest>> postRequestQueues_;
    std::set<std::string> processingPostRequestPaths_;
    float heartbeatTimer_ = 0.0f;
    float userDataUpdateTimer_ = 0.0f;
    bool waitingForLoginScene_ = false;
    int loginAttempt_ = 0;               // counts OnTapTapLoginSuccess calls
    int abandonedLoginAttempt_ = -1;     // the last attempt AbandonLogin ended
};

}  // namespace game
