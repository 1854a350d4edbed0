#pragma once

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <string>

#include "server/ConnectionLimits.h"
#include "server/Endpoint.h"

namespace content_server {

// One connection's socket as the HTTP library reads and writes it, with the limits' deadlines: every
// read ends by the request deadline, counted from the stream's creation, and after the limits' silence.
// The server reads nothing once it answers, so the deadline covers exactly the request's arrival.
class RequestStream final : public httplib::Stream {
  public:
    RequestStream(socket_t sock, Endpoint client, const ConnectionLimits& limits);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override;

    // The request deadline passed before the request was read; nothing more is sent.
    bool tooSlow() const { return tooSlow_; }

  private:
    using Clock = std::chrono::steady_clock;

    // Milliseconds a read may still wait; 0 once the deadline has passed.
    int readWaitMs() const;
    bool waitFor(short events, int timeoutMs) const;
    // Refills the buffer: bytes read, 0 at the client's end, -1 on error or time-out.
    ssize_t fill();

    const socket_t sock_;
    const Endpoint client_;
    const Clock::time_point deadline_;
    const int silenceMs_;
    bool tooSlow_ = false;
    std::array<char, 4096> buffer_{};
    size_t begin_ = 0;
    size_t end_ = 0;
};

}  // namespace content_server
