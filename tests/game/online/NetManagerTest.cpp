// The transport on a scripted HTTP client: envelope, cache, write queue, refresh after writes,
// headers, key checks, error delivery and the periodic timers.
#include "game/online/NetManager.h"

#include "game/online/GameStatsManager.h"
#include "game/online/PlayerNetworkInfo.h"

#include "NetTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"

#include <optional>
#include <string>

using namespace game;
using testsupport::ScriptedHttpTransport;

namespace {

// Fixture that puts the manager on the scripted client and collects what the callbacks receive.
// Requests are recorded as soon as they are sent, while replies arrive when frames are stepped, so
// tests can look at the state between the two.
class NetManagerTest : public onlinetest::NetTest {
protected:
    void SetUp() override {
        // The override replaces the base version, so the base has to be called here.
        NetTest::SetUp();
        Scripted();
    }
    // Callbacks that record what they got.
    NetManager::TextCallback Success() {
        // The callbacks hold a pointer to the fixture and append to its vectors, so the order of
        // the entries is the order of delivery.
        return [this](const std::string& reply) { successes.push_back(reply); };
    }
    NetManager::TextCallback Failure() {
        return [this](const std::string& error) { errors.push_back(error); };
    }
    std::vector<std::string> successes;
    std::vector<std::string> errors;
};

// A second manager must neither take over Instance nor stay alive. The last two checks fix the
// state before login: an empty key and no network info at all.
TEST_F(NetManagerTest, IsTheOneClientAndSurvivesADuplicate) {
    EXPECT_EQ(NetManager::Instance(), net);
    const engine::Ref<engine::GameObject> second = engine::GameObject::Create("Second");
    second->AddComponent<NetManager>();
    StepFrames(1);
    EXPECT_EQ(NetManager::Instance(), net);
    // Either state is accepted, as the reference may already read as null or the object may still
    // be waiting for its destruction.
    EXPECT_TRUE(!second || second->IsPendingDestroy());
    EXPECT_TRUE(net->PlayerKey().empty());
    EXPECT_EQ(net->NetWorkInfo(), nullptr);
}

// The settings are read on each call, so a change shows in the next URL without a new manager.
// Leading slashes of the path are dropped, so exactly one follows the port.
TEST_F(NetManagerTest, BuildsUrlsFromHostAndPortSettings) {
    EXPECT_EQ(net->BuildUrl("Login"), "https://127.0.0.1:9031/Login");
    engine::Settings::Set("service.host", "game.example");
    engine::Settings::Set("service.port", "8443");
    EXPECT_EQ(net->BuildUrl("//GetUpdateUserData"), "https://game.example:8443/GetUpdateUserData");
    EXPECT_EQ(net->BuildUrl(""), "https://game.example:8443/");
    // 70000 is above 65535, the highest port, so the default 9031 is used while the configured
    // host is kept.
    engine::Settings::Set("service.port", "70000");
    EXPECT_EQ(net->ServerAddress(), "https://game.example:9031/");
}

// Each row sends one reply through SendGet and states whether it counts as a success or which text
// the caller gets. A failed reply yields its message if it has one, otherwise the body itself.
TEST_F(NetManagerTest, EnvelopeDecidesSuccessAndTheErrorText) {
    struct Row {
        const char* name;
        ScriptedHttpTransport::Reply reply;
        const char* error;   // nullptr: a success
    };
    // Builds a reply for a request that failed in the transport, where the error text and its kind
    // matter instead of a status.
    const auto failure = [](const char* text, engine::HttpErrorKind kind, const char* body = "") {
        ScriptedHttpTransport::Reply r;
        r.error = text;
        r.errorKind = kind;
        r.body = body;
        return r;
    };
    // Success means code 200 or 0, also as text or as 200.0, but not 200.5. 4294967496 is 2^32 +
    // 200, so its low 32 bits give 200. A status such as 500 fails whatever the body holds. The
    // deeply nested and oversized rows must end in an ordinary error text instead of exhausting
    // the stack or being accepted; the last one exceeds the cap of 1024 * 1024 bytes by its few
    // characters around the padding.
    const Row rows[] = {
        {"code 200", {200, R"({"code":200,"a":1})"}, nullptr},
        {"code 0", {200, R"({"code":0})"}, nullptr},
        {"code as text", {200, R"({"code":"0"})"}, nullptr},
        {"code with a fraction", {200, R"({"code":200.0})"}, nullptr},
        {"code past 32 bits keeps the low bits", {200, R"({"code":4294967496})"}, nullptr},
        {"code 201 with message", {200, R"({"code":201,"message":"nope"})"}, "nope"},
        {"message that is a number", {200, R"({"code":409,"message":5})"}, "5"},
        {"no code, a message", {200, R"({"message":"why"})"}, "why"},
        {"no code, no message", {200, R"({"x":1})"}, R"({"x":1})"},
        {"null code", {200, R"({"code":null,"message":"m"})"}, "m"},
        {"code 200.5", {200, R"({"code":200.5})"}, R"({"code":200.5})"},
        {"an array", {200, "[1,2]"}, "[1,2]"},
        {"malformed", {200, "{oops"}, "{oops"},
        {"empty body", {200, ""}, "Empty response."},
        {"blank body", {200, "  \n"}, "Empty response."},
        {"error reply loses its key", {200, R"({"code":401,"key":"secret-k","Key":"x"})"}, R"({"code":401})"},
        {"HTTP 500 with a body", {500, "busy"}, "HTTP/1.1 500 Internal Server Error | Response: busy"},
        {"HTTP 404 without a body", {404, ""}, "HTTP/1.1 404 Not Found"},
        {"connection refused", failure("Could not connect", engine::HttpErrorKind::Connect), "Could not connect"},
        {"timeout", failure("Timeout was reached", engine::HttpErrorKind::Timeout), "Timeout was reached"},
        {"transport text blank", failure(" ", engine::HttpErrorKind::Other), "Network request failed."},
        {"nested past the limit", {200, std::string(200000, '[') + std::string(200000, ']')},
         "The reply is nested too deeply to be read."},
        {"a nested error body", {500, std::string(200000, '{')},
         "HTTP/1.1 500 Internal Server Error | Response: {{{"},
        {"past the reply cap", {200, R"({"code":200,"pad":")" + std::string(1024 * 1024, 'x') + "\"}"},
         "The reply is larger than 1048576 bytes."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        successes.clear();
        errors.clear();
        // The toast list is not cleared between rows, so each row compares with the count from
        // before its own request.
        const size_t toastsBefore = Toasts().size();
        http->Answer("GET", "/Probe", row.reply);
        net->SendGet("Probe", "", Success(), Failure());
        StepFrames(1);
        if (row.error == nullptr) {
            ASSERT_EQ(successes.size(), 1u);
            // The callback gets the body unchanged, not a version written out again from the
            // parsed document.
            EXPECT_EQ(successes[0], row.reply.body);
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(Toasts().size(), toastsBefore);
        } else {
            EXPECT_TRUE(successes.empty());
            ASSERT_EQ(errors.size(), 1u);
            // A cut body ends in "…"; the rows give the start of such texts.
            EXPECT_EQ(errors[0].substr(0, std::string(row.error).size()), row.error);
            // Bounds the texts made from the 200000-character bodies, which the prefix check alone
            // would let through uncut.
            EXPECT_LT(errors[0].size(), 400u);
            ASSERT_EQ(Toasts().size(), toastsBefore + 1);
            // The player and the caller see the same text, and one failure gives one toast.
            EXPECT_EQ(Toasts().back(), errors[0]);
        }
    }
}

TEST_F(NetManagerTest, AReplyIsParsedOnceForTheEnvelopeTheCacheAndItsCallback) {
    http->Answer("GET", "/Probe", {200, R"({"code":200,"coins":5})"});
    bool sameDocument = false;
    std::optional<std::string> coins;
    net->SendGet(
        "Probe", "",
        [&](const std::string& reply) {
            const auto first = NetManager::ParsedReply(reply);
            const auto second = NetManager::ParsedReply(reply);
            // Compares the pointers, not the contents: both calls during the delivery must hand
            // out the very same parsed document.
            sameDocument = first == second;
            coins = NetManager::GetResponseValue(reply, "coins");
        },
        Failure());
    StepFrames(1);
    EXPECT_TRUE(sameDocument);
    // The number 5 comes back in its text form, both here and from the cache below.
    EXPECT_EQ(coins, "5");
    std::string cached;
    EXPECT_TRUE(net->TryGetData("coins", cached));
    EXPECT_EQ(cached, "5");
    // Outside a delivery every text gets a parse of its own, bounded like the rest.
    const std::string text = R"({"code":200})";
    // Both results live until the end of the statement, so two separate documents cannot share an
    // address.
    EXPECT_NE(NetManager::ParsedReply(text), NetManager::ParsedReply(text));
    // Text that cannot be parsed gives a discarded value that the caller has to check for, not an
    // exception.
    EXPECT_TRUE(NetManager::ParsedReply(std::string(100, '[')).get()->is_discarded());
}

// An HTTP failure quotes the body after the status line, and the 500 characters must be shortened
// there. The size limit shows the cut and the prefix shows that the start of the body is kept.
TEST_F(NetManagerTest, LongReplyBodiesAreCutForTheToast) {
    const std::string body = std::string(500, 'x');
    http->Answer("GET", "/Probe", {502, body});
    net->SendGet("Probe", "", nullptr, Failure());
    StepFrames(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_LT(errors[0].size(), 400u);
    EXPECT_EQ(errors[0].rfind("HTTP/1.1 502 Bad Gateway | Response: xxx", 0), 0u);
}

// A server message may quote the key back. It is masked before the text goes anywhere, so the
// callback gets the same "bad key ***" as the toast.
TEST_F(NetManagerTest, TheLoginKeyNeverReachesAToast) {
    LogIn("k-123456");
    http->Answer("GET", "/Probe", {200, R"({"code":401,"message":"bad key k-123456"})"});
    net->SendGet("Probe", "", nullptr, Failure());
    StepFrames(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "bad key ***");
    EXPECT_EQ(Toasts().back(), "bad key ***");
}

// Successful replies are merged member by member: B replaces n with 6, while name, flag and list
// from A stay. C has code 500, so nothing of it is stored, not even under raw.
TEST_F(NetManagerTest, CacheKeepsTextFormsAndOldKeys) {
    http->Answer("GET", "/A", {200, R"({"code":200,"name":"x","n":5,"flag":true,"list":[1,"a"],"none":null})"});
    http->Answer("GET", "/B", {200, R"({"code":0,"n":6})"});
    http->Answer("GET", "/C", {200, R"({"code":500,"name":"failed"})"});
    for (const char* path : {"A", "B", "C"}) {
        net->SendGet(path, "", nullptr, nullptr);
        StepFrames(1);
    }
    std::string value;
    ASSERT_TRUE(net->TryGetData("name", value));
    EXPECT_EQ(value, "x");   // the failed reply is not cached
    ASSERT_TRUE(net->TryGetData("n", value));
    EXPECT_EQ(value, "6");
    ASSERT_TRUE(net->TryGetData("flag", value));
    EXPECT_EQ(value, "true");
    ASSERT_TRUE(net->TryGetData("list", value));
    EXPECT_EQ(value, R"([1,"a"])");
    ASSERT_TRUE(net->TryGetData("none", value));
    // A null member is stored as empty text and still found, unlike a missing one, for which
    // TryGetData returns false.
    EXPECT_EQ(value, "");
    ASSERT_TRUE(net->TryGetData("raw", value));
    // raw holds the whole body of the last successful reply, here the one from B.
    EXPECT_EQ(value, R"({"code":0,"n":6})");
    EXPECT_FALSE(net->TryGetData("missing", value));
}

// The statistics go out from the merged cache, not from the reply alone, which is why B triggers a
// hand-over though it carries none of them. The same merging lets the unreadable "two" from C also
// stop the B that follows it.
TEST_F(NetManagerTest, CachedStatisticsAreHandedOnAfterEveryLaterSuccess) {
    http->Answer("GET", "/A", {200, R"({"code":200,"WinRate":"40.00%","DailyWins":2,"DailyLosses":"3"})"});
    http->AnswerAlways("GET", "/B", {200, R"({"code":200})"});
    http->Answer("GET", "/C", {200, R"({"code":200,"DailyWins":"two"})"});
    int handOvers = 0;
    GameStatsManager::Instance()->OnStatsUpdated.Add(
        std::function<void(std::string, int, int)>([&handOvers](std::string, int, int) { ++handOvers; }));
    for (const char* path : {"A", "B", "B", "C", "B"}) {
        net->SendGet(path, "", nullptr, nullptr);
        StepFrames(1);
    }
    EXPECT_EQ(handOvers, 3);   // A and both B before C; an unreadable count stops the hand-over
    EXPECT_EQ(GameStatsManager::Instance()->WinRate(), "40.00%");
    // The count arrived as the text "3" and is read like a number.
    EXPECT_EQ(GameStatsManager::Instance()->DailyLosses(), 3);
}

// Unlike the cache, which keeps null as empty text, this lookup gives no value for null, just as
// for an absent member, a reply that is not an object, or a blank one.
TEST_F(NetManagerTest, ResponseValuesAreTextFormsOfTopLevelMembers) {
    const std::string reply = R"({"s":"t","i":-3,"nested":{"a":1},"nul":null})";
    EXPECT_EQ(NetManager::GetResponseValue(reply, "s"), "t");
    EXPECT_EQ(NetManager::GetResponseValue(reply, "i"), "-3");
    EXPECT_EQ(NetManager::GetResponseValue(reply, "nested"), R"({"a":1})");
    EXPECT_EQ(NetManager::GetResponseValue(reply, "nul"), std::nullopt);
    EXPECT_EQ(NetManager::GetResponseValue(reply, "absent"), std::nullopt);
    EXPECT_EQ(NetManager::GetResponseValue("[1]", "s"), std::nullopt);
    EXPECT_EQ(NetManager::GetResponseValue(" ", "s"), std::nullopt);
}

// The four requests cover a write before login, one after it, one that opts out of the key through
// its last argument, and a read. No frames are stepped, since the requests are recorded when sent.
TEST_F(NetManagerTest, SendsHeadersAndTheBearerKeyOnlyWhenLoggedIn) {
    net->Post("Open", "{}", nullptr, nullptr);
    LogIn();
    net->Post("Authorised", R"({"a":1})", nullptr, nullptr);
    net->Post("Anonymous", "{}", nullptr, nullptr, false);
    net->SendGet("Read", "", nullptr, nullptr);
    const auto& seen = http->requests();
    // Stops the test here if a request is missing, as the checks below index up to 3.
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& request : seen) EXPECT_EQ(request.Header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_FALSE(seen[0].HasHeader("Authorization"));
    EXPECT_EQ(seen[1].Header("Authorization"), "Bearer test-login-key");
    EXPECT_EQ(seen[1].request.method, "POST");
    EXPECT_EQ(seen[1].request.body, R"({"a":1})");
    EXPECT_FALSE(seen[2].HasHeader("Authorization"));
    EXPECT_EQ(seen[3].request.method, "GET");
    EXPECT_EQ(seen[3].Header("Authorization"), "Bearer test-login-key");
}

// A write to this path carries the whole state, so only the newest waiting one matters. A is sent
// at once, B and C wait, and when A is done B is given up in favour of C.
TEST_F(NetManagerTest, WholeStateWritesSendTheFirstAndTheNewest) {
    LogIn();
    http->Answer("POST", "/UpdateCoins", {200, R"({"code":200,"coins":1})"});
    http->AnswerAlways("POST", "/UpdateCoins", {200, R"({"code":200,"coins":3})"});
    for (const char* body : {"A", "B", "C"}) {
        // body points to a string literal and is captured by value, so it is still valid when the
        // callback runs in a later frame.
        net->Post("UpdateCoins", body, [this, body](const std::string&) { successes.push_back(body); }, Failure());
    }
    // A is on its way before Post returns.
    ASSERT_EQ(http->RequestsTo("/UpdateCoins").size(), 1u);
    EXPECT_EQ(http->RequestsTo("/UpdateCoins")[0].request.body, "A");
    // The request in flight is not counted: A is out, B and C wait.
    EXPECT_EQ(net->WaitingCount("UpdateCoins"), 2u);
    StepFrames(1);
    EXPECT_EQ(successes, std::vector<std::string>{"A"});
    // B is not dropped in silence. Its error callback runs, so a caller waiting on it gets an
    // answer.
    EXPECT_EQ(errors, std::vector<std::string>{"Request skipped because newer POST requests were queued."});
    ASSERT_EQ(http->RequestsTo("/UpdateCoins").size(), 2u);
    EXPECT_EQ(http->RequestsTo("/UpdateCoins")[1].request.body, "C");
    StepFrames(1);
    EXPECT_EQ(successes, (std::vector<std::string>{"A", "C"}));
    // The path must be released when its queue runs empty, or the next write would wait for a
    // reply that never comes.
    EXPECT_FALSE(net->IsProcessing("UpdateCoins"));
    EXPECT_EQ(Toasts().size(), 1u);
}

// These writes each report an event, so leaving out B as in the test before would lose it. The
// queue still sends one at a time, which keeps the order A, B, C.
TEST_F(NetManagerTest, EventWritesAreAllSentInOrder) {
    LogIn();
    http->AnswerAlways("POST", "/GainEnergy", {200, R"({"code":200})"});
    for (const char* body : {"A", "B", "C"}) {
        net->Post("GainEnergy", body, [this, body](const std::string&) { successes.push_back(body); }, Failure());
    }
    EXPECT_EQ(http->RequestsTo("/GainEnergy").size(), 1u);   // still one at a time
    StepFrames(5);
    EXPECT_EQ(successes, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(errors.empty());
    const auto sent = http->RequestsTo("/GainEnergy");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].request.body, "B");
}

// The waiting is per path: a write to Two does not wait for One, so both are in flight before any
// frame is stepped.
TEST_F(NetManagerTest, WritesToDifferentPathsGoOutTogether) {
    http->Answer("POST", "/One", {200, R"({"code":200})"});
    http->Answer("POST", "/Two", {200, R"({"code":200})"});
    net->Post("One", "{}", Success(), Failure());
    net->Post("Two", "{}", Success(), Failure());
    EXPECT_EQ(http->inFlight(), 2);
    StepFrames(1);
    EXPECT_EQ(successes.size(), 2u);
}

// The first write is refused by the transport and the second is answered normally. The failure
// must free the path, so that the second write goes out and only the first reports an error.
TEST_F(NetManagerTest, AFailedOrHungWriteDoesNotBlockItsPathForever) {
    ScriptedHttpTransport::Reply refused;
    refused.error = "Connection refused";
    refused.errorKind = engine::HttpErrorKind::Connect;
    // Answers for one path are used up in the order they were scripted.
    http->Answer("POST", "/GainEnergy", refused);
    http->Answer("POST", "/GainEnergy", {200, R"({"code":200})"});
    net->Post("GainEnergy", "1", Success(), Failure());
    net->Post("GainEnergy", "2", Success(), Failure());
    StepFrames(3);
    EXPECT_EQ(errors, std::vector<std::string>{"Connection refused"});
    EXPECT_EQ(successes.size(), 1u);
}

// The exception is caught and logged with its text. If it escaped, the second write would stay in
// the queue, as the first would never be finished.
TEST_F(NetManagerTest, AThrowingCallbackDoesNotStopTheQueue) {
    http->AnswerAlways("POST", "/GainEnergy", {200, R"({"code":200})"});
    net->Post("GainEnergy", "1", [](const std::string&) { throw std::runtime_error("page bug"); }, nullptr);
    net->Post("GainEnergy", "2", Success(), nullptr);
    StepFrames(3);
    EXPECT_EQ(successes.size(), 1u);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "page bug"));
}

// A refresh follows a write whether it succeeded or failed, since only the server knows the
// resulting state. The listed paths bring none, and their names are compared without regard to
// case.
TEST_F(NetManagerTest, WritesAreFollowedByARefreshExceptTheListedOnes) {
    struct Row {
        const char* path;
        int status;
        bool refresh;
    };
    const Row rows[] = {{"UpdateCoins", 200, true},        {"UpdateCoins", 500, true},
                        {"Login", 200, true},              {"SetItemInventory", 200, false},
                        {"setiteminventory", 500, false},  {"SetCharacterWeaponConfigs", 200, false},
                        {"Heartbeat", 200, false},         {"HEARTBEAT", 500, false}};
    LogIn();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.path) + " " + std::to_string(row.status));
        http->Answer("POST", std::string("/") + row.path, {row.status, R"({"code":200})"});
        // Requests add up over the rows, so each row counts only what came after this point.
        const size_t before = http->RequestsTo("/GetUpdateUserData").size();
        net->Post(row.path, "{}", nullptr, nullptr);
        // This frame delivers the reply, and the refresh is sent in the same frame. The later step
        // lets that refresh finish before the next row.
        StepFrames(1);
        EXPECT_EQ(http->RequestsTo("/GetUpdateUserData").size() - before, row.refresh ? 1u : 0u);
        StepFrames(1);
    }
}

// The write itself needs no login, but the refresh does: without one, no profile request may go
// out.
TEST_F(NetManagerTest, NoRefreshFollowsAWriteBeforeLogin) {
    http->Answer("POST", "/UpdateCoins", {200, R"({"code":200})"});
    net->Post("UpdateCoins", "{}", nullptr, nullptr);
    StepFrames(2);
    EXPECT_TRUE(http->RequestsTo("/GetUpdateUserData").empty());
}

// The key is checked before the request is made, so no row may leave a trace in the client. A
// missing profile and an empty key count as not logged in, and the comparison is case-sensitive:
// "K" does not match "k".
TEST_F(NetManagerTest, AuthorisedBodiesCheckTheKeyFirst) {
    struct Row {
        const char* name;
        const char* loginKey;   // nullptr: not logged in
        const char* key;
        const char* error;
    };
    const Row rows[] = {
        {"not logged in", nullptr, "k", "Network login is not completed: networkinfo.key is empty."},
        {"empty login key", "", "k", "Network login is not completed: networkinfo.key is empty."},
        {"other key", "k", "K", "The supplied key does not match networkinfo.key."},
        {"empty key", "k", "", "The supplied key does not match networkinfo.key."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        errors.clear();
        if (row.loginKey == nullptr) {
            net->SetNetworkInfo(nullptr);
        } else {
            LogIn(row.loginKey);
        }
        net->PostAuthorizedBody(row.key, "UpdateCoins", nlohmann::ordered_json::object(), Success(), Failure());
        // No frame was stepped, so the error must be delivered within the call.
        EXPECT_EQ(errors, std::vector<std::string>{row.error});
        EXPECT_EQ(Toasts().back(), row.error);
    }
    EXPECT_TRUE(http->requests().empty());
    EXPECT_TRUE(successes.empty());
}

TEST_F(NetManagerTest, ABodyThatCannotBeSerialisedIsNotSent) {
    LogIn();
    nlohmann::ordered_json body;
    // These two bytes are not valid UTF-8, and the JSON library refuses to write them out. The
    // failure has to reach the error callback instead of leaving the call as an exception.
    body["nickname"] = std::string("\xff\xfe");
    net->PostAuthorizedBody(onlinetest::TEST_KEY, "SetNickName", body, Success(), Failure());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Failed to serialize request body: ", 0), 0u);
    EXPECT_TRUE(http->requests().empty());
}

// Spaces alone count as no text, so that neither the caller nor the player gets an empty message.
TEST_F(NetManagerTest, ABlankErrorBecomesTheDefaultText) {
    net->InvokeError(Failure(), "   ");
    EXPECT_EQ(errors, std::vector<std::string>{"Network request failed."});
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Network request failed."});
}

TEST_F(NetManagerTest, WithoutAPageManagerErrorsStillReachTheCaller) {
    // Removes the page manager at once, not at the end of a frame, so there is nothing to show a
    // toast on when the error comes. The callback must run all the same.
    engine::Object::DestroyImmediate(pages->gameObject());
    net->InvokeError(Failure(), "x");
    EXPECT_EQ(errors, std::vector<std::string>{"x"});
}

// 120 seconds are four of the 30-second intervals, so both timers would have had time to send had
// they not depended on the login.
TEST_F(NetManagerTest, TimersSendNothingBeforeLogin) {
    StepSeconds(120.0f, 0.5f);
    EXPECT_TRUE(http->requests().empty());
}

// The time scale is 0, as in a paused game, so anything sent here can only come from unscaled
// time. The steps of 0.5 add up without rounding: 29.5 seconds send nothing, and the next step
// reaches 30 and sends both requests.
TEST_F(NetManagerTest, HeartbeatAndRefreshRunInUnscaledTime) {
    http->AnswerAlways("POST", "/Heartbeat", {200, R"({"code":200})"});
    LogIn();
    SetTimeScale(0.0f);
    StepSeconds(29.5f, 0.5f);
    EXPECT_TRUE(http->requests().empty());
    StepSeconds(0.5f, 0.5f);
    const auto beats = http->RequestsTo("/Heartbeat");
    ASSERT_EQ(beats.size(), 1u);
    EXPECT_EQ(beats[0].request.body, "");
    EXPECT_EQ(beats[0].Header("Authorization"), "Bearer test-login-key");
    // Exactly one, from the refresh timer. A second would mean that the heartbeat was treated like
    // an ordinary write.
    EXPECT_EQ(http->RequestsTo("/GetUpdateUserData").size(), 1u);   // the heartbeat itself brings none
    EXPECT_EQ(net->heartbeatTimer(), 0.0f);
    StepSeconds(30.0f, 0.5f);
    EXPECT_EQ(http->RequestsTo("/Heartbeat").size(), 2u);
    // Another 30 seconds bring one more of each, so both timers start again after sending.
    EXPECT_EQ(http->RequestsTo("/GetUpdateUserData").size(), 2u);
}

TEST_F(NetManagerTest, IntervalsCanBeChangedAndExtraTimeIsDropped) {
    http->AnswerAlways("POST", "/Heartbeat", {200, R"({"code":200})"});
    // The interval is 5 seconds for the heartbeat, while 100 for the refresh is beyond the 16
    // seconds this test runs, which keeps refreshes out of it.
    net->heartbeatIntervalSeconds = 5.0f;
    net->userDataUpdateIntervalSeconds = 100.0f;
    LogIn();
    StepFrames(1, 12.0f);   // one long frame: one heartbeat, the extra 7 s are lost
    EXPECT_EQ(http->RequestsTo("/Heartbeat").size(), 1u);
    EXPECT_EQ(net->heartbeatTimer(), 0.0f);
    // Had the extra 7 seconds been kept, 7 + 4 = 11 would bring a second heartbeat. Counted from
    // 0, 4 seconds are short of the 5.
    StepFrames(1, 4.0f);
    EXPECT_EQ(http->RequestsTo("/Heartbeat").size(), 1u);
    EXPECT_TRUE(http->RequestsTo("/GetUpdateUserData").empty());
}

// No answer is scripted for the heartbeat, so it comes back as 404. The long refresh interval
// leaves the heartbeat as the only timer that fires.
TEST_F(NetManagerTest, APeriodicFailureShowsOneToast) {
    LogIn();
    net->heartbeatIntervalSeconds = 1.0f;
    net->userDataUpdateIntervalSeconds = 1000.0f;
    // The first frame reaches the interval and sends the heartbeat, the second delivers its
    // failure.
    StepFrames(1, 1.0f);
    StepFrames(1);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"HTTP/1.1 404 Not Found"});
}

}  // namespace
