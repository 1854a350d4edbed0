#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Replaces several files the way a careful database commits: every new content goes to a temporary
// file beside its target and is synced, then the temporaries are renamed into place, then each folder
// that received one is synced once. A crash at any moment leaves every target with its old content or
// its new one, never a torn one. The phases are separate so that a caller can decide, just before a
// rename, whether a file is still wanted (a newer write of it may have landed meanwhile).
class FileBatch {
  public:
    FileBatch() = default;
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;
    // Temporaries that were staged but neither committed nor discarded are removed.
    ~FileBatch();

    // Returns the file's index in the batch.
    size_t add(std::string path, const void* data, size_t size);
    size_t size() const { return files_.size(); }

    // Writes and syncs every temporary. A file that failed is reported by staged() and error().
    void stage();
    bool staged(size_t i) const { return files_[i].state == State::Staged; }
    // Renames a staged temporary over its target; false (the temporary removed) when the rename failed.
    bool commit(size_t i);
    void discard(size_t i);
    // Makes the renames durable: one sync per folder, whatever the number of files in it.
    void syncFolders();

    // What went wrong with a file ("rename: Is a directory"), empty when nothing did.
    const std::string& error(size_t i) const { return files_[i].error; }

  private:
    enum class State { Added, Staged, Committed, Failed, Discarded };
    struct File {
        std::string path;
        std::vector<uint8_t> bytes;
        std::string temp;
        int fd = -1;
        State state = State::Added;
        std::string error;
    };
    void fail(File& file, std::string error);
    void syncStaged();

    std::vector<File> files_;
    bool committedAny_ = false;
};

}  // namespace engine
