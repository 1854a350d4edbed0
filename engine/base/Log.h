#pragma once

#include <string>
#include <string_view>

namespace engine {

// The debug log: free-form text lines, no levels. Every line goes to stderr and, once a file is
// set, to that file as well.
void log(std::string_view line);
// printf-style convenience for the game's own log lines.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sends the log to a file as well (appending); an empty path stops writing to a file.
void setLogFile(const std::string& path);
// Silences stderr (tests that expect noisy input); the file still receives every line.
void setLogToStderr(bool enabled);

// Tests can capture the log: every line is also handed to the sink while one is installed.
using LogSink = void (*)(std::string_view line, void* context);
void setLogSink(LogSink sink, void* context);

}  // namespace engine
