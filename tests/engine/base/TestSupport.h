/*
 * Supplies a temporary directory, a log capture that lasts for one scope, and reading and writing
 * of whole files in binary. Both classes undo their effect in the destructor and cannot be copied,
 * since a copy would undo it a second time.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"

namespace testing_support {

// A fresh directory per test, removed with everything in it afterwards.
class TempDir {
  public:
    TempDir() {
        // mkdtemp() overwrites the six X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "lh-base-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

  private:
    std::string path_;
};

// Collects log lines (and keeps expected noise off stderr) while alive.
class LogCapture {
  public:
    LogCapture() {
        engine::setLogToStderr(false);
        // The lambda captures nothing and finds its object through self. Each line is copied into
        // a string, so it outlasts the view.
        engine::setLogSink([](std::string_view line,
                              void* self) { static_cast<LogCapture*>(self)->lines.emplace_back(line); },
                           this);
    }
    ~LogCapture() {
        // Clears the sink and does not restore an earlier one, so captures must not be nested.
        engine::setLogSink(nullptr, nullptr);
        engine::setLogToStderr(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
};

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
