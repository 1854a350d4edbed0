// Kills a writer process at random moments and checks what a restart finds on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "engine/base/FileBatch.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "testkit/KillHarness.h"
#include "tests/engine/base/TestSupport.h"

namespace {

using engine::SettingsStore;
using lh_test::pastDeadline;
using lh_test::runAndKill;
using testing_support::TempDir;

// Each round is one writer process, killed once; each generation rewrites all forty pairs of a
// number and a text.
constexpr int kRounds = 8;
constexpr int kKeys = 40;

// Values whose length changes with the generation, so one commit spans several pages.
std::string textFor(int generation, int key) {
    // Lengths run from 50 to 749. Generation 1, key 2 gives 50 + 59 = 109 letters 'd'.
    return std::string(static_cast<size_t>(50 + (generation * 37 + key * 11) % 700),
                       static_cast<char>('a' + (generation + key) % 26));
}

// The text names its own generation in the first eight characters, so a reader can rebuild the
// expected content and compare all of it. Length and letter change with generation and file:
// generation 1, file 0 has 7920 letters 'b'. The end marker shows that the tail arrived.
std::string fileContentFor(int generation, int file = 0) {
    char header[16];
    std::snprintf(header, sizeof header, "%08d\n", generation);
    return header +
           std::string(static_cast<size_t>(1 + (generation * 7919 + file * 131) % 30000),
                       static_cast<char>('a' + (generation + file) % 26)) +
           "\nend\n";
}

// Every flush writes one generation number under all keys. After the kill the parent reopens the
// database, reads the generation and expects each key to match it; a mixture would mean a flush
// was applied in part.
TEST(CrashSafety, KilledSettingsWriterLeavesWholeFlushes) {
    TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    std::mt19937 delays(12345);
    // The last generation known to be stored, carried from round to round as the lower bound for
    // the next restart.
    int reported = 0;
    int highest = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int delayMs = std::uniform_int_distribution<int>(10, 80)(delays);
        reported = runAndKill(
            [&](auto report) {
                auto start = std::chrono::steady_clock::now();
                SettingsStore::setDatabasePath(path);
                auto& s = SettingsStore::getInstance();
                // Goes on from the stored generation, so the numbers keep rising across rounds.
                for (int g = s.getIntegerForKey("gen") + 1; !pastDeadline(start); ++g) {
                    for (int k = 0; k < kKeys; ++k) {
                        s.setIntegerForKey("n" + std::to_string(k), g);
                        s.setStringForKey("t" + std::to_string(k), textFor(g, k));
                    }
                    s.setIntegerForKey("gen", g);
                    // Reported only after the flush succeeded. A kill between the two leaves a
                    // generation on disk that was never reported, which is why the check below
                    // allows one more than reported.
                    if (s.flush()) report(g);
                    // Exercise the kill during a checkpoint, too.
                    if (g % 50 == 0) s.checkpoint();
                }
            },
            delayMs, reported);

        // Collects log lines while the store reopens: recovery after a kill must not log anything.
        testing_support::LogCapture quiet;
        SettingsStore::setDatabasePath(path);
        SettingsStore::resetInstance();
        auto& s = SettingsStore::getInstance();
        ASSERT_TRUE(s.isPersistent());
        int gen = s.getIntegerForKey("gen");
        // What the child saw committed is there; at most the commit in flight is there as well.
        EXPECT_GE(gen, reported);
        EXPECT_LE(gen, reported + 1);
        // With generation 0 nothing was ever committed, so there are no values to compare.
        for (int k = 0; k < kKeys && gen > 0; ++k) {
            ASSERT_EQ(s.getIntegerForKey("n" + std::to_string(k)), gen) << "key " << k;
            ASSERT_EQ(s.getStringForKey("t" + std::to_string(k)), textFor(gen, k)) << "key " << k;
        }
        EXPECT_TRUE(quiet.lines.empty()) << quiet.lines.front();
        highest = gen;
        // May be one above what the child reported; from now on it counts as stored and must not
        // be lost.
        reported = gen;
        // Lets go of the parent's store so that the next child and the next check open the
        // database afresh.
        SettingsStore::resetInstance();
    }
    SettingsStore::setDatabasePath("");
    EXPECT_GT(highest, kRounds) << "the writer hardly ran; the test proved little";
}

TEST(CrashSafety, KilledAtomicWriterLeavesTheOldFileOrTheNew) {
    TempDir dir;
    const std::string path = dir.file("buildingFile1.bin");
    std::mt19937 delays(54321);
    int reported = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int delayMs = std::uniform_int_distribution<int>(5, 50)(delays);
        reported = runAndKill(
            [&](auto report) {
                auto start = std::chrono::steady_clock::now();
                for (int g = reported + 1; !pastDeadline(start); ++g) {
                    if (engine::FileUtils::getInstance().writeFileAtomically(path, fileContentFor(g)))
                        report(g);
                }
            },
            delayMs, reported);

        auto text = engine::FileUtils::getInstance().readText(path);
        // A missing file is acceptable only while no write has been reported, when the kill came
        // before the first file was in place.
        if (reported == 0 && !text) continue;
        ASSERT_TRUE(text.has_value());
        int gen = std::atoi(text->substr(0, 8).c_str());
        // The header alone could survive a partial write, so the whole text is rebuilt from its
        // number and compared.
        ASSERT_EQ(*text, fileContentFor(gen)) << "torn file";
        EXPECT_GE(gen, reported);
        EXPECT_LE(gen, reported + 1);
        reported = gen;
    }
    EXPECT_GT(reported, kRounds);
}

// Replacing one file is all or nothing, but a batch of thirty is not: a kill during the commits
// may leave some files new and some old. The test therefore checks each file for wholeness and for
// a permitted generation, not the batch for unity.
TEST(CrashSafety, KilledBatchWriterLeavesEveryFileOldOrNew) {
    constexpr int kFiles = 30;
    TempDir dir;
    auto path = [&](int i) { return dir.file("buildingFile" + std::to_string(i + 1) + ".bin"); };
    std::mt19937 delays(777);
    int lowest = 0;  // the generations on disk after the previous round; 0 = no file yet
    int highest = 0;
    int splitBatches = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Starts above everything on disk, so files from a cut batch cannot be confused with new
        // ones.
        const int first = highest + 1;
        const int delayMs = std::uniform_int_distribution<int>(20, 200)(delays);
        const int done = runAndKill(
            [&](auto report) {
                auto start = std::chrono::steady_clock::now();
                for (int g = first; !pastDeadline(start); ++g) {
                    std::vector<std::string> contents;
                    for (int i = 0; i < kFiles; ++i) contents.push_back(fileContentFor(g, i));
                    engine::FileBatch batch;
                    for (int i = 0; i < kFiles; ++i)
                        batch.add(path(i), contents[i].data(), contents[i].size());
                    batch.stage();
                    bool all = true;
                    // The commit stands before the && so that it runs for every file, even after
                    // one has failed.
                    for (size_t i = 0; i < kFiles; ++i) all = batch.commit(i) && all;
                    batch.syncFolders();
                    // Comes after the folders are synced, so a reported batch is one that has to
                    // be found complete.
                    if (all) report(g);
                }
            },
            delayMs, 0);

        // Every file is whole and holds the last finished batch or the one that was cut; the files
        // of the cut batch may be split between the two.
        const int oldest = done ? done : lowest;
        // If batch 5 was reported, files may hold 5 or 6. If none was, and the round before left
        // files at 5 and 6, this round began at 7 and anything from 5 to 7 is allowed.
        const int newest = done ? done + 1 : first;
        // Both start at the far end so that the loop can narrow them down to the real lowest and
        // highest.
        lowest = newest;
        highest = 0;
        for (int i = 0; i < kFiles; ++i) {
            auto text = engine::FileUtils::getInstance().readText(path(i));
            if (!text) {
                ASSERT_EQ(oldest, 0) << "file " << i << " lost";
                // A missing file counts as generation 0, which keeps later rounds from demanding
                // it.
                lowest = 0;
                continue;
            }
            const int gen = std::atoi(text->substr(0, 8).c_str());
            ASSERT_EQ(*text, fileContentFor(gen, i)) << "torn file " << i;
            EXPECT_GE(gen, oldest) << "file " << i;
            EXPECT_LE(gen, newest) << "file " << i;
            lowest = std::min(lowest, gen);
            highest = std::max(highest, gen);
        }
        splitBatches += lowest != highest;
    }
    // A batch of thirty synced files can take tens of milliseconds on a busy disk.
    EXPECT_GE(highest, 2) << "the writer hardly ran; the test proved little";
    // Whether a kill lands inside the commits is a matter of timing, so the number of split
    // batches is recorded and not asserted.
    RecordProperty("split_batches", splitBatches);
}

}  // namespace
