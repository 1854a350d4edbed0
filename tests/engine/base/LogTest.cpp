/*
 * Logs through the engine with an in-memory capture and a file attached at once, then closes the
 * file by setting an empty path. The capture must hold all four lines, the file only the three
 * logged while it was open.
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
    // Long enough to expose a fixed-size formatting buffer that would cut the line.
    std::string longText(2000, 'x');
    engine::logf("long %s end", longText.c_str());
    engine::setLogFile("");
    engine::log("after the file was closed");

    ASSERT_EQ(capture.lines.size(), 4u);
    EXPECT_EQ(capture.lines[0], "plain line");
    EXPECT_EQ(capture.lines[1], "floor 3F 発注完了");
    EXPECT_EQ(capture.lines[2], "long " + longText + " end");
    EXPECT_EQ(testing_support::readFile(dir.file("debug.log")),
              "plain line\nfloor 3F 発注完了\nlong " + longText + " end\n");
}

}  // namespace
