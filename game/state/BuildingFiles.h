#pragma once

#include <string>

#include "game/state/Shop.h"

// One 40-byte file per floor, "buildingFile<floor>.bin" in the writable directory. The file is the only
// truth about its floor: nothing caches it, the sales clock reads every file each second.
class BuildingFiles {
  public:
    static std::string path(int floor);
    // The record of floor 1..kMaxFloorCount, always with that floor number whatever the file says. A
    // missing file, and one the game did not write (wrong size, a value out of its range, a state
    // that does not fit its shop), reads as the empty floor; the damage is logged once per file.
    static Shop read(int floor);
    // The file's 40 bytes as the game writes them: every field within its range and consistent.
    static bool isWellFormed(const unsigned char (&bytes)[sizeof(Shop)]);
    // Replaces the file atomically (temp file, fsync, rename): a crash leaves the old record or the new
    // one, never a torn one. False when it could not be written (or the floor is out of range); the
    // old file then stays.
    static bool write(const Shop& shop);
    static bool remove(int floor);
    // Temporary files a killed write left behind ("buildingFile<n>.bin.tmp-*"); returns how many went.
    static int removeLeftoverTemporaries();
};
