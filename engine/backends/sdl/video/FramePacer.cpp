/*
 * Each beginFrame measures the time since the previous one and moves the deadline that
 * timeUntilNextFrame counts down to.
 */
#include "engine/backends/sdl/video/FramePacer.h"

#include <algorithm>

namespace engine::sdl {

FramePacer::FramePacer(double framesPerSecond) : interval_(1.0 / 60.0) {
    setFramesPerSecond(framesPerSecond);
}

void FramePacer::setFramesPerSecond(double fps) {
    if (fps > 0) interval_ = 1.0 / fps;
}

double FramePacer::beginFrame(double now) {
    double dt = lastFrameStart_ < 0 ? interval_ : std::clamp(now - lastFrameStart_, 0.0, kMaxDt);
    lastFrameStart_ = now;
    // At 60 fps a frame begun 10 ms past the deadline keeps the schedule, while one 20 ms past it
    // restarts it.
    if (nextDeadline_ == 0.0 || now - nextDeadline_ > interval_) {
        nextDeadline_ = now + interval_;
    } else {
        nextDeadline_ += interval_;
    }
    return dt;
}

double FramePacer::timeUntilNextFrame(double now) const {
    return std::max(0.0, nextDeadline_ - now);
}

}  // namespace engine::sdl
