/*
 * Decides at launch what becomes of a saved game that could not be read, cannot be written or was
 * left half written. checkAtLaunch() asks the settings store for its condition, moves the floors'
 * files aside if the store was quarantined, and finishes interrupted writes when the store can
 * keep them. Its finding waits in one static slot until takeNotice() collects it, and alertText()
 * turns it into words for the player.
 */
#include "game/state/SavedGameGuard.h"

#include <filesystem>
#include <system_error>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"

namespace {

SavedGameGuard::Notice& pendingNotice() {
    static SavedGameGuard::Notice notice = SavedGameGuard::Notice::None;
    return notice;
}

}  // namespace

SavedGameGuard::Notice SavedGameGuard::checkAtLaunch() {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    Notice notice = Notice::None;
    if (const auto& kept = store.quarantinedAs()) {
        // The floors' files are whole, but a new game would write its starting floors over them; they
        // go with the damaged store, where whoever looks into the damage finds both.
        const std::string folder = *kept + ".floors";
        // Runs before finishInterruptedWrites(), so that call no longer finds the old floors'
        // files that were moved.
        const int moved = moveBuildingFilesInto(folder);
        if (moved > 0) engine::logf("saved game: moved %d building files to %s", moved, folder.c_str());
        notice = Notice::DamagedStartedAnew;
    }
    // Tested last, so CannotSave replaces DamagedStartedAnew when both hold.
    if (store.isReadOnly() || !store.isPersistent()) {
        engine::log("saved game: progress cannot be saved in this run");
        notice = Notice::CannotSave;
    } else {
        DataManager::getInstance()->finishInterruptedWrites();
    }
    pendingNotice() = notice;
    return notice;
}

SavedGameGuard::Notice SavedGameGuard::takeNotice() {
    // Reading empties the slot: a second call gives None until another check fills it.
    const Notice notice = pendingNotice();
    pendingNotice() = Notice::None;
    return notice;
}

const char* SavedGameGuard::alertText(Notice notice) {
    switch (notice) {
        case Notice::DamagedStartedAnew:
            return Texts::get("state.saved_game.unreadable").c_str();
        case Notice::CannotSave:
            return Texts::get("state.saved_game.unwritable").c_str();
        case Notice::None:
            break;
    }
    return "";
}

int SavedGameGuard::moveBuildingFilesInto(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path dir = engine::FileUtils::getInstance().getWritablePath();
    int moved = 0;
    bool folderMade = false;
    for (fs::directory_iterator it(dir, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("buildingFile", 0) != 0 || it->path().extension() != ".bin") continue;
        // The folder is made at the first match, so a directory without building files gets no
        // empty folder.
        if (!folderMade) {
            fs::create_directories(folder, error);
            if (error) {
                engine::logf("saved game: cannot make %s: %s", folder.c_str(), error.message().c_str());
                return moved;
            }
            folderMade = true;
        }
        // Kept apart from `error`, which ends the loop: one file that cannot be moved is logged
        // and the rest still go.
        std::error_code moveError;
        fs::rename(it->path(), fs::path(folder) / name, moveError);
        if (moveError)
            engine::logf("saved game: cannot move %s: %s", name.c_str(), moveError.message().c_str());
        else
            ++moved;
    }
    return moved;
}
