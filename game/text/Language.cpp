/*
 * Maps the two languages to codes, names and back, and picks one from a locale string. All
 * functions are stateless, and an unknown code gives no value rather than a default.
 */
#include "game/text/Language.h"

#include <cctype>
#include <string>

std::string_view languageCode(Language language) {
    return language == Language::English ? "en" : "ja";
}

std::string_view languageOwnName(Language language) {
    return language == Language::English ? "English" : "日本語";
}

std::optional<Language> languageFromCode(std::string_view code) {
    if (code == "ja") return Language::Japanese;
    if (code == "en") return Language::English;
    return std::nullopt;
}

Language languageForLocale(std::string_view locale) {
    // The language is the letters before the territory, the encoding or the modifier.
    std::string name;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "en_US.UTF-8" stops at the underscore and gives "en"; "C.UTF-8" gives "c" and so Japanese.
    if (name.empty() || name == "c" || name == "posix" || name == "ja") return Language::Japanese;
    return Language::English;
}

bool holdsJapaneseCharacters(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Keeps the payload bits of a UTF-8 lead byte. For "日" (E6 97 A5) the length is 3, the
        // mask 0x0F leaves 6, and the two following bytes make it 0x65E5, inside the ideograph
        // range.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if ((cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
            (cp >= 0xFF00 && cp <= 0xFFEF)) {
            return true;
        }
        i += length;
    }
    return false;
}
