#pragma once

#include <cstdint>
#include <optional>

namespace engine {
class SettingsStore;
}

// A Unix time kept in the settings store as the fields of its local broken-down form, six keys
// ("<prefix>Y" year − 1900, "M" month 0..11, "D", "H", "MIN", "S"). The login-bonus stamp spells its
// minute key "Min"; the zoom-share stamp keeps only the first four fields. The fields alone mean a
// different moment once the UTC offset changes (daylight saving, travel), so the Unix time itself is
// kept beside them ("<prefix>Unix") and wins when present.
struct StoredTimeKeys {
    const char* year;
    const char* month;
    const char* day;
    const char* hour;
    const char* minute;  // null when the stamp keeps only date and hour
    const char* second;
    const char* unixTime;
};

struct StoredTimeFields {
    int year = 0;   // years since 1900
    int month = 0;  // 0..11
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class StoredTime {
  public:
    static StoredTimeFields localFields(int64_t unixSeconds);
    // The moment's local wall time counted as seconds since 1970-01-01 00:00 local.
    static int64_t localEpochSeconds(int64_t unixSeconds);
    static void write(engine::SettingsStore& store, const StoredTimeKeys& keys, int64_t unixSeconds);
    static StoredTimeFields readFields(engine::SettingsStore& store, const StoredTimeKeys& keys);
    // The kept Unix time; without one (a stamp saved before it was kept), the fields rebuilt with the
    // current local UTC offset. Empty when neither forms a time (never stored: day 0; after a reset:
    // −1 everywhere).
    static std::optional<int64_t> read(engine::SettingsStore& store, const StoredTimeKeys& keys);
    // Forgets the stamp: every field set to `fieldValue` (the reset's marker) and the Unix time removed.
    static void clear(engine::SettingsStore& store, const StoredTimeKeys& keys, int fieldValue);
    static std::optional<int64_t> toUnix(const StoredTimeFields& fields);
    // The same with the UTC offset (seconds east) that was in force when the fields were written.
    static std::optional<int64_t> toUnix(const StoredTimeFields& fields, int64_t utcOffset);
    // The local time's offset from UTC now, in seconds east.
    static int64_t currentUtcOffset();
};
