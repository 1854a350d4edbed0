// The native transport of HttpClient: libcurl's multi interface, advanced from poll().
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/net/HttpClient.h"
#include "engine/net/HttpTransfer.h"

namespace engine {
namespace {

// libcurl may write up to CURL_ERROR_SIZE bytes into the buffer given as CURLOPT_ERRORBUFFER, so a
// smaller array could be overrun.
static_assert(CURL_ERROR_SIZE <= std::tuple_size_v<decltype(HttpClient::Transfer::error)>);

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long toMilliseconds(double seconds) {
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}

bool isHttps(const std::string& url) {
    constexpr std::string_view prefix = "https://";
    return url.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Returning bytes accepts the chunk; tooLarge lets advanceTransfers tell this stop from other
// write errors. With maxBody 10 and 8 bytes held, 2 more fit and 3 more are refused whole.
size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<HttpClient::Transfer*>(user);
    const size_t bytes = size * count;
    if (self->body.size() + bytes > self->maxBody) {
        self->tooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    self->body.append(data, bytes);
    return bytes;
}

}  // namespace

// The easy handle must already be out of the multi handle. It is cleaned up before the header
// list, which libcurl uses without copying.
HttpClient::Transfer::~Transfer() {
    if (handle) curl_easy_cleanup(static_cast<CURL*>(handle));
    if (headers) curl_slist_free_all(static_cast<curl_slist*>(headers));
}

void HttpClient::setAnswerWhileSending(bool) {}

void HttpClient::openTransport() {
    initCurlOnce();
    multi_ = curl_multi_init();
}

void HttpClient::closeTransport() {
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::string HttpClient::startTransfer(Transfer& transfer, const HttpTimeouts& timeouts) {
    CURL* easy = curl_easy_init();
    if (!easy) return "could not create a transfer";
    // Stored at once so that the Transfer's destructor frees the handle on the later error return
    // too.
    transfer.handle = easy;
    const HttpRequest& request = transfer.request;
    const bool secure = isHttps(request.url);

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, toMilliseconds(timeouts.connectSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, toMilliseconds(timeouts.totalSeconds));
    // Both low-speed values must be nonzero for libcurl to apply the check; together they end a
    // transfer that stays below the rate for that many seconds.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, timeouts.lowSpeedBytesPerSecond));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, timeouts.lowSpeedSeconds));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caBundle_.c_str());
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "LanternHill/1.0");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error.data());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onData);
    // onData finds its Transfer through WRITEDATA, advanceTransfers through PRIVATE; both need the
    // Transfer to keep its address while the handle is in use.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    for (const std::string& header : request.headers) {
        // curl_slist_append returns null on failure and leaves the list intact, so the head is
        // replaced only on success and can still be freed.
        curl_slist* grown = curl_slist_append(static_cast<curl_slist*>(transfer.headers), header.c_str());
        if (grown) transfer.headers = grown;
    }
    if (transfer.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(transfer.headers));
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) return "could not start the transfer";
    return {};
}

void HttpClient::advanceTransfers() {
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    // Does what can be done now without waiting; the loop below then collects the transfers that
    // ended.
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        const CURLcode result = message->data.result;
        curl_multi_remove_handle(multi, message->easy_handle);
        if (!transfer) continue;

        HttpResponse response;
        long status = 0;
        curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        char* contentType = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_CONTENT_TYPE, &contentType);
        if (contentType) response.contentType = contentType;
        // CURLE_OK means the exchange completed, whatever the status: 204 succeeds, while 404
        // keeps its code and body and gets an error text.
        if (result == CURLE_OK) {
            response.responseCode = status;
            response.succeed = status >= 200 && status < 300;
            response.body = std::move(transfer->body);
            if (!response.succeed) response.errorBuffer = "HTTP status " + std::to_string(status);
        } else if (transfer->tooLarge) {
            // A status line may already have arrived; without the whole body it is no answer.
            response.errorBuffer = "response larger than " + std::to_string(transfer->maxBody) + " bytes";
        } else {
            // libcurl may leave the buffer empty, so the general text for the result code is the
            // fallback.
            response.errorBuffer = transfer->error[0] ? transfer->error.data() : curl_easy_strerror(result);
        }
        // Copied because the erase destroys the Transfer, and with it the easy handle.
        const HttpRequestId id = transfer->id;
        queueAnswer(*transfer, std::move(response));
        active_.erase(id);
    }
}

// Detaching the handle ends the transfer but frees nothing; the cleanup follows when the caller
// drops the Transfer from active_.
void HttpClient::abortTransfer(Transfer& transfer) {
    if (transfer.handle) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(transfer.handle));
}

}  // namespace engine
