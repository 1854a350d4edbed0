#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/core/Director.h"

namespace engine {
namespace {

HttpClient* g_shared = nullptr;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

long toMilliseconds(double seconds) {
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}

}  // namespace

struct HttpClient::Transfer {
    HttpRequestId id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    size_t maxBody = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static size_t onData(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (self->body.size() + bytes > self->maxBody) {
            self->tooLarge = true;
            return 0;  // curl ends the transfer with a write error
        }
        self->body.append(data, bytes);
        return bytes;
    }
};

HttpClient* HttpClient::getInstance() {
    if (!g_shared) g_shared = new HttpClient();
    return g_shared;
}

void HttpClient::destroyInstance() {
    delete g_shared;
    g_shared = nullptr;
}

HttpClient::HttpClient() : pollTarget_(newTargetId()) {
    initCurlOnce();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    stopPolling();
    for (auto& [id, transfer] : active_)
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
    active_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpRequestId HttpClient::get(std::string url, HttpCallback callback, TargetId owner) {
    HttpRequest request;
    request.url = std::move(url);
    request.callback = std::move(callback);
    request.owner = owner;
    return send(std::move(request));
}

HttpRequestId HttpClient::send(HttpRequest request) {
    const HttpRequestId id = nextId_++;
    if (!startsWithNoCase(request.url, "http://") && !startsWithNoCase(request.url, "https://")) {
        queueFailure(id, std::move(request), "unsupported URL (http and https only)");
    } else {
        start(id, std::move(request));
    }
    ensurePolled();
    return id;
}

void HttpClient::start(HttpRequestId id, HttpRequest request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->maxBody = request.maxBodyBytes.value_or(maxBodyBytes_);
    transfer->easy = curl_easy_init();
    if (!transfer->easy) {
        queueFailure(id, std::move(request), "could not create a transfer");
        return;
    }
    const HttpTimeouts timeouts = request.timeouts.value_or(defaults_);
    const bool secure = startsWithNoCase(request.url, "https://");
    CURL* easy = transfer->easy;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, toMilliseconds(timeouts.connectSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, toMilliseconds(timeouts.totalSeconds));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, timeouts.lowSpeedBytesPerSecond));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, timeouts.lowSpeedSeconds));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caBundle_.c_str());
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "LanternHill/1.0");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    for (const std::string& header : request.headers) {
        curl_slist* grown = curl_slist_append(transfer->headers, header.c_str());
        if (grown) transfer->headers = grown;
    }
    if (transfer->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    transfer->request = std::move(request);
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        queueFailure(id, std::move(transfer->request), "could not start the transfer");
        return;
    }
    active_.emplace(id, std::move(transfer));
}

void HttpClient::queueFailure(HttpRequestId id, HttpRequest request, std::string error) {
    logf("HTTP GET %s failed: %s", request.url.c_str(), error.c_str());
    Delivery delivery;
    delivery.id = id;
    delivery.owner = request.owner;
    delivery.callback = std::move(request.callback);
    delivery.response.id = id;
    delivery.response.url = std::move(request.url);
    delivery.response.tag = std::move(request.tag);
    delivery.response.errorBuffer = std::move(error);
    ready_.push_back(std::move(delivery));
}

void HttpClient::finish(Transfer& transfer, int curlResult) {
    Delivery delivery;
    delivery.id = transfer.id;
    delivery.owner = transfer.request.owner;
    delivery.callback = std::move(transfer.request.callback);
    HttpResponse& response = delivery.response;
    response.id = transfer.id;
    response.url = transfer.request.url;
    response.tag = transfer.request.tag;

    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    char* contentType = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &contentType);
    if (contentType) response.contentType = contentType;

    const auto result = static_cast<CURLcode>(curlResult);
    if (result == CURLE_OK) {
        response.responseCode = status;
        response.succeed = status >= 200 && status < 300;
        response.body = std::move(transfer.body);
        if (!response.succeed) response.errorBuffer = "HTTP status " + std::to_string(status);
    } else {
        // A status line may already have arrived; without the whole body it is no answer.
        if (transfer.tooLarge) {
            response.errorBuffer = "response larger than " + std::to_string(transfer.maxBody) + " bytes";
        } else {
            response.errorBuffer = transfer.error[0] ? transfer.error : curl_easy_strerror(result);
        }
        logf("HTTP GET %s failed: %s", response.url.c_str(), response.errorBuffer.c_str());
    }
    ready_.push_back(std::move(delivery));
}

void HttpClient::poll() {
    if (polling_) return;
    polling_ = true;

    if (!active_.empty()) {
        auto* multi = static_cast<CURLM*>(multi_);
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, message->easy_handle);
            if (!transfer) continue;
            const HttpRequestId id = transfer->id;
            finish(*transfer, result);
            active_.erase(id);
        }
    }

    delivering_.assign(std::make_move_iterator(ready_.begin()), std::make_move_iterator(ready_.end()));
    ready_.clear();
    for (size_t i = 0; i < delivering_.size(); ++i) {
        // Moved out first: the callback may cancel later entries, or send new requests.
        HttpCallback callback = std::move(delivering_[i].callback);
        delivering_[i].callback = nullptr;
        if (callback) callback(delivering_[i].response);
    }
    delivering_.clear();

    polling_ = false;
    if (active_.empty() && ready_.empty()) stopPolling();
}

template <class Pred>
void HttpClient::cancelWhere(Pred pred) {
    for (auto it = active_.begin(); it != active_.end();) {
        if (pred(it->first, it->second->request.owner)) {
            curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(ready_, [&](const Delivery& d) { return pred(d.id, d.owner); });
    for (Delivery& d : delivering_) {
        if (pred(d.id, d.owner)) d.callback = nullptr;
    }
}

void HttpClient::cancel(HttpRequestId id) {
    cancelWhere([id](HttpRequestId candidate, TargetId) { return candidate == id; });
}

void HttpClient::cancelAllForOwner(TargetId owner) {
    if (owner == 0) return;
    cancelWhere([owner](HttpRequestId, TargetId candidate) { return candidate == owner; });
}

void HttpClient::cancelAll() {
    cancelWhere([](HttpRequestId, TargetId) { return true; });
}

size_t HttpClient::pendingCount() const {
    size_t waiting = 0;
    for (const Delivery& d : delivering_) {
        if (d.callback) ++waiting;
    }
    return active_.size() + ready_.size() + waiting;
}

void HttpClient::ensurePolled() {
    if (!autoPoll_) return;
    Director* director = Director::peekInstance();
    if (!director) return;
    Scheduler* scheduler = director->getScheduler();
    if (!scheduler->isUpdateScheduled(pollTarget_)) {
        scheduler->scheduleUpdate(pollTarget_, 0, [this](float) { poll(); });
    }
}

void HttpClient::stopPolling() {
    if (Director* director = Director::peekInstance())
        director->getScheduler()->unscheduleUpdate(pollTarget_);
}

}  // namespace engine
