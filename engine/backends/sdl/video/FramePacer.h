#pragma once

namespace engine::sdl {

// Keeps a steady frame rate against a monotonic clock (seconds). Deadlines advance by whole frame
// intervals so small sleeps do not drift; after a stall longer than a frame the schedule restarts
// from now instead of rushing to catch up.
class FramePacer {
  public:
    explicit FramePacer(double framesPerSecond = 60.0);

    void setFramesPerSecond(double fps);
    double interval() const { return interval_; }

    // Call at the start of a frame; returns the frame's dt (the first frame gets one interval, and a
    // stall is clamped to maxDt so that animations do not jump across the screen).
    double beginFrame(double now);
    // Seconds to wait after a frame so that the next one starts on time (0 when already late).
    double timeUntilNextFrame(double now) const;

    static constexpr double kMaxDt = 0.25;

  private:
    double interval_;
    double lastFrameStart_ = -1.0;
    double nextDeadline_ = 0.0;
};

}  // namespace engine::sdl
