#pragma once

#include <string>
#include <string_view>

namespace engine {

// The debug log: free-form text lines, no levels. Every line goes to the log file once one is set, and
// to stderr unless that is turned off (the desktop game turns it off once its log file is open).
void log(std::string_view line);
// A line for the person who started the program (no sound device, no window): always on stderr, and in
// the log file like any other line.
void notice(std::string_view line);
// printf-style convenience for the game's own log lines.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sends the log to a file as well (appending); an empty path stops writing to a file. False when the
// file cannot be opened.
bool setLogFile(const std::string& path);
// Keeps debug lines off stderr (tests that expect noisy input, a player's terminal); the file still
// receives every line, and notices still reach stderr.
void setLogToStderr(bool enabled);

// Tests can capture the log: every line is also handed to the sink while one is installed.
using LogSink = void (*)(std::string_view line, void* context);
void setLogSink(LogSink sink, void* context);

}  // namespace engine
