/*
 * Chooses where the floors live and implements the store in memory. open() looks at one shelf
 * pointer shared by the whole program, so keepInMemory() has to come before it; a store already
 * open keeps what it was given. Memory stores opened on the same shelf share its records, and a
 * write through one shows in the others at once.
 */
#include "game/state/FloorStore.h"

#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "game/state/BuildingFiles.h"
#include "game/state/FloorRecords.h"

namespace {

std::shared_ptr<FloorStore::Shelf>& configuredShelf() {
    static std::shared_ptr<FloorStore::Shelf> shelf;
    return shelf;
}

bool inRange(int floor) {
    return floor >= 1 && floor <= kMaxFloorCount;
}

}  // namespace

std::unique_ptr<FloorStore> FloorStore::open() {
    if (configuredShelf()) return std::make_unique<MemoryFloorStore>(configuredShelf());
    return std::make_unique<FloorRecords>();
}

void FloorStore::keepInMemory(std::shared_ptr<Shelf> shelf) {
    configuredShelf() = std::move(shelf);
}

MemoryFloorStore::MemoryFloorStore(std::shared_ptr<Shelf> shelf) : shelf_(std::move(shelf)) {}

// A floor never written or out of range reads as a default Shop carrying the number asked for:
// read(0) gives floor 0.
Shop MemoryFloorStore::read(int floor) {
    Shop shop;
    if (inRange(floor) && shelf_->floors[static_cast<size_t>(floor)])
        shop = *shelf_->floors[static_cast<size_t>(floor)];
    shop.floor = floor;
    return shop;
}

void MemoryFloorStore::readAll(int count, std::vector<Shop>& out) {
    out.clear();
    for (int floor = 1; floor <= count; ++floor) out.push_back(read(floor));
}

bool MemoryFloorStore::write(const Shop& shop) {
    if (!inRange(shop.floor)) {
        engine::logf("building file: refused to write a record for floor %d", shop.floor);
        return false;
    }
    // Kept as the file's bytes would read back: the flag as 0 or 1, the padding zero.
    const auto bytes = BuildingFiles::encode(shop);
    Shop kept;
    std::memcpy(&kept, bytes.data(), sizeof kept);
    kept.isNotNormalStocking = shop.isNotNormalStocking;
    // Floors index the array directly and start at 1, so slot 0 is not used here.
    shelf_->floors[static_cast<size_t>(shop.floor)] = kept;
    return true;
}

bool MemoryFloorStore::remove(int floor) {
    if (!inRange(floor)) return false;
    auto& slot = shelf_->floors[static_cast<size_t>(floor)];
    const bool had = slot.has_value();
    slot.reset();
    return had;
}
