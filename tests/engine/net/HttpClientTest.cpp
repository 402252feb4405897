/*
 * Drives HttpClient through a scripted transport and checks when and how its callbacks run. The
 * usual path is to script a reply for a path, send a request with a recording callback, step world
 * frames, and then read what the callback stored. Replies arrive only through frame steps, so the
 * number of frames stepped is part of what is being tested. The fixture supplies the world, the
 * settings and the log capture; the last test does without it to see what happens when there is no
 * world.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScriptedHttpTransport.h"

#include <memory>
#include <stdexcept>

using engine::HttpClient;
using engine::HttpErrorKind;
using engine::HttpRequest;
using engine::HttpResponse;
using testsupport::ScriptedHttpTransport;

namespace {

class HttpClientTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Runs after the base set-up and keeps only the address: the fixture never deletes the
        // transport.
        http_ = &ScriptedHttpTransport::Install();
    }
    ScriptedHttpTransport& http() { return *http_; }

    // Records a completion: the response and whether it ran inside a frame.
    struct Outcome {
        // A counter and not a flag, so that a callback delivered twice shows up as 2.
        int calls = 0;
        bool insideFrame = false;
        HttpResponse response;
    };
    // The callback holds its own shared_ptr, so the Outcome stays alive even if the client keeps
    // the callback after the test body has ended.
    engine::HttpCallback Record(std::shared_ptr<Outcome> outcome) {
        return [outcome](const HttpResponse& r) {
            ++outcome->calls;
            // The world is tested for null first, so a callback run with no world records false
            // and does not crash.
            outcome->insideFrame = engine::World::Current() && engine::World::Current()->InFrame();
            outcome->response = r;
        };
    }

private:
    ScriptedHttpTransport* http_ = nullptr;
};

}  // namespace

TEST_F(HttpClientTest, CompletesInALaterFrameNeverInsideSend) {
    http().Answer("GET", "/hello", {200, "hi"});
    auto outcome = std::make_shared<Outcome>();
    const auto id = HttpClient::Get("https://example.test/hello", Record(outcome));
    EXPECT_NE(id, 0u);
    // The reply is already scripted here, so a client that called back from within Get would fail
    // this check.
    EXPECT_EQ(outcome->calls, 0);
    EXPECT_TRUE(HttpClient::IsPending(id));
    StepFrames(1);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->insideFrame);
    EXPECT_EQ(outcome->response.status, 200);
    EXPECT_EQ(outcome->response.body, "hi");
    EXPECT_TRUE(outcome->response.succeeded());
    EXPECT_FALSE(HttpClient::IsPending(id));
    // Further frames show that a finished request is not delivered a second time.
    StepFrames(3);
    EXPECT_EQ(outcome->calls, 1);
}

TEST_F(HttpClientTest, ScriptedDelayHoldsTheReplyForThatManyFrames) {
    ScriptedHttpTransport::Reply reply{200, "late"};
    // A reply without a delay arrives in the first frame after sending. With 3, three frames pass
    // with nothing and the fourth delivers.
    reply.delayFrames = 3;
    http().Answer("", "/late", reply);
    auto outcome = std::make_shared<Outcome>();
    HttpClient::Get("https://example.test/late", Record(outcome));
    StepFrames(3);
    EXPECT_EQ(outcome->calls, 0);
    StepFrames(1);
    EXPECT_EQ(outcome->calls, 1);
}

TEST_F(HttpClientTest, RequestCarriesMethodHeadersBodyAndTransferSettings) {
    // Set before Send, because the test reads the settings that the transport received along with
    // the request.
    engine::Settings::Set("net.connectTimeoutSeconds", "4");
    engine::Settings::Set("net.timeoutSeconds", "12.5");
    engine::Settings::Set("net.caBundle", "/etc/test-ca.pem");
    HttpRequest request;
    request.method = "POST";
    request.url = "https://example.test/Login";
    request.headers = {{"Content-Type", "application/json; charset=utf-8"}, {"Authorization", "Bearer k"}};
    request.body = R"("payload")";
    // A null callback is accepted. No frame is stepped either: the transport has the request by
    // the time Send returns.
    HttpClient::Send(request, nullptr);
    // Must be an ASSERT, since the next line indexes the first request.
    ASSERT_EQ(http().requests().size(), 1u);
    const auto& seen = http().requests()[0];
    EXPECT_EQ(seen.request.method, "POST");
    EXPECT_EQ(seen.request.body, R"("payload")");
    // The header was set as "Authorization" and is looked up in lower case, so the lookup has to
    // ignore case.
    EXPECT_EQ(seen.Header("authorization"), "Bearer k");
    EXPECT_FLOAT_EQ(seen.settings.connectTimeoutSeconds, 4.0f);
    EXPECT_FLOAT_EQ(seen.settings.totalTimeoutSeconds, 12.5f);
    EXPECT_EQ(seen.settings.caBundle, "/etc/test-ca.pem");
}

TEST_F(HttpClientTest, TimeoutsDefaultToTenAndThirtySecondsAndIgnoreNonsense) {
    auto settings = HttpClient::CurrentTransferSettings();
    EXPECT_FLOAT_EQ(settings.connectTimeoutSeconds, 10.0f);
    EXPECT_FLOAT_EQ(settings.totalTimeoutSeconds, 30.0f);
    // Zero and negative values both count as unusable, and the defaults of 10 and 30 seconds stay
    // in force.
    engine::Settings::Set("net.timeoutSeconds", "0");
    engine::Settings::Set("net.connectTimeoutSeconds", "-3");
    // The earlier value is a copy, so the settings must be fetched again to see the change.
    settings = HttpClient::CurrentTransferSettings();
    EXPECT_FLOAT_EQ(settings.connectTimeoutSeconds, 10.0f);
    EXPECT_FLOAT_EQ(settings.totalTimeoutSeconds, 30.0f);
}

TEST_F(HttpClientTest, ARepliesBodyPastTheCapIsRefusedWhateverTheTransport) {
    EXPECT_EQ(HttpClient::CurrentTransferSettings().maxReplyBytes, 1024u * 1024u);
    engine::Settings::Set("net.maxReplyBytes", "0");
    EXPECT_EQ(HttpClient::CurrentTransferSettings().maxReplyBytes, 1024u * 1024u) << "nonsense keeps the default";
    // The limit is inclusive: with a cap of 10, a body of 11 bytes is refused and one of 10
    // passes.
    engine::Settings::Set("net.maxReplyBytes", "10");
    http().Answer("", "/big", {200, std::string(11, 'x')});
    http().Answer("", "/fits", {200, std::string(10, 'y')});
    auto big = std::make_shared<Outcome>();
    auto fits = std::make_shared<Outcome>();
    HttpClient::Get("https://example.test/big", Record(big));
    HttpClient::Get("https://example.test/fits", Record(fits));
    StepFrames(1);
    ASSERT_EQ(big->calls, 1);
    EXPECT_EQ(big->response.errorKind, HttpErrorKind::TooLarge);
    EXPECT_EQ(big->response.ErrorDescription(), "The reply is larger than 10 bytes.");
    EXPECT_TRUE(big->response.body.empty());
    // A refused reply keeps nothing of the original: the scripted 200 is reported as status 0,
    // with an empty body.
    EXPECT_EQ(big->response.status, 0);
    ASSERT_EQ(fits->calls, 1);
    EXPECT_TRUE(fits->response.succeeded());
    EXPECT_EQ(fits->response.body, std::string(10, 'y'));
}

TEST_F(HttpClientTest, TransportFailureReachesTheCallbackWithItsText) {
    ScriptedHttpTransport::Reply reply;
    reply.error = "Operation timed out after 30000 milliseconds";
    reply.errorKind = HttpErrorKind::Timeout;
    http().Answer("", "/slow", reply);
    auto outcome = std::make_shared<Outcome>();
    HttpClient::Get("https://example.test/slow", Record(outcome));
    StepFrames(1);
    ASSERT_EQ(outcome->calls, 1);
    // A transport failure is not a completed exchange, whereas the 404 in the next test is
    // completed but not succeeded.
    EXPECT_FALSE(outcome->response.completed());
    EXPECT_EQ(outcome->response.errorKind, HttpErrorKind::Timeout);
    EXPECT_EQ(outcome->response.ErrorDescription(), "Operation timed out after 30000 milliseconds");
}

TEST_F(HttpClientTest, ErrorStatusIsAReplyWithAnHttpDescription) {
    http().Answer("", "/missing", {404, "nope"});
    auto outcome = std::make_shared<Outcome>();
    HttpClient::Get("https://example.test/missing", Record(outcome));
    StepFrames(1);
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->response.completed());
    EXPECT_FALSE(outcome->response.succeeded());
    EXPECT_EQ(outcome->response.body, "nope");
    // The script gave only the number and the body, so the reason phrase is added on the receiving
    // side.
    EXPECT_EQ(outcome->response.ErrorDescription(), "HTTP/1.1 404 Not Found");
}

TEST_F(HttpClientTest, CancelledRequestNeverCallsBack) {
    ScriptedHttpTransport::Reply reply{200, "x"};
    // With a delay of 2 the reply is due in the third frame, so cancelling after one frame catches
    // the request in flight.
    reply.delayFrames = 2;
    http().Answer("", "/a", reply);
    auto outcome = std::make_shared<Outcome>();
    const auto id = HttpClient::Get("https://example.test/a", Record(outcome));
    StepFrames(1);
    EXPECT_TRUE(HttpClient::Cancel(id));
    // The first call already ended the request, so its id is no longer known as pending.
    EXPECT_FALSE(HttpClient::Cancel(id));
    StepFrames(5);
    EXPECT_EQ(outcome->calls, 0);
    // Cancelling must reach the transport too, not merely drop the callback.
    EXPECT_TRUE(http().requests()[0].cancelled);
    EXPECT_EQ(HttpClient::PendingCount(), 0u);
}

TEST_F(HttpClientTest, ReplyAfterItsOwnerWasDestroyedIsDropped) {
    ScriptedHttpTransport::Reply reply{200, "x"};
    reply.delayFrames = 2;
    http().AnswerAlways("", "/a", reply);
    auto* owner = engine::GameObject::Create("Owner");
    auto kept = engine::GameObject::Create("Kept");
    auto lost = std::make_shared<Outcome>();
    auto got = std::make_shared<Outcome>();
    HttpClient::Get("https://example.test/a", Record(lost), owner);
    HttpClient::Get("https://example.test/a", Record(got), kept);
    // Both requests are still waiting here. The owner passed as the last argument ties a request's
    // life to that object, so only the first one is dropped.
    engine::Object::Destroy(owner);
    StepFrames(5);
    EXPECT_EQ(lost->calls, 0);
    EXPECT_EQ(got->calls, 1);
    // Index 0 is the destroyed owner's request, because it was sent first.
    EXPECT_TRUE(http().requests()[0].cancelled);
}

TEST_F(HttpClientTest, CallbackMaySendAndCancelOtherRequests) {
    http().AnswerAlways("", "/a", {200, "a"});
    http().AnswerAlways("", "/b", {200, "b"});
    auto second = std::make_shared<Outcome>();
    auto third = std::make_shared<Outcome>();
    // Captured by reference, since the id is not known until the third request is sent. The
    // callback reads it during StepFrames, when it has been filled in.
    engine::HttpRequestId thirdId = 0;
    HttpClient::Get("https://example.test/a", [&](const HttpResponse&) {
        HttpClient::Get("https://example.test/b", Record(second));
        HttpClient::Cancel(thirdId);
    });
    thirdId = HttpClient::Get("https://example.test/a", Record(third));
    StepFrames(1);
    EXPECT_EQ(third->calls, 0);   // cancelled by the first callback within the same batch
    // A request sent from a callback waits for the next frame, even though its reply has no delay.
    EXPECT_EQ(second->calls, 0);
    StepFrames(1);
    EXPECT_EQ(second->calls, 1);
}

TEST_F(HttpClientTest, AThrowingCallbackIsLoggedAndOthersStillRun) {
    http().AnswerAlways("", "/a", {200, "a"});
    auto outcome = std::make_shared<Outcome>();
    // The throwing request goes first, so the second callback can only run if the exception is
    // caught for each callback.
    HttpClient::Get("https://example.test/a", [](const HttpResponse&) { throw std::runtime_error("boom"); });
    HttpClient::Get("https://example.test/a", Record(outcome));
    StepFrames(1);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "boom"));
}

TEST_F(HttpClientTest, PendingRequestsEndSilentlyWithTheWorld) {
    ScriptedHttpTransport::Reply reply;
    reply.hang = true;
    http().Answer("", "/hang", reply);
    auto outcome = std::make_shared<Outcome>();
    HttpClient::Get("https://example.test/hang", Record(outcome));
    StepFrames(2);
    // The request is still pending when its world ends. It must neither report a failure then nor
    // carry over into the frames of the new world.
    RestartWorld();
    StepFrames(2);
    EXPECT_EQ(outcome->calls, 0);
}

TEST(HttpClientWithoutWorld, SendLogsAndReturnsNoId) {
    engine::LogCapture logs;
    bool called = false;
    // An id of 0 means that no request was made. The failure shows only in the log: the callback
    // is not used to report it.
    EXPECT_EQ(HttpClient::Get("https://example.test/", [&](const HttpResponse&) { called = true; }), 0u);
    EXPECT_FALSE(called);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "no world"));
}
