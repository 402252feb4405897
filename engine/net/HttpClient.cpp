/*
 * Puts callbacks on top of an HttpTransport. The static HttpClient calls find the current world's
 * HttpClientState and forward to it; its Send stores a Pending entry under a new id and starts the
 * transport, and Poll later matches completions to entries and runs the callbacks. An entry in
 * pending_ means a callback is still owed: cancelling, replacing the transport, a dead owner and
 * delivery each remove it, and a completion without an entry is dropped.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/net/CurlTransport.h"

#include <exception>

namespace engine {

namespace {

constexpr float DEFAULT_CONNECT_TIMEOUT_SECONDS = 10.0f;
constexpr float DEFAULT_TOTAL_TIMEOUT_SECONDS = 30.0f;
// The service's replies are a few kilobytes; a larger one is a fault or an attack, and parsing it
// would stall the frame that receives it.
constexpr int DEFAULT_MAX_REPLY_BYTES = 1024 * 1024;

// Null when no world is current; the static calls then answer 0 or false, or do nothing.
HttpClientState* State() {
    World* world = World::Current();
    return world ? &world->Service<HttpClientState>() : nullptr;
}

// A non-positive or unreadable value falls back to the default: a request must always end.
float PositiveSetting(const std::string& key, float fallback) {
    // NaN fails this comparison as well and takes the fallback.
    const float value = Settings::GetFloat(key, fallback);
    return value > 0.0f ? value : fallback;
}

}  // namespace

// Shared by CurlTransport and HttpClientState::Poll, so the error reads the same whichever of them
// enforces the limit.
std::string ReplyTooLargeText(size_t maxReplyBytes) {
    return "The reply is larger than " + std::to_string(maxReplyBytes) + " bytes.";
}

std::string HttpReasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Unknown";
    }
}

std::string HttpResponse::ErrorDescription() const {
    if (!completed()) return error.empty() ? std::string("Network request failed.") : error;
    // The "HTTP/1.1" is fixed text, not the protocol used. A completed response without a positive
    // status counts as a failure too: status 0 gives "HTTP/1.1 0 Unknown".
    if (status >= 400 || status <= 0) return "HTTP/1.1 " + std::to_string(status) + " " + HttpReasonPhrase(status);
    return {};
}

HttpRequestId HttpClient::Send(const HttpRequest& request, HttpCallback onDone, const Object* owner) {
    HttpClientState* state = State();
    if (!state) {
        Log::Error("HttpClient: no world is running; the request to " + request.url + " was not sent.");
        // The callback is dropped unrun, so this 0 and the log line are the only signs of the
        // failure.
        return 0;
    }
    return state->Send(request, std::move(onDone), owner);
}

HttpRequestId HttpClient::Get(const std::string& url, HttpCallback onDone, const Object* owner) {
    HttpRequest request;
    request.method = "GET";
    request.url = url;
    return Send(request, std::move(onDone), owner);
}

HttpRequestId HttpClient::Post(const std::string& url, const std::string& body, const std::string& contentType,
                               HttpCallback onDone, const Object* owner) {
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = body;
    if (!contentType.empty()) request.headers.emplace_back("Content-Type", contentType);
    return Send(request, std::move(onDone), owner);
}

bool HttpClient::Cancel(HttpRequestId id) {
    HttpClientState* state = State();
    return state && state->Cancel(id);
}

bool HttpClient::IsPending(HttpRequestId id) {
    HttpClientState* state = State();
    return state && state->IsPending(id);
}

size_t HttpClient::PendingCount() {
    HttpClientState* state = State();
    return state ? state->PendingCount() : 0;
}

void HttpClient::SetTransport(std::unique_ptr<HttpTransport> transport) {
    if (HttpClientState* state = State()) state->SetTransport(std::move(transport));
}

HttpTransferSettings HttpClient::CurrentTransferSettings() {
    HttpTransferSettings settings;
    settings.connectTimeoutSeconds = PositiveSetting("net.connectTimeoutSeconds", DEFAULT_CONNECT_TIMEOUT_SECONDS);
    settings.totalTimeoutSeconds = PositiveSetting("net.timeoutSeconds", DEFAULT_TOTAL_TIMEOUT_SECONDS);
    settings.caBundle = Settings::GetString("net.caBundle");
    const int maxReply = Settings::GetInt("net.maxReplyBytes", DEFAULT_MAX_REPLY_BYTES);
    // The sign is tested before the cast, since a negative int would become a huge size_t: -1
    // gives 1048576 instead of practically no limit.
    settings.maxReplyBytes = static_cast<size_t>(maxReply > 0 ? maxReply : DEFAULT_MAX_REPLY_BYTES);
    return settings;
}

HttpClientState::HttpClientState(World& world) : world_(world) {
    // The hook captures this, so the destructor has to remove it.
    hookId_ = world_.AddStageHook(FrameStage::Input, [this] { Poll(); });
}

HttpClientState::~HttpClientState() {
    world_.RemoveStageHook(hookId_);
    // Callbacks may point into objects that are already gone: drop them unrun.
    pending_.clear();
    if (transport_) transport_->CancelAll();
    transport_.reset();
}

HttpTransport& HttpClientState::transport() {
    // Made on first use, so a world whose transport is set before its first request never creates
    // the curl one.
    if (!transport_) transport_ = std::make_unique<CurlTransport>();
    return *transport_;
}

HttpRequestId HttpClientState::Send(const HttpRequest& request, HttpCallback onDone, const Object* owner) {
    const HttpRequestId id = nextId_++;
    const HttpTransferSettings settings = HttpClient::CurrentTransferSettings();
    Pending entry;
    entry.onDone = std::move(onDone);
    // Kept with the request, so Poll applies the limit it started with even if the setting changes
    // meanwhile.
    entry.maxReplyBytes = settings.maxReplyBytes;
    // Holding the life token rather than the object lets the check for a dead owner run after the
    // object is gone.
    if (owner) entry.owner = owner->lifeToken();
    pending_.emplace(id, std::move(entry));
    transport().Start(id, request, settings);
    return id;
}

// False also when called from the request's own callback, because Poll removes the entry before
// running it.
bool HttpClientState::Cancel(HttpRequestId id) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return false;
    pending_.erase(it);
    if (transport_) transport_->Cancel(id);
    return true;
}

void HttpClientState::SetTransport(std::unique_ptr<HttpTransport> transport) {
    if (transport_) transport_->CancelAll();
    pending_.clear();
    // A null transport is allowed here: the next Send then creates the default one.
    transport_ = std::move(transport);
}

void HttpClientState::DropDeadOwners() {
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.owner && !it->second.owner->alive) {
            // The transport is told first, while the iterator still gives the id; erase then
            // returns the next entry.
            if (transport_) transport_->Cancel(it->first);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

void HttpClientState::Poll() {
    // Done before polling, so requests of dead owners are cancelled instead of completing.
    DropDeadOwners();
    if (!transport_) return;
    finished_.clear();
    transport_->Poll(finished_);
    // Work on a local list: a callback may send, cancel or replace the transport.
    std::vector<HttpCompletion> finished;
    finished.swap(finished_);
    for (HttpCompletion& done : finished) {
        auto it = pending_.find(done.id);
        if (it == pending_.end()) continue;   // cancelled earlier in this batch
        // The entry is moved out and erased before the callback runs, which may change pending_ by
        // sending or cancelling and would invalidate the iterator.
        Pending entry = std::move(it->second);
        pending_.erase(it);
        // Checked again because an earlier callback in this batch may have destroyed the owner.
        if (entry.owner && !entry.owner->alive) continue;
        if (!entry.onDone) continue;
        // The cap holds whatever transport delivered the reply.
        if (done.response.body.size() > entry.maxReplyBytes) {
            done.response = HttpResponse{};
            done.response.error = ReplyTooLargeText(entry.maxReplyBytes);
            done.response.errorKind = HttpErrorKind::TooLarge;
        }
        // An exception caught here costs only this callback; the rest of the batch is still
        // delivered.
        try {
            entry.onDone(done.response);
        } catch (const std::exception& e) {
            Log::Error(std::string("HttpClient: a completion callback failed: ") + e.what());
        }
    }
}

}  // namespace engine
