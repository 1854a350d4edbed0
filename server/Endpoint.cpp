/*
 * Describes the remote or local end of a socket as text and port, through one helper that takes
 * getpeername or getsockname as a parameter, since the two share a signature.
 */
#include "server/Endpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace content_server {

namespace {

Endpoint describe(int (*query)(int, sockaddr*, socklen_t*), socket_t sock) {
    // Room for either family, so an IPv6 address is not cut short.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    Endpoint end;
    // A failed query leaves the address empty and the port 0.
    if (query(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return end;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        if (::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text)) end.address = text;
        end.port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        if (::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text)) end.address = text;
        end.port = ntohs(v6.sin6_port);
    }
    return end;
}

}  // namespace

Endpoint peerOf(socket_t sock) {
    return describe(::getpeername, sock);
}

Endpoint localOf(socket_t sock) {
    return describe(::getsockname, sock);
}

}  // namespace content_server
