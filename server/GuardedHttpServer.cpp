#include "server/GuardedHttpServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include "server/Endpoint.h"
#include "server/RequestStream.h"

namespace content_server {

GuardedHttpServer::GuardedHttpServer(const ConnectionLimits& limits)
    : limits_(limits), connections_(limits.perClient) {}

void GuardedHttpServer::closeConnections() {
    connections_.shutdownAll();
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    const Endpoint client = peerOf(sock);
    bool answered = false;
    if (connections_.admit(sock, client.address)) {
        RequestStream stream(sock, client, limits_);
        bool clientClosing = false;
        // One request per connection: the game asks for a few documents at a launch, and an idle
        // kept-alive connection would only hold a thread.
        answered = process_request(stream, true, clientClosing, nullptr);
        if (stream.tooSlow()) connections_.noteDropped(client.address, limits_.requestSeconds);
        connections_.release(sock, client.address);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return answered;
}

}  // namespace content_server
