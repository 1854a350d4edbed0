/*
 * Converts between Unix times and the local calendar fields kept in the settings store. write()
 * stores both forms; read() prefers the Unix time and otherwise rebuilds one from the fields
 * through toUnix(). The calendar arithmetic is done here on plain integers, and the engine clock
 * supplies the local time, so every offset follows from what that clock reports.
 */
#include "game/state/StoredTime.h"

#include <cmath>

#include "engine/base/Clock.h"
#include "engine/base/SettingsStore.h"

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
int64_t daysFromCivil(int64_t y, int m, int d) {
    // Counts the year from March, so that a leap day falls at its end: January and February belong
    // to the year before.
    y -= m <= 2;
    // Integer division rounds toward zero; the −399 makes it round down for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0: 1 March gives 2 / 5 + 0 = 0, 1 January gives 1532 / 5 +
    // 0 = 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, 719468 those from 0000-03-01 to 1970-01-01. For
    // 1970-01-01: 4 × 146097 + 135080 − 719468 = 0.
    return era * 146097 + doe - 719468;
}

int64_t civilSeconds(int64_t year, int month1, int day, int hour, int minute, int second) {
    return daysFromCivil(year, month1, day) * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace

// Reads the local wall time as if it were UTC and subtracts the real time. Nine hours east, now =
// 0 shows as 09:00, which gives 32400.
int64_t StoredTime::currentUtcOffset() {
    const engine::Clock& clock = engine::clock();
    const int64_t now = clock.now();
    const engine::LocalTime lt = clock.localTime(now);
    return civilSeconds(lt.year, lt.month, lt.day, lt.hour, lt.minute, lt.second) - now;
}

int64_t StoredTime::localEpochSeconds(int64_t unixSeconds) {
    const engine::LocalTime lt = engine::clock().localTime(unixSeconds);
    return civilSeconds(lt.year, lt.month, lt.day, lt.hour, lt.minute, lt.second);
}

StoredTimeFields StoredTime::localFields(int64_t unixSeconds) {
    const engine::LocalTime lt = engine::clock().localTime(unixSeconds);
    return {lt.year - 1900, lt.month - 1, lt.day, lt.hour, lt.minute, lt.second};
}

// The year, month, day and hour keys must not be null; the other three may be, and are then
// skipped.
void StoredTime::write(engine::SettingsStore& store, const StoredTimeKeys& keys, int64_t unixSeconds) {
    const StoredTimeFields f = localFields(unixSeconds);
    store.setIntegerForKey(keys.year, f.year);
    store.setIntegerForKey(keys.month, f.month);
    store.setIntegerForKey(keys.day, f.day);
    store.setIntegerForKey(keys.hour, f.hour);
    if (keys.minute) store.setIntegerForKey(keys.minute, f.minute);
    if (keys.second) store.setIntegerForKey(keys.second, f.second);
    if (keys.unixTime) store.setDoubleForKey(keys.unixTime, static_cast<double>(unixSeconds));
}

void StoredTime::clear(engine::SettingsStore& store, const StoredTimeKeys& keys, int fieldValue) {
    for (const char* key : {keys.year, keys.month, keys.day, keys.hour, keys.minute, keys.second}) {
        if (key) store.setIntegerForKey(key, fieldValue);
    }
    // read() prefers the Unix time, so leaving it would keep the cleared stamp alive. The fields
    // read as empty only if fieldValue is out of range for one of them, as 0 is for the day and −1
    // for the month.
    if (keys.unixTime) store.deleteValueForKey(keys.unixTime);
}

StoredTimeFields StoredTime::readFields(engine::SettingsStore& store, const StoredTimeKeys& keys) {
    StoredTimeFields f;
    f.year = store.getIntegerForKey(keys.year, 0);
    f.month = store.getIntegerForKey(keys.month, 0);
    f.day = store.getIntegerForKey(keys.day, 0);
    f.hour = store.getIntegerForKey(keys.hour, 0);
    f.minute = keys.minute ? store.getIntegerForKey(keys.minute, 0) : 0;
    f.second = keys.second ? store.getIntegerForKey(keys.second, 0) : 0;
    return f;
}

std::optional<int64_t> StoredTime::read(engine::SettingsStore& store, const StoredTimeKeys& keys) {
    if (keys.unixTime && store.hasKey(keys.unixTime)) {
        const double t = store.getDoubleForKey(keys.unixTime, -1.0);
        // Only what write() can have stored: a whole, non-negative time of this era.
        constexpr double kLatest = 253402300799.0;  // 9999-12-31 23:59:59 UTC
        // A value that fails this test, NaN included, is not an error: the fields are tried
        // instead. The bounds also keep the cast in range.
        if (t >= 0 && t <= kLatest && t == std::trunc(t)) return static_cast<int64_t>(t);
    }
    return toUnix(readFields(store, keys));
}

std::optional<int64_t> StoredTime::toUnix(const StoredTimeFields& f) {
    return toUnix(f, currentUtcOffset());
}

// Fields 70, 0, 1, 9, 0, 0 with offset 32400 give 32400 − 32400 = 0. Second 60 is let through for
// a leap second. The day is not checked against its month, so 31 February 1970 counts on to 3
// March.
std::optional<int64_t> StoredTime::toUnix(const StoredTimeFields& f, int64_t utcOffset) {
    const bool valid = f.year >= 0 && f.month >= 0 && f.month <= 11 && f.day >= 1 && f.day <= 31 &&
                       f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 && f.second >= 0 &&
                       f.second <= 60;
    if (!valid) return std::nullopt;
    return civilSeconds(int64_t{f.year} + 1900, f.month + 1, f.day, f.hour, f.minute, f.second) - utcOffset;
}
