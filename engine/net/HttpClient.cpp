/*
 * Sends HTTP requests and hands their answers back from poll(), leaving the network work to the
 * transport behind startTransfer, advanceTransfers and abortTransfer. A request sits in active_
 * while in flight, moves to ready_ as a Delivery when it finishes or fails, and passes through
 * delivering_ while poll() runs the callbacks. send() schedules a per-frame poll, which is
 * unscheduled once active_ and ready_ are both empty. Cancelling looks through all three
 * containers, since a request may be in any of them.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/net/HttpTransfer.h"

namespace engine {
namespace {

HttpClient* g_shared = nullptr;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!g_shared) g_shared = new HttpClient();
    return g_shared;
}

void HttpClient::destroyInstance() {
    delete g_shared;
    g_shared = nullptr;
}

HttpClient::HttpClient() : pollTarget_(newTargetId()) {
    openTransport();
}

HttpClient::~HttpClient() {
    // Order matters: the scheduled update captures this, so it goes first, and transfers must
    // leave the transport before they are destroyed and before it closes.
    stopPolling();
    for (auto& [id, transfer] : active_) abortTransfer(*transfer);
    active_.clear();
    closeTransport();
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
    // Needed on the failure path too: the queued error reaches its callback only through a poll.
    ensurePolled();
    return id;
}

void HttpClient::start(HttpRequestId id, HttpRequest request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->maxBody = request.maxBodyBytes.value_or(maxBodyBytes_);
    transfer->request = std::move(request);
    const HttpTimeouts timeouts = transfer->request.timeouts.value_or(defaults_);
    Transfer& started = *transfer;
    active_.emplace(id, std::move(transfer));
    if (std::string error = startTransfer(started, timeouts); !error.empty()) {
        // Taken out before the erase, which destroys the Transfer holding the callback, url and
        // tag that queueFailure needs.
        HttpRequest failed = std::move(started.request);
        active_.erase(id);
        queueFailure(id, std::move(failed), std::move(error));
    }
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

void HttpClient::queueAnswer(Transfer& transfer, HttpResponse response) {
    Delivery delivery;
    delivery.id = transfer.id;
    delivery.owner = transfer.request.owner;
    delivery.callback = std::move(transfer.request.callback);
    response.id = transfer.id;
    response.url = transfer.request.url;
    response.tag = transfer.request.tag;
    // A negative responseCode marks an answer without an HTTP status, so a 404 is left to the
    // callback and not logged.
    if (!response.succeed && !response.errorBuffer.empty() && response.responseCode < 0)
        logf("HTTP GET %s failed: %s", response.url.c_str(), response.errorBuffer.c_str());
    ready_.push_back(std::move(delivery));
    ready_.back().response = std::move(response);
}

void HttpClient::poll() {
    // A callback that calls poll() returns here; a nested pass would overwrite delivering_ under
    // the loop.
    if (polling_) return;
    polling_ = true;

    if (!active_.empty()) advanceTransfers();

    // Emptying ready_ before the loop bounds the pass: a callback that sends an unsupported URL
    // adds to ready_, not to this batch.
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
    // Checked after the callbacks, so a request sent from one of them keeps the update scheduled.
    if (active_.empty() && ready_.empty()) stopPolling();
}

template <class Pred>
void HttpClient::cancelWhere(Pred pred) {
    for (auto it = active_.begin(); it != active_.end();) {
        if (pred(it->first, it->second->request.owner)) {
            abortTransfer(*it->second);
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(ready_, [&](const Delivery& d) { return pred(d.id, d.owner); });
    // Entries here lose their callback but are not erased, because poll() may be walking this
    // vector by index.
    for (Delivery& d : delivering_) {
        if (pred(d.id, d.owner)) d.callback = nullptr;
    }
}

void HttpClient::cancel(HttpRequestId id) {
    cancelWhere([id](HttpRequestId candidate, TargetId) { return candidate == id; });
}

void HttpClient::cancelAllForOwner(TargetId owner) {
    // 0 is the owner get() uses when none is named, so matching it would cancel every unowned
    // request.
    if (owner == 0) return;
    cancelWhere([owner](HttpRequestId, TargetId candidate) { return candidate == owner; });
}

void HttpClient::cancelAll() {
    cancelWhere([](HttpRequestId, TargetId) { return true; });
}

size_t HttpClient::pendingCount() const {
    size_t waiting = 0;
    for (const Delivery& d : delivering_) {
        // With three answers in a pass, the first callback sees two waiting, as its own entry was
        // emptied before the call.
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
