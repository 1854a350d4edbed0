/*
 * Gives the HTTP library a socket whose reads share one fixed deadline, while each wait is also
 * bounded by the silence limit. read() serves bytes from a buffer and calls fill() only when that
 * is used up; fill() polls, then receives without blocking. A read that runs past the deadline
 * sets tooSlow_, which is not cleared again, and from then on reads, writes and both readiness
 * checks fail.
 */
#include "server/RequestStream.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

namespace content_server {

namespace {

// Rounds up, so 0.0004 s becomes 1 ms rather than no wait, and caps at a day, 86,400,000 ms, which
// fits an int.
int toMs(double seconds) {
    return static_cast<int>(std::clamp(std::ceil(seconds * 1000.0), 0.0, 24.0 * 3600.0 * 1000.0));
}

}  // namespace

RequestStream::RequestStream(socket_t sock, Endpoint client, const ConnectionLimits& limits)
    : sock_(sock),
      client_(std::move(client)),
      deadline_(Clock::now() + std::chrono::milliseconds(toMs(limits.requestSeconds))),
      silenceMs_(toMs(limits.silenceSeconds)) {}

int RequestStream::readWaitMs() const {
    // Rounded up, so a wait cut by the deadline ends at or after it and fill() sees it as passed.
    // With 700 ms left and a silence limit of 5000 the wait is 700; with 9000 left it is 5000.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, silenceMs_));
}

bool RequestStream::waitFor(short events, int timeoutMs) const {
    pollfd ready{sock_, events, 0};
    const auto giveUp = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int n = ::poll(&ready, 1, timeoutMs);
        if (n > 0) return true;
        if (n == 0 || errno != EINTR) return false;
        // A signal interrupted poll: wait only for the rest, or repeated signals would stretch the
        // time-out.
        timeoutMs = static_cast<int>(std::max<long long>(
            0, std::chrono::ceil<std::chrono::milliseconds>(giveUp - Clock::now()).count()));
    }
}

bool RequestStream::is_readable() const {
    return !tooSlow_ && (begin_ < end_ || waitFor(POLLIN, readWaitMs()));
}

bool RequestStream::is_writable() const {
    return !tooSlow_ && waitFor(POLLOUT, silenceMs_);
}

ssize_t RequestStream::fill() {
    for (;;) {
        if (tooSlow_) return -1;
        const int waitMs = readWaitMs();
        if (!waitFor(POLLIN, waitMs)) {
            // Silence within the deadline is only an idle client; the deadline itself is a slow one.
            if (Clock::now() >= deadline_) tooSlow_ = true;
            return -1;
        }
        // poll can report data that is gone by now; a blocking recv would then wait past the
        // deadline.
        const ssize_t n = ::recv(sock_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
        if (n >= 0) {
            begin_ = 0;
            end_ = static_cast<size_t>(n);
            return n;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
    }
}

ssize_t RequestStream::read(char* ptr, size_t size) {
    if (begin_ == end_) {
        const ssize_t got = fill();
        if (got <= 0) return got;
    }
    const size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_.data() + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t RequestStream::write(const char* ptr, size_t size) {
    // A request cut off by its deadline is not answered: the client gets only the closed connection.
    if (tooSlow_) return -1;
    for (;;) {
        if (!waitFor(POLLOUT, silenceMs_)) return -1;
        const ssize_t n = ::send(sock_, ptr, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0) return n;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
    }
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = client_.address;
    port = client_.port;
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
    const Endpoint local = localOf(sock_);
    ip = local.address;
    port = local.port;
}

socket_t RequestStream::socket() const {
    return sock_;
}

}  // namespace content_server
