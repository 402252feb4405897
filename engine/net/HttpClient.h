#pragma once
// The game's HTTPS client. Requests go out through the world's transport (libcurl unless a test
// installs another); the transport is polled once per frame in the Input stage, so every
// completion callback runs on the main thread at the start of a later frame, never inside Send.
//
// Settings, read when each request starts:
//   "net.connectTimeoutSeconds" (10), "net.timeoutSeconds" (30): a request that passes either
//       ends in its callback with a Timeout error;
//   "net.caBundle": extra trusted certificates, as a PEM text or a file path; empty uses the
//       system's store. Certificate checks cannot be switched off;
//   "net.maxReplyBytes" (1048576): a longer reply body ends in the callback with a TooLarge
//       error and no body.
//
// A request bound to an owner object is cancelled (its callback never runs) once the owner is
// destroyed. When the world ends, pending requests are cancelled without callbacks.

#include "engine/core/World.h"
#include "engine/net/HttpMessage.h"
#include "engine/net/HttpTransport.h"

#include <functional>
#include <memory>
#include <unordered_map>

namespace engine {

class Object;

using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpClient {
public:
    // Starts a request; returns its id, or 0 (with an error line) outside a world.
    static HttpRequestId Send(const HttpRequest& request, HttpCallback onDone, const Object* owner = nullptr);
    static HttpRequestId Get(const std::string& url, HttpCallback onDone, const Object* owner = nullptr);
    static HttpRequestId Post(const std::string& url, const std::string& body, const std::string& contentType,
                              HttpCallback onDone, const Object* owner = nullptr);
    // Drops a pending request; its callback will not run. False when it was not pending.
    static bool Cancel(HttpRequestId id);
    static bool IsPending(HttpRequestId id);
    static size_t PendingCount();

    // Replaces the world's transport (tests); pending requests of the old one are cancelled.
    static void SetTransport(std::unique_ptr<HttpTransport> transport);
    // The transfer settings a request started now would get.
    static HttpTransferSettings CurrentTransferSettings();
};

// The world's client state: pending requests and the transport.
class HttpClientState : public WorldService {
public:
    explicit HttpClientState(World& world);
    ~HttpClientState() override;

    HttpRequestId Send(const HttpRequest& request, HttpCallback onDone, const Object* owner);
    bool Cancel(HttpRequestId id);
    bool IsPending(HttpRequestId id) const { return pending_.count(id) != 0; }
    size_t PendingCount() const { return pending_.size(); }
    void SetTransport(std::unique_ptr<HttpTransport> transport);
    // Runs in the Input stage: drops requests of destroyed owners, then delivers completions.
    void Poll();

private:
    struct Pending {
        HttpCallback onDone;
        size_t maxReplyBytes = 0;
        std::shared_ptr<LifeToken> owner;   // null when not bound to an object
    };

    HttpTransport& transport();
    void DropDeadOwners();

    World& world_;
    int hookId_ = 0;
    std::unique_ptr<HttpTransport> transport_;
    std::unordered_map<HttpRequestId, Pending> pending_;
    std::vector<HttpCompletion> finished_;
    HttpRequestId nextId_ = 1;
};

}  // namespace engine
