#include "game/text/Texts.h"

#include <map>

#include "engine/base/FileUtils.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/FontRegistry.h"

namespace {

struct InUse {
    Language language = Language::Japanese;
    TextTable table;
    // Whether a language's table has been read; until one is chosen the game reads its own, Japanese,
    // on first ask, so that a screen built before the choice (or in a test) shows words, not keys.
    bool loaded = false;
    std::map<int, std::function<void(Language)>> listeners;
    int nextToken = 1;
};

InUse& inUse() {
    static InUse state;
    return state;
}

InUse& loaded() {
    auto& state = inUse();
    if (!state.loaded) {
        TextTable table;
        if (Texts::read(state.language, table)) {
            state.table = std::move(table);
            state.loaded = true;
        }
    }
    return state;
}

}  // namespace

// Layouts name their texts by key and read them from the table in use when they are built. The link
// keeps this registration in every program (game/text/CMakeLists.txt names it).
extern const bool lhLayoutTextsFromTables;
const bool lhLayoutTextsFromTables = [] {
    engine::LayoutLoader::setTextResolver([](std::string_view key) { return std::string(Texts::get(key)); });
    return true;
}();

namespace Texts {

bool read(Language language, TextTable& into, std::string* error) {
    TextTable table;
    for (std::string_view area : kAreas) {
        std::string path = "text/" + std::string(languageCode(language)) + "/" + std::string(area) + ".json";
        auto json = engine::FileUtils::getInstance().getStringFromFile(path);
        if (!json) {
            if (error) *error = path + ": not found";
            return false;
        }
        if (!table.addJson(*json, path, error)) return false;
    }
    into = std::move(table);
    return true;
}

bool use(Language language, std::string* error) {
    TextTable table;
    if (!read(language, table, error)) return false;
    auto& state = inUse();
    state.table = std::move(table);
    state.language = language;
    state.loaded = true;
    // Another language draws in faces of its own and takes its own layouts where it has them; Japanese
    // keeps the game's own.
    const std::string own = language == Language::Japanese ? "" : std::string(languageCode(language));
    engine::FontRegistry::getInstance().useLanguage(own);
    engine::LayoutLoader::setLanguageFolder(own);
    // A listener may remove itself or others while it runs.
    auto listeners = state.listeners;
    for (auto& [token, listener] : listeners) {
        if (state.listeners.count(token)) listener(language);
    }
    return true;
}

Language language() {
    return inUse().language;
}

const TextTable& table() {
    return loaded().table;
}

const std::string& get(std::string_view key) {
    return loaded().table.text(key);
}

std::string format(std::string_view key,
                   std::initializer_list<std::pair<std::string_view, std::string>> values) {
    return loaded().table.format(key, values);
}

std::string countedKey(std::string_view key, long long n) {
    std::string chosen(key);
    if (n == 1) chosen += "_one";
    return chosen;
}

int addListener(std::function<void(Language)> listener) {
    auto& state = inUse();
    int token = state.nextToken++;
    state.listeners.emplace(token, std::move(listener));
    return token;
}

void removeListener(int token) {
    inUse().listeners.erase(token);
}

}  // namespace Texts
