#include "tools/game-service/GameService.h"

#include "tools/game-service/ServiceCore.h"
#include "tools/game-service/ServiceOperations.h"

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <utility>

namespace gameservice {

namespace {

constexpr const char* BIND_HOST = "127.0.0.1";   // never reachable from other machines
constexpr std::size_t MAX_BODY_BYTES = 256 * 1024;
constexpr std::size_t MAX_DRAINED_BYTES = 4 * MAX_BODY_BYTES;
constexpr std::size_t MAX_LOGGED_PATH = 64;
constexpr int LISTEN_BACKLOG = 512;
constexpr const char* JSON_TYPE = "application/json; charset=utf-8";

// A path as the log shows it: printable ASCII only, cut short. The path is the caller's text.
std::string LoggablePath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (out.size() >= MAX_LOGGED_PATH) {
            out += "...";
            break;
        }
        out += (c >= 0x21 && c <= 0x7E) ? c : '?';
    }
    return out;
}

// Splits a timeout for the library, which takes whole seconds and microseconds.
std::pair<time_t, time_t> SecondsAndMicros(float seconds) {
    const auto micros = static_cast<long long>(static_cast<double>(seconds) * 1e6 + 0.5);
    return {static_cast<time_t>(micros / 1000000), static_cast<time_t>(micros % 1000000)};
}

bool ContainsIgnoringCase(const std::string& text, const std::string& lowerWord) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(lowerWord) != std::string::npos;
}

// True when the body must be refused before any of it is read: chunked (its size is unknown until
// all of it has come) or announced past what the library may drain. A body above MAX_BODY_BYTES
// but within MAX_DRAINED_BYTES is read to its end and dropped by the library, so a client that
// sends its whole body before reading still gets the 413 reply; nothing of it is kept.
bool BodyRefused(const httplib::Request& req) {
    if (ContainsIgnoringCase(req.get_header_value("Transfer-Encoding"), "chunked")) return true;
    const std::string length = req.get_header_value("Content-Length");
    if (length.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long bytes = std::strtoull(length.c_str(), &end, 10);
    const bool unreadable = end == length.c_str() || *end != '\0' || errno == ERANGE || length[0] == '-';
    return unreadable || bytes > MAX_DRAINED_BYTES;
}

std::string OpenSslReason() {
    char text[256] = "unknown reason";
    if (const unsigned long code = ERR_get_error(); code != 0) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return text;
}

}  // namespace

struct GameService::Impl {
    explicit Impl(ServiceConfig c) : core(std::move(c)) {}

    void Log(const std::string& line) {
        if (!core.config().log) return;
        std::lock_guard<std::mutex> lock(logMutex);
        core.config().log(line);
    }

    // One line per request: verb, path, HTTP status, business code, account number, the
    // service's own error text and the time taken. Never a header or a body.
    void LogRequest(const httplib::Request& req, int status, int code, std::int64_t accountId,
                    const std::string& message, std::chrono::steady_clock::time_point began) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
        // Built piece by piece: g++ 12 warns falsely (-Wrestrict) on "text" + std::string temporaries.
        std::string line = req.method;
        line += ' ';
        line += LoggablePath(req.path);
        line += ' ';
        line += std::to_string(status);
        line += " code=";
        line += std::to_string(code);
        if (accountId > 0) {
            line += " account=";
            line += std::to_string(accountId);
        }
        if (!message.empty()) {
            line += " \"";
            line += message;
            line += '"';
        }
        line += ' ';
        line += std::to_string(ms);
        line += " ms";
        Log(line);
    }

    void Serve(const httplib::Request& req, httplib::Response& res) {
        const auto began = std::chrono::steady_clock::now();
        const ServiceReply reply = core.Handle(req.method, req.path, req.get_header_value("Authorization"), req.body);
        res.status = reply.httpStatus;
        res.set_content(reply.body, JSON_TYPE);
        LogRequest(req, reply.httpStatus, reply.code, reply.accountId, reply.message, began);
    }

    ServiceCore core;
    httplib::SSLServer* server = nullptr;
    std::unique_ptr<httplib::SSLServer> serverOwner;
    std::thread thread;
    std::atomic<bool> listenerDone{false};
    std::mutex logMutex;
    std::string certificateProblem;
};

GameService::GameService(ServiceConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

GameService::~GameService() { Stop(); }

bool GameService::running() const { return impl_->thread.joinable() && impl_->server && impl_->server->is_running(); }

bool GameService::Start(std::string& error) {
    if (impl_->thread.joinable()) {
        error = "the service is already running";
        return false;
    }
    const ServiceConfig& config = impl_->core.config();
    if (const std::string problem = config.Problem(); !problem.empty()) {
        error = problem;
        return false;
    }
    if (!impl_->core.Open(error)) return false;

    Impl* impl = impl_.get();
    auto server = std::make_unique<httplib::SSLServer>([impl, &config](SSL_CTX& ctx) {
        SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
        SSL_CTX_set_options(&ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
        if (SSL_CTX_use_certificate_chain_file(&ctx, config.certFile.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(&ctx, config.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_check_private_key(&ctx) != 1) {
            impl->certificateProblem = OpenSslReason();
            return false;
        }
        return true;
    });
    if (!server->is_valid()) {
        error = "cannot load the certificate " + config.certFile + " and its key: " + impl->certificateProblem;
        return false;
    }

    // Only SO_REUSEADDR: the library's default SO_REUSEPORT would let a second service share
    // the port and take half of the requests. The library calls this only while binding below.
    socket_t listening = INVALID_SOCKET;
    server->set_socket_options([&listening](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = sock;
    });
    // A reply goes out in several small TLS writes; without this each one waits for the
    // client's delayed ACK (about 40 ms per request).
    server->set_tcp_nodelay(true);
    server->set_keep_alive_timeout(config.keepAliveSeconds);
    const auto [ioSeconds, ioMicros] = SecondsAndMicros(config.ioTimeoutSeconds);
    server->set_read_timeout(ioSeconds, ioMicros);
    server->set_write_timeout(ioSeconds, ioMicros);
    const auto workers = static_cast<size_t>(config.workers);
    server->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    server->set_payload_max_length(MAX_BODY_BYTES);
    // Runs once the headers are in and before the body is read. The library would read a chunked
    // body whole and read through an oversized one of any length; those are refused here instead,
    // and the connection ends with the reply, so the unread rest is never taken for a request.
    server->set_pre_routing_handler([impl](const httplib::Request& req, httplib::Response& res) {
        if (!BodyRefused(req)) return httplib::Server::HandlerResponse::Unhandled;
        res.status = 413;
        const std::string body = ErrorReply(413, "Request body too large.", 413).body;
        // A provider that reports failure after writing everything makes the library close the
        // connection once the reply is out.
        res.set_content_provider(body.size(), JSON_TYPE, [body](size_t, size_t, httplib::DataSink& sink) {
            sink.write(body.data(), body.size());
            return false;
        });
        impl->LogRequest(req, 413, 413, 0, "Request body too large.", std::chrono::steady_clock::now());
        return httplib::Server::HandlerResponse::Handled;
    });
    for (const Route& route : ServiceCore::Routes()) {
        auto handler = [impl](const httplib::Request& req, httplib::Response& res) { impl->Serve(req, res); };
        if (std::string(route.method) == "GET") {
            server->Get(route.path, handler);
        } else {
            server->Post(route.path, handler);
        }
    }
    // Unknown paths and verbs, oversized bodies: the library's own refusals get an envelope too.
    server->set_error_handler(httplib::Server::HandlerWithResponse([impl](const httplib::Request& req,
                                                                          httplib::Response& res) {
        if (!res.body.empty() || res.content_provider_) return httplib::Server::HandlerResponse::Unhandled;
        const std::string message = res.status == 404 ? "Unknown path." : "Request refused.";
        res.set_content(ErrorReply(res.status, message, res.status).body, JSON_TYPE);
        impl->LogRequest(req, res.status, res.status, 0, message, std::chrono::steady_clock::now());
        return httplib::Server::HandlerResponse::Handled;
    }));
    server->set_exception_handler([impl](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(ErrorReply(CODE_INTERNAL, "Internal error.", 500).body, JSON_TYPE);
        impl->LogRequest(req, 500, CODE_INTERNAL, 0, "Internal error.", std::chrono::steady_clock::now());
    });

    int bound = config.port;
    if (config.port == 0) {
        bound = server->bind_to_any_port(BIND_HOST);
    } else if (!server->bind_to_port(BIND_HOST, config.port)) {
        bound = -1;
    }
    if (bound <= 0) {
        error = "cannot listen on " + std::string(BIND_HOST) + ":" + std::to_string(config.port) +
                " (is another service running there?)";
        return false;
    }
    // The library listens with a backlog of 5: a burst of connections (idle ones included) would
    // have the next client's handshake dropped and retried a second later. Listening again on the
    // bound socket only widens the queue.
    if (listening != INVALID_SOCKET) ::listen(listening, LISTEN_BACKLOG);
    port_ = bound;
    impl_->server = server.get();
    impl_->serverOwner = std::move(server);
    impl_->listenerDone = false;
    impl_->thread = std::thread([impl] {
        impl->server->listen_after_bind();
        impl->listenerDone = true;
    });
    // The socket already queues connections; wait for the accept loop so running() holds.
    while (!impl_->server->is_running() && !impl_->listenerDone) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void GameService::Stop() {
    if (!impl_->thread.joinable()) return;
    // stop() does nothing until the accept loop runs, so wait for one or the other.
    while (!impl_->listenerDone) {
        if (impl_->server->is_running()) {
            impl_->server->stop();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    impl_->thread.join();
    impl_->serverOwner.reset();
    impl_->server = nullptr;
}

}  // namespace gameservice
