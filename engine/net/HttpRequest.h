#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/net/HttpResponse.h"

namespace engine {

using HttpCallback = std::function<void(const HttpResponse&)>;

// Every request gives up on its own: a server that accepts and then goes quiet must not hold the
// splash screen for ever.
struct HttpTimeouts {
    double connectSeconds = 10.0;
    // The whole transfer, connect included.
    double totalSeconds = 30.0;
    // Slower than this many bytes per second for lowSpeedSeconds in a row counts as a failure.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 15;
};

struct HttpRequest {
    std::string url;                   // http:// or https:// only
    std::vector<std::string> headers;  // "Name: value"
    HttpCallback callback;
    // The object the answer is for (a node's targetId()); cancelAllForOwner drops its requests.
    TargetId owner = 0;
    // Free text echoed into the response, for log lines.
    std::string tag;
    // Unset: the client's defaults at the time of sending.
    std::optional<HttpTimeouts> timeouts;
    // A larger body fails the request; unset: the client's cap.
    std::optional<size_t> maxBodyBytes;
};

}  // namespace engine
