#pragma once

#include <string>
#include <string_view>

namespace lh_test {

// A TCP connection to 127.0.0.1:port made from clientAddress. The whole of 127/8 is this machine, so
// each of its addresses stands for a client of its own. -1 when it cannot connect.
int connectFrom(const std::string& clientAddress, int port);

// Sends what fits at once, without SIGPIPE once the server has closed the connection.
void sendText(int fd, std::string_view text);

}  // namespace lh_test
