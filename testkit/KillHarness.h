#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/base/Log.h"

namespace lh_test {

// Runs the writer in a child process, SIGKILLs it after delayMs and returns the last generation the
// child reported as done (or `previous` when it reported none). The writer gets a report(int) callable.
template <class Writer>
int runAndKill(Writer writer, int delayMs, int previous) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        engine::setLogToStderr(false);
        auto report = [fd = fds[1]](int generation) {
            [[maybe_unused]] ssize_t n = ::write(fd, &generation, sizeof generation);
        };
        writer(report);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    int last = previous;
    int generation = 0;
    while (::read(fds[0], &generation, sizeof generation) == static_cast<ssize_t>(sizeof generation))
        last = generation;
    ::close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";
    return last;
}

// The writer's own limit, should the kill never come.
inline bool pastDeadline(std::chrono::steady_clock::time_point start) {
    return std::chrono::steady_clock::now() - start > std::chrono::seconds(20);
}

}  // namespace lh_test
