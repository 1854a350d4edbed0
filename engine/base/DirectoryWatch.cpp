#include "engine/base/DirectoryWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Truncation counts as a modification; a change of owner, mode or times is no change of content.
constexpr uint32_t kEntryChanges = IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM;
// The kernel reports IN_IGNORED and IN_UNMOUNT unasked, so open() leaves them out of its mask.
constexpr uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

}  // namespace

std::unique_ptr<DirectoryWatch> DirectoryWatch::open(const std::string& folder) {
#if defined(__EMSCRIPTEN__)
    // The browser has no file watches: the caller reads the files each time (they are in memory).
    (void)folder;
    return nullptr;
#endif
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return nullptr;
    if (::inotify_add_watch(fd, folder.c_str(), kEntryChanges | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) <
        0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<DirectoryWatch>(new DirectoryWatch(fd));
}

DirectoryWatch::~DirectoryWatch() {
    ::close(fd_);
}

bool DirectoryWatch::poll(std::vector<std::string>& changed) {
    if (expired_) return false;
    bool complete = true;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            // EAGAIN: nothing (more) to read.
            return complete && errno == EAGAIN;
        }
        if (got == 0) return complete;
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            if (event.mask & IN_Q_OVERFLOW) complete = false;
            if (event.mask & kFolderGone) {
                complete = false;
                expired_ = true;
            }
            if ((event.mask & kEntryChanges) && event.len > 0)
                changed.emplace_back(buffer + at + sizeof event);  // NUL-padded
            // The length counts the name with its padding, so an event with a 16-byte name field
            // takes 16 + 16 = 32 bytes.
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
}

}  // namespace engine
