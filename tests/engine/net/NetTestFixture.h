/*
 * Gives network tests a fresh director, clock and client for each test, plus a server that they
 * start on demand. Virtual time moves only as the test steps frames, while the sockets work in
 * real time, so the waiting helpers step a frame and then sleep briefly. Tests call startServer()
 * when they need it, then fetch() for a single answer or stepUntil() for any other condition.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "server/ContentServer.h"

// A director on a virtual clock, a client that polls itself from the director, and a content server
// over the game's own server documents.
class NetTest : public ::testing::Test {
  protected:
    static constexpr const char* kConfigPath = "/LanternHill/json/dev_init_test.json";
    static constexpr const char* kAdConfigPath = "/LanternHill/json/ad_manage_Android.json";

    static std::filesystem::path serverRoot() {
        return std::filesystem::path(LH_SOURCE_ASSETS_DIR) / "server";
    }

    void SetUp() override {
        engine::Director::resetInstance();
        // setClock() takes ownership and hands back a reference to the base type. The unchecked
        // downcast relies on that being the VirtualClock just passed in. The fixed start value
        // keeps time the same from run to run.
        clock = &static_cast<engine::VirtualClock&>(
            engine::setClock(std::make_unique<engine::VirtualClock>(1'700'000'000.0)));
        director = engine::Director::getInstance();
        client = std::make_unique<engine::HttpClient>();
    }
    // The client goes first, while the director that polls it still exists, and the server
    // outlives the client's open transfers. The raw director pointer must not be used after the
    // reset.
    void TearDown() override {
        client.reset();
        server.reset();
        engine::Director::resetInstance();
    }

    content_server::ContentServer& startServer(content_server::Faults faults = {}) {
        content_server::Options options;
        options.root = serverRoot().string();
        options.faults = faults;
        server = std::make_unique<content_server::ContentServer>(options);
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. The test therefore carries on after a failed start.
        EXPECT_TRUE(server->start());
        return *server;
    }

    // Frames until done() holds. The wall-clock bound only keeps a broken build from hanging the run.
    bool stepUntil(const std::function<bool()>& done, double wallLimitSeconds = 30.0) {
        const auto giveUp =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(wallLimitSeconds);
        // The condition is checked before the first step, so one that already holds costs no
        // frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            director->step(1.0f / 60.0f);
            // Gives the server and the sockets real time to make progress between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // One GET through the client, stepped to its answer.
    std::optional<engine::HttpResponse> fetch(const std::string& url,
                                              std::optional<engine::HttpTimeouts> timeouts = {}) {
        // Filled in by the callback during stepUntil(). It stays empty when the wall limit runs
        // out, so callers must check it before reading.
        std::optional<engine::HttpResponse> answer;
        engine::HttpRequest request;
        request.url = url;
        request.timeouts = timeouts;
        request.callback = [&](const engine::HttpResponse& response) { answer = response; };
        client->send(std::move(request));
        stepUntil([&] { return answer.has_value(); });
        return answer;
    }

    engine::VirtualClock* clock = nullptr;
    engine::Director* director = nullptr;
    std::unique_ptr<engine::HttpClient> client;
    std::unique_ptr<content_server::ContentServer> server;
};
