/*
 * Two interchangeable backends serve the settings store: one forwards each call to a
 * SettingsDatabase it owns, the other reads and changes a map on a shared shelf. The open
 * functions return either one as the common interface, so the caller need not know which it holds.
 */
#include "engine/base/SettingsBackend.h"

#include <utility>

namespace engine {

namespace {

class DatabaseBackend final : public SettingsBackend {
  public:
    // The database opens and loads inside its constructor; a failed open shows up as isOpen()
    // being false.
    explicit DatabaseBackend(const std::string& path) : db_(path) {}
    bool isOpen() const override { return db_.isOpen(); }
    bool isReadOnly() const override { return db_.isReadOnly(); }
    const std::string& path() const override { return db_.path(); }
    Contents takeContents() override { return db_.takeContents(); }
    const std::optional<std::string>& quarantinedAs() const override { return db_.quarantinedAs(); }
    bool commit(const std::vector<Change>& changes) override { return db_.commit(changes); }
    bool checkpoint() override { return db_.checkpoint(); }
    const std::string& lastError() const override { return db_.lastError(); }
    int walFrames() const override { return db_.walFrames(); }
    bool onDisk() const override { return true; }

  private:
    SettingsDatabase db_;
};

class MemoryBackend final : public SettingsBackend {
  public:
    explicit MemoryBackend(std::shared_ptr<MemorySettingsShelf> shelf) : shelf_(std::move(shelf)) {}
    bool isOpen() const override { return true; }
    bool isReadOnly() const override { return false; }
    const std::string& path() const override { return path_; }
    // This hands out a copy, so the shelf keeps its values for the next backend opened on it.
    Contents takeContents() override { return shelf_->values; }
    const std::optional<std::string>& quarantinedAs() const override { return quarantined_; }
    bool commit(const std::vector<Change>& changes) override {
        // Changes apply in order, so the last one for a key wins: setting a key and then passing
        // it with a null value leaves it absent. Erasing a key that is not there does nothing.
        for (const Change& change : changes) {
            if (change.value)
                shelf_->values.insert_or_assign(*change.key, *change.value);
            else if (auto it = shelf_->values.find(*change.key); it != shelf_->values.end())
                shelf_->values.erase(it);
        }
        return true;
    }
    bool checkpoint() override { return true; }
    const std::string& lastError() const override { return error_; }
    // Zero means there is no WAL to fold, which matches checkpoint() having no work.
    int walFrames() const override { return 0; }
    bool onDisk() const override { return false; }

  private:
    // Shared ownership lets the values outlive this backend while the opener keeps its own
    // pointer.
    std::shared_ptr<MemorySettingsShelf> shelf_;
    std::string path_ = ":memory:";
    std::optional<std::string> quarantined_;
    std::string error_;
};

}  // namespace

std::unique_ptr<SettingsBackend> openSettingsDatabase(const std::string& path) {
    return std::make_unique<DatabaseBackend>(path);
}

std::unique_ptr<SettingsBackend> openMemorySettings(std::shared_ptr<MemorySettingsShelf> shelf) {
    // takeContents() and commit() use the shelf unchecked, so a null one is replaced here; its
    // values then go away with the backend.
    if (!shelf) shelf = std::make_shared<MemorySettingsShelf>();
    return std::make_unique<MemoryBackend>(std::move(shelf));
}

}  // namespace engine
