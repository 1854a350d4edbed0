// The commit listener: where the browser copies the saved game to IndexedDB. It must hear of every
// completed commit, and of nothing that was not committed.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Durability.h"
#include "engine/base/FileBatch.h"
#include "engine/base/FileUtils.h"
#include "engine/base/SettingsStore.h"
#include "tests/engine/base/TestSupport.h"

namespace {

using testing_support::TempDir;

// Counts the listener's calls. The listener, the sync flag and the settings store are global, so
// TearDown puts each of them back for the tests that follow.
class CommitListenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setCommitListener([this] { ++commits; });
    }
    void TearDown() override {
        // Removed first, because closing the store flushes what is pending, which could call a
        // listener that points into this fixture.
        engine::setCommitListener(nullptr);
        engine::FileUtils::setSyncToDisk(true);
        engine::SettingsStore::resetInstance();
        engine::SettingsStore::setDatabasePath("");
    }

    TempDir dir;
    int commits = 0;
};

TEST_F(CommitListenerTest, ABatchIsReportedOnceWhenItsFilesAreInPlace) {
    for (bool sync : {true, false}) {
        SCOPED_TRACE(sync ? "synced to disk" : "no fsync (the browser's memory files)");
        engine::FileUtils::setSyncToDisk(sync);
        // The fixture lives through both rounds, so the count starts again for each sync mode.
        commits = 0;
        engine::FileBatch batch;
        batch.add(dir.file("a.bin"), "a", 1);
        batch.add(dir.file("b.bin"), "b", 1);
        batch.stage();
        // Each file is committed by its index after stage(). The listener stays silent until
        // syncFolders(), which reports the two files as one commit.
        ASSERT_TRUE(batch.commit(0));
        ASSERT_TRUE(batch.commit(1));
        EXPECT_EQ(commits, 0) << "renamed, not yet made durable";
        batch.syncFolders();
        EXPECT_EQ(commits, 1);
    }
}

TEST_F(CommitListenerTest, ABatchWithNothingCommittedIsNotReported) {
    engine::FileBatch batch;
    batch.add(dir.file("a.bin"), "a", 1);
    batch.stage();
    // The only file is dropped after staging, so syncFolders() has no completed rename to report.
    batch.discard(0);
    batch.syncFolders();
    EXPECT_EQ(commits, 0);
}

TEST_F(CommitListenerTest, EverySettingsFlushThatWritesIsReported) {
    engine::SettingsStore::setDatabasePath(dir.file("settings.sqlite"));
    auto& store = engine::SettingsStore::getInstance();
    store.setIntegerForKey("coins", 10);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(commits, 1);
    // Nothing changed: no commit, nothing to copy.
    ASSERT_TRUE(store.flush());
    // Setting the value already stored leaves nothing to write: flush() succeeds, but the count
    // stays at 1. Only the change to 11 raises it to 2.
    store.setIntegerForKey("coins", 10);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(commits, 1);
    store.setIntegerForKey("coins", 11);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(commits, 2);
}

}  // namespace
