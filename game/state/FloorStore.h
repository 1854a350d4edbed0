#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "game/state/Shop.h"

// Where the floors' records live. The game keeps them in the building files (FloorRecords); a program
// whose state is thrown away at exit (the economy simulator) keeps them in memory. Both read and
// write records the same way: a record reads back as its file would give it.
class FloorStore {
  public:
    virtual ~FloorStore() = default;

    virtual Shop read(int floor) = 0;
    // Floors 1 .. count, in floor order, into out (reused: no allocation once it is large enough).
    virtual void readAll(int count, std::vector<Shop>& out) = 0;
    // False when the record could not be kept; the old one then stays.
    virtual bool write(const Shop& shop) = 0;
    // Seen at once, kept with the next submit().
    virtual void writeLater(const Shop& shop) = 0;
    virtual void submit() = 0;
    // False when there was no record to remove.
    virtual bool remove(int floor) = 0;
    // The next reads go to what is kept again (after a reset).
    virtual void forgetAll() = 0;
    // Everything submitted so far is kept.
    virtual void waitForWrites() = 0;

    // The building files, or the shelf given to keepInMemory().
    static std::unique_ptr<FloorStore> open();
    // The records a memory store keeps, owned by whoever asked for one, so that a store opened again
    // (a restart of the game's singletons) finds them.
    struct Shelf {
        std::array<std::optional<Shop>, kMaxFloorCount + 1> floors{};
    };
    // From the next open on, floors live on this shelf (null: the building files again).
    static void keepInMemory(std::shared_ptr<Shelf> shelf);
};

// The floors on a shelf in memory; nothing touches the disk.
class MemoryFloorStore final : public FloorStore {
  public:
    explicit MemoryFloorStore(std::shared_ptr<Shelf> shelf);
    Shop read(int floor) override;
    void readAll(int count, std::vector<Shop>& out) override;
    bool write(const Shop& shop) override;
    void writeLater(const Shop& shop) override { write(shop); }
    void submit() override {}
    bool remove(int floor) override;
    void forgetAll() override {}
    void waitForWrites() override {}

  private:
    std::shared_ptr<Shelf> shelf_;
};
