#include "engine/base/SettingsDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/WriteSteps.h"

namespace engine {

namespace {

// Durability: WAL with synchronous=NORMAL. A commit is in the WAL (the OS page cache) when it
// returns, so it survives the process being killed - which is how Android ends a game in the
// background - but not a power cut. FULL would cost about ten times as much per commit, and the
// game commits after every change. checkpoint(), run when the app goes to the background, syncs
// WAL and database, so a power cut can only lose what changed since the player last left the app.
constexpr const char* kSetupSql =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;";
// A folder that is thrown away afterwards needs no syncs at all, not even the checkpoint's.
constexpr const char* kNoSyncSql = "PRAGMA synchronous=OFF;";
constexpr const char* kSchemaSql =
    "CREATE TABLE IF NOT EXISTS settings("
    " key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;";

constexpr int kBusyTimeoutMs = 20;

// Present while a read-write connection is open; a run that ends cleanly removes it. Finding it at
// open means the last run was killed (or crashed), and the file gets the deep check.
constexpr const char* kRunningMarkSuffix = ".running";

bool isBrokenFile(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string sidecar(const std::string& path, const char* suffix) {
    return path + suffix;
}

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// "file:" URI of a path, with the characters a URI gives meaning to escaped.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

SettingsDatabase::SettingsDatabase(std::string path) : path_(std::move(path)) {
    std::string dir = std::filesystem::path(path_).parent_path().string();
    if (!dir.empty()) FileUtils::getInstance().createDirectory(dir);
    bool existed = exists(path_);

    // SQLite takes a 0-byte file for a new database: it is a store whose contents were lost.
    OpenResult result = isEmptyFile() ? OpenResult::Broken : openAndLoad(false);
    if (result == OpenResult::Broken && isEmptyFile()) lastError_ = "the file is empty (0 bytes)";
    if (result == OpenResult::Unavailable && existed) {
        // A folder or file that cannot be written still holds the saved game: show it, save nothing.
        const std::string reason = lastError_;
        close();
        loaded_.clear();
        if (openAndLoad(true) == OpenResult::Ok) {
            readOnly_ = true;
            logf("SettingsStore: %s cannot be written (%s); opened it read-only, nothing will be saved",
                 path_.c_str(), reason.c_str());
            return;
        }
        close();
        loaded_.clear();
        lastError_ = reason;
    }
    if (result == OpenResult::Broken) {
        std::string reason = lastError_;
        close();
        loaded_.clear();
        quarantine();
        result = openAndLoad(false);
        if (quarantinedAs_)
            logf(
                "SettingsStore: %s is not a readable settings database (%s); kept it as %s and started empty",
                path_.c_str(), reason.c_str(), quarantinedAs_->c_str());
        else
            logf("SettingsStore: %s is not a readable settings database (%s) and could not be moved aside",
                 path_.c_str(), reason.c_str());
    } else if (result == OpenResult::Ok && !existed) {
        logf("SettingsStore: no settings at %s yet, starting empty", path_.c_str());
    }
    if (result != OpenResult::Ok) {
        logf("SettingsStore: cannot open %s (%s); settings are kept in memory only", path_.c_str(),
             lastError_.c_str());
        close();
        loaded_.clear();
        return;
    }
    if (FILE* mark = std::fopen(sidecar(path_, kRunningMarkSuffix).c_str(), "wb")) {
        std::fclose(mark);
        runningMark_ = true;
    }
}

SettingsDatabase::~SettingsDatabase() {
    close();
    if (runningMark_) std::remove(sidecar(path_, kRunningMarkSuffix).c_str());
}

bool SettingsDatabase::fail(const char* what) {
    lastError_ = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    return false;
}

bool SettingsDatabase::isEmptyFile() const {
    std::error_code error;
    if (std::filesystem::file_size(path_, error) != 0 || error) return false;
    // A WAL with frames still holds every page; SQLite reads the store from it.
    const auto walSize = std::filesystem::file_size(sidecar(path_, "-wal"), error);
    return error || walSize == 0;
}

SettingsDatabase::OpenResult SettingsDatabase::openAndLoad(bool readOnly) {
    int code = SQLITE_OK;
    if (!readOnly) {
        code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    } else {
        code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        // A WAL store in a folder that cannot be written cannot make its shared-memory file; read the
        // file as it is (what the WAL held was folded in when the app last went away).
        if (code == SQLITE_OK && sqlite3_exec(db_, "SELECT 1 FROM sqlite_master LIMIT 1;", nullptr, nullptr,
                                              nullptr) != SQLITE_OK) {
            close();
            code = sqlite3_open_v2(immutableUri(path_).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                   nullptr);
        }
    }
    if (code != SQLITE_OK) {
        fail("open");
        return OpenResult::Unavailable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    auto step = [&](int rc, const char* what) {
        if (rc == SQLITE_OK) return OpenResult::Ok;
        fail(what);
        return isBrokenFile(rc) ? OpenResult::Broken : OpenResult::Unavailable;
    };
    if (!readOnly && sqlite3_db_readonly(db_, "main") == 1) {
        // SQLite falls back to reading a file it may not write; say so rather than fail every commit.
        lastError_ = "open: the file cannot be written";
        return OpenResult::Unavailable;
    }
    if (!readOnly) {
        if (auto r = step(sqlite3_exec(db_, kSetupSql, nullptr, nullptr, nullptr), "setup");
            r != OpenResult::Ok)
            return r;
        if (!FileUtils::syncsToDisk()) {
            if (auto r = step(sqlite3_exec(db_, kNoSyncSql, nullptr, nullptr, nullptr), "setup");
                r != OpenResult::Ok)
                return r;
        }
        // We checkpoint ourselves: SQLite's automatic one stalls a commit for milliseconds.
        sqlite3_wal_autocheckpoint(db_, 0);
    }

    // quick_check walks every page: a truncated or scribbled file shows up here rather than on
    // some later read in the middle of play. It does not check that the keys are in order; after a
    // run that did not end cleanly (the phone killed the app, or it crashed) the full check does; on
    // a store of 500 keys it takes 0.08 ms where quick_check takes 0.06.
    const bool deep = exists(sidecar(path_, kRunningMarkSuffix));
    std::string verdict;
    auto collect = [](void* out, int, char** values, char**) {
        auto* text = static_cast<std::string*>(out);
        if (!text->empty()) text->push_back(' ');
        text->append(values[0] ? values[0] : "");
        return 0;
    };
    if (auto r = step(sqlite3_exec(db_, deep ? "PRAGMA integrity_check;" : "PRAGMA quick_check;", collect,
                                   &verdict, nullptr),
                      "check");
        r != OpenResult::Ok)
        return r;
    if (verdict != "ok") {
        lastError_ = "integrity check: " + verdict.substr(0, 200);
        return OpenResult::Broken;
    }
    if (!readOnly) {
        if (auto r = step(sqlite3_exec(db_, kSchemaSql, nullptr, nullptr, nullptr), "schema");
            r != OpenResult::Ok)
            return r;
    }

    sqlite3_stmt* select = nullptr;
    code = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings;", -1, &select, nullptr);
    if (code != SQLITE_OK) {
        fail("load");
        // A table of that name with other columns: somebody else's file, not ours to read.
        return OpenResult::Broken;
    }
    // The scan walks the key tree in order, so every key must come after the one before it. One that
    // does not is a damaged tree: a lookup by key (each commit's upsert) can miss the row a scan finds
    // and add a second one, and whichever copy the scan met last would win at every start.
    int skipped = 0;
    std::string previousKey;
    bool first = true;
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        if (!first && key <= previousKey) {
            sqlite3_finalize(select);
            lastError_ = "key order check: \"" + key.substr(0, 40) + "\" comes after \"" +
                         previousKey.substr(0, 40) + "\"";
            return OpenResult::Broken;
        }
        first = false;
        previousKey = key;
        SettingsValue value;
        switch (sqlite3_column_int(select, 1)) {
            case static_cast<int>(SettingsType::Bool):
                value = sqlite3_column_int64(select, 2) != 0;
                break;
            case static_cast<int>(SettingsType::Integer): {
                sqlite3_int64 n = sqlite3_column_int64(select, 2);
                value = static_cast<int>(n);
                break;
            }
            case static_cast<int>(SettingsType::Float):
                value = static_cast<float>(sqlite3_column_double(select, 2));
                break;
            case static_cast<int>(SettingsType::Double):
                value = sqlite3_column_double(select, 2);
                break;
            case static_cast<int>(SettingsType::String): {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
                value = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, 2)));
                break;
            }
            default:
                ++skipped;
                continue;
        }
        loaded_.insert_or_assign(std::move(key), std::move(value));
    }
    sqlite3_finalize(select);
    if (code != SQLITE_DONE) return step(code, "load");
    if (skipped > 0) logf("SettingsStore: skipped %d settings of unknown type in %s", skipped, path_.c_str());

    if (readOnly) return OpenResult::Ok;
    if (!prepareStatements()) return OpenResult::Unavailable;
    return OpenResult::Ok;
}

bool SettingsDatabase::prepareStatements() {
    struct {
        sqlite3_stmt** statement;
        const char* sql;
    } const statements[] = {
        {&begin_, "BEGIN;"},
        {&commit_, "COMMIT;"},
        {&rollback_, "ROLLBACK;"},
        {&upsert_,
         "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3)"
         " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value;"},
        {&erase_, "DELETE FROM settings WHERE key = ?1;"},
    };
    for (const auto& s : statements) {
        // PERSISTENT: these live as long as the connection and are stepped on every flush.
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr) != SQLITE_OK)
            return fail("prepare");
    }
    sqlite3_wal_hook(db_, &SettingsDatabase::onWalCommit, this);
    return true;
}

int SettingsDatabase::onWalCommit(void* self, sqlite3*, const char*, int frames) {
    static_cast<SettingsDatabase*>(self)->walFrames_ = frames;
    return SQLITE_OK;
}

void SettingsDatabase::close() {
    for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &erase_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SettingsDatabase::quarantine() {
    std::string base = path_ + ".corrupt-" + std::to_string(clock().now());
    std::string target = base;
    for (int n = 2; exists(target); ++n) target = base + "-" + std::to_string(n);
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        // Could not keep it; never start on top of a broken file either.
        if (exists(path_)) std::remove(path_.c_str());
        return;
    }
    quarantinedAs_ = target;
    // The WAL belongs to the broken file; keep it with it. The shared-memory index is rebuilt.
    std::string wal = sidecar(path_, "-wal");
    if (exists(wal)) std::rename(wal.c_str(), sidecar(target, "-wal").c_str());
    std::remove(sidecar(path_, "-shm").c_str());
}

bool SettingsDatabase::commit(const std::vector<Change>& changes) {
    if (!db_ || readOnly_) {
        lastError_ = db_ ? "the store is read-only" : "no database";
        return false;
    }
    auto run = [&](sqlite3_stmt* statement) {
        int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return rc == SQLITE_DONE;
    };
    if (!run(begin_)) return fail("begin");
    for (const Change& change : changes) {
        const std::string& key = *change.key;
        bool ok = false;
        if (!change.value) {
            sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ok = run(erase_);
        } else {
            const SettingsValue& value = *change.value;
            sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
            switch (typeOf(value)) {
                case SettingsType::Bool:
                    sqlite3_bind_int(upsert_, 3, std::get<bool>(value) ? 1 : 0);
                    break;
                case SettingsType::Integer:
                    sqlite3_bind_int(upsert_, 3, std::get<int>(value));
                    break;
                case SettingsType::Float:
                    sqlite3_bind_double(upsert_, 3, std::get<float>(value));
                    break;
                case SettingsType::Double:
                    sqlite3_bind_double(upsert_, 3, std::get<double>(value));
                    break;
                case SettingsType::String: {
                    const auto& text = std::get<std::string>(value);
                    sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
                    break;
                }
            }
            ok = run(upsert_);
        }
        if (!ok) {
            fail("write");
            run(rollback_);
            return false;
        }
    }
    reachWriteStep(WriteStep::StoreCommit, path_);
    if (!run(commit_)) {
        fail("commit");
        if (!sqlite3_get_autocommit(db_)) run(rollback_);
        return false;
    }
    return true;
}

bool SettingsDatabase::checkpoint() {
    if (!db_ || readOnly_) return false;
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("checkpoint");
    walFrames_ = 0;
    return true;
}

}  // namespace engine
