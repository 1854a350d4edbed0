/*
 * Exercises the settings store against real SQLite files: values across a restart, damaged and
 * foreign databases, the write-ahead log, and units of work that are undone. Writes stay pending
 * in memory until a flush commits them, and reopen() stands for a restart by closing the singleton
 * and building it again from the same path. Several tests go behind the store, editing the file's
 * bytes or using a second SQLite connection, to create states its own calls would not. LogCapture
 * keeps expected messages off the output, or counts them where the number of lines is part of the
 * rule.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <thread>

#include "engine/base/SettingsDatabase.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/WalCheckpointer.h"
#include "tests/engine/base/TestSupport.h"

namespace {

using engine::SettingsStore;
using testing_support::LogCapture;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Gives each test a database in a temporary folder. The store is a singleton that takes its path
// when it is built, so the old instance is closed before the path changes, both here and in
// TearDown.
class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SettingsStore::resetInstance();
        SettingsStore::setDatabasePath(dbPath);
    }
    void TearDown() override {
        SettingsStore::resetInstance();
        SettingsStore::setDatabasePath("");
    }
    SettingsStore& store() { return SettingsStore::getInstance(); }
    // Closes the store and opens it again. References from an earlier store() or reopen() are dead
    // afterwards and must not be used.
    SettingsStore& reopen() {
        SettingsStore::resetInstance();
        return SettingsStore::getInstance();
    }

    TempDir dir;
    // Initialised from dir, so it has to be declared after it. The fixture does not create the
    // "save" folder; the store makes it on first opening.
    std::string dbPath = dir.file("save/settings.sqlite");
};

TEST_F(SettingsStoreTest, EveryTypeSurvivesAReopenExactly) {
    // The explicit length keeps the text after the NUL, which a plain C string would lose.
    const std::string withNul("a\0b", 3);
    {
        LogCapture quiet;  // "starting empty"
        auto& s = store();
        s.setBoolForKey("openning", true);
        s.setIntegerForKey("ticket", std::numeric_limits<int>::min());
        s.setIntegerForKey("shopCellBuyEndIndex", -1);
        s.setFloatForKey("bgm_volume", 0.1f);
        s.setDoubleForKey("usedTotalMoney", 123456789.25);
        s.setDoubleForKey("tiny", 5e-324);
        s.setStringForKey("moneyInHand", "20000001.000000");
        s.setStringForKey("news", "10F 居酒屋の発注完了したよっ♡");
        s.setStringForKey("binary", withNul);
        s.setStringForKey("", "empty key");
        EXPECT_TRUE(s.flush());
    }
    auto& s = reopen();
    EXPECT_TRUE(s.getBoolForKey("openning"));
    EXPECT_EQ(s.getIntegerForKey("ticket"), std::numeric_limits<int>::min());
    EXPECT_EQ(s.getIntegerForKey("shopCellBuyEndIndex"), -1);
    // Exact comparison on purpose: 0.1f has to come back with the same bits, not merely close.
    EXPECT_EQ(s.getFloatForKey("bgm_volume"), 0.1f);
    EXPECT_EQ(s.getDoubleForKey("usedTotalMoney"), 123456789.25);
    EXPECT_EQ(s.getDoubleForKey("tiny"), 5e-324);
    EXPECT_EQ(s.getStringForKey("moneyInHand"), "20000001.000000");
    EXPECT_EQ(s.getStringForKey("news"), "10F 居酒屋の発注完了したよっ♡");
    EXPECT_EQ(s.getStringForKey("binary"), withNul);
    EXPECT_EQ(s.getStringForKey(""), "empty key");
    EXPECT_TRUE(s.isPersistent());
}

TEST_F(SettingsStoreTest, MissingKeysGiveTheDefaultAndMismatchesConvert) {
    LogCapture quiet;
    auto& s = store();
    EXPECT_FALSE(s.hasKey("ticket"));
    EXPECT_EQ(s.getIntegerForKey("ticket"), 0);
    EXPECT_EQ(s.getIntegerForKey("shopCellBuyEndIndex", -1), -1);
    EXPECT_EQ(s.getStringForKey("moneyInHand", "0"), "0");
    EXPECT_TRUE(s.getBoolForKey("x", true));
    EXPECT_EQ(s.getFloatForKey("se_volume", 0.5f), 0.5f);

    s.setStringForKey("moneyInHand", "1500.000000");
    s.setStringForKey("name", "ランタン");
    s.setIntegerForKey("ticket", 12);
    // Numeric text converts when read as a number, so "1500.000000" gives 1500; text that is no
    // number, like the name below, gives the caller's default instead.
    EXPECT_EQ(s.getIntegerForKey("moneyInHand", -1), 1500);
    EXPECT_EQ(s.getDoubleForKey("moneyInHand", -1), 1500.0);
    EXPECT_EQ(s.getIntegerForKey("name", -1), -1);
    EXPECT_EQ(s.getStringForKey("ticket"), "12");
    EXPECT_TRUE(s.getBoolForKey("ticket"));

    // Setting replaces the type as well.
    s.setBoolForKey("ticket", false);
    EXPECT_EQ(s.getStringForKey("ticket"), "false");
    s.flush();
    EXPECT_EQ(reopen().getStringForKey("ticket"), "false");
}

TEST_F(SettingsStoreTest, DeletesAndRewritesReachTheDisk) {
    LogCapture quiet;
    {
        auto& s = store();
        s.setIntegerForKey("gone", 1);
        s.setIntegerForKey("back", 1);
        s.setIntegerForKey("kept", 1);
        s.flush();
        // One unit of work mixes three cases: a plain delete, a delete followed by a new value,
        // where the last call wins, and a delete of a key that never existed, which does nothing.
        s.deleteValueForKey("gone");
        s.deleteValueForKey("back");
        s.deleteValueForKey("never-there");
        // A pending delete is visible to reads at once, before any flush.
        EXPECT_FALSE(s.hasKey("gone"));
        EXPECT_EQ(s.getIntegerForKey("gone", 7), 7);
        s.setIntegerForKey("back", 2);
        s.flush();
    }
    auto& s = reopen();
    EXPECT_FALSE(s.hasKey("gone"));
    EXPECT_EQ(s.getIntegerForKey("back"), 2);
    EXPECT_EQ(s.getIntegerForKey("kept"), 1);
}

TEST_F(SettingsStoreTest, KeysAreDataNotSql) {
    LogCapture quiet;
    const char* hostile[] = {"'; DROP TABLE settings; --", "a' OR '1'='1", "\"quoted\"", "?1", "%s%n"};
    {
        auto& s = store();
        s.setIntegerForKey("ticket", 30);
        for (int i = 0; i < 5; ++i) s.setIntegerForKey(hostile[i], i);
        s.flush();
        // Pasted into the statement as text, this key would make its condition true for every row
        // and empty the table. Only the entry with index 1 may go.
        s.deleteValueForKey("a' OR '1'='1");
        s.flush();
    }
    auto& s = reopen();
    EXPECT_EQ(s.getIntegerForKey("ticket"), 30);
    // Each key was stored with its index as value, so the deleted one gives the default -1 and the
    // others 0, 2, 3 and 4.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.getIntegerForKey(hostile[i], -1), i == 1 ? -1 : i) << hostile[i];
}

TEST_F(SettingsStoreTest, BrokenDatabaseIsKeptAsideAndTheStoreStartsEmpty) {
    // A real database with enough rows to span many pages, then cut short in various ways.
    std::string healthy;
    {
        LogCapture quiet;
        auto& s = store();
        // 400 values of 200 bytes are 80,000 bytes, about 20 pages of 4096, so cutting the file in
        // half loses real rows.
        for (int i = 0; i < 400; ++i) s.setStringForKey("key" + std::to_string(i), std::string(200, 'x'));
        // Moves the rows from the write-ahead log into the main file, the only file whose bytes
        // are copied below.
        s.checkpoint();
        SettingsStore::resetInstance();
        healthy = readFile(dbPath);
        ASSERT_GT(healthy.size(), 50'000u);
    }
    std::string garbage(8192, '\0');
    // A fixed formula gives the same bytes on each run. They begin with 13 and 151, so they do not
    // match SQLite's file header.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
    // The cuts fail at different depths: half the file and a single page still have an intact
    // header, while 50 bytes end inside the 100-byte header.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"garbage", garbage},
        {"truncated to half", healthy.substr(0, healthy.size() / 2)},
        {"only the first page", healthy.substr(0, 4096)},
        {"truncated inside the header", healthy.substr(0, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.file("save"));
        writeFile(dbPath, c.bytes);
        // A leftover shared-memory file beside the broken database must not keep the fresh one
        // from opening.
        writeFile(dbPath + "-shm", "stale");

        LogCapture capture;
        auto& s = reopen();
        EXPECT_TRUE(s.isPersistent());
        EXPECT_FALSE(s.hasKey("key1"));
        // One line for the whole recovery, and it has to name the file. The assertion also guards
        // the indexing below.
        ASSERT_EQ(capture.lines.size(), 1u);
        EXPECT_NE(capture.lines[0].find(dbPath), std::string::npos) << capture.lines[0];
        EXPECT_NE(capture.lines[0].find("corrupt"), std::string::npos) << capture.lines[0];

        std::vector<std::string> kept;
        for (auto& e : std::filesystem::directory_iterator(dir.file("save")))
            if (e.path().filename().string().rfind("settings.sqlite.corrupt-", 0) == 0)
                kept.push_back(e.path().string());
        ASSERT_EQ(kept.size(), 1u);
        // The damaged file is set aside byte for byte, so whatever it still holds can be recovered
        // later.
        EXPECT_EQ(readFile(kept[0]), c.bytes);

        // The fresh store is fully usable.
        s.setIntegerForKey("ticket", 5);
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(reopen().getIntegerForKey("ticket"), 5);
    }
}

// Swaps two cell pointers of the settings table's only page (page 2 of a small store), so the keys
// are out of order on disk - a damage quick_check does not see. Then commits floors = 5 the way
// the store's upsert does: the lookup by key misses the old row and adds a second "floors".
void damageKeyOrderAndWriteFloors(const std::string& path) {
    std::string bytes = readFile(path);
    // Page 1 holds the schema and page 2 the rows. More rows or another page size would make the
    // offsets below wrong.
    ASSERT_EQ(bytes.size(), 2u * 4096u);
    // Cell pointers are 2 bytes each and follow the 8-byte header of a leaf page, so cell 1 is at
    // byte 4106 and cell 3 at 4110.
    auto cell = [&](int i) { return 4096 + 8 + 2 * i; };
    ASSERT_EQ(static_cast<unsigned char>(bytes[4096]), 0x0a);  // a leaf page of a key tree
    // The order coins, floors, name, volume becomes coins, volume, name, floors. A binary search
    // for "floors" meets volume, turns left to coins and ends without finding the row.
    std::swap_ranges(bytes.begin() + cell(1), bytes.begin() + cell(1) + 2, bytes.begin() + cell(3));
    writeFile(path, bytes);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string verdict;
    sqlite3_exec(
        db, "PRAGMA quick_check;",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &verdict, nullptr);
    // Proves the premise of the test: quick_check accepts this file, so the store needs a check of
    // its own to notice.
    EXPECT_EQ(verdict, "ok");
    EXPECT_EQ(sqlite3_exec(db,
                           "INSERT INTO settings(key, type, value) VALUES('floors', 2, 5)"
                           " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closing the last connection folds its write-ahead log into the main file, so the store finds
    // the second row there.
    sqlite3_close(db);
}

TEST_F(SettingsStoreTest, KeysOutOfOrderOnDiskAreDamageNotAnOldValue) {
    // The last run ended cleanly (no deep check) or was killed (the full integrity check runs): either
    // way the store is kept aside rather than read with the old "floors" winning.
    struct Case {
        const char* what;
        bool killed;
        const char* reason;
    } cases[] = {
        {"ended cleanly", false, "key order check"},
        {"killed", true, "PRIMARY KEY order"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        {
            LogCapture quiet;
            auto& s = reopen();
            // All values are 3 and the later write is 5, so reading 3 for "floors" would mean that
            // the outdated row won.
            for (const char* key : {"coins", "floors", "name", "volume"}) s.setIntegerForKey(key, 3);
            s.flush();
            s.checkpoint();
            SettingsStore::resetInstance();
        }
        damageKeyOrderAndWriteFloors(dbPath);
        // This marker beside the database is how the store recognises a run that did not end
        // cleanly, and it leads to the other check and the other reason.
        if (c.killed) writeFile(dbPath + ".running", "");

        LogCapture capture;
        auto& s = reopen();
        EXPECT_NE(s.getIntegerForKey("floors"), 3);
        ASSERT_TRUE(s.quarantinedAs().has_value());
        ASSERT_EQ(capture.lines.size(), 1u);
        // The reason tells which of the two checks found the damage, so one cannot stand in for
        // the other.
        EXPECT_NE(capture.lines[0].find(c.reason), std::string::npos) << capture.lines[0];
    }
}

TEST_F(SettingsStoreTest, SomeoneElsesDatabaseIsNotOursToRead) {
    std::filesystem::create_directories(dir.file("save"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
    // The table has the store's name but other columns, so finding a table called settings is not
    // enough to accept the file.
    sqlite3_exec(db, "CREATE TABLE settings(name TEXT, data BLOB);", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    LogCapture capture;
    auto& s = store();
    EXPECT_EQ(capture.lines.size(), 1u);
    s.setIntegerForKey("ticket", 1);
    // The mismatch costs one log line, and the store can still commit new values.
    EXPECT_TRUE(s.flush());
}

TEST_F(SettingsStoreTest, WithoutAUsableFileTheStoreRunsInMemory) {
    // The database path is a directory: nothing to open, nothing to move aside.
    std::filesystem::create_directories(dbPath);
    LogCapture capture;
    auto& s = store();
    EXPECT_FALSE(s.isPersistent());
    s.setIntegerForKey("ticket", 3);
    EXPECT_EQ(s.getIntegerForKey("ticket"), 3);
    // Reports failure because nothing reaches a disk, though the value stays readable in memory.
    // The second call fails too but must not log again.
    EXPECT_FALSE(s.flush());
    EXPECT_FALSE(s.flush());
    EXPECT_FALSE(s.checkpoint());
    EXPECT_TRUE(std::filesystem::is_directory(dbPath));
    // One line for the open, one for the first failing flush; repeats stay quiet.
    EXPECT_EQ(capture.lines.size(), 2u);
}

TEST_F(SettingsStoreTest, CheckpointEmptiesTheWal) {
    LogCapture quiet;
    auto& s = store();
    for (int i = 0; i < 50; ++i) {
        s.setIntegerForKey("gen", i);
        s.flush();
    }
    ASSERT_GT(std::filesystem::file_size(dbPath + "-wal"), 0u);
    EXPECT_TRUE(s.checkpoint());
    // The log file is cut to zero length, not merely marked as reusable.
    EXPECT_EQ(std::filesystem::file_size(dbPath + "-wal"), 0u);
    // The last value has to come from the main file, now that the log is empty.
    EXPECT_EQ(reopen().getIntegerForKey("gen"), 49);
}

TEST_F(SettingsStoreTest, UnflushedWritesAreFlushedWhenTheStoreCloses) {
    LogCapture quiet;
    // Deliberately without a flush: closing inside reopen() has to write the value.
    store().setFloatForKey("se_volume", 0.25f);
    EXPECT_EQ(reopen().getFloatForKey("se_volume"), 0.25f);
}

// The WAL grows only under our control: SQLite's automatic checkpoint stays off, and a
// background checkpoint lets the next commit start the WAL over.
TEST(SettingsDatabase, WalGrowsUntilWeCheckpoint) {
    TempDir dir;
    LogCapture quiet;
    engine::SettingsDatabase db(dir.file("s.sqlite"));
    ASSERT_TRUE(db.isOpen());
    std::string key = "gen";
    // commit() is given the addresses of the key and the value, so both must live through each
    // call.
    engine::SettingsValue value = 0;
    // SQLite's automatic checkpoint would start at 1000 pages by default. Going to 1200 commits
    // shows that it is off, since the frame count keeps growing.
    for (int i = 0; i < 1200; ++i) {
        value = i;
        ASSERT_TRUE(db.commit({{&key, &value}}));
    }
    EXPECT_GE(db.walFrames(), 1200);
    ASSERT_TRUE(db.checkpoint());
    value = -1;
    // A checkpoint copies the frames but does not restart the log; the next commit does, leaving
    // just the frames of this small write.
    ASSERT_TRUE(db.commit({{&key, &value}}));
    EXPECT_LE(db.walFrames(), 2);
}

TEST(SettingsDatabase, BackgroundCheckpointFoldsTheWalWhileTheGameKeepsWriting) {
    TempDir dir;
    LogCapture quiet;
    engine::SettingsDatabase db(dir.file("s.sqlite"));
    // Works on the same file by its path, beside the connection that keeps writing.
    engine::WalCheckpointer checkpointer(dir.file("s.sqlite"));
    std::string key = "gen";
    engine::SettingsValue value = 0;
    for (int i = 0; i < 300; ++i) {
        value = i;
        ASSERT_TRUE(db.commit({{&key, &value}}));
    }
    // Only asks for the checkpoint; the work is done in the background, so the test has to wait
    // for completed().
    checkpointer.request();
    // Not a timing check: only a bound so that a hang fails instead of stalling CI.
    for (int waited = 0; checkpointer.completed() == 0 && waited < 10'000; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(checkpointer.completed(), 1);
    value = -1;
    // The log can start over only if the checkpoint copied every frame; otherwise this commit
    // would be appended after some 300 others.
    ASSERT_TRUE(db.commit({{&key, &value}}));
    EXPECT_LE(db.walFrames(), 2);
}

}  // namespace

// A unit of work is saved whole or not at all: a commit that fails leaves memory as the disk is.
TEST_F(SettingsStoreTest, AFailedCommitPutsEveryPendingKeyBack) {
    {
        LogCapture quiet;
        auto& s = store();
        s.setIntegerForKey("ticket", 5);
        s.setStringForKey("moneyInHand", "100");
        ASSERT_TRUE(s.flush());
    }
    LogCapture quiet;
    auto& s = reopen();
    s.setIntegerForKey("ticket", 15);
    s.deleteValueForKey("moneyInHand");
    s.setIntegerForKey("LoginBonusCount", 3);
    // Read while the changes are still pending. There is one entry for each touched key: one
    // changed, one deleted and one new.
    const auto priors = s.pendingPriors();
    ASSERT_EQ(priors.size(), 3u);

    // Another connection holds the write lock past the store's patience: the commit fails, as on a
    // full disk, and nothing of the unit stays.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &other), SQLITE_OK);
    // Holds the write lock from a second connection, so the store's commit cannot begin.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(s.flushOrRevert());
    // Releases the lock, so the flush below is not refused for the same reason.
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Each kind of change is undone in its own way: the old value returns, the deleted key is
    // back, and the new key is gone.
    EXPECT_EQ(s.getIntegerForKey("ticket"), 5);
    EXPECT_EQ(s.getStringForKey("moneyInHand"), "100");
    EXPECT_FALSE(s.hasKey("LoginBonusCount"));
    EXPECT_TRUE(s.flush());
    // The file agrees with memory: the failed commit left no part of the unit behind.
    EXPECT_EQ(reopen().getIntegerForKey("ticket"), 5);
}

TEST_F(SettingsStoreTest, RestoringThePriorsUndoesACommit) {
    LogCapture quiet;
    auto& s = store();
    s.setIntegerForKey("ticket", 5);
    ASSERT_TRUE(s.flush());
    s.setIntegerForKey("ticket", 2);
    s.setBoolForKey("stamp", true);
    // Has to be taken before the flush, because a successful commit leaves nothing pending to
    // describe.
    const auto priors = s.pendingPriors();
    ASSERT_TRUE(s.flush());
    // Puts the old values back as new pending changes, so it takes a second flush for the undo to
    // reach the disk.
    s.restore(priors);
    ASSERT_TRUE(s.flush());
    auto& again = reopen();
    EXPECT_EQ(again.getIntegerForKey("ticket"), 5);
    // The key had no value before the unit, so restoring it means removing it, not storing false.
    EXPECT_FALSE(again.hasKey("stamp"));
}
