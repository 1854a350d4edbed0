#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using HttpRequestId = uint64_t;

// What a request's callback receives, always on the game thread.
//
// `succeed` is true only for a transfer that finished and answered 2xx. A transfer that did not
// finish (refused, timed out, too slow, cut off after its headers) has `responseCode` -1 and an
// empty body even if a status line had already arrived, so that a half-read "200" is never taken
// for an answer.
struct HttpResponse {
    HttpRequestId id = 0;
    std::string url;
    std::string tag;
    bool succeed = false;
    long responseCode = -1;
    std::string body;  // raw bytes as received
    std::string contentType;
    std::string errorBuffer;  // empty on success

    bool isSucceed() const { return succeed; }
    long getResponseCode() const { return responseCode; }
    std::string_view getResponseDataString() const { return body; }
};

}  // namespace engine
