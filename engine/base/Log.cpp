/*
 * Every line, plain or formatted, ends in one write function that hands it in turn to stderr, the
 * log file and the sink. The destinations sit in one shared state that the writer and the setters
 * touch only under its mutex, so lines from different threads do not mix and a destination can
 * change while others log.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// The settings store logs from its checkpoint thread too, so the log takes a lock.
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool toStderr = true;
    LogSink sink = nullptr;
    void* sinkContext = nullptr;
};

// Never destroyed: singletons that log from their destructors at exit must find it alive.
LogState& state() {
    static LogState& s = *new LogState;
    return s;
}

void write(std::string_view line, bool alwaysToStderr) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (alwaysToStderr || s.toStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        // Flushed per line: the lines before a crash are the ones we need.
        std::fflush(s.file);
    }
    // The sink runs with the mutex still held, so it must not log or call a setter: the mutex is
    // not recursive.
    if (s.sink) s.sink(line, s.sinkContext);
}

}  // namespace

void log(std::string_view line) {
    write(line, false);
}

void notice(std::string_view line) {
    write(line, true);
}

void logf(const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args; a second pass needs this copy, taken beforehand.
    va_copy(copy, args);
    int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (needed < 0) {
        va_end(copy);
        log(format);
        return;
    }
    // The count leaves out the closing zero: 511 characters fit here, while 512 go to a heap
    // buffer of 513 bytes.
    if (static_cast<size_t>(needed) < sizeof small) {
        va_end(copy);
        log(std::string_view(small, static_cast<size_t>(needed)));
        return;
    }
    std::vector<char> big(static_cast<size_t>(needed) + 1);
    std::vsnprintf(big.data(), big.size(), format, copy);
    va_end(copy);
    log(std::string_view(big.data(), static_cast<size_t>(needed)));
}

bool setLogFile(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    // Written directly, because log() would lock the mutex this function already holds.
    if (!s.file && s.toStderr) std::fprintf(stderr, "log: cannot open log file %s\n", path.c_str());
    return s.file != nullptr;
}

void setLogToStderr(bool enabled) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

void setLogSink(LogSink sink, void* context) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = sink;
    s.sinkContext = context;
}

}  // namespace engine
