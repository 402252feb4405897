/*
 * Sends the game's requests over HTTPS, keeps one write queue per path, and caches reply fields as
 * text. Post fills a queue, ProcessPostRequestQueue sends from it through SendPost and
 * SendRequest, and HandleResponse judges the reply, fills the cache and only then runs the
 * caller's success callback. GETs skip the queues. The login in networkinfo_ drives the rest:
 * without its key the timers stand still, authorized posts are refused and no profile refresh
 * follows a write. Awake must have registered the object before Instance finds it.
 */
#include "game/online/NetManager.h"

#include "game/online/GameStatsManager.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/online/ServiceText.h"
#include "game/ui/UIManager.h"
#include "game/ui/UINotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/time/Time.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <exception>

namespace game {

using engine::Log;
using servicetext::IsBlank;

namespace {

constexpr const char* DEFAULT_HOST = "127.0.0.1";
constexpr int DEFAULT_PORT = 9031;
constexpr const char* CONTENT_TYPE = "application/json; charset=utf-8";
constexpr const char* SKIPPED_TEXT = "Request skipped because newer POST requests were queued.";
constexpr const char* TOO_DEEP_TEXT = "The reply is nested too deeply to be read.";

struct NetManagerSlot : engine::WorldService {
    engine::Ref<NetManager> instance;
};

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    const std::string other(b);
    // The sizes are compared first because this form of std::equal would otherwise read past the
    // end of a shorter other. tolower needs an unsigned char value, since a negative char is
    // undefined for it.
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsAnyOf(const std::string& path, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return EqualsIgnoringCase(path, name); });
}

// These writes are not followed by a profile refresh.
bool SkipsRefresh(const std::string& path) {
    return IsAnyOf(path, {"SetItemInventory", "SetCharacterWeaponConfigs", "Heartbeat"});
}

// Writes that carry the whole state: a newer one makes the waiting older ones pointless. Writes of
// a change or an event (energy, results, unlocks, the login) all go out, in order.
bool CollapsesSupersededWrites(const std::string& path) {
    return IsAnyOf(path, {"SetItemInventory", "SetActiveItemInventory", "SetPassiveItemInventory",
                          "SetCharacterWeaponConfigs", "UpdateCoins", "UpdateRank", "SetCurrentAvatar",
                          "SetNickName"});
}

// Callbacks belong to pages and the match: one that throws must not stop a queue.
template <class Callback, class... Args>
void Call(const Callback& callback, const Args&... args) {
    if (!callback) return;
    try {
        callback(args...);
    } catch (const std::exception& e) {
        Log::Error(std::string("[NetManager] 回调执行失败: ") + e.what());
    } catch (...) {
        Log::Error("[NetManager] 回调执行失败");
    }
}

// A 32-bit code from a JSON value: an integer keeps its low 32 bits, a whole float or a decimal
// text counts as written; -1 otherwise.
int CodeOf(const nlohmann::json& code) {
    // is_number_integer is true for unsigned numbers too, so they are tested first. 4294967295
    // keeps its low 32 bits and becomes -1.
    if (code.is_number_unsigned()) return static_cast<int>(static_cast<std::uint32_t>(code.get<std::uint64_t>()));
    if (code.is_number_integer()) return static_cast<int>(static_cast<std::uint32_t>(code.get<std::int64_t>()));
    int value = -1;
    if (code.is_number_float()) {
        const double d = code.get<double>();
        // The range test comes before the cast, which is undefined for values that don't fit; NaN
        // fails it as well. 200.0 gives 200, while 200.5 differs from its truncated form and gives
        // -1.
        if (d >= -2147483648.0 && d <= 2147483647.0 && d == static_cast<double>(static_cast<long long>(d))) {
            return static_cast<int>(d);
        }
        return -1;
    }
    if (code.is_string() && servicetext::TryParseInt32(code.get<std::string>(), value)) return value;
    return -1;
}

// Text that failed to parse is not an object either, so it ends up as -1 like a reply without a
// code.
int BusinessCodeOf(const nlohmann::json& parsed) {
    if (!parsed.is_object()) return -1;
    const auto it = parsed.find("code");
    return it != parsed.end() ? CodeOf(*it) : -1;
}

std::string BusinessErrorOf(const nlohmann::json& parsed, const std::string& reply) {
    if (IsBlank(reply)) return "Empty response.";
    if (parsed.is_object()) {
        const auto it = parsed.find("message");
        if (it != parsed.end() && !it->is_null()) return servicetext::ShownReply(servicetext::TextForm(*it));
    }
    return servicetext::ShownReply(reply);
}

// Makes a parsed reply the one ParsedReply hands out for its text while callbacks run.
class DeliveredReply {
public:
    // Saves the current pair and puts the new one in its place; the destructor puts the old pair
    // back, so a reply delivered inside another's callback doesn't lose the outer one. Only the
    // address of body is kept, so body must outlive this object.
    DeliveredReply(const std::string*& text, std::shared_ptr<const nlohmann::json>& json, const std::string& body,
                   std::shared_ptr<const nlohmann::json> parsed)
        : text_(text), json_(json), previousText_(text), previousJson_(json) {
        text_ = &body;
        json_ = std::move(parsed);
    }
    ~DeliveredReply() {
        text_ = previousText_;
        json_ = std::move(previousJson_);
    }
    DeliveredReply(const DeliveredReply&) = delete;
    DeliveredReply& operator=(const DeliveredReply&) = delete;

private:
    const std::string*& text_;
    std::shared_ptr<const nlohmann::json>& json_;
    const std::string* previousText_;
    std::shared_ptr<const nlohmann::json> previousJson_;
};

}  // namespace

// Uses FindService so that a lookup doesn't create the slot; nullptr until Awake has stored a
// manager there.
NetManager* NetManager::Instance() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    const NetManagerSlot* slot = world->FindService<NetManagerSlot>();
    return slot != nullptr ? slot->instance.get() : nullptr;
}

NetManager::NetManager() = default;
NetManager::~NetManager() = default;

void NetManager::Awake() {
    NetManager* current = Instance();
    if (current != nullptr && current != this) {
        // OnDestroy reads this flag and returns early, so a duplicate doesn't touch the shared
        // slot.
        isDuplicate_ = true;
        Destroy(gameObject());
        return;
    }
    engine::World::Current()->Service<NetManagerSlot>().instance = this;
    DontDestroyOnLoad(gameObject());
}

void NetManager::OnEnable() {
    // Queues that filled while the client was switched off start again.
    for (const auto& [path, queue] : postRequestQueues_) {
        // The IsProcessing test keeps each path at one routine, which is what keeps its writes in
        // order.
        if (!queue.empty() && !IsProcessing(path)) StartQueue(path);
    }
}

// Clearing the marks matters: a path still marked as processing would not be restarted by OnEnable
// or Post.
void NetManager::OnDisable() {
    // The queue routines end with the object; their waiting writes stay for OnEnable.
    processingPostRequestPaths_.clear();
}

void NetManager::OnDestroy() {
    engine::World* world = engine::World::Current();
    if (world == nullptr || isDuplicate_) return;
    StopWaitingForLoginScene();
    UINotice::OnCloseEvent().Remove(this, &NetManager::OnNoticeClosedForSeasonResult);
    NetManagerSlot& slot = world->Service<NetManagerSlot>();
    if (slot.instance.rawPointer() == this) slot.instance.Reset();
}

// -- Profile and timers --

std::string NetManager::PlayerKey() const { return networkinfo_ ? networkinfo_->key : std::string(); }

// Takes ownership. Passing null ends the login: PlayerKey turns empty and the timers stop
// counting.
void NetManager::SetNetworkInfo(std::unique_ptr<PlayerNetworkInfo> info) { networkinfo_ = std::move(info); }

void NetManager::ResetTimers() {
    heartbeatTimer_ = 0.0f;
    userDataUpdateTimer_ = 0.0f;
}

bool NetManager::HoldsKey(const std::string& key) const {
    return networkinfo_ && !networkinfo_->key.empty() && networkinfo_->key == key;
}

void NetManager::Update() { AdvanceTimers(engine::Time::unscaledDeltaTime()); }

// Pause and the match's end stop scaled time only; the login must stay alive through both.
void NetManager::AdvanceTimers(float seconds) {
    const std::string key = PlayerKey();
    if (key.empty()) return;
    heartbeatTimer_ += seconds;
    if (heartbeatTimer_ >= heartbeatIntervalSeconds) {
        // Set to zero rather than reduced by the interval, so one long frame sends one heartbeat:
        // with an interval of 10, a step of 35 sends one, not three.
        heartbeatTimer_ = 0.0f;
        PostHeartbeat(key, nullptr, nullptr);
    }
    userDataUpdateTimer_ += seconds;
    if (userDataUpdateTimer_ >= userDataUpdateIntervalSeconds) {
        userDataUpdateTimer_ = 0.0f;
        GetUpdateUserData(key, nullptr, nullptr);
    }
}

// -- Addresses and requests --

std::string NetManager::ServerAddress() const {
    std::string host = engine::Settings::GetString("service.host", DEFAULT_HOST);
    if (IsBlank(host)) host = DEFAULT_HOST;
    int port = engine::Settings::GetInt("service.port", DEFAULT_PORT);
    // A port outside 1 to 65535 falls back to the default, so 0 and 70000 both give 9031.
    if (port <= 0 || port > 65535) port = DEFAULT_PORT;
    return "https://" + host + ":" + std::to_string(port) + "/";
}

std::string NetManager::BuildUrl(const std::string& path) const {
    std::string base = ServerAddress();
    if (base.empty() || base.back() != '/') base += '/';
    const size_t start = path.find_first_not_of('/');
    // Leading slashes are dropped so the base's own slash is the only one: "/Heartbeat" and
    // "Heartbeat" give the same URL. A path of slashes alone needs its own case, since
    // substr(npos) throws.
    return base + (start == std::string::npos ? std::string() : path.substr(start));
}

engine::HttpRequest NetManager::CreateBodyRequest(const std::string& url, const std::string& method,
                                                  const std::string& body) {
    engine::HttpRequest request;
    request.method = method;
    request.url = url;
    request.body = body;
    request.headers.emplace_back("Content-Type", CONTENT_TYPE);
    return request;
}

size_t NetManager::WaitingCount(const std::string& path) const {
    const auto it = postRequestQueues_.find(path);
    return it != postRequestQueues_.end() ? it->second.size() : 0;
}

// -- Envelope --

int NetManager::GetBusinessCode(const std::string& reply) {
    if (IsBlank(reply)) return -1;
    return BusinessCodeOf(*ParsedReply(reply));
}

std::string NetManager::GetBusinessError(const std::string& reply) {
    if (IsBlank(reply)) return "Empty response.";
    return BusinessErrorOf(*ParsedReply(reply), reply);
}

std::shared_ptr<const nlohmann::json> NetManager::ParsedReply(const std::string& reply) {
    // Matches by address, not by content: only the very string being delivered gets the shared
    // document, and a copy of it is parsed again.
    if (const NetManager* net = Instance(); net != nullptr && net->deliveredText_ == &reply && net->deliveredJson_) {
        return net->deliveredJson_;
    }
    return std::make_shared<const nlohmann::json>(engine::json::ParseBounded<nlohmann::json>(reply));
}

std::optional<std::string> NetManager::GetResponseValue(const std::string& reply, const std::string& key) {
    if (IsBlank(reply)) return std::nullopt;
    const std::shared_ptr<const nlohmann::json> document = ParsedReply(reply);
    const nlohmann::json& parsed = *document;
    if (!parsed.is_object()) return std::nullopt;
    const auto it = parsed.find(key);
    if (it == parsed.end() || it->is_null()) return std::nullopt;
    return servicetext::TextForm(*it);
}

void NetManager::HandleResponse(const engine::HttpResponse& response, const TextCallback& onSuccess,
                                const TextCallback& onError) {
    if (response.succeeded()) {
        const std::string& body = response.body;
        // Read once, here: the envelope, the cache and the operation's own callback share it.
        if (!engine::json::DepthWithin(body)) {
            InvokeError(onError, TOO_DEEP_TEXT);
            return;
        }
        // With exceptions off, malformed text gives a discarded value instead of throwing;
        // BusinessCodeOf turns that into -1 and the reply is handled as an error.
        auto parsed = std::make_shared<const nlohmann::json>(nlohmann::json::parse(body, nullptr, false));
        const int code = IsBlank(body) ? -1 : BusinessCodeOf(*parsed);
        // An HTTP success is not enough: the envelope's code must be 200 or 0, so a reply without
        // a code fails too.
        if (code != 200 && code != 0) {
            InvokeError(onError, BusinessErrorOf(*parsed, body));
            return;
        }
        const DeliveredReply delivered(deliveredText_, deliveredJson_, body, std::move(parsed));
        // Cached before the callback, which may read the new values with TryGetData or
        // TryGetCachedStats.
        CacheResponse(body);
        Call(onSuccess, body);
        return;
    }
    std::string error = response.ErrorDescription();
    if (!response.body.empty()) error += " | Response: " + servicetext::ShownReply(response.body);
    InvokeError(onError, error);
}

void NetManager::InvokeError(const TextCallback& onError, const std::string& errorMessage) {
    std::string text = IsBlank(errorMessage) ? std::string("Network request failed.") : errorMessage;
    // Runs before both uses of the text, the tip on screen and the callback, with the login key as
    // the text to redact.
    text = servicetext::Redact(std::move(text), PlayerKey());
    if (UIManager* pages = UIManager::Instance()) pages->PlayFailTip(text);
    Call(onError, text);
}

// -- Cache --

void NetManager::CacheResponse(const std::string& reply) {
    dataStorage_["raw"] = reply;
    if (IsBlank(reply)) return;
    const std::shared_ptr<const nlohmann::json> document = ParsedReply(reply);
    const nlohmann::json& parsed = *document;
    if (!parsed.is_object()) return;
    // Replaces the fields this reply names and leaves others in place. SyncGameStats comes after
    // it because it reads the statistics back from this map.
    for (const auto& [name, value] : parsed.items()) dataStorage_[name] = servicetext::TextForm(value);
    SyncGameStats();
}

bool NetManager::TryGetData(const std::string& key, std::string& value) const {
    const auto it = dataStorage_.find(key);
    if (it == dataStorage_.end()) return false;
    value = it->second;
    return true;
}

// True only if all three values are present, the rate isn't empty and both counts parse. On false
// some of the outputs may already be written, so callers must not use them.
bool NetManager::TryGetCachedStats(std::string& winRate, int& wins, int& losses) const {
    std::string winsText, lossesText;
    return TryGetData("WinRate", winRate) && !winRate.empty() && TryGetData("DailyWins", winsText) &&
           servicetext::TryParseInt32(winsText, wins) && TryGetData("DailyLosses", lossesText) &&
           servicetext::TryParseInt32(lossesText, losses);
}

void NetManager::SetData(const std::string& key, const std::string& value) { dataStorage_[key] = value; }

// The cache keeps old keys, so once a reply carried the statistics every later success hands the
// last known values over again.
void NetManager::SyncGameStats() {
    try {
        std::string winRate;
        int wins = 0, losses = 0;
        if (!TryGetCachedStats(winRate, wins, losses)) return;
        // This runs the OnStatsUpdated listeners, so an exception from one can surface here;
        // caught below, it doesn't keep HandleResponse from reaching onSuccess.
        if (GameStatsManager* stats = GameStatsManager::Instance()) stats->UpdateStatsFromServer(winRate, wins, losses);
    } catch (const std::exception& e) {
        Log::Error(std::string("[NetManager] 同步游戏统计数据失败: ") + e.what());
    }
}

// -- Sending --

engine::Routine NetManager::SendRequest(std::string method, std::string path, std::string body,
                                        TextCallback onSuccess, TextCallback onError, bool auth) {
    engine::HttpRequest request = CreateBodyRequest(BuildUrl(path), method, body);
    // The key is read as the request is built: a login replaced in flight does not change it.
    if (auth && networkinfo_ && !networkinfo_->key.empty()) {
        request.headers.emplace_back("Authorization", "Bearer " + networkinfo_->key);
    }
    // Shared with the reply callback, so the storage stays valid for whichever of the two lives
    // longer.
    auto result = std::make_shared<std::optional<engine::HttpResponse>>();
    const engine::HttpRequestId id = engine::HttpClient::Send(
        request, [result](const engine::HttpResponse& response) { *result = response; }, gameObject());
    // An id of 0 is turned into a failed response, so a request that didn't start takes the same
    // error path as one that failed.
    if (id == 0) {
        engine::HttpResponse failed;
        failed.errorKind = engine::HttpErrorKind::Other;
        failed.error = "The request could not be started.";
        *result = failed;
    }
    if (!result->has_value()) {
        engine::WaitUntil replied([result] { return result->has_value(); });
        co_await replied;
    }
    HandleResponse(**result, onSuccess, onError);
}

engine::Routine NetManager::SendPost(PostRequest request) {
    // Named first: g++ 12 mishandles temporaries inside a co_await expression.
    engine::Routine send = SendRequest("POST", request.path, request.body, request.onSuccess, request.onError,
                                       request.auth);
    co_await send;
    // After successes and failures alike: the service's values overwrite what the caller assumed.
    const std::string key = PlayerKey();
    // The key is read after the reply came, so the refresh uses the login of that moment, and a
    // logout in between drops it.
    if (!SkipsRefresh(request.path) && !key.empty()) GetUpdateUserData(key, nullptr, nullptr);
}

// Starts at once, outside the write queues, so GETs may overlap each other and a write.
engine::RoutineHandle NetManager::SendGet(const std::string& path, const std::string& body, TextCallback onSuccess,
                                          TextCallback onError, bool auth) {
    return StartRoutine(SendRequest("GET", path, body, std::move(onSuccess), std::move(onError), auth));
}

// -- Write queue --

void NetManager::Post(const std::string& path, const std::string& body, TextCallback onSuccess, TextCallback onError,
                      bool auth) {
    postRequestQueues_[path].push_back(PostRequest{path, body, std::move(onSuccess), std::move(onError), auth});
    // While disabled the write only waits in its queue; OnEnable starts it.
    if (!IsProcessing(path) && isActiveAndEnabled()) StartQueue(path);
}

void NetManager::StartQueue(const std::string& path) {
    // Marked before the routine starts, so a Post to the same path made while it runs joins the
    // queue instead of starting a second routine.
    processingPostRequestPaths_.insert(path);
    StartRoutine(ProcessPostRequestQueue(path));
}

// One write per path in flight. Whole-state paths send the newest waiting write next and fail the
// ones in between; the others send every write in order.
engine::Routine NetManager::ProcessPostRequestQueue(std::string path) {
    while (true) {
        // Looked up afresh in each round, since callbacks that ran during the send may have
        // changed the map.
        auto queue = postRequestQueues_.find(path);
        if (queue == postRequestQueues_.end() || queue->second.empty()) {
            // The mark and the empty queue go together, so the next Post to this path starts a new
            // routine.
            processingPostRequestPaths_.erase(path);
            if (queue != postRequestQueues_.end()) postRequestQueues_.erase(queue);
            co_return;
        }
        PostRequest next = std::move(queue->second.front());
        queue->second.pop_front();
        engine::Routine send = SendPost(std::move(next));
        co_await send;

        if (!CollapsesSupersededWrites(path)) continue;
        // If B, C and D queued up while A was in flight, B and C fail with SKIPPED_TEXT here and D
        // goes out in the next round. The queue is looked up again each time because onError can
        // post more.
        while ((queue = postRequestQueues_.find(path)) != postRequestQueues_.end() && queue->second.size() > 1) {
            PostRequest skipped = std::move(queue->second.front());
            queue->second.pop_front();
            InvokeError(skipped.onError, SKIPPED_TEXT);
        }
    }
}

// Reports the refusal through InvokeError itself, so callers just return. A key kept from an
// earlier login is refused as well.
bool NetManager::KeyAccepted(const std::string& key, const TextCallback& onError) {
    if (!networkinfo_ || networkinfo_->key.empty()) {
        InvokeError(onError, "Network login is not completed: networkinfo.key is empty.");
        return false;
    }
    if (key.empty() || key != networkinfo_->key) {
        InvokeError(onError, "The supplied key does not match networkinfo.key.");
        return false;
    }
    return true;
}

void NetManager::PostAuthorizedBody(const std::string& key, const std::string& path, const nlohmann::ordered_json& body,
                                    TextCallback onSuccess, TextCallback onError) {
    if (!KeyAccepted(key, onError)) return;
    std::string text;
    try {
        // dump throws on text that isn't valid UTF-8, which is reported as an error before
        // anything is queued.
        text = body.dump();
    } catch (const std::exception& e) {
        InvokeError(onError, std::string("Failed to serialize request body: ") + e.what());
        return;
    }
    Post(path, text, std::move(onSuccess), std::move(onError), true);
}

// For a body that is already text: it is sent as given, without the serializing step.
void NetManager::PostAuthorizedText(const std::string& key, const std::string& path, const std::string& body,
                                    TextCallback onSuccess, TextCallback onError) {
    if (!KeyAccepted(key, onError)) return;
    Post(path, body, std::move(onSuccess), std::move(onError), true);
}

}  // namespace game
