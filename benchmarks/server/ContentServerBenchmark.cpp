// A player's request to the content server, alone and while other clients hold connections: the
// crowd's connections are reopened as fast as the server drops them, as a hostile client would.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "server/ContentServer.h"
#include "testkit/LoopbackClient.h"

namespace {

using lh_test::connectFrom;

constexpr const char* kDocument = "/LanternHill/json/ad_manage_Android.json";

// Connections that send nothing (idle) or their request a byte every 250 ms (slow), each reopened
// once the server has closed it.
class Crowd {
  public:
    struct Slot {
        std::string address;
        bool slow = false;
        int fd = -1;
    };

    Crowd(int port, std::vector<Slot> slots) : port_(port), slots_(std::move(slots)) {
        for (Slot& slot : slots_) open(slot);
        thread_ = std::thread([this] { keep(); });
    }
    ~Crowd() {
        done_ = true;
        thread_.join();
        for (Slot& slot : slots_) ::close(slot.fd);
    }
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    long reopened() const { return reopened_; }

  private:
    void open(Slot& slot) {
        slot.fd = connectFrom(slot.address, port_);
        if (slot.fd >= 0 && slot.slow)
            lh_test::sendText(slot.fd, "GET /LanternHill/json/dev_init_test.json HTTP/1.1\r\nX-Slow: ");
    }
    static bool closedByServer(const Slot& slot) {
        char buffer[512];
        const ssize_t n = ::recv(slot.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
    void keep() {
        while (!done_) {
            for (Slot& slot : slots_) {
                if (slot.fd < 0 || closedByServer(slot)) {
                    ::close(slot.fd);
                    open(slot);
                    ++reopened_;
                } else if (slot.slow) {
                    lh_test::sendText(slot.fd, "a");
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }

    const int port_;
    std::vector<Slot> slots_;
    std::atomic<bool> done_{false};
    std::atomic<long> reopened_{0};
    std::thread thread_;
};

std::vector<Crowd::Slot> crowdFor(int kind) {
    std::vector<Crowd::Slot> slots;
    if (kind == 1) {
        // 300 idle and 100 slow over 20 addresses.
        for (int i = 0; i < 400; ++i) slots.push_back({"127.0.1." + std::to_string(1 + i % 20), i >= 300});
    } else if (kind == 2) {
        // One client trying to hold more connections than the server has threads.
        for (int i = 0; i < 600; ++i) slots.push_back({"127.0.0.2", true});
    }
    return slots;
}

// Arg: 0 no crowd; 1 the 400 idle and slow connections of many clients; 2 600 slow ones of one client.
void BM_PlayerRequest(benchmark::State& state) {
    engine::setLogToStderr(false);
    content_server::Options options;
    options.root = std::string(LH_SOURCE_ASSETS_DIR) + "/server";
    content_server::ContentServer server(options);
    if (!server.start()) {
        state.SkipWithError("server did not start");
        return;
    }
    {
        Crowd crowd(server.port(), crowdFor(static_cast<int>(state.range(0))));
        httplib::Client player("127.0.0.1", server.port());
        player.set_connection_timeout(30, 0);
        player.set_read_timeout(30, 0);
        for (auto _ : state) {
            const auto result = player.Get(kDocument);
            if (!result || result->status != 200) {
                state.SkipWithError("a request was not answered within 30 s");
                break;
            }
        }
        state.counters["reopened"] = static_cast<double>(crowd.reopened());
    }
    server.stop();
    engine::setLogToStderr(true);
}
BENCHMARK(BM_PlayerRequest)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
