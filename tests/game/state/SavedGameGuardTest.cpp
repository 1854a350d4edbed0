#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "game/state/SavedGameGuard.h"
#include "tests/game/state/StateTestBase.h"

namespace {

namespace fs = std::filesystem;

class SavedGameGuardTest : public lh_test::StateTestBase {
  protected:
    std::string bytesOf(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A tower of three with a selling floor, as the last session left it, then the store damaged.
    void damageStore(const std::string& contents) {
        writeSelling(2, Casino, clock().now());
        dm().setTutorialType(TutorialEnd);
        DataManager::destroyInstance();
        engine::SettingsStore::resetInstance();
        fs::remove(writableDir() + "settings.sqlite-wal");
        fs::remove(writableDir() + "settings.sqlite-shm");
        std::ofstream(writableDir() + "settings.sqlite", std::ios::binary | std::ios::trunc) << contents;
    }
};

TEST_F(SavedGameGuardTest, ADamagedStoreKeepsTheFloorsAsideAndStartsANewGameBesideThem) {
    for (const std::string& damage : {std::string(4096, 'x'), std::string()}) {
        SCOPED_TRACE(damage.empty() ? "0 bytes" : "scribbled");
        damageStore(damage);
        const std::string floorTwo = bytesOf(writableDir() + "buildingFile2.bin");
        restartApp();
        const size_t logBefore = logLines().size();
        EXPECT_EQ(SavedGameGuard::checkAtLaunch(), SavedGameGuard::Notice::DamagedStartedAnew);
        const auto& kept = engine::SettingsStore::getInstance().quarantinedAs();
        ASSERT_TRUE(kept.has_value());
        EXPECT_TRUE(logContains(damage.empty() ? "the file is empty (0 bytes)" : "not a readable settings"));
        EXPECT_TRUE(logLines().size() > logBefore);
        // The floors went with the damaged store, whole; the new game's floors do not touch them.
        EXPECT_EQ(bytesOf(*kept + ".floors/buildingFile2.bin"), floorTwo);
        ASSERT_TRUE(dm().perseJsonData(lh_test::testConfigJson()));
        EXPECT_EQ(dm().getNowBuildingMaxRank(), 3);
        EXPECT_EQ(floorRecord(2).state, Empty);
        EXPECT_EQ(bytesOf(*kept + ".floors/buildingFile2.bin"), floorTwo);
        EXPECT_EQ(SavedGameGuard::takeNotice(), SavedGameGuard::Notice::DamagedStartedAnew);
        EXPECT_EQ(SavedGameGuard::takeNotice(), SavedGameGuard::Notice::None) << "the player is told once";
    }
}

// Runs `check` in a child that cannot write the writable directory (as root it gives up its rights
// first: permissions do not stop root). True when every check in the child held.
bool holdsWithoutWriteAccess(const std::string& dir, const std::function<bool()>& check) {
    DataManager::destroyInstance();
    engine::SettingsStore::resetInstance();
    for (const auto& entry : fs::directory_iterator(dir)) ::chmod(entry.path().c_str(), 0444);
    ::chmod(dir.c_str(), 0555);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod(dir.c_str(), 0755);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SavedGameGuardTest, AStoreThatCannotBeWrittenShowsTheSavedTowerAndSaysSo) {
    writeSelling(2, Casino, clock().now());
    dm().setTutorialType(TutorialEnd);
    dm().setMoneyInHandPlusMoney(500);
    const double money = dm().getMoneyInHand();
    engine::SettingsStore::getInstance().checkpoint();
    // The parent directory must be enterable by the unprivileged child.
    ::chmod(fs::path(writableDir()).parent_path().parent_path().c_str(), 01777);
    EXPECT_TRUE(holdsWithoutWriteAccess(writableDir(), [&] {
        engine::SettingsStore& store = engine::SettingsStore::getInstance();
        bool ok = store.isReadOnly();
        ok = ok && SavedGameGuard::checkAtLaunch() == SavedGameGuard::Notice::CannotSave;
        ok = ok && dm().perseJsonData("");
        ok = ok && dm().getNowBuildingMaxRank() == 3 && dm().getMoneyInHand() == money;
        ok = ok && floorRecord(2).state == Selling && floorRecord(2).type == Casino;
        // Nothing can be saved, and nothing pretends it was.
        dm().setMoneyInHandPlusMoney(1);
        ok = ok && !store.flush();
        return ok;
    }));
}

}  // namespace
