#include "game/text/Texts.h"

#include <map>

#include "engine/base/FileUtils.h"

namespace {

struct InUse {
    Language language = Language::Japanese;
    TextTable table;
    // Until a language is put in use the game speaks its own, read at the first text asked for (and
    // again at the next while the tables cannot be found).
    bool loaded = false;
    std::map<int, std::function<void(Language)>> listeners;
    int nextToken = 1;
};

InUse& inUse() {
    static InUse state;
    return state;
}

const TextTable& tableInUse() {
    auto& state = inUse();
    if (!state.loaded) state.loaded = Texts::read(Language::Japanese, state.table);
    return state.table;
}

}  // namespace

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
    return tableInUse();
}

const std::string& get(std::string_view key) {
    return tableInUse().text(key);
}

std::string format(std::string_view key,
                   std::initializer_list<std::pair<std::string_view, std::string>> values) {
    return tableInUse().format(key, values);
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
