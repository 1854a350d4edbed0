#include <httplib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "testkit/LoopbackClient.h"
#include "tests/engine/base/TestSupport.h"
#include "tests/engine/net/NetTestFixture.h"

using content_server::Faults;

namespace {

using ContentServerTest = NetTest;

// The crowd tests hold several hundred sockets at once: use all the descriptors the machine allows.
void allowEveryDescriptor() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_F(ContentServerTest, ServesTheGameDocumentsAsJson) {
    startServer();
    for (const char* path : {kConfigPath, kAdConfigPath}) {
        SCOPED_TRACE(path);
        const auto answer = fetch(server->baseUrl() + path);
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(answer->succeed) << answer->errorBuffer;
        EXPECT_EQ(answer->responseCode, 200);
        EXPECT_EQ(answer->contentType, "application/json; charset=utf-8");
        EXPECT_EQ(answer->body, readFile(serverRoot() / std::string(path).substr(1)));
        EXPECT_FALSE(answer->body.empty());
    }
}

TEST_F(ContentServerTest, MissingDocumentIs404) {
    startServer();
    const auto answer = fetch(server->baseUrl() + "/LanternHill/json/missing.json");
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->succeed);
    EXPECT_EQ(answer->responseCode, 404);
}

TEST_F(ContentServerTest, TimeServiceAnswersWithTheSessionsOwnClock) {
    startServer();
    clock->set(1'234'567'890.75);
    auto answer = fetch(server->baseUrl() + content_server::ContentServer::kTimeServicePath);
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->succeed) << answer->errorBuffer;
    // The frames stepped while waiting move the virtual clock by well under a second.
    EXPECT_EQ(answer->body, R"({"st":1234567890})");
    EXPECT_EQ(answer->contentType, "application/json; charset=utf-8");

    clock->advance(3600.0);
    answer = fetch(server->baseUrl() + content_server::ContentServer::kTimeServicePath);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->body, R"({"st":1234571490})");
}

TEST_F(ContentServerTest, InjectedFaultsReachTheClient) {
    struct Case {
        const char* name;
        Faults faults;
        bool succeed;
        long status;
        const char* body;  // null: the document itself
    };
    const Case cases[] = {
        {"status", {0.0, 503, Faults::Body::Normal}, false, 503, nullptr},
        {"empty body", {0.0, 0, Faults::Body::Empty}, true, 200, ""},
        {"garbage body", {0.0, 0, Faults::Body::Garbage}, true, 200, "<html>}{ not json"},
        {"delay", {0.3, 0, Faults::Body::Normal}, true, 200, nullptr},
    };
    startServer();
    const std::string document = readFile(serverRoot() / std::string(kConfigPath).substr(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->setFaults(c.faults);
        const auto answer = fetch(server->baseUrl() + kConfigPath);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->succeed, c.succeed);
        EXPECT_EQ(answer->responseCode, c.status);
        EXPECT_EQ(answer->body, c.body ? std::string(c.body) : document);
    }
}

// Raw paths, sent as they stand: the game's client would tidy the dot segments away before sending.
TEST_F(ContentServerTest, PathsOutsideTheRootAreRefused) {
    const std::filesystem::path base = std::filesystem::path(::testing::TempDir()) / "content_server_escape";
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "root" / "json");
    std::ofstream(base / "root" / "json" / "doc.json") << "{}";
    std::ofstream(base / "secret.txt") << "SECRET";

    content_server::Options options;
    options.root = (base / "root").string();
    content_server::ContentServer escape(options);
    ASSERT_TRUE(escape.start());
    httplib::Client raw("127.0.0.1", escape.port());

    for (const char* path :
         {"/../secret.txt", "/json/../../secret.txt", "/%2e%2e/secret.txt", "/json/..%2f..%2fsecret.txt"}) {
        SCOPED_TRACE(path);
        const auto result = raw.Get(path);
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 403);
        EXPECT_EQ(result->body.find("SECRET"), std::string::npos);
    }
    const auto inside = raw.Get("/json/doc.json");
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->status, 200);
    EXPECT_EQ(inside->body, "{}");
}

namespace {

using lh_test::connectFrom;
using lh_test::sendText;
using SteadyClock = std::chrono::steady_clock;

// A connection of the test's own: what the server has sent on it, and whether it has closed it.
struct Peer {
    int fd = -1;
    std::string received;
    bool closed = false;
};

// Reads what has arrived on each open connection without waiting; true when all are closed.
bool collect(std::vector<Peer>& peers) {
    bool allClosed = true;
    for (Peer& peer : peers) {
        char buffer[4096];
        while (!peer.closed) {
            const ssize_t n = ::recv(peer.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                peer.received.append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                peer.closed = true;
            } else {
                break;
            }
        }
        allClosed = allClosed && peer.closed;
    }
    return allClosed;
}

// Collects until every connection is closed or the functional time-out passes.
bool collectUntilClosed(std::vector<Peer>& peers, double seconds = 30.0) {
    const auto giveUp = SteadyClock::now() + std::chrono::duration<double>(seconds);
    while (!collect(peers)) {
        if (SteadyClock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

size_t countClosed(const std::vector<Peer>& peers) {
    return static_cast<size_t>(
        std::count_if(peers.begin(), peers.end(), [](const Peer& p) { return p.closed; }));
}

// One request on a connection of its own from clientAddress: what came back before the close.
std::string rawRequest(const std::string& clientAddress, int port, std::string_view request) {
    std::vector<Peer> one{{connectFrom(clientAddress, port)}};
    if (one[0].fd < 0) return "(no connection)";
    sendText(one[0].fd, request);
    if (!collectUntilClosed(one)) one[0].received = "(still open)";
    ::close(one[0].fd);
    return one[0].received;
}

// "HTTP/1.1 200 OK" of an answer; empty for none.
std::string statusLine(const std::string& answer) {
    return answer.substr(0, answer.find("\r\n"));
}

constexpr std::string_view kGet = "GET /LanternHill/json/dev_init_test.json HTTP/1.1\r\nHost: lh\r\n\r\n";

void closeAll(const std::vector<Peer>& peers) {
    for (const Peer& peer : peers) ::close(peer.fd);
}

bool logged(const testing_support::LogCapture& log, std::string_view text, size_t times = 1) {
    return static_cast<size_t>(std::count_if(
               log.lines.begin(), log.lines.end(),
               [&](const std::string& line) { return line.find(text) != std::string::npos; })) == times;
}

}  // namespace

// 300 connections that never send a byte and 100 that send their request a byte at a time but never
// fall silent, spread over 20 client addresses so that each stays within its share of connections.
TEST_F(ContentServerTest, IdleAndSlowClientsAreDroppedWhileNormalRequestsAreServed) {
    allowEveryDescriptor();
    content_server::Options options;
    options.root = std::string(LH_SOURCE_ASSETS_DIR) + "/server";
    content_server::ContentServer busy(options);
    testing_support::LogCapture log;
    ASSERT_TRUE(busy.start());

    std::vector<Peer> idle, slow;
    for (int i = 0; i < 400; ++i) {
        const int fd = connectFrom("127.0.1." + std::to_string(1 + i % 20), busy.port());
        ASSERT_GE(fd, 0) << "connection " << i;
        (i < 300 ? idle : slow).push_back({fd});
    }
    for (const Peer& peer : slow)
        sendText(peer.fd, "GET /LanternHill/json/dev_init_test.json HTTP/1.1\r\nX-Slow: ");
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (const Peer& peer : slow) sendText(peer.fd, "a");
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });

    // A player's requests all along are answered within the game's own patience, until the crowd is gone.
    httplib::Client player("127.0.0.1", busy.port());
    player.set_connection_timeout(5, 0);
    player.set_read_timeout(5, 0);
    const auto giveUp = SteadyClock::now() + std::chrono::seconds(30);
    int answered = 0;
    bool crowdGone = false;
    while (!crowdGone && SteadyClock::now() < giveUp) {
        const auto result = player.Get("/LanternHill/json/ad_manage_Android.json");
        if (!result) {
            ADD_FAILURE() << "request " << answered << ": " << httplib::to_string(result.error());
            break;
        }
        EXPECT_EQ(result->status, 200);
        ++answered;
        const bool idleGone = collect(idle);
        crowdGone = collect(slow) && idleGone;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    done = true;
    trickle.join();

    EXPECT_EQ(countClosed(idle), idle.size());
    EXPECT_EQ(countClosed(slow), slow.size()) << "slow requests still open after 30 s";
    for (const Peer& peer : slow) EXPECT_EQ(peer.received, "") << "a cut-off request is not answered";
    EXPECT_GE(answered, 2);
    closeAll(idle);
    closeAll(slow);
    busy.stop();
    // One line for each client's slow requests, not one for each request.
    for (int i = 1; i <= 20; ++i)
        EXPECT_TRUE(logged(log, "dropped a connection from 127.0.1." + std::to_string(i) + " ")) << i;
}

TEST_F(ContentServerTest, AClientOverItsShareOfConnectionsIsRefusedWhileOthersAreServed) {
    allowEveryDescriptor();
    content_server::Options options;
    options.root = std::string(LH_SOURCE_ASSETS_DIR) + "/server";
    // Time-outs far beyond the test, so that only the share closes a connection here.
    options.limits.requestSeconds = options.limits.silenceSeconds = 600.0;
    const size_t share = options.limits.perClient;
    content_server::ContentServer server(options);
    testing_support::LogCapture log;
    ASSERT_TRUE(server.start());

    // Connections are admitted on threads of their own in no fixed order, so only the count is known.
    std::vector<Peer> hog;
    for (size_t i = 0; i < share + 8; ++i) {
        hog.push_back({connectFrom("127.0.0.2", server.port())});
        ASSERT_GE(hog.back().fd, 0);
    }
    const auto giveUp = SteadyClock::now() + std::chrono::seconds(30);
    while (collect(hog), countClosed(hog) < 8 && SteadyClock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(countClosed(hog), 8u);
    for (const Peer& peer : hog) EXPECT_EQ(peer.received, "");

    // The hog's next request is refused unanswered; another client's is served.
    EXPECT_EQ(statusLine(rawRequest("127.0.0.2", server.port(), kGet)), "");
    EXPECT_EQ(statusLine(rawRequest("127.0.0.3", server.port(), kGet)), "HTTP/1.1 200 OK");
    httplib::Client player("127.0.0.1", server.port());
    const auto result = player.Get("/LanternHill/json/ad_manage_Android.json");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    collect(hog);
    EXPECT_EQ(countClosed(hog), 8u) << "the admitted connections stay open";

    // Once its connections are closed the client is served again.
    closeAll(hog);
    std::string status;
    for (int attempt = 0; attempt < 100 && status != "HTTP/1.1 200 OK"; ++attempt) {
        status = statusLine(rawRequest("127.0.0.2", server.port(), kGet));
        if (status.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status, "HTTP/1.1 200 OK");

    // Connections still open do not keep stop() waiting for their time-outs.
    std::vector<Peer> waiting;
    for (int i = 0; i < 5; ++i) waiting.push_back({connectFrom("127.0.0.4", server.port())});
    sendText(waiting[0].fd, "GET / HTTP/1.1\r\n");
    const auto stopping = SteadyClock::now();
    server.stop();
    EXPECT_LT(SteadyClock::now() - stopping, std::chrono::seconds(60));
    EXPECT_TRUE(collectUntilClosed(waiting));
    closeAll(waiting);
    // One line however many connections were refused.
    EXPECT_TRUE(logged(log, "refusing connections from 127.0.0.2, which holds " + std::to_string(share)));
}

// Only documents are served; a body that is announced is never waited for or read.
TEST_F(ContentServerTest, RequestsOtherThanGetAreAnsweredWithoutReadingTheirBody) {
    startServer();
    for (const char* method : {"POST", "PUT", "DELETE"}) {
        SCOPED_TRACE(method);
        const std::string answer =
            rawRequest("127.0.0.1", server->port(),
                       std::string(method) +
                           " /LanternHill/json/dev_init_test.json HTTP/1.1\r\nHost: lh\r\n"
                           "Content-Length: 1000000000\r\n\r\n{");
        EXPECT_EQ(statusLine(answer), "HTTP/1.1 405 Method Not Allowed");
        EXPECT_NE(answer.find("Allow: GET, HEAD"), std::string::npos);
    }
}

TEST_F(ContentServerTest, ARefusedPathIsLoggedAsItWasSent) {
    content_server::Options options;
    options.root = std::string(LH_SOURCE_ASSETS_DIR) + "/server";
    content_server::ContentServer server(options);
    ASSERT_TRUE(server.start());
    testing_support::LogCapture log;
    httplib::Client raw("127.0.0.1", server.port());
    const auto result = raw.Get("/LanternHill/json/dev_init_test.json%00.png");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 403);
    bool logged = false;
    for (const std::string& line : log.lines)
        logged = logged ||
                 line.find("refused path /LanternHill/json/dev_init_test.json%00.png") != std::string::npos;
    EXPECT_TRUE(logged);
}
