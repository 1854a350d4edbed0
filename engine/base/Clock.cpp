/*
 * Serves time through one replaceable process-wide clock, the system's unless setClock installs
 * another. Both clock kinds turn seconds into calendar fields through fromTm. Replacing the clock
 * destroys the old one, so a reference from clock() must not be kept across setClock.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

namespace {

// std::tm counts years from 1900 and months from 0. The weekday (0 is Sunday) and the day of the
// year stay zero-based.
LocalTime fromTm(const std::tm& tm) {
    LocalTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.weekday = tm.tm_wday;
    t.yearDay = tm.tm_yday;
    return t;
}

std::unique_ptr<Clock>& installedClock() {
    // Built on first use, so it is ready even for code that runs during static initialisation.
    static std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
    return clock;
}

}  // namespace

int64_t SystemClock::now() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::nowPrecise() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

LocalTime SystemClock::localTime(int64_t unixSeconds) const {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) return {};
    return fromTm(tm);
}

VirtualClock::VirtualClock(double startUnixSeconds, int utcOffsetSeconds)
    : seconds_(startUnixSeconds), utcOffset_(utcOffsetSeconds) {}

int64_t VirtualClock::now() const {
    // Rounding down matters before 1970: -0.5 becomes -1, where a bare cast would give 0.
    return static_cast<int64_t>(std::floor(nowPrecise()));
}

LocalTime VirtualClock::localTime(int64_t unixSeconds) const {
    // Adding the offset and splitting as UTC keeps the machine's time zone out of the result. With
    // an offset of 3600, second 0 reads as 01:00.
    std::time_t t = static_cast<std::time_t>(unixSeconds + utcOffset_);
    std::tm tm{};
    if (gmtime_r(&t, &tm) == nullptr) return {};
    return fromTm(tm);
}

void VirtualClock::setLocal(int year, int month, int day, int hour, int minute, int second) {
    // timegm normalises out-of-range fields the same way mktime does (Feb 30 -> Mar 2).
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    set(static_cast<double>(timegm(&tm)) - utcOffset_);
}

Clock& clock() {
    return *installedClock();
}

Clock& setClock(std::unique_ptr<Clock> clock) {
    auto& slot = installedClock();
    // Passing null puts the system clock back, so the slot is never left empty.
    slot = clock ? std::move(clock) : std::make_unique<SystemClock>();
    return *slot;
}

VirtualClock* virtualClock() {
    return dynamic_cast<VirtualClock*>(installedClock().get());
}

}  // namespace engine
