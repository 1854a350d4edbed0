#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/net/HttpClient.h"

namespace engine {

// One request in flight, as both transports keep it.
struct HttpClient::Transfer {
    HttpRequestId id = 0;
    HttpRequest request;
    std::string body;
    size_t maxBody = 0;
    bool tooLarge = false;
    void* handle = nullptr;   // the transport's own (a curl easy handle)
    void* headers = nullptr;  // the transport's own (curl's header list)
    std::array<char, 256> error{};
    // Filled by a transport that is told its answers (the browser's) until advanceTransfers reads them.
    bool answered = false;
    long status = -1;
    std::string contentType;

    ~Transfer();  // the transport's
};

}  // namespace engine
