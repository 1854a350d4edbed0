/*
 * Maps font names to installed or bundled faces and opens them through SDL_ttf at a given pixel
 * size. A request goes through resolve, which asks the current language's table first and the
 * name's own mapping second; the path and face index found there go to open, which keeps one
 * handle per face and size. Answers are cached per name, so whatever changes the tables or the
 * language must clear the caches built from them. The mapping file is read on the first lookup
 * unless loadMapping was called before.
 */
#include "engine/ui/FontRegistry.h"

#include <SDL_ttf.h>
#if LH_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include <rapidjson/document.h>
#include <strings.h>

#include "engine/base/FileUtils.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

std::string_view baseName(std::string_view name) {
    auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool looksLikeFontFile(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(name.substr(dot + 1));
    for (auto& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return ext == "ttf" || ext == "otf" || ext == "ttc";
}

// TTF_Init counts its calls, so it is made only when the library is not up yet; the destructor
// balances it with a single TTF_Quit.
bool ensureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        logf("FontRegistry: TTF_Init: %s", TTF_GetError());
        return false;
    }
    return true;
}

// The entry of a name: as written, then by its file name alone, either side.
template <class Entries>
const typename Entries::mapped_type* findEntry(const Entries& entries, std::string_view name) {
    auto it = entries.find(name);
    if (it == entries.end()) it = entries.find(baseName(name));
    if (it == entries.end()) {
        // This pass finds "fonts/A.otf" when asked for "other/A.otf", which the two lookups above
        // miss. There is no early exit: when several keys share the file name, the last one in
        // iteration order wins.
        for (auto candidate = entries.begin(); candidate != entries.end(); ++candidate) {
            if (baseName(candidate->first) == baseName(name)) it = candidate;
        }
    }
    return it == entries.end() ? nullptr : &it->second;
}

}  // namespace

FontRegistry& FontRegistry::getInstance() {
    static FontRegistry registry;
    return registry;
}

bool FontRegistry::loadMapping(std::string_view mappingFile) {
    // Set before reading, so that a missing or broken file is not read and logged again on every
    // lookup.
    mappingLoaded_ = true;
    auto text = FileUtils::getInstance().getStringFromFile(mappingFile);
    if (!text) {
        logf("FontRegistry: no font mapping %.*s; using fontconfig only", int(mappingFile.size()),
             mappingFile.data());
        return false;
    }
    rapidjson::Document doc;
    if (parseJson(doc, *text).failed || !doc.IsObject()) {
        logf("FontRegistry: %.*s is not a JSON object", int(mappingFile.size()), mappingFile.data());
        return false;
    }
    auto readEntry = [](const rapidjson::Value& v, Entry& out) {
        if (!v.IsObject()) return false;
        const bool family = v.HasMember("family") && v["family"].IsString();
        const bool file = v.HasMember("file") && v["file"].IsString();
        const bool index = v.HasMember("index") && v["index"].IsInt() && v["index"].GetInt() >= 0;
        // An index alone is enough: it picks a face inside a collection that the name itself
        // points at (see resolveOwn). On false, out is untouched, so an unusable default leaves
        // the previous one in place.
        if (!family && !file && !index) return false;
        out.family = family ? v["family"].GetString() : "";
        out.style = v.HasMember("style") && v["style"].IsString() ? v["style"].GetString() : "Regular";
        out.file = file ? v["file"].GetString() : "";
        out.index = index ? v["index"].GetInt() : 0;
        return true;
    };
    if (doc.HasMember("fonts") && doc["fonts"].IsObject()) {
        // Indexing rather than iterator comparison: RapidJSON's member iterators are ambiguous under C++20.
        const auto& fonts = doc["fonts"];
        for (rapidjson::SizeType i = 0; i < fonts.MemberCount(); ++i) {
            const auto& member = *(fonts.MemberBegin() + i);
            Entry entry;
            if (readEntry(member.value, entry)) mapping_[member.name.GetString()] = entry;
        }
    }
    if (doc.HasMember("default")) readEntry(doc["default"], default_);
    // Language tables are replaced as a whole, while entries of mapping_ from earlier loads stay
    // unless the new file names them again.
    languages_.clear();
    if (doc.HasMember("languages") && doc["languages"].IsObject()) {
        const auto& languages = doc["languages"];
        for (rapidjson::SizeType i = 0; i < languages.MemberCount(); ++i) {
            const auto& language = *(languages.MemberBegin() + i);
            if (!language.value.IsObject()) continue;
            LanguageFaces& faces = languages_[language.name.GetString()];
            const auto& v = language.value;
            if (v.HasMember("fonts") && v["fonts"].IsObject()) {
                for (rapidjson::SizeType j = 0; j < v["fonts"].MemberCount(); ++j) {
                    const auto& member = *(v["fonts"].MemberBegin() + j);
                    Entry entry;
                    if (readEntry(member.value, entry)) faces.mapping[member.name.GetString()] = entry;
                }
            }
            Entry fallback;
            if (v.HasMember("default") && readEntry(v["default"], fallback)) faces.fallback = fallback;
        }
    }
    // Cached answers may rest on the old tables. Open handles can stay, being keyed by path, index
    // and size rather than by name.
    resolved_.clear();
    refused_.clear();
    languageResolved_.clear();
    return true;
}

void FontRegistry::useLanguage(std::string_view code) {
    // Repeating the current language keeps its cache. On a change only the language answers go,
    // since resolveOwn does not look at the language.
    if (language_ == code) return;
    language_ = std::string(code);
    languageResolved_.clear();
}

void FontRegistry::setMapping(const std::string& name, const std::string& family, const std::string& style) {
    mapping_[name] = {family, style};
    // Refusals go too: a name turned down earlier may now have a family. Language answers do not
    // depend on mapping_.
    resolved_.clear();
    refused_.clear();
}

#if LH_HAVE_FONTCONFIG
std::optional<FontFace> FontRegistry::matchFamily(const std::string& family, const std::string& style) {
    if (!FcInit()) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!style.empty())
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<FontFace> face;
    // Fontconfig answers with its nearest font even when the family is not installed, so a match
    // counts only if one of its family names equals the request, ignoring case. The style is not
    // checked: whichever one fontconfig picked within the family is accepted.
    bool sameFamily = false;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (strcasecmp(reinterpret_cast<const char*>(value), family.c_str()) == 0) sameFamily = true;
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The string belongs to match, so it is copied into the face before that pattern is
        // destroyed.
        face = FontFace{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return face;
}

#else
// Without fontconfig (the browser) the fonts are files of the bundle: "fonts/families.json" names the
// file of each family and style, {"Noto Sans CJK JP": {"Regular": "fonts/....otf", ...}}.
std::optional<FontFace> FontRegistry::matchFamily(const std::string& family, const std::string& style) {
    // Read once, on the first call; a missing or broken file leaves the table empty for the rest
    // of the run.
    static std::map<std::string, std::map<std::string, std::string>> families = [] {
        std::map<std::string, std::map<std::string, std::string>> read;
        rapidjson::Document doc;
        auto text = FileUtils::getInstance().getStringFromFile("fonts/families.json");
        if (!text || parseJson(doc, *text).failed || !doc.IsObject()) return read;
        for (rapidjson::SizeType i = 0; i < doc.MemberCount(); ++i) {
            const auto& member = *(doc.MemberBegin() + i);
            if (!member.value.IsObject()) continue;
            for (rapidjson::SizeType j = 0; j < member.value.MemberCount(); ++j) {
                const auto& face = *(member.value.MemberBegin() + j);
                if (face.value.IsString()) read[member.name.GetString()][face.name.GetString()] = face.value.GetString();
            }
        }
        return read;
    }();
    auto it = families.find(family);
    if (it == families.end() || it->second.empty()) return std::nullopt;
    // An unknown style takes the family's first one in sorted order: asked for "Medium" with
    // "Bold" and "Regular" present, the result is "Bold".
    auto face = it->second.find(style.empty() ? "Regular" : style);
    if (face == it->second.end()) face = it->second.begin();
    std::string path = FileUtils::getInstance().fullPathForFilename(face->second);
    if (path.empty()) return std::nullopt;
    return FontFace{path, 0};
}
#endif

std::optional<FontFace> FontRegistry::resolve(std::string_view name) {
    if (auto face = resolveLanguage(name)) return face;
    return resolveOwn(name);
}

// A file that cannot be found falls through to the family, so an entry may carry both, with the
// family as reserve.
std::optional<FontFace> FontRegistry::faceOf(const Entry& entry) {
    if (!entry.file.empty()) {
        std::string path = FileUtils::getInstance().fullPathForFilename(entry.file);
        if (!path.empty()) return FontFace{path, entry.index};
    }
    if (!entry.family.empty()) return matchFamily(entry.family, entry.style);
    return std::nullopt;
}

std::optional<FontFace> FontRegistry::resolveLanguage(std::string_view name) {
    if (!mappingLoaded_) loadMapping();
    if (language_.empty()) return std::nullopt;
    // The cached value may be empty, meaning the language has no face for this name; resolve then
    // moves on to resolveOwn. Caching misses also keeps the log below from repeating for the same
    // name.
    if (auto it = languageResolved_.find(name); it != languageResolved_.end()) return it->second;
    std::optional<FontFace> face;
    if (auto faces = languages_.find(language_); faces != languages_.end()) {
        const Entry* entry = findEntry(faces->second.mapping, name);
        if (!entry && faces->second.fallback) entry = &*faces->second.fallback;
        if (entry) face = faceOf(*entry);
        // Not installed: the name's own face draws, as in the game's own language.
        if (entry && !face)
            logf("FontRegistry: no %s face %s %s for \"%.*s\"; its own face stands in", language_.c_str(),
                 entry->family.c_str(), entry->style.c_str(), int(name.size()), name.data());
    }
    languageResolved_[std::string(name)] = face;
    return face;
}

// Tries in order the mapped file, the name as a file, the mapped family, the name as a family and
// the default family. A font file name with neither a file nor a mapped family is refused before
// the last two.
std::optional<FontFace> FontRegistry::resolveOwn(std::string_view name) {
    if (!mappingLoaded_) loadMapping();
    if (auto it = resolved_.find(name); it != resolved_.end()) return it->second;
    if (refused_.find(name) != refused_.end()) return std::nullopt;

    const Entry* entry = findEntry(mapping_, name);
    std::optional<FontFace> face;
    bool missingFileLogged = false;
    if (entry && !entry->file.empty()) {
        std::string path = FileUtils::getInstance().fullPathForFilename(entry->file);
        if (!path.empty()) face = FontFace{path, entry->index};
        if (!face) {
            logf("FontRegistry: font file %s for \"%.*s\" not found", entry->file.c_str(), int(name.size()),
                 name.data());
            missingFileLogged = true;
        }
    }
    if (!face && looksLikeFontFile(name)) {
        std::string path = FileUtils::getInstance().fullPathForFilename(name);
        // The name itself is the file here, so an entry with only an index still counts: {"index":
        // 2} for "a.ttc" opens the third face.
        if (!path.empty()) face = FontFace{path, entry ? entry->index : 0};
    }
    const bool mappedToFamily = entry && !entry->family.empty();
    if (!face && !mappedToFamily && (missingFileLogged || looksLikeFontFile(name))) {
        // A font file that is neither there nor mapped to an installed family: its metrics are the ones
        // the screen was laid out with, so the default font does not stand in for it.
        if (!missingFileLogged)
            logf("FontRegistry: font file \"%.*s\" not found, and fonts/fonts.json maps it to no family",
                 int(name.size()), name.data());
        // Remembered so that later calls return at once without logging again, until the mapping
        // changes.
        refused_.emplace(name);
        return std::nullopt;
    }
    if (!face && mappedToFamily) face = matchFamily(entry->family, entry->style);
    if (!face && !name.empty() && !looksLikeFontFile(name)) face = matchFamily(std::string(name), "");
    if (!face) face = matchFamily(default_.family, default_.style);
    // Unlike a refusal this is not cached, so the next request searches again.
    if (!face) {
        logf("FontRegistry: no font for \"%.*s\" and no default font installed", int(name.size()),
             name.data());
        return std::nullopt;
    }
    resolved_[std::string(name)] = *face;
    return face;
}

TTF_Font* FontRegistry::font(std::string_view name, int pixelSize) {
    if (pixelSize <= 0 || !ensureTtf()) return nullptr;
    auto face = resolve(name);
    return face ? open(*face, pixelSize) : nullptr;
}

TTF_Font* FontRegistry::fallbackFont(std::string_view name, int pixelSize) {
    if (pixelSize <= 0 || !ensureTtf()) return nullptr;
    // With a language face in use, the reserve is the name's own face; otherwise it is what the
    // empty name resolves to, normally the default family.
    auto face = resolveLanguage(name) ? resolveOwn(name) : resolveOwn("");
    return face ? open(*face, pixelSize) : nullptr;
}

// Keyed by face rather than by name: two names that resolve to index 1 of "a.ttc" at size 24 share
// the handle under ("a.ttc#1", 24). A failed open is not stored and is tried again next time.
TTF_Font* FontRegistry::open(const FontFace& face, int pixelSize) {
    std::string key = face.path + "#" + std::to_string(face.index);
    auto slot = std::make_pair(key, pixelSize);
    if (auto it = open_.find(slot); it != open_.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
    if (!font) {
        logf("FontRegistry: cannot open %s: %s", face.path.c_str(), TTF_GetError());
        return nullptr;
    }
    open_[slot] = font;
    return font;
}

// The registry lives until exit; closing everything then keeps leak checkers quiet about the caches.
FontRegistry::~FontRegistry() {
    // Fonts must be closed while SDL_ttf is still up, so this comes before TTF_Quit.
    closeAll();
    if (TTF_WasInit()) TTF_Quit();
#if LH_HAVE_FONTCONFIG
    FcFini();
#endif
}

// The registry owns the handles, so pointers handed out earlier dangle after this. The name caches
// stay, and the next request opens the same face afresh.
void FontRegistry::closeAll() {
    for (auto& [key, font] : open_) TTF_CloseFont(font);
    open_.clear();
}

}  // namespace engine
