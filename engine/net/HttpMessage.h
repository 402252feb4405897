#pragma once
// What goes out and what comes back over HTTPS: plain data, no behaviour.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
    std::string method = "GET";   // "GET", "POST", "PUT", "DELETE", ...
    std::string url;              // https only
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;             // sent as is, also with GET when not empty
};

// Why a transfer did not complete; None for every transfer that got a reply, whatever its status.
enum class HttpErrorKind { None, Connect, Timeout, Certificate, Protocol, TooLarge, Other };

struct HttpResponse {
    int status = 0;             // the HTTP status; 0 when no reply came
    std::string body;           // the whole reply body (what arrived, on a failure)
    std::string error;          // the transport's description of a failure; empty when a reply came
    HttpErrorKind errorKind = HttpErrorKind::None;

    // A reply came (any status).
    bool completed() const { return errorKind == HttpErrorKind::None; }
    // A reply came with a status below 400.
    bool succeeded() const { return completed() && status > 0 && status < 400; }
    // The failure as one line: the transport's text, or "HTTP/1.1 404 Not Found" for an error
    // status; empty when the request succeeded.
    std::string ErrorDescription() const;
};

// "Not Found" for 404 and so on; "Unknown" for codes without a standard phrase.
std::string HttpReasonPhrase(int status);

using HttpRequestId = std::uint64_t;   // 0 is never a valid request

}  // namespace engine
