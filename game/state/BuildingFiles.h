#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/state/Shop.h"

// One 40-byte file per floor, "buildingFile<floor>.bin" in the writable directory: the durable truth
// about its floor. These are the bare file operations; the game goes through FloorRecords, which keeps
// the records in memory and writes every change through to these files.
class BuildingFiles {
  public:
    static std::string path(int floor);
    // The record of floor 1..kMaxFloorCount, always with that floor number whatever the file says. A
    // missing file, and one the game did not write (wrong size, a value out of its range, a state
    // that does not fit its shop), reads as the empty floor; the damage is logged once per file.
    static Shop read(int floor);
    // The file's 40 bytes as the game writes them: every field within its range and consistent.
    static bool isWellFormed(const unsigned char (&bytes)[sizeof(Shop)]);
    // The file's bytes for a record: the flag as 0 or 1 and zero padding, whatever memory held.
    static std::array<uint8_t, sizeof(Shop)> encode(const Shop& shop);
    // "buildingFile12.bin" -> 12; 0 for any other name (temporaries, the settings store...).
    static int floorOfFileName(const std::string& name);
    static bool remove(int floor);
    // Temporary files a killed write left behind ("buildingFile<n>.bin.tmp-*"); returns how many went.
    static int removeLeftoverTemporaries();
};
