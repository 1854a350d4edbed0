#include <httplib.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/net/NetTestFixture.h"
#include "tests/engine/net/SelfSignedCertificate.h"

using content_server::Faults;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::HttpTimeouts;

namespace {

using HttpClientTest = NetTest;

// The callback writes through the answered pointer when a later frame delivers the answer, so the
// vector must outlive the request. The name is captured by copy because this function has returned
// by then.
HttpRequest requestTo(std::string url, engine::TargetId owner, std::vector<std::string>* answered,
                      std::string name) {
    HttpRequest request;
    request.url = std::move(url);
    request.owner = owner;
    request.callback = [answered, name](const HttpResponse&) { answered->push_back(name); };
    return request;
}

}  // namespace

TEST_F(HttpClientTest, AnswersArriveInsideDirectorStepOnTheGameThreadNeverInsideSend) {
    startServer();
    const auto gameThread = std::this_thread::get_id();
    // Callbacks capture this flag by reference, so they see its value at the moment they run, not
    // when they were made.
    bool sending = false;
    std::vector<std::string> answered;
    auto record = [&](std::string name) {
        // The name is copied into the inner lambda since the parameter dies when record returns,
        // while the rest refers to locals of the test.
        return [&, name](const HttpResponse&) {
            EXPECT_FALSE(sending) << name << " was called back from inside send()";
            EXPECT_EQ(std::this_thread::get_id(), gameThread) << name;
            answered.push_back(name);
        };
    };

    sending = true;
    client->get(server->baseUrl() + kConfigPath, record("download"));
    // A request that cannot even start is still answered from a later frame.
    client->get("ftp://127.0.0.1/x", record("bad scheme"));
    sending = false;
    EXPECT_TRUE(answered.empty());

    // The comparison after this step is exact: one frame must deliver the bad scheme, and the
    // download must still be under way.
    director->step(1.0f / 60.0f);
    EXPECT_EQ(answered, std::vector<std::string>{"bad scheme"});
    ASSERT_TRUE(stepUntil([&] { return answered.size() == 2; }));
    EXPECT_EQ(answered.back(), "download");
    EXPECT_EQ(client->pendingCount(), 0u);
}

TEST_F(HttpClientTest, FailedTransfersAreFailuresWithoutBodyOrStatus) {
    struct Case {
        const char* name;
        Faults faults;
        HttpTimeouts timeouts;
    };
    HttpTimeouts shortTotal;
    shortTotal.totalSeconds = 1.0;
    // The 120 s total is longer than the 30 s that stepUntil() waits, so if the low-speed limit
    // did not fire, fetch() would come back empty and the test would fail.
    HttpTimeouts slowOnly;  // only the low-speed limit can end this one
    slowOnly.totalSeconds = 120.0;
    slowOnly.lowSpeedSeconds = 1;
    const Case cases[] = {
        {"headers then silence", {0.0, 0, Faults::Body::Stall}, shortTotal},
        {"accepts and never answers", {120.0, 0, Faults::Body::Normal}, shortTotal},
        {"too slow", {0.0, 0, Faults::Body::Stall}, slowOnly},
    };
    startServer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One server serves all cases; its faults are switched before each request.
        server->setFaults(c.faults);
        const auto answer = fetch(server->baseUrl() + kConfigPath, c.timeouts);
        // This has to be an ASSERT, as the lines below dereference the optional and must not run
        // when it is empty.
        ASSERT_TRUE(answer.has_value());
        EXPECT_FALSE(answer->succeed);
        // The stalled answers had already sent "200 OK": that must not reach the game as a 200.
        EXPECT_EQ(answer->responseCode, -1);
        EXPECT_TRUE(answer->body.empty());
        EXPECT_FALSE(answer->errorBuffer.empty());
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsAFailure) {
    startServer();
    // The URL is built while the server is up and used after it stops, so it names a port where
    // nothing of this test listens any more.
    const std::string url = server->baseUrl() + kConfigPath;
    server->stop();

    const auto answer = fetch(url);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->succeed);
    EXPECT_EQ(answer->responseCode, -1);
    EXPECT_FALSE(answer->errorBuffer.empty());
}

TEST_F(HttpClientTest, CancelledRequestsAreNeverCalledBack) {
    startServer({0.2, 0, Faults::Body::Normal});
    const engine::TargetId screen = engine::newTargetId();
    const engine::TargetId other = engine::newTargetId();
    const std::string url = server->baseUrl() + kConfigPath;
    std::vector<std::string> answered;

    // Four requests are sent, two for each owner. Cancelling by owner takes both of screen's,
    // cancelling by id takes one of other's, so 4 - 2 - 1 = 1 is left pending. The count must drop
    // at once, before any frame is stepped.
    client->send(requestTo(url, screen, &answered, "screen 1"));
    client->send(requestTo("ftp://x", screen, &answered, "screen 2"));  // already waiting in the queue
    const auto single = client->send(requestTo(url, other, &answered, "cancelled by id"));
    client->send(requestTo(url, other, &answered, "other"));
    client->cancelAllForOwner(screen);
    client->cancel(single);
    EXPECT_EQ(client->pendingCount(), 1u);

    ASSERT_TRUE(stepUntil([&] { return client->pendingCount() == 0; }));
    // Another 30 frames, half a second of game time, give a cancelled request the chance to call
    // back wrongly after the pending count has reached zero.
    for (int i = 0; i < 30; ++i) director->step(1.0f / 60.0f);
    EXPECT_EQ(answered, std::vector<std::string>{"other"});
}

// Both requests fail to start and so fall due together. Delivery must notice a cancel made by an
// earlier callback of the same frame, rather than work through a list fixed beforehand.
TEST_F(HttpClientTest, ACallbackCanCancelAnAnswerDueInTheSameFrame) {
    std::vector<std::string> answered;
    // Captured by reference because the id is known only after the first request is sent. This
    // works since callbacks wait for step(); one made inside send() would cancel id 0 instead.
    engine::HttpRequestId second = 0;
    HttpRequest first;
    first.url = "ftp://first";
    first.callback = [&](const HttpResponse&) {
        answered.push_back("first");
        client->cancel(second);
    };
    client->send(std::move(first));
    second = client->send(requestTo("ftp://second", 0, &answered, "second"));

    director->step(1.0f / 60.0f);
    // The second step would expose an answer that was merely postponed by a frame.
    director->step(1.0f / 60.0f);
    EXPECT_EQ(answered, std::vector<std::string>{"first"});
}

TEST_F(HttpClientTest, TlsPeersAndHostNamesAreVerified) {
    const SelfSignedCertificate certificate;
    const std::string bundle = (std::filesystem::path(::testing::TempDir()) / "net_test_ca.pem").string();
    ASSERT_TRUE(certificate.writePem(bundle));

    httplib::SSLServer tls(certificate.certificate(), certificate.key());
    // With one request per connection, each case has to connect and handshake again under its own
    // CA bundle, instead of reusing a connection that an earlier case had verified.
    tls.set_keep_alive_max_count(1);
    tls.Get("/ok", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{}", "application/json");
    });
    // Binding before the thread starts makes the port known here. A result that is not positive
    // means the bind failed.
    const int port = tls.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // listen_after_bind() blocks until the server stops, so it needs its own thread. The loop
    // below holds back the first request until the server reports that it is running.
    std::thread serving([&] { tls.listen_after_bind(); });
    while (!tls.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    struct Case {
        const char* name;
        const char* host;
        bool trustCertificate;
        bool succeeds;
    };
    const Case cases[] = {
        {"issuer unknown to the system store", "127.0.0.1", false, false},
        {"trusted", "127.0.0.1", true, true},
        {"trusted, other host name", "localhost", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Not trusted: the system's store, which has never heard of this certificate.
        client->setCaBundle(c.trustCertificate ? bundle : "");
        const auto answer = fetch("https://" + std::string(c.host) + ":" + std::to_string(port) + "/ok");
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->succeed, c.succeeds) << answer->errorBuffer;
    }

    // stop() is what makes listen_after_bind() return; joining first would wait forever.
    tls.stop();
    serving.join();
}
