#pragma once

#include <string>

// What the launch finds of the saved game before anything is read from it: a settings store that was
// damaged and started empty (the floors' files are moved aside with it, not overwritten by the new
// game), a store that cannot be written, and what a killed run left half done.
class SavedGameGuard {
  public:
    enum class Notice {
        None,
        DamagedStartedAnew,  // the saved game could not be read; a new one starts
        CannotSave,          // the saved game is shown, but nothing will be saved
    };

    // Runs once at launch, after the settings store is open and before the game reads it.
    static Notice checkAtLaunch();
    // The notice of the last check, once: the splash shows it to the player.
    static Notice takeNotice();
    // In the language in use; good until the language changes.
    static const char* alertText(Notice notice);
    // Moves every "buildingFile*.bin" of the writable directory into `folder`; returns how many.
    static int moveBuildingFilesInto(const std::string& folder);
};
