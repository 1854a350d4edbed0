#include "engine/base/SettingsStore.h"

#include <map>
#include <vector>

#include "engine/base/Durability.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsDatabase.h"
#include "engine/base/Threads.h"
#include "engine/base/WalCheckpointer.h"

namespace engine {

namespace {

// About 4 MB of WAL with 4 KB pages, the size at which SQLite itself would checkpoint. The browser
// copies every changed file whole to IndexedDB after each commit (about once a second while shops
// sell), so there the WAL is folded back at 64 KB: a copy stays small, and folding in memory is quick.
constexpr int kBackgroundCheckpointFrames = kHasThreads ? 1000 : 16;

std::unique_ptr<SettingsStore>& instanceSlot() {
    static std::unique_ptr<SettingsStore> instance;
    return instance;
}

std::string& configuredPath() {
    static std::string path;
    return path;
}

}  // namespace

struct SettingsStore::Impl {
    struct Entry {
        SettingsValue value;
        bool deleted = false;  // kept until the delete is flushed
        bool dirty = false;
    };
    using Entries = std::map<std::string, Entry, std::less<>>;

    explicit Impl(const std::string& path) : database(path) {
        for (auto& [key, value] : database.takeContents()) entries.emplace(key, Entry{std::move(value)});
        if (kHasThreads && database.isOpen() && !database.isReadOnly())
            checkpointer = std::make_unique<WalCheckpointer>(path);
    }

    const SettingsValue* find(std::string_view key) const {
        auto it = entries.find(key);
        if (it == entries.end() || it->second.deleted) return nullptr;
        return &it->second.value;
    }

    void markDirty(Entries::iterator it) {
        if (it->second.dirty) return;
        it->second.dirty = true;
        dirty.push_back(it);
    }

    void set(std::string_view key, SettingsValue value) {
        auto it = entries.find(key);
        if (it == entries.end()) {
            it = entries.emplace(std::string(key), Entry{std::move(value)}).first;
        } else {
            // The game writes and flushes on every change; an unchanged value costs no commit.
            if (!it->second.deleted && it->second.value == value) return;
            it->second.value = std::move(value);
            it->second.deleted = false;
        }
        markDirty(it);
    }

    void erase(std::string_view key) {
        auto it = entries.find(key);
        if (it == entries.end() || it->second.deleted) return;
        it->second.deleted = true;
        markDirty(it);
    }

    bool flush() {
        if (dirty.empty()) return true;
        changes.clear();
        for (auto it : dirty)
            changes.push_back({&it->first, it->second.deleted ? nullptr : &it->second.value});
        if (!database.commit(changes)) {
            // Dirty keys stay queued: the next flush tries them again.
            if (!failing) logf("SettingsStore: flush failed, will retry: %s", database.lastError().c_str());
            failing = true;
            return false;
        }
        if (failing) log("SettingsStore: flush works again");
        failing = false;
        for (auto it : dirty) {
            if (it->second.deleted)
                entries.erase(it);
            else
                it->second.dirty = false;
        }
        dirty.clear();
        if (database.walFrames() >= kBackgroundCheckpointFrames) {
            // Without threads (the browser) the fold is done here, in memory, where it is quick.
            if (checkpointer)
                checkpointer->request();
            else if (!kHasThreads && !database.checkpoint())
                logf("SettingsStore: checkpoint failed: %s", database.lastError().c_str());
        }
        committed();
        return true;
    }

    SettingsDatabase database;
    Entries entries;
    std::vector<Entries::iterator> dirty;
    std::vector<SettingsDatabase::Change> changes;
    std::unique_ptr<WalCheckpointer> checkpointer;
    bool failing = false;
};

SettingsStore& SettingsStore::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new SettingsStore());
    return *slot;
}

void SettingsStore::resetInstance() {
    instanceSlot().reset();
}

void SettingsStore::setDatabasePath(const std::string& path) {
    configuredPath() = path;
}

SettingsStore::SettingsStore() {
    std::string path = configuredPath();
    if (path.empty()) path = FileUtils::getInstance().getWritablePath() + "settings.sqlite";
    impl_ = std::make_unique<Impl>(path);
}

SettingsStore::~SettingsStore() {
    // Stop the background connection first so that closing ours can fold and remove the WAL.
    impl_->checkpointer.reset();
    impl_->flush();
}

bool SettingsStore::getBoolForKey(std::string_view key, bool defaultValue) {
    const SettingsValue* value = impl_->find(key);
    return value ? toBool(*value).value_or(defaultValue) : defaultValue;
}

int SettingsStore::getIntegerForKey(std::string_view key, int defaultValue) {
    const SettingsValue* value = impl_->find(key);
    return value ? toInteger(*value).value_or(defaultValue) : defaultValue;
}

float SettingsStore::getFloatForKey(std::string_view key, float defaultValue) {
    const SettingsValue* value = impl_->find(key);
    return value ? toFloat(*value).value_or(defaultValue) : defaultValue;
}

double SettingsStore::getDoubleForKey(std::string_view key, double defaultValue) {
    const SettingsValue* value = impl_->find(key);
    return value ? toDouble(*value).value_or(defaultValue) : defaultValue;
}

std::string SettingsStore::getStringForKey(std::string_view key, std::string_view defaultValue) {
    const SettingsValue* value = impl_->find(key);
    return value ? toText(*value) : std::string(defaultValue);
}

void SettingsStore::setBoolForKey(std::string_view key, bool value) {
    impl_->set(key, value);
}
void SettingsStore::setIntegerForKey(std::string_view key, int value) {
    impl_->set(key, value);
}
void SettingsStore::setFloatForKey(std::string_view key, float value) {
    impl_->set(key, value);
}
void SettingsStore::setDoubleForKey(std::string_view key, double value) {
    impl_->set(key, value);
}
void SettingsStore::setStringForKey(std::string_view key, std::string_view value) {
    impl_->set(key, std::string(value));
}

bool SettingsStore::hasKey(std::string_view key) {
    return impl_->find(key) != nullptr;
}

void SettingsStore::deleteValueForKey(std::string_view key) {
    impl_->erase(key);
}

bool SettingsStore::flush() {
    return impl_->flush();
}

bool SettingsStore::checkpoint() {
    bool flushed = impl_->flush();
    if (!impl_->database.isOpen()) return false;
    if (!impl_->database.checkpoint()) {
        logf("SettingsStore: checkpoint failed: %s", impl_->database.lastError().c_str());
        return false;
    }
    return flushed;
}

bool SettingsStore::isPersistent() const {
    return impl_->database.isOpen();
}

bool SettingsStore::isReadOnly() const {
    return impl_->database.isReadOnly();
}

const std::optional<std::string>& SettingsStore::quarantinedAs() const {
    return impl_->database.quarantinedAs();
}

const std::string& SettingsStore::databasePath() const {
    return impl_->database.path();
}

}  // namespace engine
