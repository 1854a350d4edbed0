#pragma once

#include <cstddef>

namespace content_server {

// What one client may take of the server, so that a few broken or hostile ones (idle connections, a
// request sent a byte at a time) cannot keep anyone else's request waiting.
struct ConnectionLimits {
    // Connections one client address may have open at once; more are closed unanswered.
    size_t perClient = 32;
    // From the start of a connection to the whole request; a slower one is dropped unanswered.
    double requestSeconds = 5.0;
    // The longest silence while a request is awaited or arriving, and the longest wait for a write.
    double silenceSeconds = 2.0;
};

}  // namespace content_server
