/*
 * Plays the server's part for HttpClient without a network. Start records a request, picks its
 * reply from the rules at once and queues it in flight; Poll later counts down the delay and hands
 * over the completion. The record in seen_ outlives the flight and is linked to it by request id,
 * so tests can still ask whether a request was answered or cancelled.
 */
#include "tests/support/ScriptedHttpTransport.h"

#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace testsupport {

namespace {

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    // The size check comes first because std::equal reads as many characters of b as a has. The
    // casts matter because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Without a question mark find returns npos, and substr then keeps the whole URL.
std::string WithoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string ScriptedHttpTransport::Seen::Header(const std::string& name) const {
    for (const auto& [key, value] : request.headers) {
        if (EqualsIgnoringCase(key, name)) return value;
    }
    return {};
}

bool ScriptedHttpTransport::Seen::HasHeader(const std::string& name) const {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [&name](const auto& header) { return EqualsIgnoringCase(header.first, name); });
}

ScriptedHttpTransport& ScriptedHttpTransport::Install() {
    auto transport = std::make_unique<ScriptedHttpTransport>();
    // The reference is taken before the move; ownership passes on, but the object stays at the
    // same address.
    ScriptedHttpTransport& ref = *transport;
    engine::HttpClient::SetTransport(std::move(transport));
    return ref;
}

void ScriptedHttpTransport::Answer(const std::string& method, const std::string& urlSuffix, Reply reply) {
    rules_.push_back({method, urlSuffix, std::move(reply), false});
}

void ScriptedHttpTransport::AnswerAlways(const std::string& method, const std::string& urlSuffix, Reply reply) {
    rules_.push_back({method, urlSuffix, std::move(reply), true});
}

// Returns copies, so a result taken earlier does not show a later answer or cancellation.
std::vector<ScriptedHttpTransport::Seen> ScriptedHttpTransport::RequestsTo(const std::string& urlSuffix) const {
    std::vector<Seen> out;
    for (const Seen& seen : seen_) {
        if (EndsWith(WithoutQuery(seen.request.url), urlSuffix)) out.push_back(seen);
    }
    return out;
}

// One-time rules win even when added later: after AnswerAlways with 500 and then Answer with 200
// for the same URL, the first request gets 200 and the following ones 500.
ScriptedHttpTransport::Reply ScriptedHttpTransport::Match(const engine::HttpRequest& request) {
    const std::string url = WithoutQuery(request.url);
    auto matches = [&](const Rule& rule) {
        return (rule.method.empty() || EqualsIgnoringCase(rule.method, request.method)) && EndsWith(url, rule.urlSuffix);
    };
    // One-time rules first, in order; then the standing ones.
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        if (!it->always && matches(*it)) {
            // Copied out first, because erasing the rule destroys its reply.
            Reply reply = it->reply;
            rules_.erase(it);
            return reply;
        }
    }
    for (const Rule& rule : rules_) {
        if (rule.always && matches(rule)) return rule.reply;
    }
    return fallback_;
}

// The pointer goes into seen_, so it holds only until the next Start, which may move the elements.
ScriptedHttpTransport::Seen* ScriptedHttpTransport::Find(engine::HttpRequestId id) {
    for (Seen& seen : seen_) {
        if (seen.id == id) return &seen;
    }
    return nullptr;
}

void ScriptedHttpTransport::Start(engine::HttpRequestId id, const engine::HttpRequest& request,
                                  const engine::HttpTransferSettings& settings) {
    seen_.push_back({id, request, settings, false, false});
    // The reply is fixed here, so rules added later do not change a request already in flight.
    // Unmatched requests are recorded as well and get the fallback.
    Reply reply = Match(request);
    // A negative delay counts as none.
    const int polls = std::max(0, reply.delayFrames);
    inFlight_.push_back({id, std::move(reply), polls});
}

void ScriptedHttpTransport::Cancel(engine::HttpRequestId id) {
    auto it = std::find_if(inFlight_.begin(), inFlight_.end(), [id](const Flight& f) { return f.id == id; });
    // An id already answered or cancelled is no longer in flight, so a request never ends up
    // marked as both.
    if (it == inFlight_.end()) return;
    inFlight_.erase(it);
    if (Seen* seen = Find(id)) seen->cancelled = true;
}

void ScriptedHttpTransport::CancelAll() {
    for (const Flight& flight : inFlight_) {
        if (Seen* seen = Find(flight.id)) seen->cancelled = true;
    }
    inFlight_.clear();
}

void ScriptedHttpTransport::Poll(std::vector<engine::HttpCompletion>& finished) {
    for (auto it = inFlight_.begin(); it != inFlight_.end();) {
        // Checked before the countdown, so a hanging reply ignores its delay and stays in flight
        // until cancelled.
        if (it->reply.hang) {
            ++it;
            continue;
        }
        // With a delay of 2 the first two polls only count down and the third answers.
        if (it->pollsLeft > 0) {
            --it->pollsLeft;
            ++it;
            continue;
        }
        engine::HttpCompletion done;
        done.id = it->id;
        if (it->reply.error.empty()) {
            done.response.status = it->reply.status;
            done.response.body = it->reply.body;
        } else {
            done.response.error = it->reply.error;
            // A reply with error text is always reported as a failure, so a kind of None becomes
            // Other. The status is left at its default.
            done.response.errorKind = it->reply.errorKind == engine::HttpErrorKind::None ? engine::HttpErrorKind::Other
                                                                                          : it->reply.errorKind;
            done.response.body = it->reply.body;
        }
        if (Seen* seen = Find(it->id)) seen->answered = true;
        finished.push_back(std::move(done));
        // erase returns the next flight, so the loop must not advance again.
        it = inFlight_.erase(it);
    }
}

}  // namespace testsupport
