#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/SettingsValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The SQLite side of the settings store: one table of (key, type, value), opened in WAL mode.
// The store keeps every value in memory; this class only loads them once and commits changes.
class SettingsDatabase {
  public:
    struct Change {
        const std::string* key;
        const SettingsValue* value;  // null: the key was deleted
    };
    using Contents = std::map<std::string, SettingsValue, std::less<>>;

    // Opens (or creates) the database and loads it. A file that is not a readable settings database
    // (including one whose keys are out of order, checked in full after a run that did not end
    // cleanly) is moved aside and replaced by an empty one. When nothing can be opened at all, the
    // database is closed (isOpen() false) and the contents are empty.
    explicit SettingsDatabase(std::string path);
    ~SettingsDatabase();
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    // Opened for reading only (the folder or the file cannot be written): the saved values are there,
    // and every commit fails.
    bool isReadOnly() const { return readOnly_; }
    const std::string& path() const { return path_; }
    // What the file held when it was opened; the store moves it out.
    Contents takeContents() { return std::move(loaded_); }
    // Where a broken file was kept, if opening found one.
    const std::optional<std::string>& quarantinedAs() const { return quarantinedAs_; }

    // One transaction; on failure nothing of it is applied and the reason is in lastError().
    bool commit(const std::vector<Change>& changes);
    // Folds the whole WAL into the database file and truncates the WAL.
    bool checkpoint();
    // Frames in the WAL after the last commit (drives the background checkpoint).
    int walFrames() const { return walFrames_; }
    const std::string& lastError() const { return lastError_; }

  private:
    enum class OpenResult { Ok, Broken, Unavailable };
    OpenResult openAndLoad(bool readOnly);
    bool isEmptyFile() const;
    bool prepareStatements();
    void close();
    void quarantine();
    bool fail(const char* what);
    static int onWalCommit(void* self, sqlite3* db, const char* name, int frames);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    Contents loaded_;
    std::optional<std::string> quarantinedAs_;
    std::string lastError_;
    int walFrames_ = 0;
    bool readOnly_ = false;
    bool runningMark_ = false;
};

}  // namespace engine
