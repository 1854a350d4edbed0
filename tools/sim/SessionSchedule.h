#pragma once

#include <cstdint>
#include <vector>

#include "tools/sim/SimOptions.h"

// When the scripted player has the game open: the same sessions every day, in local time.
class SessionSchedule {
  public:
    struct Session {
        int64_t start = 0;
        int64_t end = 0;  // exclusive
    };

    // firstMidnight: the Unix time of local midnight on day 0.
    SessionSchedule(const SimOptions& options, int64_t firstMidnight);

    // Every session of the run, in order.
    const std::vector<Session>& sessions() const { return sessions_; }
    // The first moment at or after t when the game is open: t itself inside a session, else the next
    // session's start; the end of the run when no session is left.
    int64_t nextOnlineAt(int64_t t) const;
    int64_t firstMidnight() const { return firstMidnight_; }
    int64_t runEnd() const { return runEnd_; }

  private:
    int64_t firstMidnight_;
    int64_t runEnd_;
    std::vector<Session> sessions_;
};
