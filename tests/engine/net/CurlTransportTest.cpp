// The real client against a local HTTPS server with a certificate made for this test.

#include "engine/net/CurlTransport.h"
#include "engine/net/HttpClient.h"

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "tests/engine/net/RawTlsServer.h"
#include "tests/engine/net/TestCertificate.h"
#include "tests/support/EngineFixture.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using engine::HttpClient;
using engine::HttpErrorKind;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// Longest real time a test waits for the local server.
constexpr double WAIT_LIMIT_SECONDS = 10.0;

// A TCP socket bound to a free loopback port, which goes to `port`; -1 when that fails.
int BindLoopback(int& port) {
    // On success the caller owns the descriptor and has to close it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0 from the initialiser, which asks the system to pick a free one. Address and
    // port are stored in network byte order.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname writes the chosen port back into the same structure; it runs only if bind
    // succeeded.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        // The socket is closed by now and `port` keeps its old value.
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// The server runs on its own thread, while the test thread steps the frames that move the client
// along. The two meet at release_, which mutex_ guards; port_ is written before the server thread
// starts.
class CurlTransportTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The server is built from this certificate, so there is no point in going on without it.
        // A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(cert_.valid());
        server_ = std::make_unique<httplib::SSLServer>(cert_.certificate(), cert_.privateKey());
        ASSERT_TRUE(server_->is_valid());
        server_->Post("/echo", [](const httplib::Request& req, httplib::Response& res) { Echo(req, res); });
        server_->Get("/echo", [](const httplib::Request& req, httplib::Response& res) { Echo(req, res); });
        server_->Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        // Holds its reply until release_ is set or 5 seconds have gone by. Waiting gives up the
        // mutex, so a test can set the flag meanwhile; a flag set before the request arrives lets
        // it answer at once.
        server_->Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(5), [this] { return release_; });
            res.set_content("finally", "text/plain");
        });
        // Binding comes before the thread starts, so the port is known by the time a test builds a
        // URL.
        port_ = server_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        // listen_after_bind blocks until the server is stopped, hence the thread.
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // stop() before the loop runs would be lost and leave the join waiting forever.
        const auto start = std::chrono::steady_clock::now();
        while (!server_->is_running() &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < WAIT_LIMIT_SECONDS) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(server_->is_running());
        // Here the setting holds the PEM text itself; it also accepts a file path, which another
        // test covers.
        engine::Settings::Set("net.caBundle", cert_.certificatePem());
    }

    void TearDown() override {
        {
            // Setting the flag under the lock keeps a handler from missing the wake-up between its
            // check of the flag and its wait.
            std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        // The client's kept-alive connections go first, or the server's stop waits for them.
        EngineTest::TearDown();
        // SetUp may have stopped before the server was made, so the pointer can be null here.
        if (server_) server_->stop();
        // Needed because destroying a joinable std::thread ends the program; a thread that was
        // never started is not joinable.
        if (thread_.joinable()) thread_.join();
    }

    static void Echo(const httplib::Request& req, httplib::Response& res) {
        // The fields come as method, content type, authorization, extra header and body. A header
        // that was not sent leaves its field empty, so a bare POST reads "POST||||".
        const std::string text = req.method + "|" + req.get_header_value("Content-Type") + "|" +
                                 req.get_header_value("Authorization") + "|" + req.get_header_value("X-Extra") + "|" +
                                 req.body;
        res.set_content(text, "text/plain");
    }

    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

    // Steps frames until `done` or the real-time limit.
    bool StepUntil(const std::function<bool()>& done) {
        const auto start = std::chrono::steady_clock::now();
        // The condition is tested before the first step, so a finished request costs no frame.
        while (!done()) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > WAIT_LIMIT_SECONDS) {
                // Giving up is left to the caller to report, which lets it say what it was waiting
                // for.
                return false;
            }
            StepFrames(1);
            // Gives the network and the server thread real time to work, as stepping frames alone
            // would just spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    struct Outcome {
        // Counted rather than flagged, so a callback that came twice would show. There is no lock,
        // so callbacks have to arrive on the thread that steps the frames.
        int calls = 0;
        HttpResponse response;
    };
    // The callback keeps its own share of the outcome, so a reply that arrives after a test gave
    // up waiting still writes to live memory.
    engine::HttpCallback Record(std::shared_ptr<Outcome> outcome) {
        return [outcome](const HttpResponse& r) {
            ++outcome->calls;
            outcome->response = r;
        };
    }
    // Returns the outcome even when the wait failed, with calls still at 0; tests check the count
    // before they trust the response.
    std::shared_ptr<Outcome> Run(const HttpRequest& request) {
        auto outcome = std::make_shared<Outcome>();
        HttpClient::Send(request, Record(outcome));
        EXPECT_TRUE(StepUntil([&] { return outcome->calls > 0; }));
        return outcome;
    }

    // Declared before server_, so it is destroyed after the server that was built from it.
    nettest::TestCertificate cert_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    // Read and written under mutex_. Nothing sets it back, so once true, later requests to /slow
    // answer at once.
    bool release_ = false;
};

}  // namespace

TEST_F(CurlTransportTest, JsonPostCarriesHeadersAndBody) {
    HttpRequest request;
    request.method = "POST";
    request.url = Url("/echo");
    request.headers = {{"Content-Type", "application/json; charset=utf-8"},
                       {"Authorization", "Bearer abc"},
                       {"X-Extra", "1"}};
    // The non-ASCII name shows that the UTF-8 bytes arrive unchanged.
    request.body = R"({"name":"测试","n":1})";
    const auto outcome = Run(request);
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->response.error, "");
    EXPECT_EQ(outcome->response.status, 200);
    EXPECT_EQ(outcome->response.body,
              std::string("POST|application/json; charset=utf-8|Bearer abc|1|") + R"({"name":"测试","n":1})");
}

TEST_F(CurlTransportTest, EmptyPostStillSendsAPost) {
    HttpRequest request;
    request.method = "POST";
    request.url = Url("/echo");
    // libcurl labels a POST as form data unless told otherwise, so the empty second field in the
    // reply shows that the client suppressed this.
    const auto outcome = Run(request);
    EXPECT_EQ(outcome->response.status, 200);
    EXPECT_EQ(outcome->response.body, "POST||||");   // no content type we did not set
}

TEST_F(CurlTransportTest, GetWithTheCaBundleFromAFile) {
    const std::string caPath = tempDir() + "/ca.pem";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the client reads it.
    std::ofstream(caPath) << cert_.certificatePem();
    // Replaces the PEM text that SetUp put here.
    engine::Settings::Set("net.caBundle", caPath);
    HttpRequest request;
    // No method is set, so this also checks that GET is the default.
    request.url = Url("/echo");
    const auto outcome = Run(request);
    EXPECT_EQ(outcome->response.error, "");
    EXPECT_EQ(outcome->response.status, 200);
    EXPECT_EQ(outcome->response.body.substr(0, 4), "GET|");
}

TEST_F(CurlTransportTest, ErrorStatusComesBackWithItsBody) {
    HttpRequest request;
    request.url = Url("/missing");
    const auto outcome = Run(request);
    // Completed means that a whole reply came back, whatever its status; a 404 is not a transport
    // error.
    EXPECT_TRUE(outcome->response.completed());
    EXPECT_EQ(outcome->response.status, 404);
    EXPECT_EQ(outcome->response.body, "no such page");
    EXPECT_EQ(outcome->response.ErrorDescription(), "HTTP/1.1 404 Not Found");
}

TEST_F(CurlTransportTest, TotalTimeoutEndsInTheErrorPath) {
    // Far below the 5 seconds /slow takes when nobody releases it, as here.
    engine::Settings::Set("net.timeoutSeconds", "0.3");
    HttpRequest request;
    request.url = Url("/slow");
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = Run(request);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->response.errorKind, HttpErrorKind::Timeout);
    EXPECT_FALSE(outcome->response.error.empty());
    // The time ran out before any reply, so there is no HTTP status to report.
    EXPECT_EQ(outcome->response.status, 0);
    // Lies between the 0.3 second timeout and the handler's 5 seconds, which proves that the
    // timeout ended the wait, with room for a slow machine.
    EXPECT_LT(seconds, 3.0);
}

TEST_F(CurlTransportTest, ConnectTimeoutEndsAHandshakeThatNeverStarts) {
    // A socket that listens but never accepts: the TCP connection opens, the TLS handshake
    // never gets an answer, and the connect timeout (which covers the handshake) ends it.
    int port = 0;
    const int fd = BindLoopback(port);
    ASSERT_GE(fd, 0);
    // Once the socket listens, the system completes TCP connections by itself up to the backlog,
    // without any accept.
    ASSERT_EQ(::listen(fd, 4), 0);
    // The total timeout is left alone, so the limit under test is the one for connecting.
    engine::Settings::Set("net.connectTimeoutSeconds", "0.3");
    HttpRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(port) + "/";
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = Run(request);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(fd);
    // The socket is already closed at this point, so a failed check from here on leaves no
    // descriptor open.
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->response.errorKind, HttpErrorKind::Timeout) << outcome->response.error;
    EXPECT_EQ(outcome->response.status, 0);
    EXPECT_LT(seconds, 3.0);
}

TEST_F(CurlTransportTest, ReplyAfterItsOwnerWasDestroyedIsDropped) {
    auto* owner = engine::GameObject::Create("Owner");
    auto* kept = engine::GameObject::Create("Kept");
    auto lost = std::make_shared<Outcome>();
    auto got = std::make_shared<Outcome>();
    HttpRequest request;
    request.url = Url("/slow");
    // The third argument ties the reply to a game object. Both requests are alike except for their
    // owners.
    HttpClient::Send(request, Record(lost), owner);
    HttpClient::Send(request, Record(got), kept);
    // Gives both requests a few frames to get under way before one owner goes.
    StepFrames(3);
    engine::Object::Destroy(owner);
    // Lets the destruction take effect before the server is allowed to answer.
    StepFrames(1);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        release_ = true;
    }
    released_.notify_all();
    // The kept request is the control: its reply proves that the server did answer, so silence
    // from the other one means it was dropped.
    EXPECT_TRUE(StepUntil([&] { return got->calls > 0; }));
    // Some more frames for the other reply, in case it comes in later than the first.
    StepFrames(5);
    EXPECT_EQ(got->calls, 1);
    EXPECT_EQ(got->response.body, "finally");
    EXPECT_EQ(lost->calls, 0);
}

TEST_F(CurlTransportTest, CertificateNotTrustedIsRejected) {
    // A valid certificate made in the same way, but not the one the server presents, so it cannot
    // vouch for that server.
    nettest::TestCertificate stranger;
    struct Row {
        const char* name;
        std::string caBundle;
    };
    const Row rows[] = {{"system store only", ""}, {"another certificate", stranger.certificatePem()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Changed between requests, so the client has to use the new value for the next
        // connection.
        engine::Settings::Set("net.caBundle", row.caBundle);
        HttpRequest request;
        request.url = Url("/echo");
        const auto outcome = Run(request);
        ASSERT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->response.errorKind, HttpErrorKind::Certificate) << outcome->response.error;
        // The handshake fails before any HTTP is exchanged, so there is no status.
        EXPECT_EQ(outcome->response.status, 0);
    }
}

TEST_F(CurlTransportTest, HostNameMustMatchTheCertificate) {
    // The certificate names 127.0.0.1 and localhost; 127.0.0.2 reaches the same server
    // (Linux routes all of 127/8 to loopback) under a name it does not carry.
    HttpRequest request;
    request.url = "https://127.0.0.2:" + std::to_string(port_) + "/echo";
    const auto outcome = Run(request);
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->response.completed());
}

TEST_F(CurlTransportTest, PlainHttpIsRefused) {
    HttpRequest request;
    // Uses the port of the running server, so a missing listener cannot be the cause of the
    // failure.
    request.url = "http://127.0.0.1:" + std::to_string(port_) + "/echo";
    const auto outcome = Run(request);
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->response.errorKind, HttpErrorKind::Protocol);
}

TEST_F(CurlTransportTest, CancelledRequestNeverCallsBack) {
    auto outcome = std::make_shared<Outcome>();
    HttpRequest request;
    request.url = Url("/slow");
    const auto id = HttpClient::Send(request, Record(outcome));
    StepFrames(5);
    // True because the request is still open: /slow has not been released yet.
    EXPECT_TRUE(HttpClient::Cancel(id));
    {
        // The server is let go after the cancel, so a reply could now come and would be wrongly
        // delivered if the cancel had not held.
        std::lock_guard<std::mutex> lock(mutex_);
        release_ = true;
    }
    released_.notify_all();
    // There is no event to wait for when nothing should happen, so this allows at least 100 ms of
    // real time, with frames in between, for a stray reply to surface.
    for (int i = 0; i < 50; ++i) {
        StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(outcome->calls, 0);
}

TEST_F(CurlTransportTest, ShutdownWithARequestInFlightCallsNothing) {
    auto outcome = std::make_shared<Outcome>();
    HttpRequest request;
    request.url = Url("/slow");
    HttpClient::Send(request, Record(outcome));
    StepFrames(5);
    // The world goes down while /slow is still holding its reply; TearDown releases the handler
    // later.
    RestartWorld();
    // Frames of the new world must not deliver a callback left from the old one.
    StepFrames(5);
    EXPECT_EQ(outcome->calls, 0);
}

TEST_F(CurlTransportTest, UnreachablePortFailsWithAConnectError) {
    // Bind a socket without listening and close it, to find a port with nobody behind it.
    int freePort = 0;
    // The system picks a port that is free at this moment, so no fixed number can clash with a
    // running service.
    const int fd = BindLoopback(freePort);
    ASSERT_GE(fd, 0);
    ::close(fd);
    HttpRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(freePort) + "/";
    const auto outcome = Run(request);
    ASSERT_EQ(outcome->calls, 1);
    // The connection is refused at once, so the kind is Connect and not Timeout.
    EXPECT_EQ(outcome->response.errorKind, HttpErrorKind::Connect) << outcome->response.error;
}

namespace {

// Replies no server library would send, from a raw TLS server.
class BrokenReplyTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(cert_.valid());
        ASSERT_TRUE(server_.valid());
        engine::Settings::Set("net.caBundle", cert_.certificatePem());
        // Shorter than the 10 seconds Fetch waits, so a request that hangs ends with the client's
        // own error and not with an empty outcome.
        engine::Settings::Set("net.timeoutSeconds", "5");
    }

    HttpResponse Fetch() {
        // Shared with the callback, so a reply that comes after the loop gave up still has
        // somewhere to go.
        auto outcome = std::make_shared<std::optional<HttpResponse>>();
        HttpRequest request;
        request.url = "https://127.0.0.1:" + std::to_string(server_.port()) + "/";
        HttpClient::Send(request, [outcome](const HttpResponse& r) { *outcome = r; });
        const auto start = std::chrono::steady_clock::now();
        while (!outcome->has_value() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(outcome->has_value());
        // Without a reply the failure is already recorded above, and the caller gets a default
        // response instead of reading an empty optional.
        return outcome->value_or(HttpResponse{});
    }

    nettest::TestCertificate cert_;
    // Members are built in the order they are declared, so cert_ has to stay above this line.
    nettest::RawTlsServer server_{cert_};
};

// Sends the whole body as one chunk, followed by the zero chunk that ends the reply. The chunk
// size is in hex: 4097 bytes are announced as "1001".
std::string Chunked(const std::string& body) {
    // Enough for the 16 hex digits of a 64-bit size, the line end and the terminator, 19 bytes in
    // all.
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", body.size());
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(size) + body + "\r\n0\r\n\r\n";
}

TEST_F(BrokenReplyTest, EveryBrokenReplyEndsInTheErrorPathAndAWholeOneStillCounts) {
    engine::Settings::Set("net.maxReplyBytes", "4096");
    const std::string atCap(4096, 'a');
    // One byte over the cap, against a body exactly at it, so the pair pins down that the limit
    // itself is still allowed.
    const std::string pastCap(4097, 'b');
    struct Row {
        const char* name;
        std::string reply;
        bool completes;
        HttpErrorKind kind;
    };
    // The kind depends on where the reply breaks off: before the status line is whole it is
    // Connect, within the headers Protocol, and in a body shorter than announced Connect again.
    // For size, the Content-Length row gives itself away in its headers, while the chunked one
    // names no total, so the bytes have to be counted as they arrive.
    const Row rows[] = {
        {"a whole reply", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", true, HttpErrorKind::None},
        {"a reply exactly at the cap", "HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n" + atCap, true,
         HttpErrorKind::None},
        {"the server closes with no bytes", "", false, HttpErrorKind::Connect},
        {"cut inside the status line", "HTTP/1.1 20", false, HttpErrorKind::Connect},
        {"cut inside the headers", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Len", false,
         HttpErrorKind::Protocol},
        {"cut after a header line", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n", false,
         HttpErrorKind::Protocol},
        {"cut inside the body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part", false,
         HttpErrorKind::Connect},
        {"announced past the cap", "HTTP/1.1 200 OK\r\nContent-Length: 4097\r\n\r\n" + pastCap, false,
         HttpErrorKind::TooLarge},
        {"chunked past the cap", Chunked(pastCap), false, HttpErrorKind::TooLarge},
        {"chunked at the cap", Chunked(atCap), true, HttpErrorKind::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Must come before Fetch, which connects and reads whatever reply is set at that time.
        server_.SetReply(row.reply);
        const HttpResponse response = Fetch();
        EXPECT_EQ(response.completed(), row.completes) << response.error;
        EXPECT_EQ(response.errorKind, row.kind) << response.error;
        if (row.completes) {
            EXPECT_EQ(response.status, 200);
            EXPECT_TRUE(response.succeeded());
        } else {
            // Zero even where a status line did arrive, as in the row cut inside the body, so a
            // caller cannot mistake half a reply for a success.
            EXPECT_EQ(response.status, 0);
            EXPECT_FALSE(response.error.empty());
        }
        if (row.kind == HttpErrorKind::TooLarge) {
            EXPECT_EQ(response.error, "The reply is larger than 4096 bytes.");
            // What had been received up to the cap is thrown away rather than handed over as a
            // shortened body.
            EXPECT_TRUE(response.body.empty());
        }
    }
}

TEST_F(BrokenReplyTest, RepliesAreCappedAtOneMebibyteByDefault) {
    // One byte more than 1048576, and net.maxReplyBytes is not set in this test, so the built-in
    // limit applies.
    const std::string body(1024 * 1024 + 1, 'x');
    // The announced length is correct, so the size is the one thing that can make this reply fail.
    server_.SetReply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    const HttpResponse response = Fetch();
    EXPECT_EQ(response.errorKind, HttpErrorKind::TooLarge);
    EXPECT_EQ(response.error, "The reply is larger than 1048576 bytes.");
}

}  // namespace
