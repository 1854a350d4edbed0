#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Tells which entries of one folder changed since the last look: created, written, truncated,
// replaced by a rename or removed, by this process or any other. A look that finds nothing
// costs one system call, which is what lets a reader keep files in memory and still see every change.
class DirectoryWatch {
  public:
    // Null when the folder cannot be watched (it does not exist, or the system's watch limit is
    // reached); the caller then has to read the files each time.
    static std::unique_ptr<DirectoryWatch> open(const std::string& folder);
    ~DirectoryWatch();
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    // Appends the names of the entries whose content may have changed (a name may come more than once). False
    // when the watch lost track: too many changes to tell, or the folder itself was removed or moved; then
    // any entry may have changed, and once the folder has gone the watch sees nothing more (expired()).
    bool poll(std::vector<std::string>& changed);
    bool expired() const { return expired_; }

  private:
    explicit DirectoryWatch(int fd) : fd_(fd) {}
    int fd_;
    bool expired_ = false;
};

}  // namespace engine
