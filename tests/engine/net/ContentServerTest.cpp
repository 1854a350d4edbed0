#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/base/TestSupport.h"
#include "tests/engine/net/NetTestFixture.h"

using content_server::Faults;

namespace {

using ContentServerTest = NetTest;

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

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

}  // namespace

TEST_F(ContentServerTest, IdleAndSlowClientsDoNotKeepANormalRequestWaiting) {
    content_server::Options options;
    options.root = std::string(LH_SOURCE_ASSETS_DIR) + "/server";
    content_server::ContentServer busy(options);
    ASSERT_TRUE(busy.start());

    // 300 connections that never send a byte, and 100 that send their request line and then one
    // header byte a second.
    std::vector<int> idle, slow;
    for (int i = 0; i < 300; ++i)
        if (int fd = connectTo(busy.port()); fd >= 0) idle.push_back(fd);
    for (int i = 0; i < 100; ++i) {
        if (int fd = connectTo(busy.port()); fd >= 0) {
            const char line[] = "GET /LanternHill/json/dev_init_test.json HTTP/1.1\r\nX-Slow: ";
            [[maybe_unused]] ssize_t n = ::send(fd, line, sizeof line - 1, MSG_NOSIGNAL);
            slow.push_back(fd);
        }
    }
    ASSERT_EQ(idle.size(), 300u);
    ASSERT_EQ(slow.size(), 100u);
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        for (int second = 0; second < 20 && !done; ++second) {
            for (int fd : slow) [[maybe_unused]] ssize_t n = ::send(fd, "a", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });

    // A player's request in the middle of it is answered within the game's own patience.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    httplib::Client player("127.0.0.1", busy.port());
    player.set_connection_timeout(5, 0);
    player.set_read_timeout(5, 0);
    for (int i = 0; i < 3; ++i) {
        const auto result = player.Get("/LanternHill/json/ad_manage_Android.json");
        ASSERT_TRUE(result) << "request " << i << ": " << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 200);
    }
    done = true;
    trickle.join();
    for (int fd : idle) ::close(fd);
    for (int fd : slow) ::close(fd);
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
