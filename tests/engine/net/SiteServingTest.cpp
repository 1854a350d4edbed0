// The content server serving the browser game's built site beside the documents.
#include <httplib.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include "server/SiteFiles.h"
#include "tests/engine/base/TestSupport.h"
#include "tests/engine/net/NetTestFixture.h"

namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Unpacks a gzip body so that a test can compare it with the file on disk. Output is gathered in
// 16 KB pieces for as long as inflate returns Z_OK. Empty, truncated or non-gzip data ends the
// loop with a code other than Z_STREAM_END and yields the marker text, which matches no file
// written here.
std::string gunzip(const std::string& data) {
    z_stream stream{};
    // 15 selects the largest window, and adding 16 makes zlib accept a gzip wrapper and nothing
    // else, so a bare zlib stream fails.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    int result = Z_OK;
    while (result == Z_OK) {
        char chunk[16384];
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is the room inflate left unused, so the difference is what it wrote in this
        // round.
        out.append(chunk, sizeof chunk - stream.avail_out);
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string("<not gzip>");
}

// Runs a server that has both a document root and a small site in a temporary directory, reached
// over a real loopback connection. The site is written before the server starts, and a test may
// rewrite a file while it runs.
class SiteServingTest : public NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        // Compressible on purpose: a bundle of repeated bytes.
        writeFile(site.path() + "/index.html", "<!doctype html><title>LanternHill</title>");
        writeFile(site.path() + "/lanternhill.wasm", std::string(20000, '\x01') + "\0asm");
        writeFile(site.path() + "/lanternhill.data", std::string(50000, 'x'));
        writeFile(site.path() + "/icon.png", std::string(3000, 'p'));
        std::filesystem::create_directories(site.path() + "/bench");
        writeFile(site.path() + "/bench/index.html", "<!doctype html><title>bench</title>");
        content_server::Options options;
        options.root = serverRoot().string();
        options.site = site.path();
        server = std::make_unique<content_server::ContentServer>(options);
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use http
        // without checking it for null.
        ASSERT_TRUE(server->start());
        http = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        // Compare the bytes as sent.
        http->set_decompress(false);
    }

    // The result is false when no response arrived, so a test has to assert it before reading the
    // status or headers.
    httplib::Result get(const std::string& path, httplib::Headers headers = {}) {
        return http->Get(path.c_str(), headers);
    }

    TempDir site;
    std::unique_ptr<httplib::Client> http;
};

}  // namespace

TEST_F(SiteServingTest, EachFileWithTheTypeABrowserInsistsOnAndTheIsolationHeaders) {
    struct Case {
        const char* path;
        const char* type;
    };
    // /play/ and /play/bench/ name directories, yet must come back as HTML pages.
    for (const Case& c : {Case{"/play/", "text/html; charset=utf-8"}, Case{"/play/index.html", "text/html; charset=utf-8"},
                          Case{"/play/bench/", "text/html; charset=utf-8"},
                          Case{"/play/lanternhill.wasm", "application/wasm"},
                          Case{"/play/lanternhill.data", "application/octet-stream"},
                          Case{"/play/icon.png", "image/png"}}) {
        SCOPED_TRACE(c.path);
        auto answer = get(c.path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->get_header_value("Content-Type"), c.type);
        // Browsers grant a page cross-origin isolation, which SharedArrayBuffer depends on, when
        // this header and the next arrive together.
        EXPECT_EQ(answer->get_header_value("Cross-Origin-Opener-Policy"), "same-origin");
        EXPECT_EQ(answer->get_header_value("Cross-Origin-Embedder-Policy"), "require-corp");
        // no-cache lets a browser keep its copy but makes it ask before reusing it; the ETag is
        // what it asks with.
        EXPECT_EQ(answer->get_header_value("Cache-Control"), "no-cache");
        EXPECT_FALSE(answer->get_header_value("ETag").empty());
    }
    // The documents and the time service are where the game asks for them, unchanged.
    auto document = get(kConfigPath);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->status, 200);
    // An absent header reads as an empty string.
    EXPECT_TRUE(document->get_header_value("Cross-Origin-Opener-Policy").empty());
    auto time = get(content_server::ContentServer::kTimeServicePath);
    ASSERT_TRUE(time);
    // rfind limited to position 0 is a prefix test; the time itself is left unchecked.
    EXPECT_EQ(time->body.rfind("{\"st\":", 0), 0u);
}

TEST_F(SiteServingTest, TheBundleIsGzippedOnlyForABrowserThatAcceptsIt) {
    const std::string wasm = readFile(site.path() + "/lanternhill.wasm");
    auto zipped = get("/play/lanternhill.wasm", {{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_TRUE(zipped);
    EXPECT_EQ(zipped->get_header_value("Content-Encoding"), "gzip");
    // The file is one byte value repeated, so it must shrink below 2000 bytes, a tenth of its
    // size.
    EXPECT_LT(zipped->body.size(), wasm.size() / 10);
    EXPECT_TRUE(gunzip(zipped->body) == wasm);
    // Vary keeps a shared cache from handing the gzipped body to a client that did not ask for it.
    EXPECT_EQ(zipped->get_header_value("Vary"), "Accept-Encoding");

    auto plain = get("/play/lanternhill.wasm");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->get_header_value("Content-Encoding").empty());
    EXPECT_TRUE(plain->body == wasm);
    // Two representations, two validators.
    EXPECT_NE(plain->get_header_value("ETag"), zipped->get_header_value("ETag"));

    // A PNG is compressed already.
    auto png = get("/play/icon.png", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(png);
    // 3000 equal bytes would shrink well, so the missing encoding cannot be put down to a poor
    // compression result.
    EXPECT_TRUE(png->get_header_value("Content-Encoding").empty());
}

TEST_F(SiteServingTest, AReloadRevalidatesAndANewBuildIsANewVersion) {
    auto first = get("/play/lanternhill.data", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(first);
    const std::string tag = first->get_header_value("ETag");
    // The same Accept-Encoding goes with the tag, because the plain and gzipped forms carry
    // different tags.
    auto again = get("/play/lanternhill.data", {{"Accept-Encoding", "gzip"}, {"If-None-Match", tag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());

    // The next build writes the file again (another size, another time).
    writeFile(site.path() + "/lanternhill.data", std::string(50001, 'y'));
    // Moving the time five seconds ahead makes it differ from the first write even where the file
    // system keeps coarse timestamps.
    std::filesystem::last_write_time(site.path() + "/lanternhill.data",
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    auto rebuilt = get("/play/lanternhill.data", {{"Accept-Encoding", "gzip"}, {"If-None-Match", tag}});
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->status, 200);
    EXPECT_NE(rebuilt->get_header_value("ETag"), tag);
    // Unpacking the body proves that the new bytes were compressed, not that an earlier compressed
    // copy came back under a new tag.
    EXPECT_TRUE(gunzip(rebuilt->body) == std::string(50001, 'y'));
}

TEST_F(SiteServingTest, TheRootLeadsToThePageAndNothingOutsideTheSiteIsServed) {
    auto root = get("/");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->status, 302);
    EXPECT_EQ(root->get_header_value("Location"), content_server::ContentServer::kSitePath);
    // The first two paths climb out of the site, one with plain dots and one percent-encoded; the
    // third stays inside but names a file that was never written.
    for (const char* path : {"/play/../LanternHill/json/dev_init_test.json", "/play/%2e%2e/secret", "/play/nothing.js"}) {
        SCOPED_TRACE(path);
        auto answer = get(path);
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->status == 403 || answer->status == 404) << answer->status;
    }
}

// Calls SiteFiles directly, without a server. The directory exists but the file was never created,
// and that must give a 404 answer.
TEST(SiteFiles, AFileThatVanishesIsNotFound) {
    testing_support::TempDir dir;
    content_server::SiteFiles files;
    const auto answer = files.answer(dir.path() + "/gone.js", true, "");
    EXPECT_EQ(answer.status, 404);
}
