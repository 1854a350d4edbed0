#pragma once

#include <cstdint>
#include <optional>

namespace engine {
class SettingsStore;
}

// A Unix time kept in the settings store as the fields of its local broken-down form, six keys
// ("<prefix>Y" year − 1900, "M" month 0..11, "D", "H", "MIN", "S"). The login-bonus stamp spells its
// minute key "Min"; the zoom-share stamp keeps only the first four fields.
struct StoredTimeKeys {
    const char* year;
    const char* month;
    const char* day;
    const char* hour;
    const char* minute;  // null when the stamp keeps only date and hour
    const char* second;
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
    static void write(engine::SettingsStore& store, const StoredTimeKeys& keys, int64_t unixSeconds);
    static StoredTimeFields readFields(engine::SettingsStore& store, const StoredTimeKeys& keys);
    // Rebuilds the time with the current local UTC offset and no daylight saving. Empty when the fields
    // do not form a time (never stored: day 0; after a reset: −1 everywhere).
    static std::optional<int64_t> read(engine::SettingsStore& store, const StoredTimeKeys& keys);
    static std::optional<int64_t> toUnix(const StoredTimeFields& fields);
    // The same with the UTC offset (seconds east) that was in force when the fields were written.
    static std::optional<int64_t> toUnix(const StoredTimeFields& fields, int64_t utcOffset);
    // The local time's offset from UTC now, in seconds east.
    static int64_t currentUtcOffset();
};
