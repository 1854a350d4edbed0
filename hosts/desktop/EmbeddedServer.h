#pragma once

#include <memory>
#include <string>

namespace content_server {
class ContentServer;
}

// The content server inside the game process, for a desktop with no server of its own: the documents
// of <assets root>/server on a free loopback port, and the time service.
class EmbeddedServer {
  public:
    EmbeddedServer();
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    // False (logged) when the folder is missing or no port can be bound.
    bool start(const std::string& documentsRoot);
    void stop();
    // "http://127.0.0.1:<port>" once started.
    std::string baseUrl() const;

  private:
    std::unique_ptr<content_server::ContentServer> server_;
};
