// lanternhill-content-server: the game's server documents and time service for a studio machine.
//   lanternhill-content-server [--root DIR] [--port N] [--host ADDRESS]
// Runs until SIGINT or SIGTERM. The time service answers with the system clock.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/ContentServer.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: lanternhill-content-server [--root DIR] [--port N] [--host ADDRESS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    content_server::Options options;
    options.root = std::string(LH_SOURCE_ASSETS_DIR) + "/server";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        if (arg == "--root") {
            options.root = value;
        } else if (arg == "--host") {
            options.host = value;
        } else if (arg == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value, &end, 10);
            if (*end != '\0' || port < 0 || port > 65535) return usage();
            options.port = static_cast<int>(port);
        } else {
            return usage();
        }
    }

    // Blocked before the server's threads exist, so that only sigwait below sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    content_server::ContentServer server(options);
    if (!server.start()) return 1;
    std::printf("serving %s on %s\n", options.root.c_str(), server.baseUrl().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
