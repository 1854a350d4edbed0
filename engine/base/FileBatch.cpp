#include "engine/base/FileBatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/base/Durability.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Threads.h"
#include "engine/base/WriteSteps.h"

namespace engine {

namespace {

// Below this many files the syncs run one after another; above it a few threads sync at once, so
// that the file system can fold them into one journal commit instead of one commit each.
constexpr size_t kParallelSyncFrom = 8;
constexpr size_t kSyncThreads = 4;

// Shared by all batches in the process and atomic, so two batches staging on different threads
// still draw different numbers.
std::atomic<uint64_t> lastTemporary{0};

// Temporaries are named after the process and a counter; the pid is asked for once per batch.

bool writeAll(int fd, const uint8_t* data, size_t size) {
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped; a signal
    // before any byte was taken just repeats the call.
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string describe(const char* step, int error) {
    return std::string(step) + ": " + std::strerror(error);
}

std::string folderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as "save.json" has no parent, and its folder is then the working directory.
    return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

FileBatch::~FileBatch() {
    for (size_t i = 0; i < files_.size(); ++i) {
        if (files_[i].state == State::Staged) discard(i);
    }
}

// Copies the bytes, so the caller's buffer may go once this returns. The index stays valid for the
// life of the batch, since files are never erased.
size_t FileBatch::add(std::string path, const void* data, size_t size) {
    File file;
    file.path = std::move(path);
    const auto* bytes = static_cast<const uint8_t*>(data);
    file.bytes.assign(bytes, bytes + size);
    files_.push_back(std::move(file));
    return files_.size() - 1;
}

// Callers build the error text before calling, because close() and unlink() here may overwrite
// errno.
void FileBatch::fail(File& file, std::string error) {
    file.state = State::Failed;
    file.error = std::move(error);
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
    if (!file.temp.empty()) ::unlink(file.temp.c_str());
}

void FileBatch::stage() {
    const std::string process = std::to_string(::getpid());
    for (File& file : files_) {
        if (file.state != State::Added) continue;
        if (file.path.empty()) {
            file.state = State::Failed;
            file.error = "empty path";
            continue;
        }
        // A temporary of its own per write: two writers of the same file never share a half-written one.
        struct stat existing {};
        // A replaced file passes its permission bits on to its successor; a new one starts from
        // 0644, less the umask.
        const mode_t mode = ::stat(file.path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
        // O_EXCL refuses a name that is already there, perhaps left by an earlier process with the
        // same pid, and the next number is tried. Another error ends the attempts at once.
        for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
            file.temp = file.path + ".tmp-" + process + "-" + std::to_string(++lastTemporary);
            file.fd = ::open(file.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (file.fd < 0 && errno != EEXIST) break;
        }
        if (file.fd < 0) {
            const int error = errno;
            // No temporary was created, so the name is cleared to keep fail() from unlinking a
            // file that belongs to someone else.
            file.temp.clear();
            fail(file, describe("create a temporary file", error));
            continue;
        }
        // The process's umask may have taken bits away that the replaced file had.
        if ((mode & 07777) != 0644) ::fchmod(file.fd, mode);
        if (!writeAll(file.fd, file.bytes.data(), file.bytes.size())) {
            fail(file, describe("write", errno));
            continue;
        }
        file.state = State::Staged;
    }
    if (FileUtils::syncsToDisk()) syncStaged();
    for (File& file : files_) {
        if (file.state != State::Staged) continue;
        if (::close(file.fd) != 0) {
            // Reset before fail(), which would otherwise close the same number again, by then
            // perhaps another thread's file.
            file.fd = -1;
            fail(file, describe("close", errno));
            continue;
        }
        file.fd = -1;
    }
}

void FileBatch::syncStaged() {
    std::vector<File*> staged;
    for (File& file : files_) {
        if (file.state == State::Staged) staged.push_back(&file);
    }
    // Fault injection (tests) stops the process at an exact write, on the game's own thread.
    for (File* file : staged) reachWriteStep(WriteStep::FileSync, file->path);
    std::vector<int> errors(staged.size(), 0);
    auto syncEvery = [&staged, &errors](size_t first, size_t step) {
        for (size_t i = first; i < staged.size(); i += step) {
            if (::fsync(staged[i]->fd) != 0) errors[i] = errno;
        }
    };
    if (!kHasThreads || staged.size() < kParallelSyncFrom) {
        syncEvery(0, 1);
    } else {
        // std::thread rather than jthread: the browser build's C++ library has no jthread.
        std::vector<std::thread> threads;
        for (size_t t = 1; t < kSyncThreads; ++t) threads.emplace_back(syncEvery, t, kSyncThreads);
        syncEvery(0, kSyncThreads);
        for (std::thread& thread : threads) thread.join();
    }
    for (size_t i = 0; i < staged.size(); ++i) {
        if (errors[i] != 0) fail(*staged[i], describe("fsync", errors[i]));
    }
}

bool FileBatch::commit(size_t i) {
    File& file = files_[i];
    if (file.state != State::Staged) return false;
    reachWriteStep(WriteStep::FileRename, file.path);
    if (::rename(file.temp.c_str(), file.path.c_str()) != 0) {
        fail(file, describe("rename", errno));
        return false;
    }
    file.state = State::Committed;
    committedAny_ = true;
    return true;
}

void FileBatch::discard(size_t i) {
    File& file = files_[i];
    if (file.state != State::Staged) return;
    ::unlink(file.temp.c_str());
    file.state = State::Discarded;
}

void FileBatch::syncFolders() {
    if (!committedAny_) return;
    if (!FileUtils::syncsToDisk()) {
        committed();
        return;
    }
    std::vector<std::string> folders;
    for (const File& file : files_) {
        if (file.state != State::Committed) continue;
        std::string folder = folderOf(file.path);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    for (const std::string& folder : folders) {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fsync(fd);
        ::close(fd);
    }
    committed();
}

}  // namespace engine
