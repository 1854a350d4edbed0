#pragma once

#include <httplib.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace content_server {

// The connections being served, counted by client address, so that one client cannot take every
// connection thread, and kept by socket, so that a stop wakes each of them at once instead of
// waiting for its time-outs.
class ClientConnections final {
  public:
    explicit ClientConnections(size_t perClient);

    // False when the client already holds its share or the server is stopping; the caller then closes
    // the socket unanswered. The first refusal while a client is at its share is logged.
    bool admit(socket_t sock, const std::string& client);
    // Once per socket admit() took, before it is closed.
    void release(socket_t sock, const std::string& client);
    // Logged once while the client keeps connections open, so a flood of them is one line.
    void noteDropped(const std::string& client, double requestSeconds);

    // Refuses every later connection and shuts the open ones down.
    void shutdownAll();

  private:
    struct Client {
        size_t open = 0;
        bool refusalLogged = false;
        bool dropLogged = false;
    };

    const size_t perClient_;
    std::mutex mutex_;
    std::unordered_map<std::string, Client> clients_;
    std::unordered_set<socket_t> sockets_;
    bool stopping_ = false;
};

}  // namespace content_server
