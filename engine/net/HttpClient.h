#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace engine {

// GET requests driven without blocking from the game loop: over libcurl's multi interface natively
// (HttpCurl.cpp), over the browser's XMLHttpRequest against the page's own origin in the browser build
// (HttpFetch.cpp).
//
// Callbacks run only inside poll(), never inside send(): even a request that fails at once is
// answered on a later poll. While requests are outstanding and a director exists, the client polls
// itself with a per-frame update on the director's scheduler, so callbacks arrive inside
// Director::step; without a director the owner calls poll() itself. Game thread only, and a client is
// not destroyed from inside one of its own callbacks.
//
// TLS peers and host names are always verified against the system's CA store (or setCaBundle).
// Only http and https are spoken, and a redirect never leaves https for http.
class HttpClient {
  public:
    // The game's shared client, created on first use.
    static HttpClient* getInstance();
    // Drops the shared client and its requests without calling anyone back.
    static void destroyInstance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request and returns its id (never 0).
    HttpRequestId send(HttpRequest request);
    HttpRequestId get(std::string url, HttpCallback callback, TargetId owner = 0);

    // A cancelled request is never called back, also when its answer is already waiting.
    void cancel(HttpRequestId id);
    // For a screen that goes away: its requests end without a callback.
    void cancelAllForOwner(TargetId owner);
    void cancelAll();
    // Requests started and not yet called back or cancelled.
    size_t pendingCount() const;

    // Advances the transfers and calls back every finished one. Answers that finish while the
    // callbacks run wait for the next poll.
    void poll();

    // Applies to requests sent from now on without timeouts of their own.
    void setDefaultTimeouts(const HttpTimeouts& timeouts) { defaults_ = timeouts; }
    const HttpTimeouts& getDefaultTimeouts() const { return defaults_; }
    void setTimeoutForConnect(double seconds) { defaults_.connectSeconds = seconds; }

    // A CA bundle file instead of the system's store (empty: the system's store).
    void setCaBundle(std::string path) { caBundle_ = std::move(path); }
    // Larger bodies fail the request; a configuration document is a few kilobytes.
    void setMaxBodyBytes(size_t bytes) { maxBodyBytes_ = bytes; }
    // Off: nothing is scheduled on the director; the owner calls poll().
    void setAutoPoll(bool enabled) { autoPoll_ = enabled; }
    // The browser build cannot wait for an answer inside a frame; a scenario on virtual time asks for
    // each request to be answered while send() runs instead (a synchronous request). The answer is
    // still called back only from poll(). Natively a scenario waits in poll(), and this is ignored.
    static void setAnswerWhileSending(bool enabled);

    // A request in flight, as the transports keep it (HttpTransfer.h).
    struct Transfer;

  private:
    struct Delivery {
        HttpRequestId id = 0;
        TargetId owner = 0;
        HttpCallback callback;
        HttpResponse response;
    };

    void start(HttpRequestId id, HttpRequest request);
    // The transport's part (HttpCurl.cpp, HttpFetch.cpp): start a transfer (an error text when it
    // could not be), move the finished ones to ready_ through queueAnswer, and forget one that is
    // cancelled.
    std::string startTransfer(Transfer& transfer, const HttpTimeouts& timeouts);
    void advanceTransfers();
    void abortTransfer(Transfer& transfer);
    void openTransport();
    void closeTransport();
    void queueAnswer(Transfer& transfer, HttpResponse response);
    void queueFailure(HttpRequestId id, HttpRequest request, std::string error);
    void ensurePolled();
    void stopPolling();
    template <class Pred>
    void cancelWhere(Pred pred);

    void* multi_ = nullptr;
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> active_;
    std::deque<Delivery> ready_;
    // The answers poll() is calling back right now; a cancel clears their callbacks.
    std::vector<Delivery> delivering_;
    bool polling_ = false;

    HttpRequestId nextId_ = 1;
    HttpTimeouts defaults_;
    std::string caBundle_;
    size_t maxBodyBytes_ = 16u << 20;
    bool autoPoll_ = true;
    TargetId pollTarget_;
};

}  // namespace engine
