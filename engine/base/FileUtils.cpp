/*
 * Turns resource names into paths and reads, writes and removes whole files. Only lookups by name
 * go through the search paths and resource roots; reads, writes and removals by path take it as
 * given. Writes are handed to a FileBatch, which asks back here whether to sync. The path lists
 * have no lock, so they must not change while another thread looks names up.
 */
#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/FileBatch.h"
#include "engine/base/Log.h"
#include "engine/base/WriteSteps.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// An empty folder stays empty: adding a slash would turn "here" into the root of the file system.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string join(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    std::string out = withSlash(dir);
    out.append(name);
    return out;
}

// stat() follows symbolic links, so a link to a file counts, while a folder does not.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Resource names come from layouts, scripts and the downloaded configuration; none of them has any
// business climbing out of the resource folders.
bool climbsOut(std::string_view name) {
    // Compares whole components: "a/../b" is refused, but "a..b" passes because its dots are part
    // of a longer name.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// A variable that is set but empty counts as unset. Every result ends with '/', as
// getWritablePath() promises.
std::string defaultWritablePath() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return join(data, "lanternhill/");
    if (const char* home = std::getenv("HOME"); home && *home) return join(home, ".local/share/lanternhill/");
    return "./";
}

// Atomic because it may be switched on one thread while a batch reads it on another.
std::atomic<bool> syncToDisk{true};

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

// Only names the default folder; setWritablePath() is what creates one.
FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {}

void FileUtils::setResourceRoots(const std::vector<std::string>& dirs) {
    resourceRoots_ = dirs;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front)
        searchPaths_.insert(searchPaths_.begin(), path);
    else
        searchPaths_.push_back(path);
}

void FileUtils::setWritablePath(const std::string& dir) {
    // An empty argument means the working directory, not the default path.
    writablePath_ = withSlash(dir.empty() ? std::string("./") : dir);
    createDirectory(writablePath_);
}

std::string FileUtils::fullPathForFilename(std::string_view filename) const {
    if (filename.empty()) return {};
    if (filename.front() == '/') {
        std::string path(filename);
        return isRegularFile(path) ? path : std::string();
    }
    if (climbsOut(filename)) {
        logf("FileUtils: refusing resource name with '..': %.*s", static_cast<int>(filename.size()),
             filename.data());
        return {};
    }
    // Without resource roots, relative names are relative to the working directory.
    static const std::vector<std::string> workingDirectory{std::string()};
    const auto& roots = resourceRoots_.empty() ? workingDirectory : resourceRoots_;
    // With roots "assets" and "gen" and the search path "hd", "a.png" is tried as assets/hd/a.png,
    // gen/hd/a.png, assets/a.png and gen/a.png, in that order.
    for (const auto& searchPath : searchPaths_) {
        // An absolute search path stands alone and is not combined with the roots.
        if (!searchPath.empty() && searchPath.front() == '/') {
            std::string candidate = join(searchPath, filename);
            if (isRegularFile(candidate)) return candidate;
            continue;
        }
        for (const auto& root : roots) {
            std::string candidate = join(join(root, searchPath), filename);
            if (isRegularFile(candidate)) return candidate;
        }
    }
    for (const auto& root : roots) {
        std::string candidate = join(root, filename);
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

// An empty file gives an empty string; nullopt means that it could not be opened or read.
std::optional<std::string> FileUtils::readText(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

std::optional<std::vector<uint8_t>> FileUtils::readBytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> FileUtils::getStringFromFile(std::string_view filename) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return std::nullopt;
    return readText(path);
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size) const {
    if (path.empty()) {
        log("FileUtils: atomic write with an empty path");
        return false;
    }
    FileBatch batch;
    batch.add(path, data, size);
    batch.stage();
    // commit() also returns false for a file that failed in stage(), so this one check covers
    // every step up to the rename, and error(0) names the one that failed.
    if (!batch.commit(0)) {
        logf("FileUtils: writing %s failed at %s", path.c_str(), batch.error(0).c_str());
        return false;
    }
    // Makes the rename itself durable, not only the bytes.
    batch.syncFolders();
    return true;
}

void FileUtils::setSyncToDisk(bool on) {
    syncToDisk = on;
}

bool FileUtils::syncsToDisk() {
    return syncToDisk;
}

bool FileUtils::isFileExist(const std::string& path) const {
    if (path.empty()) return false;
    if (path.front() == '/') return isRegularFile(path);
    return !fullPathForFilename(path).empty();
}

// A file that is already missing gives false too, but without a log line.
bool FileUtils::removeFile(const std::string& path) const {
    if (::unlink(path.c_str()) == 0) return true;
    if (errno != ENOENT) logf("FileUtils: cannot remove %s: %s", path.c_str(), std::strerror(errno));
    return false;
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code error;
    fs::create_directories(path, error);
    // The outcome is judged by whether the folder is there now, so one that existed before counts
    // as success.
    if (fs::is_directory(path, error)) return true;
    logf("FileUtils: cannot create directory %s", path.c_str());
    return false;
}

}  // namespace engine
