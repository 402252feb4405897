#pragma once
// HttpTransport over libcurl's multi interface: non-blocking, advanced by Poll once per frame.
// Certificates are always verified (peer and host name); only https is allowed; TLS 1.2 or newer.
// A reply is refused as TooLarge past the request's maxReplyBytes, and as a Protocol error when the
// connection ends inside its headers.

#include "engine/net/HttpTransport.h"

#include <memory>

namespace engine {

class CurlTransport : public HttpTransport {
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void Start(HttpRequestId id, const HttpRequest& request, const HttpTransferSettings& settings) override;
    void Cancel(HttpRequestId id) override;
    void CancelAll() override;
    void Poll(std::vector<HttpCompletion>& finished) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
