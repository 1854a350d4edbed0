// lanternhill-content-server: the game's server documents and time service for a studio machine.
//   lanternhill-content-server [--root DIR] [--port N] [--host ADDRESS] [--site DIR]
// Runs until SIGINT or SIGTERM. The time service answers with the system clock. --site serves the
// browser game built by scripts/web under /play/; with --host 0.0.0.0 a phone on the same network
// plays at one of the printed addresses.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "server/ContentServer.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: lanternhill-content-server [--root DIR] [--port N] [--host ADDRESS] [--site DIR]\n");
    return 2;
}

// Every IPv4 address of this machine a server bound to all of them is reached at.
std::vector<std::string> ownAddresses() {
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return addresses;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) addresses.emplace_back(text);
    }
    freeifaddrs(list);
    return addresses;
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
        } else if (arg == "--site") {
            options.site = value;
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
    if (!options.site.empty()) {
        std::vector<std::string> hosts{options.host};
        if (options.host == "0.0.0.0") hosts = ownAddresses();
        for (const std::string& host : hosts)
            std::printf("play at http://%s:%d%s\n", host.c_str(), server.port(),
                        content_server::ContentServer::kSitePath);
    }
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
