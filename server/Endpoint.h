#pragma once

#include <httplib.h>

#include <string>

namespace content_server {

// One end of a connection, as text ("127.0.0.1", "::1") and port.
struct Endpoint {
    std::string address;
    int port = 0;
};

// Empty address when the socket has no such end (closed by the client already).
Endpoint peerOf(socket_t sock);
Endpoint localOf(socket_t sock);

}  // namespace content_server
