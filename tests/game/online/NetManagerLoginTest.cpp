// The service login of NetManager: the payload, the reply's key and profile, the nickname, the
// notice, the reload with the start page, and the failures that bring the login button back.
#include "game/online/NetManager.h"

#include "game/online/PlayerNetworkInfo.h"
#include "game/online/TapTapLoginButton.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UINotice.h"

#include "LoginTestSupport.h"
#include "tests/support/service/ServiceTestSupport.h"
#include "tools/game-service/LoginPayload.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"

using namespace game;
using engine::LogLevel;
using nlohmann::ordered_json;

namespace {

class NetManagerLoginTest : public onlinetest::LoginTest {};

TEST_F(NetManagerLoginTest, PostsTheEncryptedOpenIdAndReloadsWithTheStartPage) {
    LogInWith(LoginReply("key-one", {{"coins", 7}, {"username", "u1"}, {"totalWins", 2}}));
    const auto logins = http->RequestsTo("/Login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].request.method, "POST");
    // No key is held before the first login, so there is nothing to authorise with; a repeated
    // login does send the key of the one before.
    EXPECT_FALSE(logins[0].HasHeader("Authorization"));
    // The body is one JSON string rather than an object. Parsing removes the quotes and escapes,
    // and decoding with the same secrets must give back the open id.
    const nlohmann::json body = nlohmann::json::parse(logins[0].request.body);
    ASSERT_TRUE(body.is_string());
    EXPECT_EQ(gameservice::DecodeLoginPayload(body.get<std::string>(), servicetest::TestSecrets()),
              std::optional<std::string>("open-id-1"));

    EXPECT_EQ(net->PlayerKey(), "key-one");
    EXPECT_EQ(net->NetWorkInfo()->coins, 7);
    // The reply lists no avatars, yet the profile ends up with this one.
    EXPECT_EQ(net->NetWorkInfo()->unlockedAvatarIds, std::vector<std::string>{"avatar_001"});
    EXPECT_EQ(http->RequestsTo("/GetLeaderboard").size(), 1u);
    EXPECT_TRUE(logs().Contains("获取排行榜数据成功"));
    EXPECT_TRUE(logs().Contains("登录返回 当前段位 rankName: ，结算前段位 originalRankName: "));
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "登入界面");
    EXPECT_TRUE(IsOpen<UIGameStart>());
    EXPECT_FALSE(IsOpen<UINotice>());
    // Passing true makes the search return inactive objects too, which is needed because the
    // button is expected to be switched off after a good login.
    const auto buttons = engine::FindObjectsOfType<TapTapLoginButton>(true);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_FALSE(buttons[0]->gameObject()->activeSelf());
    EXPECT_EQ(loginFailures, 0);
    // The login key must not reach the log.
    EXPECT_FALSE(logs().Contains("key-one"));
}

TEST_F(NetManagerLoginTest, TheNicknameIsTrimmedAndSentAndABlankOneSendsNothing) {
    LogInWith(LoginReply("key-one"), "   ");
    EXPECT_TRUE(http->RequestsTo("/SetNickName").empty());
    EXPECT_TRUE(IsOpen<UIGameStart>());

    LogInWith(LoginReply("key-two"), "  小明 ");
    // One entry after two logins proves that the blank name sent nothing. The header shows that
    // the nickname goes out once the new key is in place.
    const auto sent = http->RequestsTo("/SetNickName");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request.body, R"({"nickname":"小明"})");
    EXPECT_EQ(sent[0].Header("Authorization"), "Bearer key-two");
    EXPECT_EQ(net->TapTapNickname, "小明");
    EXPECT_TRUE(net->pendingTapTapNickname.empty());
    EXPECT_EQ(net->NetWorkInfo()->username, "小明");
}

TEST_F(NetManagerLoginTest, AFailedNicknameStillCompletesTheLogin) {
    // The HTTP status is 200, so it is the envelope's code 409 that makes this a failure. The
    // queued answer is used ahead of the standing one from SetUp.
    http->Answer("POST", "/SetNickName", {200, R"({"code":409,"message":"taken"})"});
    LogInWith(LoginReply("key-one"), "小明");
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "同步 TapTap 昵称失败：taken"));
    EXPECT_TRUE(IsOpen<UIGameStart>());
}

TEST_F(NetManagerLoginTest, ASecondLoginStartsFromAnEmptyProfile) {
    LogInWith(LoginReply("key-one", {{"coins", 120}, {"username", "first"}, {"totalWins", 4},
                                     {"dailyRewardAvailable", true}, {"dailyRewardCoins", 20}}));
    // The 120 coins include the daily reward of 20, which is held back: 120 - 20 = 100 are shown.
    EXPECT_EQ(net->NetWorkInfo()->coins, 100);
    EXPECT_TRUE(net->dailyRewardCoinsWithheld);

    // This reply leaves out coins, username and totals, so the values checked below would still be
    // the first player's if the old profile were merged instead of replaced.
    LogInWith(LoginReply("key-two", {{"energy", 3}}));
    const auto logins = http->RequestsTo("/Login");
    ASSERT_EQ(logins.size(), 2u);
    // The request leaves while the first key is still held; only the reply replaces it.
    EXPECT_EQ(logins[1].Header("Authorization"), "Bearer key-one");
    const PlayerNetworkInfo* profile = net->NetWorkInfo();
    EXPECT_EQ(profile->key, "key-two");
    EXPECT_EQ(profile->coins, 0);
    EXPECT_EQ(profile->username, "");
    EXPECT_EQ(profile->totalWins, 0);
    EXPECT_EQ(profile->energy, 3);
    EXPECT_FALSE(net->dailyRewardCoinsWithheld);
    EXPECT_FALSE(net->dailyRewardPending);
    EXPECT_EQ(net->PendingDailyRewardCoins(), 0);
}

TEST_F(NetManagerLoginTest, ALoginThatEndsWithoutAKeyIsReported) {
    struct Row {
        const char* name;
        std::function<void()> start;
        const char* loggedError;
        bool sent;
    };
    // Each row ends in exactly one failure event, and sent tells whether a request left the client
    // before that. The row with the notice has to stay last, because the check after the loop
    // reads what it left behind.
    const Row rows[] = {
        {"an empty open id", [this] { net->OnTapTapLoginSuccess("", "n"); },
         "TapTap login succeeded, but open_id is empty.", false},
        {"a pass phrase of the wrong length",
         [this] {
             engine::Settings::Set("login.passphrase", "short");
             net->OnTapTapLoginSuccess("open-id-1", "n");
         },
         "Failed to encrypt open_id for login: the setting login.passphrase", false},
        {"a failed request",
         [this] {
             http->Answer("POST", "/Login", {401, "no"});
             net->OnTapTapLoginSuccess("open-id-1", "n");
         },
         "Failed_Post_Login: ", true},
        {"a reply without key",
         [this] {
             http->Answer("POST", "/Login", {200, R"({"code":200,"notice":"hello"})"});
             net->OnTapTapLoginSuccess("open-id-1", "n");
         },
         "Login success, but key is empty.", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Restores the pass phrase that the second row shortens; without this the rows after it
        // would fail at encryption and send nothing.
        engine::Settings::Set("login.passphrase", servicetest::TestSecrets().passphrase);
        const size_t before = http->RequestsTo("/Login").size();
        const int failuresBefore = loginFailures;
        row.start();
        StepFrames(4);
        // The counters run on through all rows, so each row is measured against the values taken
        // before it started.
        EXPECT_EQ(loginFailures, failuresBefore + 1);
        EXPECT_TRUE(logs().Contains(LogLevel::Error, row.loggedError)) << logs().Dump();
        EXPECT_EQ(http->RequestsTo("/Login").size(), before + (row.sent ? 1 : 0));
        EXPECT_EQ(net->NetWorkInfo(), nullptr);
        EXPECT_FALSE(IsOpen<UIGameStart>());
        EXPECT_FALSE(logs().Contains(servicetest::TestSecrets().passphrase));
    }
    EXPECT_EQ(net->LoginNoticeContent, "hello");   // a reply without key still brings its notice
}

TEST_F(NetManagerLoginTest, TheNoticeIsFoundByNameInTheRepliesOwnOrder) {
    struct Row {
        const char* name;
        const char* reply;
        const char* notice;
    };
    // At the top level the order of the known names decides, not the position in the reply: Notice
    // wins although noticeText stands first. A blank text there counts as a match and ends the
    // search, while null is passed over. Among nested objects a blank one is skipped, so y
    // supplies the text after x. A reply that is an array or no JSON gives an empty text.
    const Row rows[] = {
        {"any letter case", R"({"code":200,"NOTICE":"维护公告"})", "维护公告"},
        {"names before positions", R"({"noticeText":"b","Notice":"a"})", "a"},
        {"a blank first match ends the search", R"({"notice":" ","noticeContent":"text"})", " "},
        {"null does not match", R"({"notice":null,"公告":"中文"})", "中文"},
        {"a nested object", R"({"code":200,"data":{"announcement":"nested"}})", "nested"},
        {"the first non-blank nested one", R"({"x":{"notice":""},"y":{"gameNotice":"second"}})", "second"},
        {"an object value is its JSON text", R"({"notice":{"a":1}})", R"({"a":1})"},
        {"a number value is its text", R"({"notice":12})", "12"},
        {"no notice", R"({"code":200,"key":"k"})", ""},
        {"an array", R"([{"notice":"x"}])", ""},
        {"not JSON", "notice", ""},
        {"blank", "  ", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NetManager::ExtractLoginNoticeContent(row.reply), row.notice);
    }
}

TEST_F(NetManagerLoginTest, ANoticeOpensOverTheStartPageAndABlankOneDoesNot) {
    // The empty notice is a match and ends the search, so the filled noticeContent is not used and
    // no notice page opens.
    LogInWith(LoginReply("key-one", {{"notice", ""}, {"noticeContent", "ignored"}}));
    EXPECT_FALSE(net->HasLoginNotice());
    EXPECT_TRUE(IsOpen<UIGameStart>());
    EXPECT_FALSE(IsOpen<UINotice>());

    LogInWith(LoginReply("key-two", {{"Notice", "今晚维护"}}));
    EXPECT_TRUE(net->HasLoginNotice());
    EXPECT_EQ(net->LoginNoticeContent, "今晚维护");
    EXPECT_TRUE(IsOpen<UIGameStart>());
    EXPECT_TRUE(IsOpen<UINotice>());
}

TEST_F(NetManagerLoginTest, WithoutPageTemplatesTheFlowLogsTheMissingPages) {
    // Without its entries the page manager can find no page. The login must still run to its end,
    // which the stored key shows.
    pages->PageDirs.clear();
    LogInWith(LoginReply("key-one", {{"notice", "n"}}));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "未找到页面：UIGameStart"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "未找到页面：UINotice"));
    EXPECT_EQ(net->PlayerKey(), "key-one");
}

}  // namespace
