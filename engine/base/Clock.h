#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace engine {

// Local broken-down time, as the player's phone shows it.
struct LocalTime {
    int year = 1970;
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int hour = 0;     // 0..23
    int minute = 0;   // 0..59
    int second = 0;   // 0..60
    int weekday = 4;  // 0 = Sunday
    int yearDay = 0;  // 0..365
};

// Every read of "now" in the game goes through the clock service, so that tests and headless
// scenarios can run on virtual time.
class Clock {
  public:
    virtual ~Clock() = default;
    // Whole seconds since the Unix epoch.
    virtual int64_t now() const = 0;
    // Seconds since the epoch with sub-second precision (touch timing, frame pacing).
    virtual double nowPrecise() const = 0;
    // Local broken-down time of a Unix time.
    virtual LocalTime localTime(int64_t unixSeconds) const = 0;
    // Called by the director once per frame with the frame's dt; a virtual clock advances by it.
    virtual void onFrame(double /*dt*/) {}
};

// The wall clock and the system's time zone.
class SystemClock final : public Clock {
  public:
    int64_t now() const override;
    double nowPrecise() const override;
    LocalTime localTime(int64_t unixSeconds) const override;
};

// A clock that only moves when told to: by frames (onFrame) or by jumps (advance, set).
// Local time uses a fixed offset from UTC in seconds (for example +9 h = 32400).
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(double startUnixSeconds = 1'700'000'000.0, int utcOffsetSeconds = 0);
    int64_t now() const override;
    double nowPrecise() const override { return seconds_.load(std::memory_order_relaxed); }
    LocalTime localTime(int64_t unixSeconds) const override;
    void onFrame(double dt) override { advance(dt); }

    void set(double unixSeconds) { seconds_.store(unixSeconds, std::memory_order_relaxed); }
    // Only the game thread moves the clock; other threads (the embedded content server) only read it.
    void advance(double seconds) { set(nowPrecise() + seconds); }
    void setUtcOffset(int seconds) { utcOffset_ = seconds; }
    int utcOffset() const { return utcOffset_; }
    // Sets the clock to the given local date and time in the current offset.
    void setLocal(int year, int month, int day, int hour, int minute, int second);

  private:
    std::atomic<double> seconds_;
    int utcOffset_;
};

// The process-wide clock. Defaults to a SystemClock.
Clock& clock();
// Installs a clock and returns a reference to it; the previous one is destroyed.
Clock& setClock(std::unique_ptr<Clock> clock);
// The installed clock if it is virtual, else null.
VirtualClock* virtualClock();

}  // namespace engine
