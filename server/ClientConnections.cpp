/*
 * Tracks open connections by client and by socket under one mutex. admit() and release() must be
 * paired with the same socket and client, as the count falls only in release(). A client's entry
 * lives only while it holds connections, and its log flags go with it.
 */
#include "server/ClientConnections.h"

#include <sys/socket.h>

#include "engine/base/Log.h"

namespace content_server {

ClientConnections::ClientConnections(size_t perClient) : perClient_(perClient) {}

bool ClientConnections::admit(socket_t sock, const std::string& client) {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    const auto [found, added] = clients_.try_emplace(client);
    Client& entry = found->second;
    if (entry.open >= perClient_) {
        if (!entry.refusalLogged)
            engine::logf("content server: refusing connections from %s, which holds %zu", client.c_str(),
                         entry.open);
        entry.refusalLogged = true;
        // A new entry is refused only when the share is 0; erasing it leaves no entry with a zero
        // count.
        if (added) clients_.erase(found);
        return false;
    }
    ++entry.open;
    sockets_.insert(sock);
    return true;
}

void ClientConnections::release(socket_t sock, const std::string& client) {
    std::lock_guard lock(mutex_);
    sockets_.erase(sock);
    const auto found = clients_.find(client);
    if (found == clients_.end()) return;
    // Dropping the entry with the last connection also resets its flags, so a later flood is
    // logged again.
    if (--found->second.open == 0) clients_.erase(found);
}

void ClientConnections::noteDropped(const std::string& client, double requestSeconds) {
    std::lock_guard lock(mutex_);
    const auto found = clients_.find(client);
    if (found == clients_.end() || found->second.dropLogged) return;
    found->second.dropLogged = true;
    engine::logf("content server: dropped a connection from %s whose request took over %.0f s",
                 client.c_str(), requestSeconds);
}

void ClientConnections::shutdownAll() {
    std::lock_guard lock(mutex_);
    // Set under the same lock as the walk below, so no socket can be admitted after it and missed.
    stopping_ = true;
    // Only shut down here: each socket is closed by its own thread, after release(), so none is reused
    // under us.
    for (socket_t sock : sockets_) ::shutdown(sock, SHUT_RDWR);
}

}  // namespace content_server
