/*
 * Lays out the sessions of the run in ascending order, day by day, and finds the next one for a
 * given time. The binary search depends on that order.
 */
#include "tools/sim/SessionSchedule.h"

#include <algorithm>

SessionSchedule::SessionSchedule(const SimOptions& options, int64_t firstMidnight)
    : firstMidnight_(firstMidnight), runEnd_(firstMidnight + int64_t{options.days} * 86400) {
    const int64_t every = int64_t{options.sessionEveryMinutes} * 60;
    const int64_t length = int64_t{options.sessionMinutes} * 60;
    for (int day = 0; day < options.days; ++day) {
        const int64_t midnight = firstMidnight + int64_t{day} * 86400;
        // Only the start is held against sleepHour; hours 8 to 24 every 60 minutes give 16 starts,
        // the last at 23:00.
        for (int64_t start = options.wakeHour * int64_t{3600}; start < options.sleepHour * int64_t{3600};
             start += every) {
            sessions_.push_back({midnight + start, midnight + start + length});
        }
    }
}

int64_t SessionSchedule::nextOnlineAt(int64_t t) const {
    // The first session that has not ended by t.
    auto it = std::upper_bound(sessions_.begin(), sessions_.end(), t,
                               [](int64_t value, const Session& s) { return value < s.end; });
    // Past the last session the answer never lies before t.
    if (it == sessions_.end()) return std::max(t, runEnd_);
    return std::max(t, it->start);
}
