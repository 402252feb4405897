/*
 * Runs HTTP transfers on one curl multi handle without blocking the caller. Start gives each
 * request a Transfer with its own easy handle and adds it to the multi handle; Poll drives curl,
 * which calls OnData and OnHeader on the way, then turns ended transfers into completions through
 * Finish. A request that cannot start waits in failedToStart and leaves by the same Poll, so both
 * outcomes reach the caller one way. The Transfer only points at its curl handles, so Release must
 * run before one is destroyed.
 */
#include "engine/net/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

namespace {

std::once_flag g_curlInit;   // curl_global_init must run once per process

void EnsureCurlInitialised() {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Tells a certificate text from a file path; Configure picks the matching curl option by the
// answer.
bool LooksLikePem(const std::string& text) { return text.find("-----BEGIN") != std::string::npos; }

// The negated test also catches NaN. A positive time rounds to whole milliseconds but never below
// 1, since a rounded 0 would lift the limit: 2.5 gives 2500, and 0.0002 rounds to 0 and becomes 1.
long ToMilliseconds(float seconds) {
    if (!(seconds > 0.0f)) return 0;   // 0 means "no limit" to curl; callers never pass it
    return std::max(1L, static_cast<long>(std::lround(static_cast<double>(seconds) * 1000.0)));
}

std::string UpperCase(std::string text) {
    // The cast matters because std::toupper is undefined for negative values, which non-ASCII
    // bytes are where char is signed.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// HTTP header names ignore case, so both sides are upper-cased: a caller's "content-type" is found
// when asked for "Content-Type".
bool HasHeader(const HttpRequest& request, const std::string& name) {
    const std::string wanted = UpperCase(name);
    for (const auto& header : request.headers) {
        if (UpperCase(header.first) == wanted) return true;
    }
    return false;
}

// CURLE_WRITE_ERROR falls through to Other here; Finish has to recognise the one caused by
// OnData's size limit before it asks this function.
HttpErrorKind KindOf(CURLcode code) {
    switch (code) {
    case CURLE_OK: return HttpErrorKind::None;
    case CURLE_OPERATION_TIMEDOUT: return HttpErrorKind::Timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR: return HttpErrorKind::Connect;
    case CURLE_FILESIZE_EXCEEDED: return HttpErrorKind::TooLarge;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR: return HttpErrorKind::Certificate;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return HttpErrorKind::Protocol;
    default: return HttpErrorKind::Other;
    }
}

}  // namespace

struct CurlTransport::Impl {
    // Curl holds this struct's address as its private pointer, callback argument and error buffer,
    // so it must not move or die while the easy handle lives. That is why the map stores it
    // through a unique_ptr.
    struct Transfer {
        HttpRequestId id = 0;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        size_t maxBytes = 0;
        bool tooLarge = false;
        // False until the blank line that ends a header block: a reply cut inside its headers
        // must not pass for a complete one.
        bool headersComplete = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
    std::vector<HttpCompletion> failedToStart;   // reported at the next Poll

    // The limit is checked before appending, so body never grows past maxBytes: with a limit of
    // 1000 and 900 bytes held, a chunk of 100 is kept and one of 101 ends the transfer.
    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (transfer->body.size() + bytes > transfer->maxBytes) {
            transfer->tooLarge = true;
            return 0;   // makes curl stop with CURLE_WRITE_ERROR
        }
        transfer->body.append(data, bytes);
        return bytes;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        // Curl passes one header line per call, without a terminating null, so the view needs the
        // explicit length.
        const std::string_view line(data, bytes);
        // A status line opens a block (another follows a "100 Continue"); the blank line closes it.
        if (line.substr(0, 5) == "HTTP/") transfer->headersComplete = false;
        else if (line == "\r\n" || line == "\n") transfer->headersComplete = true;
        return bytes;
    }

    // The handle leaves the multi handle before it is cleaned up, and the header list is freed
    // last because curl uses the caller's list without copying it. Nulling both pointers makes a
    // second call do nothing.
    void Release(Transfer& transfer) {
        if (transfer.easy) {
            curl_multi_remove_handle(multi, transfer.easy);
            curl_easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
        }
        if (transfer.headers) {
            curl_slist_free_all(transfer.headers);
            transfer.headers = nullptr;
        }
    }

    // Start returns no result, so a failure there is stored as a completion under the request's
    // id.
    void FailToStart(HttpRequestId id, const std::string& error, HttpErrorKind kind) {
        HttpCompletion done;
        done.id = id;
        done.response.error = error;
        done.response.errorKind = kind;
        failedToStart.push_back(std::move(done));
    }

    // Sets everything on the easy handle; false when curl refused an option.
    bool Configure(Transfer& t, const HttpRequest& request, const HttpTransferSettings& settings) {
        CURL* e = t.easy;
        bool ok = true;
        // Once one option fails, ok stays false, though the remaining options are still set.
        auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
        set(curl_easy_setopt(e, CURLOPT_URL, request.url.c_str()));
        set(curl_easy_setopt(e, CURLOPT_PRIVATE, &t));
        set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
        set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https"));
        set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
        set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
        set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
        set(curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)));
        set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ToMilliseconds(settings.connectTimeoutSeconds)));
        set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ToMilliseconds(settings.totalTimeoutSeconds)));
        set(curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""));
        set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer));
        set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnData));
        set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &t));
        set(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader));
        set(curl_easy_setopt(e, CURLOPT_HEADERDATA, &t));
        // Refused before the body comes when the reply announces its size.
        set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes)));

        if (LooksLikePem(settings.caBundle)) {
            curl_blob blob;
            blob.data = const_cast<char*>(settings.caBundle.data());
            blob.len = settings.caBundle.size();
            // Curl takes its own copy, as the transfer goes on after Start returns and the
            // settings belong to the caller.
            blob.flags = CURL_BLOB_COPY;
            set(curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob));
        } else if (!settings.caBundle.empty()) {
            set(curl_easy_setopt(e, CURLOPT_CAINFO, settings.caBundle.c_str()));
        }

        const std::string method = UpperCase(request.method.empty() ? std::string("GET") : request.method);
        // Any body travels through curl's POST options, which copy it. They also switch the method
        // to POST, so a PUT with a body needs CUSTOMREQUEST afterwards to go out as PUT. A POST
        // without a body comes here too, with size 0.
        if (method == "POST" || !request.body.empty()) {
            // The size goes first: set after COPYPOSTFIELDS it drops the body (libcurl 7.88).
            set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size())));
            set(curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.c_str()));
            if (method != "POST") set(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str()));
        } else if (method == "HEAD") {
            set(curl_easy_setopt(e, CURLOPT_NOBODY, 1L));
        } else if (method != "GET") {
            set(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str()));
        }

        for (const auto& [name, value] : request.headers) {
            const std::string line = name + ": " + value;
            curl_slist* grown = curl_slist_append(t.headers, line.c_str());
            // A failed append returns null and leaves the old list intact; t.headers still points
            // to it, so Release can free it.
            if (!grown) return false;
            t.headers = grown;
        }
        // No waiting for "100 Continue" before sending a body, and no form content type that
        // the caller did not ask for.
        if (curl_slist* grown = curl_slist_append(t.headers, "Expect:")) t.headers = grown;
        // To curl, a name with nothing after the colon means leaving that header out.
        if (!HasHeader(request, "Content-Type")) {
            if (curl_slist* grown = curl_slist_append(t.headers, "Content-Type:")) t.headers = grown;
        }
        set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers));
        return ok;
    }

    // The order of the checks decides the error kind. The size check comes before the general case
    // because OnData's stop arrives as a plain write error, which KindOf would report as Other.
    // The status is filled in only for a complete reply and otherwise keeps its initial value,
    // even if curl had already seen one.
    HttpCompletion Finish(Transfer& t, CURLcode result) {
        HttpCompletion done;
        done.id = t.id;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (result == CURLE_OK && !t.headersComplete) {
            done.response.error = "The reply ended inside its headers.";
            done.response.errorKind = HttpErrorKind::Protocol;
            return done;
        }
        if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            done.response.error = ReplyTooLargeText(t.maxBytes);
            done.response.errorKind = HttpErrorKind::TooLarge;
            return done;   // without the part that came: it is of no use and may be large
        }
        // Moved before the result is checked, so a timeout or lost connection still hands over the
        // bytes that arrived.
        done.response.body = std::move(t.body);
        if (result == CURLE_OK) {
            done.response.status = static_cast<int>(status);
            return done;
        }
        // The buffer holds curl's detailed message for this transfer; when curl wrote none, the
        // general text for the code is used.
        done.response.error = t.errorBuffer[0] != '\0' ? std::string(t.errorBuffer) : curl_easy_strerror(result);
        done.response.errorKind = KindOf(result);
        return done;
    }
};

// Global initialisation has to come before the first handle. If the multi handle cannot be made,
// the object still works and Start fails each request with an error.
CurlTransport::CurlTransport() : impl_(std::make_unique<Impl>()) {
    EnsureCurlInitialised();
    impl_->multi = curl_multi_init();
}

// The easy handles must be detached and cleaned up before the multi handle they belong to.
CurlTransport::~CurlTransport() {
    CancelAll();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

// Each early return leaves one entry in failedToStart and none in transfers, so an id passed in
// gets a completion from a later Poll unless it is cancelled first.
void CurlTransport::Start(HttpRequestId id, const HttpRequest& request, const HttpTransferSettings& settings) {
    if (!impl_->multi) {
        impl_->FailToStart(id, "The HTTP client could not be created.", HttpErrorKind::Other);
        return;
    }
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->id = id;
    transfer->maxBytes = settings.maxReplyBytes;
    transfer->easy = curl_easy_init();
    if (!transfer->easy) {
        impl_->FailToStart(id, "The HTTP request could not be created.", HttpErrorKind::Other);
        return;
    }
    if (!impl_->Configure(*transfer, request, settings)) {
        impl_->Release(*transfer);
        impl_->FailToStart(id, "The HTTP request could not be set up (" + request.method + ").", HttpErrorKind::Protocol);
        return;
    }
    if (curl_multi_add_handle(impl_->multi, transfer->easy) != CURLM_OK) {
        impl_->Release(*transfer);
        impl_->FailToStart(id, "The HTTP request could not be started.", HttpErrorKind::Other);
        return;
    }
    // Moving the unique_ptr leaves the Transfer at the address curl was given. No data flows until
    // Poll calls curl_multi_perform.
    impl_->transfers[id] = std::move(transfer);
}

// The id may be a running transfer or a failure not yet reported, so both places are searched; an
// unknown id changes nothing.
void CurlTransport::Cancel(HttpRequestId id) {
    auto it = impl_->transfers.find(id);
    if (it != impl_->transfers.end()) {
        impl_->Release(*it->second);
        impl_->transfers.erase(it);
    }
    auto& pending = impl_->failedToStart;
    pending.erase(std::remove_if(pending.begin(), pending.end(), [id](const HttpCompletion& c) { return c.id == id; }),
                  pending.end());
}

void CurlTransport::CancelAll() {
    for (auto& [id, transfer] : impl_->transfers) impl_->Release(*transfer);
    impl_->transfers.clear();
    impl_->failedToStart.clear();
}

void CurlTransport::Poll(std::vector<HttpCompletion>& finished) {
    // Handed over before the early return below, so failures are reported even with no multi
    // handle or no running transfer.
    for (auto& failed : impl_->failedToStart) finished.push_back(std::move(failed));
    impl_->failedToStart.clear();
    if (!impl_->multi || impl_->transfers.empty()) return;

    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(impl_->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Impl::Transfer* transfer = nullptr;
        // Reads back the Transfer pointer that Configure stored in the handle.
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
        if (!transfer) continue;
        // Copied out now, because removing the handle in Release invalidates the message.
        const CURLcode result = message->data.result;
        finished.push_back(impl_->Finish(*transfer, result));
        // The id is copied because erase destroys the Transfer that holds it.
        const HttpRequestId id = transfer->id;
        impl_->Release(*transfer);
        impl_->transfers.erase(id);
    }
}

}  // namespace engine
