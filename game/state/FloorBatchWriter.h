#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/state/Shop.h"

// Which write of each floor the disk has settled: every write of a floor gets a generation, in the
// order the game made them; a write whose generation is not above the settled one is stale and is
// not renamed into place. Renames and removals of building files happen under renameMutex, so the
// check and the rename cannot be split by another writer.
struct SettledFloors {
    std::mutex renameMutex;
    std::array<std::atomic<uint64_t>, kMaxFloorCount + 1> generation{};
};

// Commits batches of floor records on a thread of its own, so that the game thread never waits for
// the disk when many floors change at once (the app going to the background, the first tick after
// it comes back). Batches are committed in the order they were queued, each the careful way
// (engine::FileBatch): every file is its old record or its new one after a crash.
class FloorBatchWriter {
  public:
    struct Record {
        int floor = 0;
        uint64_t generation = 0;
        std::string path;
        std::array<uint8_t, sizeof(Shop)> bytes{};
    };
    struct Failure {
        int floor = 0;
        uint64_t generation = 0;
        std::string message;
    };

    explicit FloorBatchWriter(SettledFloors& settled) : settled_(settled) {}
    // Commits whatever is still queued before it returns: a record the game saw is not dropped.
    ~FloorBatchWriter();
    FloorBatchWriter(const FloorBatchWriter&) = delete;
    FloorBatchWriter& operator=(const FloorBatchWriter&) = delete;

    void enqueue(std::vector<Record> batch);
    // Returns once every batch queued so far is on disk (or has failed).
    void waitUntilIdle();
    bool hasFailures() const { return hasFailures_.load(std::memory_order_acquire); }
    std::vector<Failure> takeFailures();

  private:
    void run();
    void commit(const std::vector<Record>& batch);
    static void merge(std::vector<Record>& into, std::vector<Record> later);

    SettledFloors& settled_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::vector<Record>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::vector<Failure> failures_;
    std::atomic<bool> hasFailures_{false};
    std::thread thread_;  // started by the first batch
};
