#pragma once

#include <httplib.h>

#include "server/ClientConnections.h"
#include "server/ConnectionLimits.h"

namespace content_server {

// The HTTP library's server with the connection handling of our own: each connection is admitted
// against its client's share, serves one request read under the limits' deadlines, and is closed.
// The library reads a request with no bound on its total time, and offers no hook before it does.
class GuardedHttpServer final : public httplib::Server {
  public:
    explicit GuardedHttpServer(const ConnectionLimits& limits);

    // After stop(): ends the connections still open now rather than at their time-outs.
    void closeConnections();

  private:
    bool process_and_close_socket(socket_t sock) override;

    const ConnectionLimits limits_;
    ClientConnections connections_;
};

}  // namespace content_server
