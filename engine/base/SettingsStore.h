#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The key-value settings store: typed getters with a default, typed setters, an explicit flush.
// Backed by SQLite (WAL) in the writable directory. Setters change memory and queue the write;
// flush() commits everything queued in one transaction, which survives the process being killed.
// A broken database file is moved aside (kept beside it as "<name>.corrupt-<time>"), one log line
// says so, and the store starts empty.
class SettingsStore {
public:
    static SettingsStore& getInstance();
    // Closes the store and forgets it; the next getInstance() opens the file again (tests, restarts).
    static void resetInstance();
    // Where the database lives; default "<writable path>/settings.sqlite". Call before first use.
    static void setDatabasePath(const std::string& path);

    bool getBoolForKey(std::string_view key, bool defaultValue = false);
    int getIntegerForKey(std::string_view key, int defaultValue = 0);
    float getFloatForKey(std::string_view key, float defaultValue = 0.0f);
    double getDoubleForKey(std::string_view key, double defaultValue = 0.0);
    std::string getStringForKey(std::string_view key, std::string_view defaultValue = {});

    void setBoolForKey(std::string_view key, bool value);
    void setIntegerForKey(std::string_view key, int value);
    void setFloatForKey(std::string_view key, float value);
    void setDoubleForKey(std::string_view key, double value);
    void setStringForKey(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key);
    void deleteValueForKey(std::string_view key);

    // Commits every pending write. Cheap when nothing is pending.
    void flush();
    // Folds the WAL into the database. Call when the app goes to the background or off the game thread,
    // never in the middle of a frame.
    void checkpoint();

    ~SettingsStore();

private:
    SettingsStore();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
