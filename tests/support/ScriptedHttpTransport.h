#pragma once
// A scripted HttpTransport for tests: answers requests by method and URL ending with replies
// given in advance, after a chosen number of frames, and records every request it saw.
//
//     auto& http = testsupport::ScriptedHttpTransport::Install();
//     http.Answer("POST", "/Login", {200, R"({"code":200,"key":"k"})"});
//     ... step frames ...
//     EXPECT_EQ(http.requests().size(), 1u);

#include "engine/net/HttpTransport.h"

#include <deque>
#include <string>
#include <vector>

namespace testsupport {

class ScriptedHttpTransport : public engine::HttpTransport {
public:
    struct Reply {
        Reply() = default;
        Reply(int replyStatus, std::string replyBody) : status(replyStatus), body(std::move(replyBody)) {}

        int status = 200;
        std::string body;
        // A transport failure instead of a reply when not empty.
        std::string error;
        engine::HttpErrorKind errorKind = engine::HttpErrorKind::Other;
        // Polls to wait before answering: 0 answers at the first poll after the request
        // (the start of the next frame); never inside the call that sent it.
        int delayFrames = 0;
        // Never answers (until cancelled), like a server that hangs.
        bool hang = false;
    };
    struct Seen {
        engine::HttpRequestId id = 0;
        engine::HttpRequest request;
        engine::HttpTransferSettings settings;
        bool cancelled = false;
        bool answered = false;
        // The value of a request header, empty when absent (names compare ignoring case).
        std::string Header(const std::string& name) const;
        bool HasHeader(const std::string& name) const;
    };

    // Creates a transport, gives it to the current world's HttpClient and returns it; it lives
    // as long as the world (or until another transport is installed).
    static ScriptedHttpTransport& Install();

    // Answers the next matching request once. An empty method matches any method; the URL
    // matches when it ends with `urlSuffix` (ignoring a query string). Rules are tried in order.
    void Answer(const std::string& method, const std::string& urlSuffix, Reply reply);
    // Answers every matching request with the same reply (after the one-time rules).
    void AnswerAlways(const std::string& method, const std::string& urlSuffix, Reply reply);
    // The reply when nothing matches (default: status 404 with an empty body).
    void SetFallback(Reply reply) { fallback_ = std::move(reply); }

    const std::vector<Seen>& requests() const { return seen_; }
    // Requests whose URL ends with the suffix, in order.
    std::vector<Seen> RequestsTo(const std::string& urlSuffix) const;
    int inFlight() const { return static_cast<int>(inFlight_.size()); }

    void Start(engine::HttpRequestId id, const engine::HttpRequest& request,
               const engine::HttpTransferSettings& settings) override;
    void Cancel(engine::HttpRequestId id) override;
    void CancelAll() override;
    void Poll(std::vector<engine::HttpCompletion>& finished) override;

private:
    struct Rule {
        std::string method;
        std::string urlSuffix;
        Reply reply;
        bool always = false;
    };
    struct Flight {
        engine::HttpRequestId id = 0;
        Reply reply;
        int pollsLeft = 0;
    };

    Reply Match(const engine::HttpRequest& request);
    Seen* Find(engine::HttpRequestId id);

    std::vector<Rule> rules_;
    Reply fallback_{404, ""};
    std::vector<Seen> seen_;
    std::deque<Flight> inFlight_;
};

}  // namespace testsupport
