#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/state/FloorBatchWriter.h"
#include "game/state/FloorStore.h"
#include "game/state/Shop.h"

namespace engine {
class DirectoryWatch;
}

// The floors as the game sees them. The building files stay the durable truth and every change is
// written through to them, but each file is read only once - at start, after a reset, and when the
// folder watch says that someone changed it - and then served from memory, so a sales tick costs
// what the floors that changed cost. Where the folder cannot be watched every read goes to the file.
//
// write() is on disk when it returns. writeLater() and submit() hand several records to a writer
// thread as one batch: the records are seen at once, the files follow shortly, in order with every
// other write of the same floor. Game thread only.
class FloorRecords final : public FloorStore {
  public:
    FloorRecords();
    ~FloorRecords() override;
    FloorRecords(const FloorRecords&) = delete;
    FloorRecords& operator=(const FloorRecords&) = delete;

    Shop read(int floor) override;
    // Floors 1 .. count, in floor order, into out (reused: no allocation once it is large enough).
    void readAll(int count, std::vector<Shop>& out) override;

    // False when the file could not be written; the old file and the old record then stay.
    bool write(const Shop& shop) override;
    void writeLater(const Shop& shop) override;
    void submit() override;

    bool remove(int floor) override;
    // The next reads go to the files again (after a reset).
    void forgetAll() override;
    // Every queued batch on disk (tests, benchmarks, a reset that must not be overtaken).
    void waitForWrites() override;

  private:
    struct Entry {
        Shop shop;
        uint64_t generation = 0;  // of the last write the game made of this floor
        bool known = false;
    };
    void refresh();
    void reopen();
    // True when the floor's file already holds exactly this record, so that writing it again would
    // change nothing.
    bool alreadyOnDisk(const Shop& shop);
    void forget(int floor);
    bool aheadOfDisk(int floor) const;
    Shop& cached(int floor);

    std::string folder_;
    std::unique_ptr<engine::DirectoryWatch> watch_;
    std::vector<std::string> changed_;
    std::array<Entry, kMaxFloorCount + 1> entries_{};
    uint64_t nextGeneration_ = 0;
    SettledFloors settled_;
    std::vector<FloorBatchWriter::Record> pending_;
    FloorBatchWriter writer_{settled_};
};
