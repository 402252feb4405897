#pragma once
// The thing that moves bytes for HttpClient. The client owns one; the real one is
// CurlTransport, tests install a scripted one. Every call comes from the main thread.

#include "engine/net/HttpMessage.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Per-request transfer settings, taken from the settings when the request starts.
struct HttpTransferSettings {
    float connectTimeoutSeconds = 10.0f;
    float totalTimeoutSeconds = 30.0f;
    // A reply body larger than this (after decompression) ends the transfer as TooLarge.
    size_t maxReplyBytes = 1024 * 1024;
    // Extra trusted certificates: a PEM text, a file path, or empty for the system's store.
    std::string caBundle;
};

// The error text of a reply refused for its size.
std::string ReplyTooLargeText(size_t maxReplyBytes);

struct HttpCompletion {
    HttpRequestId id = 0;
    HttpResponse response;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Begins a transfer. It never completes inside this call: even a request that cannot start
    // is reported by a later Poll.
    virtual void Start(HttpRequestId id, const HttpRequest& request, const HttpTransferSettings& settings) = 0;
    // Drops a transfer; it is not reported afterwards. Unknown ids are ignored.
    virtual void Cancel(HttpRequestId id) = 0;
    virtual void CancelAll() = 0;
    // Advances transfers without blocking and appends the ones that ended.
    virtual void Poll(std::vector<HttpCompletion>& finished) = 0;
};

}  // namespace engine
