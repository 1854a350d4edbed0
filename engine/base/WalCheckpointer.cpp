#include "engine/base/WalCheckpointer.h"

#include <sqlite3.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

sqlite3* openConnection(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // A connection only learns that the file is in WAL mode when it first reads it; until then a
    // checkpoint silently does nothing.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    if (!FileUtils::syncsToDisk()) sqlite3_exec(db, "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    return db;
}

}  // namespace

WalCheckpointer::WalCheckpointer(std::string databasePath) : path_(std::move(databasePath)) {
    thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void WalCheckpointer::request() {
    {
        std::lock_guard lock(mutex_);
        if (pending_) return;
        pending_ = true;
    }
    wake_.notify_one();
}

int WalCheckpointer::completed() const {
    std::lock_guard lock(mutex_);
    return completed_;
}

void WalCheckpointer::run() {
    sqlite3* db = nullptr;
    bool reported = false;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return pending_ || stopping_; });
            if (stopping_) break;
        }
        if (!db) db = openConnection(path_);
        int walFrames = -1;
        int rc = db ? sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &walFrames, nullptr)
                    : SQLITE_CANTOPEN;
        if (rc == SQLITE_OK && walFrames < 0) rc = SQLITE_ERROR;  // never saw the WAL: nothing was done
        if (rc != SQLITE_OK && !reported) {
            // Once: the game thread's checkpoint() on going to the background still does the job.
            logf("SettingsStore: background checkpoint of %s failed: %s", path_.c_str(),
                 db ? sqlite3_errmsg(db) : "cannot open");
            reported = true;
        }
        std::lock_guard lock(mutex_);
        pending_ = false;
        if (rc == SQLITE_OK) ++completed_;
    }
    sqlite3_close(db);
}

}  // namespace engine
