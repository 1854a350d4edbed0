/*
 * Keeps the settings in a map in memory, answers reads from it and sends changes to a backend in
 * batches. Getters look an entry up and convert its type; setters and deletes change the entry and
 * put it in a list of dirty entries. A flush commits that list as one unit, while a revert empties
 * it by going back to the last committed values. A mark adds a second way back, through copies of
 * entries taken before they change. The backend is chosen when the instance is created, so a path
 * or memory shelf must be set before that.
 */
#include "engine/base/SettingsStore.h"

#include <map>
#include <vector>

#include "engine/base/Durability.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsBackend.h"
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

std::shared_ptr<MemorySettingsShelf>& memoryShelf() {
    static std::shared_ptr<MemorySettingsShelf> shelf;
    return shelf;
}

}  // namespace

// A deleted entry is always dirty, and a dirty entry sits in the dirty list exactly once. Code
// that changes an entry has to keep both true, or a flush would miss or repeat a key.
struct SettingsStore::Impl {
    struct Entry {
        SettingsValue value;
        bool deleted = false;  // kept until the delete is flushed
        bool dirty = false;
        // While dirty: what the database holds (none: the key is not stored).
        std::optional<SettingsValue> committed;
    };
    using Entries = std::map<std::string, Entry, std::less<>>;

    explicit Impl(std::unique_ptr<SettingsBackend> backend) : backend(std::move(backend)) {
        for (auto& [key, value] : database().takeContents()) entries.emplace(key, Entry{std::move(value)});
        if (kHasThreads && database().onDisk() && database().isOpen() && !database().isReadOnly())
            checkpointer = std::make_unique<WalCheckpointer>(database().path());
    }

    SettingsBackend& database() { return *backend; }
    const SettingsBackend& database() const { return *backend; }

    const SettingsValue* find(std::string_view key) const {
        auto it = entries.find(key);
        if (it == entries.end() || it->second.deleted) return nullptr;
        return &it->second.value;
    }

    // The state of each key before its first change after the mark; absent: not in memory then.
    struct Undo {
        std::string key;
        std::optional<Entry> before;
    };

    // Called before a key changes, while a mark is set.
    void remember(std::string_view key) {
        if (!marked) return;
        // Only the first change of a key after the mark is recorded; a later copy would already
        // hold a value written since.
        for (const Undo& u : undo)
            if (u.key == key) return;
        auto it = entries.find(key);
        undo.push_back({std::string(key), it == entries.end() ? std::nullopt : std::optional<Entry>(it->second)});
    }

    void forgetDirty(Entries::iterator it) {
        std::erase_if(dirty, [&](Entries::iterator d) { return d == it; });
    }

    // Restores whole entries with their dirty flag and committed value. Example: 5 is stored, 7 is
    // pending at the mark and 9 is set after it; the entry goes back to 7, still dirty, with 5 as
    // its committed value.
    void rollbackToMark() {
        for (auto u = undo.rbegin(); u != undo.rend(); ++u) {
            auto it = entries.find(u->key);
            if (!u->before) {
                if (it != entries.end()) {
                    // The list holds map iterators, so this one must leave it before the erase
                    // makes it invalid.
                    forgetDirty(it);
                    entries.erase(it);
                }
                continue;
            }
            if (it == entries.end()) it = entries.emplace(u->key, Entry{}).first;
            const bool wasDirty = u->before->dirty;
            // Brings the list in line with the flag about to be copied in, while the entry still
            // shows its current one.
            if (it->second.dirty && !wasDirty) forgetDirty(it);
            if (!it->second.dirty && wasDirty) dirty.push_back(it);
            it->second = *u->before;
        }
        undo.clear();
        marked = false;
    }

    // Called before an entry changes: a clean entry holds what the database holds.
    void markDirty(Entries::iterator it, bool existed) {
        // Later changes keep the first committed value: with 5 stored, setting 7 and then 9 still
        // leaves 5 to revert to.
        if (it->second.dirty) return;
        it->second.dirty = true;
        if (existed && !it->second.deleted) it->second.committed = it->second.value;
        dirty.push_back(it);
    }

    // The type is part of the value: the integer 1 over a stored true is a change, because
    // variants holding different alternatives never compare equal.
    void set(std::string_view key, SettingsValue value) {
        remember(key);
        auto it = entries.find(key);
        if (it == entries.end()) {
            it = entries.emplace(std::string(key), Entry{}).first;
            markDirty(it, false);
        } else {
            // The game writes and flushes on every change; an unchanged value costs no commit.
            if (!it->second.deleted && it->second.value == value) return;
            markDirty(it, true);
        }
        it->second.value = std::move(value);
        it->second.deleted = false;
    }

    void erase(std::string_view key) {
        remember(key);
        auto it = entries.find(key);
        if (it == entries.end() || it->second.deleted) return;
        markDirty(it, true);
        // The entry stays in the map so that the flush can still name the key to the database;
        // find() hides it meanwhile.
        it->second.deleted = true;
    }

    void revert() {
        for (auto it : dirty) {
            Entry& e = it->second;
            e.dirty = false;
            if (e.committed) {
                e.value = std::move(*e.committed);
                e.deleted = false;
                e.committed.reset();
            } else {
                // Erasing from a std::map leaves other iterators valid, so the loop can go on; the
                // erased one is not used again before the list is cleared.
                entries.erase(it);
            }
        }
        dirty.clear();
    }

    bool flush() {
        if (dirty.empty()) return true;
        changes.clear();
        // The changes point into the map instead of copying, so no entry may be erased until the
        // commit has returned.
        for (auto it : dirty)
            changes.push_back({&it->first, it->second.deleted ? nullptr : &it->second.value});
        if (!database().commit(changes)) {
            // Dirty keys stay queued: the next flush tries them again.
            if (!failing) logf("SettingsStore: flush failed, will retry: %s", database().lastError().c_str());
            failing = true;
            return false;
        }
        if (failing) log("SettingsStore: flush works again");
        failing = false;
        for (auto it : dirty) {
            if (it->second.deleted) {
                entries.erase(it);
            } else {
                it->second.dirty = false;
                it->second.committed.reset();
            }
        }
        dirty.clear();
        if (database().walFrames() >= kBackgroundCheckpointFrames) {
            // Without threads (the browser) the fold is done here, in memory, where it is quick.
            if (checkpointer)
                checkpointer->request();
            else if (!kHasThreads && database().onDisk() && !database().checkpoint())
                logf("SettingsStore: checkpoint failed: %s", database().lastError().c_str());
        }
        // Reached only after a commit that went through; a failed checkpoint does not prevent it.
        committed();
        return true;
    }

    // Declared first and so destroyed last: the checkpointer, a later member, is gone before the
    // backend closes.
    std::unique_ptr<SettingsBackend> backend;
    Entries entries;
    std::vector<Entries::iterator> dirty;
    std::vector<SettingsBackend::Change> changes;
    std::unique_ptr<WalCheckpointer> checkpointer;
    bool failing = false;
    bool marked = false;
    std::vector<Undo> undo;
};

SettingsStore& SettingsStore::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new SettingsStore());
    return *slot;
}

// Destroying the store flushes it, and references from getInstance() are invalid afterwards.
void SettingsStore::resetInstance() {
    instanceSlot().reset();
}

void SettingsStore::setDatabasePath(const std::string& path) {
    configuredPath() = path;
}

void SettingsStore::keepInMemory(std::shared_ptr<MemorySettingsShelf> shelf) {
    memoryShelf() = std::move(shelf);
}

SettingsStore::SettingsStore() {
    if (memoryShelf()) {
        impl_ = std::make_unique<Impl>(openMemorySettings(memoryShelf()));
        return;
    }
    std::string path = configuredPath();
    if (path.empty()) path = FileUtils::getInstance().getWritablePath() + "settings.sqlite";
    impl_ = std::make_unique<Impl>(openSettingsDatabase(path));
}

SettingsStore::~SettingsStore() {
    // Stop the background connection first so that closing ours can fold and remove the WAL.
    impl_->checkpointer.reset();
    // A failure here can no longer be retried. With the checkpointer gone, a long WAL starts no
    // background fold.
    impl_->flush();
}

// The default covers two cases: the key is absent, or its value has no sensible conversion. Stored
// text "maybe" with a default of true reads as true.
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

// Every stored type has a text form, so here the default is used only for an absent key.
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

// The queue is one batch: a revert also drops writes left over from earlier failed flushes.
bool SettingsStore::flushOrRevert() {
    if (impl_->flush()) return true;
    impl_->revert();
    return false;
}

void SettingsStore::discardPending() {
    impl_->revert();
    impl_->undo.clear();
}

void SettingsStore::setMark() {
    impl_->undo.clear();
    impl_->marked = true;
}

void SettingsStore::rollbackToMark() {
    impl_->rollbackToMark();
}

void SettingsStore::releaseMark() {
    impl_->undo.clear();
    impl_->marked = false;
}

// Must be called before the flush, which clears the list and the committed values. With 10 stored
// and 15 pending it returns 10; a key that is not stored yet gets an empty value, which restore()
// turns into a delete.
std::vector<SettingsStore::Prior> SettingsStore::pendingPriors() const {
    std::vector<Prior> priors;
    for (auto it : impl_->dirty) priors.push_back({it->first, it->second.committed});
    return priors;
}

// Goes through the normal setters, so the old values are only queued until the next flush.
void SettingsStore::restore(const std::vector<Prior>& priors) {
    for (const Prior& p : priors) {
        if (p.value)
            impl_->set(p.key, *p.value);
        else
            impl_->erase(p.key);
    }
}

bool SettingsStore::checkpoint() {
    // A failed flush does not stop the fold, since earlier commits may still be in the WAL, but
    // the result is then false.
    bool flushed = impl_->flush();
    if (!impl_->database().isOpen()) return false;
    if (!impl_->database().checkpoint()) {
        logf("SettingsStore: checkpoint failed: %s", impl_->database().lastError().c_str());
        return false;
    }
    return flushed;
}

// Open does not mean writable; isReadOnly() has to be asked separately.
bool SettingsStore::isPersistent() const {
    return impl_->database().isOpen();
}

bool SettingsStore::isReadOnly() const {
    return impl_->database().isReadOnly();
}

const std::optional<std::string>& SettingsStore::quarantinedAs() const {
    return impl_->database().quarantinedAs();
}

const std::string& SettingsStore::databasePath() const {
    return impl_->database().path();
}

}  // namespace engine
