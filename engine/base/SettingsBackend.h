#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/SettingsDatabase.h"

namespace engine {

// Where the settings store keeps what it commits. The game uses the SQLite database in its writable
// folder; a program whose state is thrown away at exit (the economy simulator) keeps it in memory.
class SettingsBackend {
  public:
    using Change = SettingsDatabase::Change;
    using Contents = SettingsDatabase::Contents;

    virtual ~SettingsBackend() = default;
    // False when nothing could be opened: the store then works in memory only.
    virtual bool isOpen() const = 0;
    virtual bool isReadOnly() const = 0;
    virtual const std::string& path() const = 0;
    // What was saved when it was opened; the store moves it out.
    virtual Contents takeContents() = 0;
    virtual const std::optional<std::string>& quarantinedAs() const = 0;
    // One transaction; on failure nothing of it is applied and the reason is in lastError().
    virtual bool commit(const std::vector<Change>& changes) = 0;
    virtual bool checkpoint() = 0;
    virtual const std::string& lastError() const = 0;
    // Something a background thread should fold now and then (the SQLite WAL).
    virtual int walFrames() const = 0;
    virtual bool onDisk() const = 0;
};

// The committed settings of a memory store, kept by whoever asked for one so that a store opened
// again (a restart of the game's singletons) finds what the last one committed.
struct MemorySettingsShelf {
    SettingsBackend::Contents values;
};

std::unique_ptr<SettingsBackend> openSettingsDatabase(const std::string& path);
std::unique_ptr<SettingsBackend> openMemorySettings(std::shared_ptr<MemorySettingsShelf> shelf);

}  // namespace engine
