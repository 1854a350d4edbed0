#include "game/state/FloorRecords.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "engine/base/DirectoryWatch.h"
#include "engine/base/FileBatch.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/state/BuildingFiles.h"

namespace {

bool inRange(int floor) {
    return floor >= 1 && floor <= kMaxFloorCount;
}

// The file's bytes are exactly these (one byte more is asked for, so that a longer file differs).
bool fileHolds(const std::string& path, const std::array<uint8_t, sizeof(Shop)>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    uint8_t seen[sizeof(Shop) + 1];
    const ssize_t got = ::pread(fd, seen, sizeof seen, 0);
    ::close(fd);
    return got == static_cast<ssize_t>(bytes.size()) && std::equal(bytes.begin(), bytes.end(), seen);
}

}  // namespace

FloorRecords::FloorRecords() {
    reopen();
}

FloorRecords::~FloorRecords() {
    submit();
}

void FloorRecords::reopen() {
    folder_ = engine::FileUtils::getInstance().getWritablePath();
    // The watch comes before any read, so that a change made while a file is being read is not missed.
    watch_ = engine::DirectoryWatch::open(folder_);
    if (!watch_) engine::logf("FloorRecords: cannot watch %s; every read goes to the files", folder_.c_str());
    // Temporaries of writes that the app did not live to finish; nothing else would ever remove them.
    BuildingFiles::removeLeftoverTemporaries();
    for (int floor = 1; floor <= kMaxFloorCount; ++floor) forget(floor);
}

bool FloorRecords::aheadOfDisk(int floor) const {
    return entries_[static_cast<size_t>(floor)].generation >
           settled_.generation[static_cast<size_t>(floor)].load(std::memory_order_acquire);
}

void FloorRecords::forget(int floor) {
    // A record still on its way to the disk is newer than anything the file can say.
    if (!aheadOfDisk(floor)) entries_[static_cast<size_t>(floor)].known = false;
}

void FloorRecords::refresh() {
    if (engine::FileUtils::getInstance().getWritablePath() != folder_) {
        waitForWrites();
        reopen();
    }
    if (writer_.hasFailures()) {
        for (const FloorBatchWriter::Failure& failure : writer_.takeFailures()) {
            engine::logf("FloorRecords: floor %d was not saved (%s); its file keeps the old record",
                         failure.floor, failure.message.c_str());
            Entry& entry = entries_[static_cast<size_t>(failure.floor)];
            if (entry.generation == failure.generation) entry.known = false;
        }
    }
    if (!watch_) return;
    changed_.clear();
    const bool complete = watch_->poll(changed_);
    for (const std::string& name : changed_) {
        const int floor = BuildingFiles::floorOfFileName(name);
        if (inRange(floor)) forget(floor);
    }
    if (complete) return;
    for (int floor = 1; floor <= kMaxFloorCount; ++floor) forget(floor);
    // A folder that went away may come back under the same name; watch the new one.
    if (watch_->expired()) watch_ = engine::DirectoryWatch::open(folder_);
}

Shop& FloorRecords::cached(int floor) {
    Entry& entry = entries_[static_cast<size_t>(floor)];
    if (!entry.known || (!watch_ && !aheadOfDisk(floor))) {
        entry.shop = BuildingFiles::read(floor);
        entry.known = true;
    }
    return entry.shop;
}

Shop FloorRecords::read(int floor) {
    if (!inRange(floor)) return BuildingFiles::read(floor);
    refresh();
    return cached(floor);
}

void FloorRecords::readAll(int count, std::vector<Shop>& out) {
    out.clear();
    if (count <= 0) return;
    refresh();
    for (int floor = 1; floor <= count; ++floor)
        out.push_back(inRange(floor) ? cached(floor) : BuildingFiles::read(floor));
}

bool FloorRecords::alreadyOnDisk(const Shop& shop) {
    // A write of the floor still on its way would land after this one and must not be skipped.
    if (aheadOfDisk(shop.floor)) return false;
    Entry& entry = entries_[static_cast<size_t>(shop.floor)];
    const auto bytes = BuildingFiles::encode(shop);
    // A record that differs from the one the game knows is a change (most writes); only one that
    // looks the same is checked against the file itself, which may have been damaged or replaced.
    if (entry.known && BuildingFiles::encode(entry.shop) != bytes) return false;
    if (!fileHolds(BuildingFiles::path(shop.floor), bytes)) return false;
    entry.shop = shop;
    entry.known = true;
    return true;
}

bool FloorRecords::write(const Shop& shop) {
    // Only the floors a tower can have: a record never picks a file of its own.
    if (!inRange(shop.floor)) {
        engine::logf("building file: refused to write a record for floor %d", shop.floor);
        return false;
    }
    // Rewriting the same bytes costs a temporary, two syncs and a rename for nothing: flash wear and
    // battery on a phone.
    refresh();
    if (alreadyOnDisk(shop)) return true;
    const auto bytes = BuildingFiles::encode(shop);
    const std::string path = BuildingFiles::path(shop.floor);
    engine::FileBatch file;
    file.add(path, bytes.data(), bytes.size());
    file.stage();
    refresh();
    const uint64_t generation = ++nextGeneration_;
    bool ok = false;
    {
        std::lock_guard rename(settled_.renameMutex);
        ok = file.commit(0);
        if (ok) settled_.generation[static_cast<size_t>(shop.floor)].store(generation);
    }
    if (!ok) {
        engine::logf("FloorRecords: writing %s failed at %s", path.c_str(), file.error(0).c_str());
        return false;
    }
    file.syncFolders();
    entries_[static_cast<size_t>(shop.floor)] = {shop, generation, true};
    return true;
}

void FloorRecords::writeLater(const Shop& shop) {
    if (!inRange(shop.floor)) {
        write(shop);
        return;
    }
    refresh();
    if (alreadyOnDisk(shop)) return;
    const uint64_t generation = ++nextGeneration_;
    entries_[static_cast<size_t>(shop.floor)] = {shop, generation, true};
    for (FloorBatchWriter::Record& record : pending_) {
        if (record.floor != shop.floor) continue;
        // Only the last state of a floor in one batch needs to reach the disk.
        record.generation = generation;
        record.bytes = BuildingFiles::encode(shop);
        return;
    }
    pending_.push_back(
        {shop.floor, generation, BuildingFiles::path(shop.floor), BuildingFiles::encode(shop)});
}

void FloorRecords::submit() {
    if (pending_.empty()) return;
    writer_.enqueue(std::exchange(pending_, {}));
}

bool FloorRecords::remove(int floor) {
    if (!inRange(floor)) return BuildingFiles::remove(floor);
    submit();
    const uint64_t generation = ++nextGeneration_;
    bool removed = false;
    {
        // Settling the removal makes any older queued write of this floor stale: it cannot bring the
        // file back.
        std::lock_guard rename(settled_.renameMutex);
        removed = BuildingFiles::remove(floor);
        settled_.generation[static_cast<size_t>(floor)].store(generation);
    }
    entries_[static_cast<size_t>(floor)] = {Shop{}, generation, true};
    return removed;
}

void FloorRecords::forgetAll() {
    for (int floor = 1; floor <= kMaxFloorCount; ++floor) forget(floor);
}

void FloorRecords::waitForWrites() {
    submit();
    writer_.waitUntilIdle();
}
