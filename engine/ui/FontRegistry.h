#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Where a font name leads: a font file and the face inside it (collections hold several).
struct FontFace {
    std::string path;
    int index = 0;
    bool operator==(const FontFace&) const = default;
};

// Maps the font names the game uses to installed fonts ("fonts/fonts.json", then fontconfig) and
// keeps every opened TTF font by face and pixel size. A mapping entry names a family and style for
// fontconfig, or a font file with the face to take from it ("file", "index": collections such as
// .ttc hold several faces); an "index" beside a name that is itself a font file picks its face.
class FontRegistry {
  public:
    static FontRegistry& getInstance();

    // Reads the mapping file (default "fonts/fonts.json" through the search paths). A missing file
    // leaves only fontconfig and the built-in default.
    bool loadMapping(std::string_view mappingFile = "fonts/fonts.json");
    void setMapping(const std::string& name, const std::string& family, const std::string& style);

    // Unknown names end at the default face, so this never fails while any font is installed - except
    // for a font file (.ttf, .otf, .ttc) that is neither found nor mapped to a family: that is refused,
    // with one log line.
    std::optional<FontFace> resolve(std::string_view name);
    // An open font for the name at a pixel size; null only when no font could be opened at all.
    TTF_Font* font(std::string_view name, int pixelSize);
    // The font a label takes a glyph from when its own font lacks it: the name's own face while a
    // language's face stands in for it, the default face otherwise.
    TTF_Font* fallbackFont(std::string_view name, int pixelSize);

    // The faces of a language ("en"): the mapping file's "languages" gives, per language, a face for
    // each font name and a default ("en" maps every name to a rounded Latin face). While one is in use
    // a name resolves to its language's face; an empty code, or a language the file does not name,
    // gives every name its own face again. The faces are those of the mapping read or to be read.
    void useLanguage(std::string_view code);
    const std::string& language() const { return language_; }
    // Closes every open font (tests, renderer shutdown).
    void closeAll();

    // Asks fontconfig for a family and style; empty when its best match is another family. Without
    // fontconfig (the browser) the bundle's fonts/families.json names each family's files.
    static std::optional<FontFace> matchFamily(const std::string& family, const std::string& style);

    ~FontRegistry();

  private:
    FontRegistry() = default;
    struct Entry {
        std::string family;
        std::string style;
        std::string file;
        int index = 0;
    };
    struct LanguageFaces {
        std::map<std::string, Entry, std::less<>> mapping;
        std::optional<Entry> fallback;
    };
    // The name's own face (the mapping, the file, fontconfig, the default).
    std::optional<FontFace> resolveOwn(std::string_view name);
    // The face of the language in use for the name; empty when no language face stands in for it.
    std::optional<FontFace> resolveLanguage(std::string_view name);
    std::optional<FontFace> faceOf(const Entry& entry);
    TTF_Font* open(const FontFace& face, int pixelSize);

    std::map<std::string, Entry, std::less<>> mapping_;
    Entry default_{"Noto Sans CJK JP", "Regular"};
    std::map<std::string, LanguageFaces, std::less<>> languages_;
    std::string language_;
    std::map<std::string, std::optional<FontFace>, std::less<>> languageResolved_;
    bool mappingLoaded_ = false;
    std::map<std::string, FontFace, std::less<>> resolved_;
    // Font files refused (already logged): missing and mapped to no family.
    std::set<std::string, std::less<>> refused_;
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
};

}  // namespace engine
