#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "game/text/Language.h"
#include "game/text/TextTable.h"

// The game's words in the language the player reads. Every text drawn or sent comes from here by key;
// each language's table is the files text/<code>/<area>.json among the game's resources, one per
// area of the game so that the areas' texts are kept apart.
namespace Texts {

inline constexpr std::string_view kAreas[] = {"common", "state", "monetisation", "dialogs", "shops",
                                              "store",  "story", "settings",     "tower",   "app",
                                              "layouts", "platform"};

// Reads every area's table of `language` and makes it the one in use. A table that is missing or
// broken is refused with the reason in `error`, and the language in use stays.
bool use(Language language, std::string* error = nullptr);
// Reads a language's tables without putting them in use (the checks compare languages).
bool read(Language language, TextTable& into, std::string* error = nullptr);

Language language();
const TextTable& table();

const std::string& get(std::string_view key);
std::string format(std::string_view key,
                   std::initializer_list<std::pair<std::string_view, std::string>> values);

// The key of a sentence about `n` things: "<key>_one" for a single one (English says "1 ticket"), the
// key itself otherwise. Both keys are in every language's table.
std::string countedKey(std::string_view key, long long n);

// Called after every change of language, so that what shows can be filled again. Returns a token
// for removeListener.
int addListener(std::function<void(Language)> listener);
void removeListener(int token);

}  // namespace Texts
