#pragma once

#include <string>

#include "game/state/Shop.h"

// One 40-byte file per floor, "buildingFile<floor>.bin" in the writable directory. The file is the only
// truth about its floor: nothing caches it, the sales clock reads every file each second.
class BuildingFiles {
  public:
    static std::string path(int floor);
    // A missing, unreadable or short file reads as the all-zero record.
    static Shop read(int floor);
    // Replaces the file atomically (temp file, fsync, rename): a crash leaves the old record or the new
    // one, never a torn one. False when it could not be written; the old file then stays.
    static bool write(const Shop& shop);
    static bool remove(int floor);
};
