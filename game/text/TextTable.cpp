/*
 * Holds one language's texts in a map from key to text and fills their named places. Tables come
 * in through addJson() or add(), and a lookup that finds nothing answers with the key itself. One
 * scanner, walk(), reads the brace syntax for both placesOf() and fill(), so the two agree on what
 * counts as a place.
 */
#include "game/text/TextTable.h"

#include <rapidjson/document.h>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"

bool TextTable::addJson(std::string_view json, std::string_view sourceName, std::string* error) {
    auto refuse = [&](const std::string& why) {
        if (error) *error = std::string(sourceName) + ": " + why;
        return false;
    };
    rapidjson::Document doc;
    auto parsed = engine::parseJson(doc, json, 4, true);
    if (parsed.failed) return refuse(parsed.message + " at byte " + std::to_string(parsed.offset));
    if (!doc.IsObject()) return refuse("a text table is one object of keys and texts");
    std::vector<std::pair<std::string, std::string>> pairs;
    // Indexing rather than iterator comparison: RapidJSON's member iterators are ambiguous under C++20.
    for (rapidjson::SizeType i = 0; i < doc.MemberCount(); ++i) {
        const auto& member = *(doc.MemberBegin() + i);
        std::string key(member.name.GetString(), member.name.GetStringLength());
        if (!member.value.IsString()) return refuse("the text of \"" + key + "\" is not a string");
        if (has(key)) return refuse("\"" + key + "\" is named twice");
        pairs.emplace_back(std::move(key),
                           std::string(member.value.GetString(), member.value.GetStringLength()));
    }
    // Runs once every member has passed its checks, so a refused document leaves the table as it
    // was.
    for (auto& [key, text] : pairs) texts_.insert_or_assign(std::move(key), std::move(text));
    return true;
}

// Unlike addJson(), this replaces the text of a key already held.
void TextTable::add(std::string key, std::string text) {
    texts_.insert_or_assign(std::move(key), std::move(text));
}

bool TextTable::has(std::string_view key) const {
    return texts_.find(key) != texts_.end();
}

const std::string& TextTable::text(std::string_view key) const {
    if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    // The returned reference needs storage that outlasts the call, so the key is kept in missing_.
    // try_emplace adds it the first time only, which also limits the log to one line per missing
    // key.
    auto [it, added] = missing_.try_emplace(std::string(key), std::string(key));
    if (added) engine::logf("texts: no text for \"%s\"", it->first.c_str());
    return it->second;
}

std::string TextTable::format(std::string_view key,
                              std::initializer_list<std::pair<std::string_view, std::string>> values) const {
    return fill(text(key), values);
}

std::vector<std::string> TextTable::keys() const {
    std::vector<std::string> out;
    out.reserve(texts_.size());
    for (auto& [key, text] : texts_) out.push_back(key);
    return out;
}

namespace {
// Walks a text: plain runs go to `plain`, each "{name}" to `place`. Unclosed braces are plain text.
template <typename Plain, typename Place>
void walk(std::string_view text, Plain plain, Place place) {
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        // Doubled braces are tested before places, so "{{{n}" gives a plain "{" and then the place
        // n.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            plain(std::string_view(&text[i], 1));
            i += 2;
            continue;
        }
        if (c == '{') {
            size_t close = text.find('}', i + 1);
            if (close != std::string_view::npos) {
                place(text.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
        }
        plain(text.substr(i, 1));
        ++i;
    }
}
}  // namespace

std::vector<std::string> TextTable::placesOf(std::string_view text) {
    std::vector<std::string> out;
    walk(text, [](std::string_view) {}, [&](std::string_view name) { out.emplace_back(name); });
    return out;
}

std::string TextTable::fill(std::string_view text,
                            std::initializer_list<std::pair<std::string_view, std::string>> values) {
    std::string out;
    walk(
        text, [&](std::string_view run) { out += run; },
        [&](std::string_view name) {
            // The first pair with a matching name wins. Its value is appended without being
            // scanned again, so braces inside a value come out as they are.
            for (auto& [place, value] : values) {
                if (place == name) {
                    out += value;
                    return;
                }
            }
            // A place nobody fills stays visible, braces and all.
            out += '{';
            out += name;
            out += '}';
        });
    return out;
}
