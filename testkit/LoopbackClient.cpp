/*
 * Opens IPv4 connections whose source address the caller picks, by binding the socket before
 * connecting it, and sends text on them.
 */
#include "testkit/LoopbackClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace lh_test {

// The caller owns the returned descriptor and must close it.
int connectFrom(const std::string& clientAddress, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in client{};
    client.sin_family = AF_INET;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The order matters: bind needs the parsed address and must come before connect. The client
    // port stays 0, so the system picks a free one.
    if (::inet_pton(AF_INET, clientAddress.c_str(), &client.sin_addr) == 1 &&
        ::bind(fd, reinterpret_cast<sockaddr*>(&client), sizeof client) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0)
        return fd;
    ::close(fd);
    return -1;
}

void sendText(int fd, std::string_view text) {
    [[maybe_unused]] const ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

}  // namespace lh_test
