#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/SettingsValue.h"

namespace engine {

struct MemorySettingsShelf;

// The key-value settings store: typed getters with a default, typed setters, an explicit flush.
// Backed by SQLite (WAL) in the writable directory. Setters change memory and queue the write;
// flush() commits everything queued in one transaction, which survives the process being killed.
// A broken database file is moved aside (kept beside it as "<name>.corrupt-<time>"), one log line
// says so, and the store starts empty.
//
// Reads never touch the disk: the whole store is loaded at open and kept in memory. Only the game
// thread uses the store (a checkpoint thread of its own works on a separate connection).
//
// Reading a key stored as another type (the stored value is left alone):
//   getBool    numbers: non-zero is true; strings "true"/"1" and "false"/"0"; else the default.
//   getInteger bool: 0/1; reals truncate toward zero if they fit an int; strings that are a whole
//              number ("42") or a decimal number ("1500.000000" -> 1500) that fits; else the default.
//   getFloat, getDouble  bool: 0/1; numbers convert; strings that are a finite decimal number;
//              else the default (also for a double beyond the float range read as float).
//   getString  bool: "true"/"false"; numbers: shortest decimal text that reads back to the same
//              value (1.5 -> "1.5", 3 -> "3").
// Setting a key replaces its value and its type.
class SettingsStore {
  public:
    static SettingsStore& getInstance();
    // Closes the store and forgets it; the next getInstance() opens the file again (tests, restarts).
    static void resetInstance();
    // Where the database lives; default "<writable path>/settings.sqlite". Takes effect at the next
    // open (first use, or after resetInstance()).
    static void setDatabasePath(const std::string& path);
    // From the next open on, the store commits into this shelf instead of a database file (null: the
    // database again). For programs whose state is thrown away at exit; the game never does this.
    static void keepInMemory(std::shared_ptr<MemorySettingsShelf> shelf);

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

    // Commits every pending write in one transaction. Cheap when nothing is pending. On failure
    // (disk full, no database) it logs once, keeps the writes queued for the next flush and
    // returns false.
    bool flush();
    // Commits every pending write in one transaction or, when that fails, puts every pending key back
    // to what the database holds: memory never shows what the disk does not. One unit of work of
    // the game is saved whole or not at all this way.
    bool flushOrRevert();
    // Every pending key with the value the database holds for it (none: the key is not stored).
    // Written back and flushed, it undoes a commit of those writes.
    // Puts every pending key back to what the database holds, without committing.
    void discardPending();
    // A mark in the writes: rollbackToMark() puts back every write made since it (also writes
    // still pending from before stay as they were), releaseMark() keeps them. One mark at a time.
    void setMark();
    void rollbackToMark();
    void releaseMark();
    struct Prior {
        std::string key;
        std::optional<SettingsValue> value;
    };
    std::vector<Prior> pendingPriors() const;
    void restore(const std::vector<Prior>& priors);
    // Flushes, then folds the WAL into the database and truncates it. Call when the app goes to the
    // background, never in the middle of a frame. A background thread also folds the WAL
    // now and then while the game runs. False when either step failed.
    bool checkpoint();

    // False when no database could be opened: the store then works in memory only.
    bool isPersistent() const;
    // The saved values were read but nothing can be written (a read-only folder or file).
    bool isReadOnly() const;
    // Where a broken database was kept when this store was opened (the store then started empty).
    const std::optional<std::string>& quarantinedAs() const;
    const std::string& databasePath() const;

    ~SettingsStore();

  private:
    SettingsStore();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
