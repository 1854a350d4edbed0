#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
