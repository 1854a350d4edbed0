#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/state/Shop.h"
#include "game/state/StateChange.h"
#include "game/state/VerbResult.h"

class DataManager;

// One verb's changes, saved whole or not at all. While the unit is open, the settings-store writes the
// verb makes (through DataManager's setters) are collected, and the floor records it hands to
// writeFloor() are held back. commit() saves the settings together with a note of the records in one
// transaction, then writes the building files, then drops the note. A kill before the commit leaves
// the game as it was; a kill after it leaves the note, and the next launch writes the records
// (DataManager::finishInterruptedWrites). A commit that fails puts every setting back; a building file
// that cannot be written undoes the commit. Changes given to publish() reach the feed only once the
// unit is saved. A unit dropped without commit() puts back what it wrote, and only that.
//
// Game thread only. A unit opened inside another joins it (its writes are the outer unit's to keep
// or drop).
class SaveUnit {
  public:
    explicit SaveUnit(DataManager& dm);
    ~SaveUnit();
    SaveUnit(const SaveUnit&) = delete;
    SaveUnit& operator=(const SaveUnit&) = delete;

    // `before` is the record on disk now; the launch writes `after` only over it.
    void writeFloor(const Shop& before, const Shop& after);
    void publish(StateChange change);
    VerbResult commit();

    // The note's text and its reading (launch recovery, tests).
    struct FloorWrite {
        Shop before;
        Shop after;
    };
    static std::string encodeNote(const std::vector<FloorWrite>& writes);
    static bool decodeNote(const std::string& text, std::vector<FloorWrite>& out);
    // One record as 80 hex digits of its file's bytes; false for anything the game would not write.
    static bool recordFromHex(std::string_view text, Shop& out);

  private:
    DataManager& dm_;
    std::vector<FloorWrite> floors_;
    std::vector<StateChange> changes_;
    bool open_ = true;
};
