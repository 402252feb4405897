// The game-service login of NetManager: the encrypted open id goes to "Login", the reply's key
// and profile are taken, the nickname and the leaderboard follow, and the login scene is loaded
// again with the start page (then the notice or a pending season result) on it.
#include "game/online/NetManager.h"

#include "game/online/EncryProtocol.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/online/ServiceText.h"
#include "game/online/TapTapLoginButton.h"
#include "game/scenes/LoginScene.h"
#include "game/ui/AvatarUnlockHelper.h"
#include "game/ui/ProfileInfoConfig.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UIManager.h"
#include "game/ui/UINotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <optional>

namespace game {

using engine::Log;
using servicetext::IsBlank;

namespace {

// Where a login reply may carry its notice, in the order they are looked for.
constexpr const char* NOTICE_NAMES[] = {"notice",   "noticeContent", "noticeText", "announcement",
                                        "announcementContent", "gameNotice", "公告"};

// Sizes are compared first because std::equal reads as many characters from the second text as the
// first one has. The casts to unsigned char matter because std::tolower is undefined for negative
// char values, which the bytes of a UTF-8 name can be.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
    const std::string other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A text of nothing but whitespace must return early, since substr with npos as its start throws.
// For "  Ann \n" the first kept index is 2 and the last is 4, so 4 - 2 + 1 = 3 characters remain.
std::string Trimmed(const std::string& text) {
    const char* space = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// A string comes back without quotes, anything else as compact JSON, so 5 gives "5". The replace
// handler keeps dump from throwing on invalid UTF-8.
std::string TextForm(const nlohmann::ordered_json& value) {
    if (value.is_string()) return value.get<std::string>();
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The members are searched in the reply's own order: the first name that matches wins, even
// with a blank value; only then are nested objects searched, for a non-blank notice.
std::optional<std::string> FindNoticeContent(const nlohmann::ordered_json& object) {
    // The outer loop runs over the names, so their order ranks above that of the members:
    // {"announcement":"B","notice":"A"} gives "A". Member order only decides between spellings
    // such as "Notice" and "notice". A null member counts as absent.
    for (const char* name : NOTICE_NAMES) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (EqualsIgnoringCase(it.key(), name) && !it->is_null()) return TextForm(*it);
        }
    }
    // The search goes depth first and does not enter arrays. A blank nested notice does not end
    // it: {"a":{"notice":" "},"b":{"notice":"Hi"}} gives "Hi".
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it->is_object()) continue;
        const std::optional<std::string> nested = FindNoticeContent(*it);
        if (nested && !IsBlank(*nested)) return nested;
    }
    return std::nullopt;
}

std::string ReplyText(const std::string& reply, const char* key) {
    return NetManager::GetResponseValue(reply, key).value_or("");
}

}  // namespace

std::string NetManager::ExtractLoginNoticeContent(const std::string& reply) {
    if (IsBlank(reply)) return {};
    // The notice search needs the members in the reply's own order, hence a parse of its own.
    const nlohmann::ordered_json parsed = engine::json::ParseBounded<nlohmann::ordered_json>(reply);
    // FindNoticeContent calls key() on its iterators, which nlohmann allows for objects only, so
    // every other value stops here.
    if (!parsed.is_object()) return {};
    return FindNoticeContent(parsed).value_or("");
}

bool NetManager::HasLoginNotice() const { return !IsBlank(LoginNoticeContent); }

void NetManager::FailServiceLogin(const std::string& reason) { ServiceLoginFailed.Invoke(reason); }

// Marks every attempt up to the latest as ended. If attempt 3 is abandoned, its reply fails the 3
// <= 3 test in the callback and is dropped, while the next login gets number 4 and passes.
// Removing the scene listener covers a login that is already past its reply.
void NetManager::AbandonLogin() {
    abandonedLoginAttempt_ = loginAttempt_;
    StopWaitingForLoginScene();
}

void NetManager::OnTapTapLoginSuccess(const std::string& openId, const std::string& nickname) {
    if (openId.empty()) {
        const std::string reason = "TapTap login succeeded, but open_id is empty.";
        Log::Error(reason);
        FailServiceLogin(reason);
        return;
    }
    // One copy of the nickname stays readable after the login; the pending one is used up by
    // HandleServerLoginResponse.
    TapTapNickname = Trimmed(nickname);
    pendingTapTapNickname = TapTapNickname;

    std::string error;
    const std::optional<std::string> payload = EncryProtocol::EncryptAccount(openId, error);
    if (!payload) {
        const std::string reason = "Failed to encrypt open_id for login: " + error;
        Log::Error(reason);
        FailServiceLogin(reason);
        return;
    }
    // Counted only once a payload exists, so an empty open id or a failed encryption uses no
    // number. Both callbacks capture the number by value and thus judge their own attempt, even if
    // another login has started since.
    const int attempt = ++loginAttempt_;
    Post(
        "Login", nlohmann::json(*payload).dump(),
        [this, attempt](const std::string& reply) {
            if (attempt <= abandonedLoginAttempt_) {
                Log::Info("[Network] 登录已取消，忽略本次登录返回。");
                return;
            }
            HandleServerLoginResponse(reply);
        },
        [this, attempt](const std::string& failure) {
            Log::Error("Failed_Post_Login: " + failure);
            // The failure of an abandoned attempt is logged but not raised as a login failure.
            if (attempt > abandonedLoginAttempt_) FailServiceLogin(failure);
        },
        true);
}

// The notice is taken before the key check, so even a reply without a key replaces the stored one.
// After that the order matters: hold a profile with the key, clear the state of the last login,
// and only then apply the reply, because applying it can set the season and reward state that the
// reset clears.
void NetManager::HandleServerLoginResponse(const std::string& reply) {
    LoginNoticeContent = ExtractLoginNoticeContent(reply);
    const std::string key = ReplyText(reply, "key");
    if (key.empty()) {
        const std::string reason = "Login success, but key is empty.";
        Log::Error(reason);
        FailServiceLogin(reason);
        return;
    }
    // A new login starts from an empty profile: nothing of an earlier account carries over.
    auto info = std::make_unique<PlayerNetworkInfo>();
    info->key = key;
    networkinfo_ = std::move(info);
    // An earlier login may still be waiting for its notice to close; left in place, that listener
    // would act on the state of this login.
    UINotice::OnCloseEvent().Remove(this, &NetManager::OnNoticeClosedForSeasonResult);
    ResetLoginScopedState();
    ResetTimers();

    Log::Info("登录返回 isNewSeason: " + ReplyText(reply, "isNewSeason"));
    Log::Info("登录返回 当前段位 rankName: " + ReplyText(reply, "rankName") +
              "，结算前段位 originalRankName: " + ReplyText(reply, "originalRankName") +
              "，结算前星数 originalRankStars: " + ReplyText(reply, "originalRankStars") +
              "，结算后段位 newRankName: " + ReplyText(reply, "newRankName") +
              "，结算后星数 newRankStars: " + ReplyText(reply, "newRankStars"));

    std::string error;
    // A profile that cannot be applied is only logged; the login goes on with the key it already
    // holds.
    if (!UpdateNetworkInfo(reply, error)) Log::Error("登入数据初始化玩家网络数据失败:  " + error);
    AvatarUnlockHelper::RefreshAndSync(networkinfo_.get(), ProfileInfoConfig::Instance().get());

    if (IsBlank(pendingTapTapNickname)) {
        CompleteLogin();
        return;
    }
    // Copied before the clear, since the post still needs the text. Clearing it keeps a later
    // login reply from sending the same nickname again.
    const std::string nickname = pendingTapTapNickname;
    pendingTapTapNickname.clear();
    // Success and failure both lead to CompleteLogin, so a refused nickname cannot hold up the
    // login.
    PostSetNickName(
        key, nickname, [this] { CompleteLogin(); },
        [this](const std::string& failure) {
            Log::Error("同步 TapTap 昵称失败：" + failure);
            CompleteLogin();
        });
}

void NetManager::CompleteLogin() {
    if (loginAttempt_ == abandonedLoginAttempt_) return;   // the account was taken back meanwhile
    // The leaderboard is not waited for: the scene load below starts whether or not the rows
    // arrive.
    GetLeaderboard(
        PlayerKey(), [] { Log::Info("获取排行榜数据成功"); },
        [](const std::string& failure) { Log::Error("获取排行榜数据失败: " + failure); });
    // The flag keeps a second call from adding the listener twice. It is added before LoadScene so
    // that the load cannot finish unheard, and taken off again if the load is refused; otherwise
    // some later scene load would open the start page.
    if (!waitingForLoginScene_) {
        engine::SceneManager::sceneLoaded().Add(this, &NetManager::OnLoginSceneLoaded);
        waitingForLoginScene_ = true;
    }
    if (!engine::SceneManager::LoadScene(LoginScene::Name)) StopWaitingForLoginScene();
}

void NetManager::OnLoginSceneLoaded(const std::string&) { OpenGameStartAfterSceneLoaded(); }

void NetManager::StopWaitingForLoginScene() {
    if (!waitingForLoginScene_) return;
    engine::SceneManager::sceneLoaded().Remove(this, &NetManager::OnLoginSceneLoaded);
    waitingForLoginScene_ = false;
}

void NetManager::OpenGameStartAfterSceneLoaded() {
    StopWaitingForLoginScene();
    for (TapTapLoginButton* button : engine::FindObjectsOfType<TapTapLoginButton>(true)) {
        button->gameObject()->SetActive(false);
    }
    UIManager* pages = UIManager::Instance();
    if (pages != nullptr) pages->OpenPage<UIGameStart>();
    if (!HasLoginNotice()) {
        TryShowPendingSeasonResult();
        return;
    }
    // The wait is set up before the notice page opens, so its closing cannot be missed. The season
    // result then follows the notice instead of competing with it.
    WaitForNoticeBeforeShowingSeasonResult();
    if (pages != nullptr) pages->OpenPage<UINotice>();
}

}  // namespace game
