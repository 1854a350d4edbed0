#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Search paths, the writable directory and whole-file reads and writes.
// Relative search paths are resolved against each resource root in turn (the source tree's assets
// folder and the build's generated-assets folder); the first file found wins.
class FileUtils {
  public:
    static FileUtils& getInstance();

    void setResourceRoots(const std::vector<std::string>& dirs);
    const std::vector<std::string>& getResourceRoots() const { return resourceRoots_; }

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The writable directory always ends with '/'; it is created if missing.
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return writablePath_; }

    // An absolute path is returned as is when it exists. A relative name is tried against each search
    // path in order, then against the resource root. Empty when not found.
    std::string fullPathForFilename(std::string_view filename) const;

    std::optional<std::string> readText(const std::string& path) const;
    std::optional<std::vector<uint8_t>> readBytes(const std::string& path) const;
    // Reads a resource by name through the search paths.
    std::optional<std::string> getStringFromFile(std::string_view filename) const;

    // Writes through a temporary file beside the target, fsync, then rename: a reader sees the old
    // file or the new one, never a torn one. Returns false (and logs) on failure.
    bool writeFileAtomically(const std::string& path, const void* data, size_t size) const;
    bool writeFileAtomically(const std::string& path, std::string_view text) const {
        return writeFileAtomically(path, text.data(), text.size());
    }

    // Off only for a folder that is thrown away afterwards (the simulator's): writes stay atomic
    // (temporary file and rename) but skip every fsync, the settings store's included. Process-wide;
    // the game itself always syncs.
    static void setSyncToDisk(bool on);
    static bool syncsToDisk();

    bool isFileExist(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    bool createDirectory(const std::string& path) const;

  private:
    FileUtils();
    std::vector<std::string> resourceRoots_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace engine
