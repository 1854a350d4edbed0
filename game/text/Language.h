#pragma once

#include <optional>
#include <string>
#include <string_view>

// The languages the game speaks. Japanese is the game's own; English sits beside it.
enum class Language { Japanese, English };

// "ja" / "en": the names of the text tables' folders and of the saved setting.
std::string_view languageCode(Language language);
std::optional<Language> languageFromCode(std::string_view code);

// A language's name as its own readers write it ("日本語", "English"): the language switch shows each
// choice so, so that a player who reads only one of them finds it.
std::string_view languageOwnName(Language language);

// The language for a system's locale or a browser's language tag ("en_US.UTF-8", "en-GB", "ja-JP",
// "fr"). Japanese where the system speaks it and where it names no language at all ("", "C", "POSIX"),
// English for every other language: a player who does not read Japanese reads English more likely.
Language languageForLocale(std::string_view locale);

// True when the text holds kana, CJK ideographs, CJK symbols or full-width forms: what must never
// show to a player reading English.
bool holdsJapaneseCharacters(std::string_view text);
