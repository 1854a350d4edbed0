/*
 * Makes settings-store writes and floor-file writes succeed or fail together. Opening the
 * outermost unit sets a mark in the store; writeFloor and publish only collect. commit then stores
 * a note of the floor records, flushes, writes the files, drops the note and publishes last. A
 * unit destroyed without commit loses what it collected, and the outermost one rolls the store
 * back to the mark. Nested units share openUnits and the tick depth, which leaves the flush to
 * whatever encloses them.
 */
#include "game/state/SaveUnit.h"

#include <cstdio>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "game/state/BuildingFiles.h"
#include "game/state/DataManager.h"
#include "game/state/FloorRecords.h"
#include "game/state/StoreKeys.h"

namespace {

constexpr size_t kRecordHex = 2 * sizeof(Shop);

// Pads each byte to two digits, 5 becoming "05", because recordFromHex depends on the fixed width.
std::string hex(const Shop& shop) {
    const auto bytes = BuildingFiles::encode(shop);
    std::string out;
    char pair[3];
    for (unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        out += pair;
    }
    return out;
}

}  // namespace

// The floor range is tested after the copy, so out may already be changed when this returns false.
bool SaveUnit::recordFromHex(std::string_view text, Shop& out) {
    if (text.size() != kRecordHex) return false;
    unsigned char bytes[sizeof(Shop)] = {};
    for (size_t i = 0; i < sizeof bytes; ++i) {
        unsigned int b = 0;
        const std::string pair(text.substr(2 * i, 2));
        if (std::sscanf(pair.c_str(), "%2x", &b) != 1) return false;
        bytes[i] = static_cast<unsigned char>(b);
    }
    if (!BuildingFiles::isWellFormed(bytes)) return false;
    std::memcpy(&out, bytes, sizeof bytes);
    // Set again from the byte array, since a raw byte such as 2 copied into a bool is not a valid
    // value to read.
    out.isNotNormalStocking = bytes[offsetof(Shop, isNotNormalStocking)] != 0;
    return out.floor >= 1 && out.floor <= kMaxFloorCount;
}

namespace {
// Units opened inside another one join it: only the outermost holds the store's mark.
int openUnits = 0;
}  // namespace

SaveUnit::SaveUnit(DataManager& dm) : dm_(dm) {
    ++dm_.tickDepth_;
    if (openUnits++ == 0) dm_.store().setMark();
}

SaveUnit::~SaveUnit() {
    if (!open_) return;
    --dm_.tickDepth_;
    // Only what this unit wrote goes back: a sales tick's writes around it stay.
    if (--openUnits == 0) dm_.store().rollbackToMark();
}

// A floor written twice keeps its first before and its last after: level 1 to 2, then 2 to 3, is
// held as 1 to 3, so undoing it returns to level 1.
void SaveUnit::writeFloor(const Shop& before, const Shop& after) {
    for (FloorWrite& w : floors_) {
        if (w.after.floor == after.floor) {
            w.after = after;
            return;
        }
    }
    floors_.push_back({before, after});
}

void SaveUnit::publish(StateChange change) {
    changes_.push_back(std::move(change));
}

VerbResult SaveUnit::commit() {
    // Cleared first, so the destructor does not lower the two counters again whichever way this
    // returns.
    open_ = false;
    --dm_.tickDepth_;
    engine::SettingsStore& store = dm_.store();
    if (--openUnits == 0) store.releaseMark();
    // Stored ahead of the flush, so the note is saved with the settings, before the first building
    // file changes.
    if (!floors_.empty()) store.setStringForKey(store_keys::kPendingFloorWrites, encodeNote(floors_));
    // What the commit replaces, should a building file then refuse to be written.
    const auto priors = floors_.empty() ? std::vector<engine::SettingsStore::Prior>{} : store.pendingPriors();
    if (dm_.tickDepth_ > 0) {
        // Inside a sales tick: the tick commits everything together at its end.
    } else if (!store.flushOrRevert()) {
        return VerbResult::notSaved("the settings store could not commit");
    }
    for (size_t i = 0; i < floors_.size(); ++i) {
        if (dm_.floors_->write(floors_[i].after)) continue;
        engine::logf("floor %d: the building file could not be written; nothing of the change was kept",
                     floors_[i].after.floor);
        // Only the floors before the failed one were replaced: a failure at i = 2 puts back
        // entries 0 and 1.
        for (size_t j = 0; j < i; ++j) dm_.floors_->write(floors_[j].before);
        store.restore(priors);
        store.flush();
        return VerbResult::notSaved("a building file could not be written");
    }
    if (!floors_.empty()) {
        store.deleteValueForKey(store_keys::kPendingFloorWrites);
        if (dm_.tickDepth_ == 0) store.flush();
    }
    for (const StateChange& change : changes_) dm_.changes().publish(change);
    return VerbResult::done();
}

std::string SaveUnit::encodeNote(const std::vector<FloorWrite>& writes) {
    std::string text;
    for (const FloorWrite& w : writes) {
        if (!text.empty()) text += ';';
        text += hex(w.before) + ' ' + hex(w.after);
    }
    return text;
}

// One bad item fails the whole note, though out may then hold the items before it; use out only on
// true. Empty text fails the length test.
bool SaveUnit::decodeNote(const std::string& text, std::vector<FloorWrite>& out) {
    out.clear();
    std::string_view rest = text;
    for (;;) {
        const size_t end = rest.find(';');
        const std::string_view item = rest.substr(0, end);
        FloorWrite w;
        // Two records and the space between them. The length is tested first, which keeps the
        // index into item within range.
        if (item.size() != 2 * kRecordHex + 1 || item[kRecordHex] != ' ' ||
            !recordFromHex(item.substr(0, kRecordHex), w.before) ||
            !recordFromHex(item.substr(kRecordHex + 1), w.after) ||
            w.before.floor != w.after.floor)
            return false;
        out.push_back(w);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return !out.empty();
}
