#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/ConnectionLimits.h"

namespace content_server {

// Misbehaviour on purpose, so that the game's handling of a bad server can be tested.
struct Faults {
    enum class Body {
        Normal,
        Empty,
        Garbage,  // not JSON
        Stall,    // status and headers, a first piece of the body, then silence until stop()
    };
    // Before answering; stop() cuts it short.
    double delaySeconds = 0.0;
    // Non-zero: every answer carries this status.
    int status = 0;
    Body body = Body::Normal;
};

struct Options {
    // The folder served; "/a/b.json" is root/a/b.json.
    std::string root;
    // The browser game's built site (scripts/web), served under kSitePath; empty: none.
    std::string site;
    std::string host = "127.0.0.1";
    // 0: any free port (see port()).
    int port = 0;
    // The time service's "now" in Unix seconds. Unset: engine::clock(), so a session on a virtual
    // clock is told its own time.
    std::function<int64_t()> now;
    Faults faults;
    ConnectionLimits limits;
};

// Serves the files under a root folder as JSON documents, and the time service at "/cgi-bin/json"
// answering {"st": now}, on a thread of its own.
class ContentServer {
  public:
    static constexpr const char* kTimeServicePath = "/cgi-bin/json";
    // Where the browser game is: "/play/" is its page, and "/" leads there when a site is served.
    static constexpr const char* kSitePath = "/play/";

    explicit ContentServer(Options options);
    ~ContentServer();  // stops
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Binds and starts serving; a server starts once. False, with a log line, when the root is not a folder
    // or the port cannot be bound.
    bool start();
    // Ends stalls and delays, waits for the thread. Safe to call twice.
    void stop();
    bool isRunning() const;

    // The bound port once started.
    int port() const;
    // "http://host:port", no trailing slash.
    std::string baseUrl() const;

    // Takes effect for the next request.
    void setFaults(const Faults& faults);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace content_server
