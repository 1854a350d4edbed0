/*
 * Checks where log lines go: to the capturing sink, the log file and the terminal. Each test sends
 * lines, closes the file and compares the exact text, so a lost, cut or repeated line shows.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "tests/engine/base/TestSupport.h"

namespace {

using testing_support::LogCapture;
using testing_support::TempDir;

TEST(Log, LinesReachTheSinkAndTheFile) {
    TempDir dir;
    LogCapture capture;
    engine::setLogFile(dir.file("debug.log"));
    engine::log("plain line");
    engine::logf("floor %dF %s", 3, "発注完了");
    std::string longText(2000, 'x');
    // Formats to 5 + 2000 + 4 = 2009 characters, which a 1 KB buffer would cut short.
    engine::logf("long %s end", longText.c_str());
    engine::setLogFile("");
    engine::log("after the file was closed");

    // The sink gets all four lines, the file only the three sent while it was open.
    ASSERT_EQ(capture.lines.size(), 4u);
    EXPECT_EQ(capture.lines[0], "plain line");
    EXPECT_EQ(capture.lines[1], "floor 3F 発注完了");
    EXPECT_EQ(capture.lines[2], "long " + longText + " end");
    EXPECT_EQ(testing_support::readFile(dir.file("debug.log")),
              "plain line\nfloor 3F 発注完了\nlong " + longText + " end\n");
}

// A player's terminal: debug lines go to the file only, a notice to both.
TEST(Log, WithStderrOffOnlyNoticesReachTheTerminal) {
    TempDir dir;
    ASSERT_TRUE(engine::setLogFile(dir.file("debug.log")));
    testing::internal::CaptureStderr();
    engine::setLogToStderr(false);
    engine::log("com.lanternhill.store.1");
    engine::notice("lanternhill: no sound device, playing without sound");
    // Restored before the checks, so a failing one cannot leave later tests silent.
    engine::setLogToStderr(true);
    const std::string terminal = testing::internal::GetCapturedStderr();
    engine::setLogFile("");

    EXPECT_EQ(terminal, "lanternhill: no sound device, playing without sound\n");
    EXPECT_EQ(testing_support::readFile(dir.file("debug.log")),
              "com.lanternhill.store.1\nlanternhill: no sound device, playing without sound\n");
    // The missing folders are not created; the caller learns of the failure from the result.
    EXPECT_FALSE(engine::setLogFile(dir.file("no/such/folder/debug.log")));
    engine::setLogFile("");
}

}  // namespace
