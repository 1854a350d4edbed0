// Kills a writer process at random moments and checks what a restart finds on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "tests/engine/base/TestSupport.h"

namespace {

using engine::SettingsStore;
using testing_support::TempDir;

constexpr int kRounds = 8;
constexpr int kKeys = 40;

// Values whose length changes with the generation, so one commit spans several pages.
std::string textFor(int generation, int key) {
    return std::string(static_cast<size_t>(50 + (generation * 37 + key * 11) % 700),
                       static_cast<char>('a' + (generation + key) % 26));
}

std::string fileContentFor(int generation) {
    char header[16];
    std::snprintf(header, sizeof header, "%08d\n", generation);
    return header +
           std::string(static_cast<size_t>(1 + (generation * 7919) % 30000),
                       static_cast<char>('a' + generation % 26)) +
           "\nend\n";
}

// Runs the writer in a child process, SIGKILLs it after a random delay and returns the last
// generation the child reported as done (or `previous` when it reported none).
template <class Writer>
int runAndKill(Writer writer, int delayMs, int previous) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        engine::setLogToStderr(false);
        auto report = [fd = fds[1]](int generation) {
            [[maybe_unused]] ssize_t n = ::write(fd, &generation, sizeof generation);
        };
        writer(report);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    int last = previous;
    int generation = 0;
    while (::read(fds[0], &generation, sizeof generation) == static_cast<ssize_t>(sizeof generation))
        last = generation;
    ::close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";
    return last;
}

bool pastDeadline(std::chrono::steady_clock::time_point start) {
    return std::chrono::steady_clock::now() - start > std::chrono::seconds(20);
}

TEST(CrashSafety, KilledSettingsWriterLeavesWholeFlushes) {
    TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    std::mt19937 delays(12345);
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
                for (int g = s.getIntegerForKey("gen") + 1; !pastDeadline(start); ++g) {
                    for (int k = 0; k < kKeys; ++k) {
                        s.setIntegerForKey("n" + std::to_string(k), g);
                        s.setStringForKey("t" + std::to_string(k), textFor(g, k));
                    }
                    s.setIntegerForKey("gen", g);
                    if (s.flush()) report(g);
                    // Exercise the kill during a checkpoint, too.
                    if (g % 50 == 0) s.checkpoint();
                }
            },
            delayMs, reported);

        testing_support::LogCapture quiet;
        SettingsStore::setDatabasePath(path);
        SettingsStore::resetInstance();
        auto& s = SettingsStore::getInstance();
        ASSERT_TRUE(s.isPersistent());
        int gen = s.getIntegerForKey("gen");
        // What the child saw committed is there; at most the commit in flight is there as well.
        EXPECT_GE(gen, reported);
        EXPECT_LE(gen, reported + 1);
        for (int k = 0; k < kKeys && gen > 0; ++k) {
            ASSERT_EQ(s.getIntegerForKey("n" + std::to_string(k)), gen) << "key " << k;
            ASSERT_EQ(s.getStringForKey("t" + std::to_string(k)), textFor(gen, k)) << "key " << k;
        }
        EXPECT_TRUE(quiet.lines.empty()) << quiet.lines.front();
        highest = gen;
        reported = gen;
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
        if (reported == 0 && !text) continue;
        ASSERT_TRUE(text.has_value());
        int gen = std::atoi(text->substr(0, 8).c_str());
        ASSERT_EQ(*text, fileContentFor(gen)) << "torn file";
        EXPECT_GE(gen, reported);
        EXPECT_LE(gen, reported + 1);
        reported = gen;
    }
    EXPECT_GT(reported, kRounds);
}

}  // namespace
