/*
 * Runs the game service as a real HTTPS server on the loopback address and checks it from outside,
 * through three kinds of client: an HTTP library client, the game's own HTTP client and a raw TLS
 * socket. The fixtures make a temporary folder, write certificates into it and build a
 * configuration, and the service then starts on that. Requests go to the port the running service
 * reports, and replies come back as a JSON envelope whose `code` can differ from the HTTP status.
 * Tests that need other settings must change the configuration before the service is built from
 * it. The later tests hold the server to its limits on body size, nesting and idle connections.
 */
#include "tools/game-service/GameService.h"

#include "tools/game-service/Certificates.h"

#include "tests/support/service/ServiceTestSupport.h"

#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace gameservice;
using nlohmann::json;

namespace {

constexpr const char* JSON_TYPE = "application/json; charset=utf-8";

// Holds what one test needs to run a service: folder, certificates, clock, configuration and
// captured log. The service is not started in SetUp, so a test can still adjust `config_` or build
// services of its own.
class GameServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testsupport::MakeTempDir("game-service");
        // The certificates must exist on disk before a service starts, because Start fails when
        // the certificate file is missing, as a later test shows.
        files_ = CertificateFilesIn(folder_);
        std::string error;
        ASSERT_TRUE(CreateCertificates(files_, 1, error)) << error;
        config_ = servicetest::TestConfig(folder_, clock_);
        // The callback captures `this`, so it and the copies of `config_` made by the tests may be
        // called only while the fixture lives.
        config_.log = [this](const std::string& line) {
            // The service may log from another thread than the one running the test, so writing
            // here and copying in LogLines take the same mutex.
            std::lock_guard<std::mutex> lock(logMutex_);
            logLines_.push_back(line);
        };
    }

    // Builds a new GameService from `config_` as it stands at the call. Calling it again after
    // Stop replaces the old object with one over the same files, which is how the restart test
    // works.
    void StartService() {
        service_ = std::make_unique<GameService>(config_);
        std::string error;
        ASSERT_TRUE(service_->Start(error)) << error;
        ASSERT_TRUE(service_->running());
        // Clients connect to the port read back from the running service, so it has to be known
        // once Start has returned.
        ASSERT_GT(service_->port(), 0);
    }

    // Makes a client that accepts the server only if its certificate chains to `caFile`. It needs
    // a started service, because it reads the port from it. The five-second limits turn a hanging
    // server into a failed test instead of a stuck one.
    std::unique_ptr<httplib::SSLClient> Client(const std::string& caFile) {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", service_->port());
        client->set_ca_cert_path(caFile.c_str());
        client->enable_server_certificate_verification(true);
        client->set_connection_timeout(5);
        client->set_read_timeout(5);
        return client;
    }

    // Returns a copy taken under the lock, so the caller can walk the lines while the service goes
    // on logging.
    std::vector<std::string> LogLines() {
        std::lock_guard<std::mutex> lock(logMutex_);
        return logLines_;
    }

    servicetest::TestClock clock_;
    std::string folder_;
    CertificateFiles files_;
    ServiceConfig config_;
    std::unique_ptr<GameService> service_;
    std::mutex logMutex_;
    std::vector<std::string> logLines_;
};

// Checks the transport, the HTTP status 200 and the content type, then returns the parsed body.
// The checks are expectations and not assertions, so a failure is recorded and the test goes on.
// Since it insists on 200, replies with another HTTP status have to be parsed by the test itself.
json Body(const httplib::Result& result) {
    EXPECT_TRUE(result) << "transport error " << static_cast<int>(result.error());
    // Without a result there is no response to dereference, so a null JSON value stands in for it.
    if (!result) return json();
    EXPECT_EQ(200, result->status) << result->body;
    EXPECT_EQ(JSON_TYPE, result->get_header_value("Content-Type"));
    // With exceptions turned off, a malformed body gives a discarded JSON value instead of
    // throwing.
    return json::parse(result->body, nullptr, false);
}

// Walks one account through a whole session, where later numbers depend on earlier calls: energy
// starts at 30, spending 5 leaves 25, and the refused request for 99 must still leave 25 in the
// last profile.
TEST_F(GameServiceTest, LoginThenProfileThenOperationsOverHttps) {
    StartService();
    auto client = Client(files_.caFile);
    EXPECT_EQ(200, Body(client->Get("/Health"))["code"]);

    const std::string payload = servicetest::EncodePayload("taptap-open-id-1", config_.login);
    // The login body is a bare JSON string and not an object, so the payload is wrapped in quotes
    // by dumping a JSON string value.
    const json login = Body(client->Post("/Login", json(payload).dump(), JSON_TYPE));
    ASSERT_EQ(200, login["code"]) << login.dump();
    const std::string key = login["key"];
    const httplib::Headers auth = {{"Authorization", "Bearer " + key}};

    const json profile = Body(client->Get("/GetUpdateUserData", auth));
    EXPECT_EQ(30, profile["energy"]);
    EXPECT_FALSE(profile.contains("key"));   // the key comes with the login reply only
    EXPECT_EQ(25, Body(client->Post("/ConsumeEnergy", auth, json{{"Amount", 5}}.dump(), JSON_TYPE))["currentEnergy"]);
    // 99 is more than the 25 left. The refusal is a code inside the envelope, and Body still
    // expects HTTP 200 around it.
    EXPECT_EQ(409, Body(client->Post("/ConsumeEnergy", auth, json{{"Amount", 99}}.dump(), JSON_TYPE))["code"]);
    EXPECT_EQ(90, Body(client->Post("/UpdateCoins", auth, json{{"coins", 90}}.dump(), JSON_TYPE))["coins"]);
    // This operation carries the login key in its body as well as in the header.
    EXPECT_EQ(1, Body(client->Post("/RecordGameResult", auth, json{{"Key", key}, {"IsWin", true}}.dump(),
                                   JSON_TYPE))["totalWins"]);
    EXPECT_EQ(200, Body(client->Post("/Heartbeat", auth, "", JSON_TYPE))["code"]);
    // The store is new and holds a single account, so its place must be 1.
    EXPECT_EQ(1, Body(client->Get("/GetLeaderboard", auth))["myRank"]);
    const json after = Body(client->Get("/GetUpdateUserData", auth));
    EXPECT_EQ(90, after["coins"]);
    EXPECT_EQ(25, after["energy"]);

    // Without the key: a business error in an HTTP 200 reply.
    const json refused = Body(client->Get("/GetUpdateUserData"));
    EXPECT_EQ(401, refused["code"]);
    EXPECT_EQ("Missing or invalid login key.", refused["message"]);

    // The client goes first, so that the test holds no connection of its own while the service
    // shuts down.
    client.reset();
    service_->Stop();
    EXPECT_FALSE(service_->running());

    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    // The health request was sent before the login, and requests here run one after another, so
    // the login is looked for at index 1.
    EXPECT_NE(std::string::npos, lines[1].find("POST /Login 200 code=200 account=1"));
    for (const std::string& line : lines) {
        EXPECT_EQ(std::string::npos, line.find(key)) << line;
        // The first 16 characters are enough to catch a log line that holds a shortened payload,
        // which a search for the full text would miss.
        EXPECT_EQ(std::string::npos, line.find(payload.substr(0, 16))) << line;
        EXPECT_EQ(std::string::npos, line.find("Bearer")) << line;
        EXPECT_EQ(std::string::npos, line.find("taptap-open-id-1")) << line;
    }
}

// Checks both ways of not getting in: a TLS client that trusts a different authority, and a client
// that speaks plain HTTP to the TLS port.
TEST_F(GameServiceTest, ClientsThatDoNotTrustItsCaCannotConnect) {
    StartService();
    // This second set is made in the same way but has its own authority, so the server's
    // certificate does not chain to it.
    const CertificateFiles other = CertificateFilesIn(folder_ + "/other");
    std::string error;
    ASSERT_TRUE(CreateCertificates(other, 1, error)) << error;
    auto stranger = Client(other.caFile);
    const httplib::Result result = stranger->Get("/Health");
    EXPECT_FALSE(result);
    // The exact error matters: a refused connection or a timeout would also give no result, but
    // would say nothing about verification.
    EXPECT_EQ(httplib::Error::SSLServerVerification, result.error());

    httplib::Client plain("127.0.0.1", service_->port());
    plain.set_read_timeout(2);
    const httplib::Result plainResult = plain.Get("/Health");
    // Either outcome will do for plain HTTP, no response at all or an error status, as long as the
    // request is not served.
    EXPECT_TRUE(!plainResult || plainResult->status >= 400);
}

TEST_F(GameServiceTest, UnknownPathsAndOversizedBodiesGetAnEnvelopeWithTheirHttpStatus) {
    StartService();
    auto client = Client(files_.caFile);
    const httplib::Result unknown = client->Get("/NoSuchThing");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(404, unknown->status);
    EXPECT_EQ(404, json::parse(unknown->body)["code"]);
    // The path exists for GET, so the 404 shows that a route is found by method and path together.
    const httplib::Result wrongVerb = client->Post("/GetUpdateUserData", "", JSON_TYPE);
    ASSERT_TRUE(wrongVerb);
    EXPECT_EQ(404, wrongVerb->status);
    // This is 524,288 bytes of spaces, sent without a login key. The 413 therefore has to come
    // before any answer about the key.
    const httplib::Result huge = client->Post("/SetItemInventory", std::string(512 * 1024, ' '), JSON_TYPE);
    ASSERT_TRUE(huge);
    EXPECT_EQ(413, huge->status);
    EXPECT_EQ(413, json::parse(huge->body, nullptr, false).value("code", 0));
}

// Starts a second service on the port that the first one holds, and expects a readable error
// instead of two listeners sharing it.
TEST_F(GameServiceTest, ASecondServiceCannotTakeTheSamePort) {
    StartService();
    ServiceConfig second = config_;
    second.port = service_->port();
    // Its own database path keeps the two stores apart, so the failure can be put down to the
    // port.
    second.databasePath = folder_ + "/second.db";
    GameService other(second);
    std::string error;
    EXPECT_FALSE(other.Start(error));
    EXPECT_NE(std::string::npos, error.find("cannot listen")) << error;
}

// Each row damages one part of a valid configuration and names a piece of text that the error must
// contain, which shows that Start failed for that reason and not for some other.
TEST_F(GameServiceTest, RefusesToStartWithoutSecretsOrWithABrokenCertificate) {
    struct Row {
        const char* name;
        std::function<void(ServiceConfig&)> change;
        const char* expected;
    };
    const Row rows[] = {
        {"no pass phrase", [](ServiceConfig& c) { c.login.passphrase.clear(); }, "login secrets"},
        {"no login-key secret", [](ServiceConfig& c) { c.loginKeySecret.clear(); }, "login-key secret"},
        {"a missing certificate", [](ServiceConfig& c) { c.certFile += ".missing"; }, "certificate"},
        {"a key of another certificate",
         [this](ServiceConfig& c) {
             // Both files are valid by themselves here. Only the pair is wrong, because the key
             // belongs to the certificate in the other folder.
             const CertificateFiles other = CertificateFilesIn(folder_ + "/other");
             std::string error;
             ASSERT_TRUE(CreateCertificates(other, 1, error)) << error;
             c.keyFile = other.keyFile;
         },
         "certificate"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row changes its own copy, so the damage of one row does not reach the next.
        ServiceConfig c = config_;
        row.change(c);
        GameService service(c);
        std::string error;
        EXPECT_FALSE(service.Start(error));
        EXPECT_NE(std::string::npos, error.find(row.expected)) << error;
        EXPECT_FALSE(service.running());
    }
}

// Shows that both the account data and the login key outlive the service object: the key from the
// first run opens the profile in the second, where the 321 coins are still stored.
TEST_F(GameServiceTest, StopsAndStartsAgainOnTheSameStore) {
    StartService();
    // Declared outside the block because it is used after the restart, while the first client ends
    // with the block.
    std::string key;
    {
        auto client = Client(files_.caFile);
        const std::string payload = servicetest::EncodePayload("open-restart", config_.login);
        key = Body(client->Post("/Login", json(payload).dump(), JSON_TYPE))["key"];
        const httplib::Headers auth = {{"Authorization", "Bearer " + key}};
        Body(client->Post("/UpdateCoins", auth, json{{"coins", 321}}.dump(), JSON_TYPE));
    }
    service_->Stop();
    service_->Stop();   // a second stop does nothing
    StartService();
    // A new client is needed because the port is read again from the restarted service.
    auto client = Client(files_.caFile);
    EXPECT_EQ(321, Body(client->Get("/GetUpdateUserData", {{"Authorization", "Bearer " + key}}))["coins"]);
}

// The game's own HTTPS client (libcurl, polled each frame) against the service.
class GameServiceWithGameClientTest : public testsupport::EngineTest {
protected:
    // The base SetUp runs first, since `tempDir()` and the engine settings are used right after
    // it.
    void SetUp() override {
        EngineTest::SetUp();
        folder_ = tempDir() + "/service";
        files_ = CertificateFilesIn(folder_);
        std::string error;
        ASSERT_TRUE(CreateCertificates(files_, 1, error)) << error;
        config_ = servicetest::TestConfig(folder_, clock_);
        service_ = std::make_unique<GameService>(config_);
        ASSERT_TRUE(service_->Start(error)) << error;
        // Points the game's client at the test authority, so it can verify the certificate of this
        // service.
        engine::Settings::Set("net.caBundle", files_.caFile);
    }

    void TearDown() override {
        EngineTest::TearDown();   // closes the client's kept-alive connections first
        // The pointer is null if an assertion ended SetUp before the service was made, and
        // TearDown runs even then.
        if (service_) service_->Stop();
    }

    // Turns the asynchronous client into a blocking call: it sends the request, then steps engine
    // frames until the callback has stored a response or ten seconds have passed. An empty `key`
    // leaves the Authorization header out, as the login needs.
    engine::HttpResponse Send(const std::string& method, const std::string& path, const std::string& key,
                              const std::string& body) {
        engine::HttpRequest request;
        request.method = method;
        request.url = "https://127.0.0.1:" + std::to_string(service_->port()) + path;
        request.headers = {{"Content-Type", JSON_TYPE}};
        if (!key.empty()) request.headers.push_back({"Authorization", "Bearer " + key});
        request.body = body;
        // The callback shares ownership of the result, so one that arrives after the wait was
        // given up still writes to living memory.
        auto response = std::make_shared<std::optional<engine::HttpResponse>>();
        engine::HttpClient::Send(request, [response](const engine::HttpResponse& r) { *response = r; });
        const auto start = std::chrono::steady_clock::now();
        while (!response->has_value() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            // The response is delivered while frames run, so sleeping alone would wait in vain.
            StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(response->has_value()) << path;
        // After a timeout the caller gets a default response, with the failure already recorded
        // above.
        return response->value_or(engine::HttpResponse{});
    }

    servicetest::TestClock clock_;
    std::string folder_;
    CertificateFiles files_;
    ServiceConfig config_;
    std::unique_ptr<GameService> service_;
};

TEST_F(GameServiceWithGameClientTest, LogsInAndSpendsEnergyThroughTheGamesClient) {
    const std::string payload = servicetest::EncodePayload("open-curl", config_.login);
    const engine::HttpResponse login = Send("POST", "/Login", "", json(payload).dump());
    ASSERT_TRUE(login.succeeded()) << login.error;
    const json loginReply = json::parse(login.body);
    ASSERT_EQ(200, loginReply["code"]);
    const std::string key = loginReply["key"];

    // GET with an empty body, as the game sends it.
    const json profile = json::parse(Send("GET", "/GetUpdateUserData", key, "").body);
    EXPECT_EQ(30, profile["energy"]);
    const json spent = json::parse(Send("POST", "/ConsumeEnergy", key, R"({"Amount":5})").body);
    EXPECT_EQ(25, spent["currentEnergy"]);
    const json heartbeat = json::parse(Send("POST", "/Heartbeat", key, "").body);
    EXPECT_EQ(200, heartbeat["code"]);
}

}  // namespace

namespace {

// A TLS connection that sends raw bytes, for requests no client library would make.
class RawTlsClient {
public:
    // Connects and performs the handshake. A failure leaves `connected_` false instead of
    // throwing, so tests must check `connected()` before they send or read.
    explicit RawTlsClient(int port) {
        context_ = SSL_CTX_new(TLS_client_method());
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const timeval limit{5, 0};   // longer than any answer the tests wait for
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        // The order counts: connect is tried only with a valid context and socket. On an early
        // return the destructor frees whatever had been made.
        if (!context_ || fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
        ssl_ = SSL_new(context_);   // the service's certificate is not what these tests check
        SSL_set_fd(ssl_, fd_);
        connected_ = SSL_connect(ssl_) == 1;
    }
    ~RawTlsClient() {
        // SSL_set_fd does not hand over the descriptor, so SSL_free leaves it open and it is
        // closed separately.
        if (ssl_) SSL_free(ssl_);
        if (fd_ >= 0) ::close(fd_);
        if (context_) SSL_CTX_free(context_);
    }
    // A copy would own the same handles and free them a second time.
    RawTlsClient(const RawTlsClient&) = delete;
    RawTlsClient& operator=(const RawTlsClient&) = delete;

    bool connected() const { return connected_; }
    // Needs a completed handshake, because `ssl_` is null when the connection failed.
    bool Send(const std::string& bytes) { return SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) > 0; }
    // Everything until the service closes the connection; `closed` tells whether it did within
    // the socket's timeout.
    std::string ReadToClose(bool& closed) {
        std::string got;
        char buffer[4096];
        closed = false;
        while (true) {
            const int n = SSL_read(ssl_, buffer, sizeof buffer);
            if (n > 0) {
                got.append(buffer, static_cast<size_t>(n));
                continue;
            }
            // The error number is read directly after SSL_read, before another call can overwrite
            // it.
            const bool timedOut = errno == EAGAIN || errno == EWOULDBLOCK;
            // A clean close, a reset or a cut TLS stream all end the connection; a timeout does not.
            closed = SSL_get_error(ssl_, n) == SSL_ERROR_ZERO_RETURN || !timedOut;
            return got;
        }
    }

private:
    // These handles are owned by the object, and null or -1 marks one that was not acquired.
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    int fd_ = -1;
    bool connected_ = false;
};

TEST_F(GameServiceTest, ChunkedAndOversizedBodiesAreRefusedBeforeTheyAreRead) {
    // Long timeouts: a service that waited for the bodies would not answer before the client gives up.
    config_.ioTimeoutSeconds = 30.0f;
    StartService();
    struct Row {
        const char* name;
        std::string headers;
        std::string someBody;
    };
    // Small enough to go out in one TLS record with the headers: a later write could meet the
    // connection already closed by the refusal.
    const std::string first = std::string(1024, '[');
    const Row rows[] = {
        {"chunked, one chunk of many sent", "Transfer-Encoding: chunked\r\n", "400\r\n" + first + "\r\n"},
        {"chunked in other letter case", "Transfer-Encoding: Chunked\r\n", "10\r\n"},
        {"300 MB announced, nothing sent", "Content-Length: 300000000\r\n", ""},
        {"2 MB announced, a part sent", "Content-Length: 2000000\r\n", first},
        {"a length no number can hold", "Content-Length: 99999999999999999999999\r\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a new connection, since the refusal is expected to close it.
        RawTlsClient client(service_->port());
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.Send("POST /UpdateCoins HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " +
                                std::string(JSON_TYPE) + "\r\n" + row.headers + "\r\n" + row.someBody));
        bool closed = false;
        const std::string reply = client.ReadToClose(closed);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix of the status line.
        EXPECT_EQ(reply.rfind("HTTP/1.1 413", 0), 0u) << reply.substr(0, 200);
        const size_t bodyAt = reply.find("\r\n\r\n");
        ASSERT_NE(bodyAt, std::string::npos);
        // The four characters skipped are the blank line that ends the headers.
        EXPECT_EQ(413, json::parse(reply.substr(bodyAt + 4), nullptr, false).value("code", 0));
        EXPECT_TRUE(closed) << "the rest of the body must not be read as another request";
    }
    auto client = Client(files_.caFile);
    EXPECT_EQ(200, Body(client->Get("/Health"))["code"]);
}

TEST_F(GameServiceTest, ANestedLoginIsABadRequestAndTheServiceGoesOn) {
    StartService();
    auto client = Client(files_.caFile);
    // 200,000 bytes stay under the 524,288 that are refused elsewhere for their size, so it is the
    // nesting that gets refused.
    const std::string bomb = std::string(100000, '[') + std::string(100000, ']');
    const json refused = Body(client->Post("/Login", bomb, JSON_TYPE));
    EXPECT_EQ(400, refused["code"]);
    EXPECT_EQ("The request body is nested too deeply.", refused["message"]);
    EXPECT_EQ(200, Body(client->Get("/Health"))["code"]);
}

TEST_F(GameServiceTest, IdleConnectionsNeitherHoldTheWorkersNorStayOpen) {
    // The half-second limit lets the server drop silent connections quickly enough for the test to
    // see it.
    config_.ioTimeoutSeconds = 0.5f;
    config_.keepAliveSeconds = 1;
    StartService();
    // Connections that never start their TLS handshake, more than the machine has cores.
    constexpr int IDLE = 64;
    std::vector<int> idle;
    for (int i = 0; i < IDLE; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(service_->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The kernel completes a TCP connection by itself, so these sockets are open although no
        // TLS byte is sent on them.
        ASSERT_EQ(0, ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
        idle.push_back(fd);
    }
    const auto start = std::chrono::steady_clock::now();
    auto client = Client(files_.caFile);
    EXPECT_EQ(200, Body(client->Get("/Health"))["code"]);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Served beside them, not behind them (64 idle connections once held it for about 19 s).
    EXPECT_LT(waited, 2.0);
    // And each of them is dropped once its read times out.
    int closed = 0;
    for (const int fd : idle) {
        pollfd waiting{fd, POLLIN, 0};
        char byte = 0;
        // A result of 0 is an orderly close and a negative one an error such as a reset. Both
        // count as dropped, while a received byte or five seconds of silence does not.
        if (::poll(&waiting, 1, 5000) == 1 && ::recv(fd, &byte, 1, 0) <= 0) ++closed;
        ::close(fd);
    }
    EXPECT_EQ(closed, IDLE);
}

}  // namespace
