/*
 * Prints how far a run has come, its average speed since the start and an estimate of the time
 * left, either redrawn in place or as log lines.
 */
#include "tools/sim/SimProgress.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr double kQuietStart = 1.0;  // seconds: a shorter run shows no progress at all
constexpr double kRedrawEvery = 0.1;

}  // namespace

// start_ calls now_, not the moved-from parameter, so now_ must stay declared before start_.
SimProgress::SimProgress(int days, std::ostream& out, bool terminal, Seconds now)
    : days_(days), out_(out), terminal_(terminal), now_(std::move(now)), start_(now_()) {}

void SimProgress::dayDone(int daysDone) {
    const double elapsed = now_() - start_;
    // Past this line elapsed is at least a second and days_ is positive, so neither can cause a
    // division by zero later.
    if (elapsed < kQuietStart || days_ <= 0) return;
    if (terminal_) {
        if (lastDrawn_ >= 0 && elapsed - lastDrawn_ < kRedrawEvery && daysDone < days_) return;
        lastDrawn_ = elapsed;
        out_ << '\r';
        print(daysDone, elapsed);
        out_ << "\x1b[K" << std::flush;
        drewInPlace_ = true;
        return;
    }
    // With 90 days, day 8 gives 0 and day 9 gives 1.
    const int tenths = static_cast<int>(static_cast<long long>(daysDone) * 10 / days_);
    if (tenths <= tenthsShown_) return;
    tenthsShown_ = tenths;
    print(daysDone, elapsed);
    out_ << '\n' << std::flush;
}

void SimProgress::finish() {
    if (drewInPlace_) out_ << '\n' << std::flush;
    drewInPlace_ = false;
}

void SimProgress::print(int daysDone, double elapsed) {
    const double rate = daysDone / elapsed;
    char line[128];
    if (daysDone >= days_ || rate <= 0) {
        std::snprintf(line, sizeof line, "day %d of %d, %.1f days/s, %.1f s", daysDone, days_, rate, elapsed);
    } else {
        // 30 of 90 days in 2 s is 15 days/s, so 60 / 15 = 4 s are left.
        const double left = (days_ - daysDone) / rate;
        std::snprintf(line, sizeof line, "day %d of %d, %.1f days/s, about %.0f s left", daysDone, days_,
                      rate, std::ceil(left));
    }
    out_ << line;
}
