#include "game/state/FloorBatchWriter.h"

#include <algorithm>
#include <utility>

#include "engine/base/FileBatch.h"
#include "engine/base/Threads.h"

FloorBatchWriter::~FloorBatchWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void FloorBatchWriter::enqueue(std::vector<Record> batch) {
    if (batch.empty()) return;
    if constexpr (!engine::kHasThreads) {
        // The browser: its files are in memory, so the batch is committed here, on the game loop, in
        // well under a frame; the host then copies it to IndexedDB without waiting for it.
        commit(batch);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(batch));
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void FloorBatchWriter::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::vector<FloorBatchWriter::Failure> FloorBatchWriter::takeFailures() {
    std::lock_guard lock(mutex_);
    hasFailures_.store(false, std::memory_order_release);
    return std::exchange(failures_, {});
}

void FloorBatchWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything is written
        // Batches that queued up while the disk was busy go as one: only each floor's last record
        // needs to reach it, and every floor still ends up with a record the game had.
        std::vector<Record> batch = std::move(queue_.front());
        queue_.pop_front();
        for (; !queue_.empty(); queue_.pop_front()) merge(batch, std::move(queue_.front()));
        busy_ = true;
        lock.unlock();
        commit(batch);
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

void FloorBatchWriter::merge(std::vector<Record>& into, std::vector<Record> later) {
    for (Record& record : later) {
        auto same =
            std::find_if(into.begin(), into.end(), [&](const Record& r) { return r.floor == record.floor; });
        if (same == into.end())
            into.push_back(std::move(record));
        else
            *same = std::move(record);
    }
}

void FloorBatchWriter::commit(const std::vector<Record>& batch) {
    // A record that a newer write of its floor has overtaken gets no temporary at all; one overtaken
    // while the others are being staged is still checked at its rename.
    std::vector<const Record*> wanted;
    for (const Record& record : batch) {
        if (record.generation > settled_.generation[static_cast<size_t>(record.floor)].load())
            wanted.push_back(&record);
    }
    if (wanted.empty()) return;
    engine::FileBatch files;
    for (const Record* record : wanted) files.add(record->path, record->bytes.data(), record->bytes.size());
    files.stage();

    std::vector<Failure> failed;
    {
        std::lock_guard rename(settled_.renameMutex);
        for (size_t i = 0; i < wanted.size(); ++i) {
            const Record& record = *wanted[i];
            std::atomic<uint64_t>& settled = settled_.generation[static_cast<size_t>(record.floor)];
            if (record.generation <= settled.load()) {
                files.discard(i);  // a newer write of this floor is already in place
                continue;
            }
            if (!files.commit(i)) failed.push_back({record.floor, record.generation, files.error(i)});
            // Settled either way: a failed write leaves the old file, which is then the truth again.
            settled.store(record.generation);
        }
    }
    files.syncFolders();

    if (failed.empty()) return;
    std::lock_guard lock(mutex_);
    for (Failure& failure : failed) failures_.push_back(std::move(failure));
    hasFailures_.store(true, std::memory_order_release);
}
