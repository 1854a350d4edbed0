/*
 * Runs one content server inside the process and drops it again when its start fails, so baseUrl
 * is empty after a failed start or a stop.
 */
#include "hosts/desktop/EmbeddedServer.h"

#include "server/ContentServer.h"

EmbeddedServer::EmbeddedServer() = default;

EmbeddedServer::~EmbeddedServer() {
    stop();
}

bool EmbeddedServer::start(const std::string& documentsRoot) {
    content_server::Options options;
    options.root = documentsRoot;
    options.host = "127.0.0.1";
    // Port 0 lets the system pick the port.
    options.port = 0;
    server_ = std::make_unique<content_server::ContentServer>(options);
    if (server_->start()) return true;
    server_.reset();
    return false;
}

void EmbeddedServer::stop() {
    if (server_) server_->stop();
    server_.reset();
}

std::string EmbeddedServer::baseUrl() const {
    return server_ ? server_->baseUrl() : std::string();
}
