/*
 * Parses the text form of a bitmap font line by line into metrics, page textures, glyphs and
 * kerning pairs. The first word of a line selects the handler, and the rest is split into
 * key=value pairs whose numbers are range-checked before use. A bad value drops the whole font.
 * Glyph boxes are compared with their pages once all lines are read. getOrLoad adds a cache keyed
 * by resolved path, which owns the fonts it returns.
 */
#include "engine/ui/BitmapFont.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// key=value pairs of one line; values may be quoted.
std::map<std::string, std::string, std::less<>> readPairs(std::string_view line) {
    std::map<std::string, std::string, std::less<>> pairs;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ') ++i;
        std::string key(line.substr(keyStart, i - keyStart));
        // A word without "=" is dropped, and the next round skips the blank after it.
        if (i >= line.size() || line[i] != '=') continue;
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line; i then ends up past the end, which
            // stops the loop. In file="a b.png" id=0 the quotes keep the blank inside the first
            // value, and reading resumes at id.
            if (close == std::string_view::npos) close = line.size();
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t valueStart = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        pairs[key] = value;
    }
    return pairs;
}

using Pairs = std::map<std::string, std::string, std::less<>>;

// Sizes and offsets in pixels; a real font stays far below this, and inf or 1e20 would not fit the
// integers they become.
constexpr double kLargestPixels = 65536;
// The highest Unicode code point, which bounds the ids in char and kerning lines.
constexpr long kLastCodePoint = 0x10FFFF;

// A number within ±kLargestPixels; false (and 0) for anything else.
bool number(const Pairs& pairs, std::string_view key, float& out) {
    out = 0;
    auto it = pairs.find(key);
    // A missing key is accepted as 0, so a line may leave out values it does not need.
    if (it == pairs.end()) return true;
    const double v = std::strtod(it->second.c_str(), nullptr);
    // Written as a negated "within range" test so that NaN, for which each comparison is false, is
    // refused too.
    if (!(std::fabs(v) <= kLargestPixels)) return false;
    out = float(v);
    return true;
}

// A whole number within lo..hi; false for anything else (−1, 1e20, inf, 2.5).
bool whole(const Pairs& pairs, std::string_view key, long lo, long hi, long& out) {
    out = 0;
    auto it = pairs.find(key);
    // A missing key stands for 0, so it is accepted only where 0 lies in the range.
    if (it == pairs.end()) return lo <= 0 && 0 <= hi;
    const double v = std::strtod(it->second.c_str(), nullptr);
    // The range is checked while the value is still a double, because converting one that does not
    // fit a long is undefined. The trunc comparison then refuses fractions such as 2.5.
    if (!(v >= double(lo) && v <= double(hi)) || v != std::trunc(v)) return false;
    out = long(v);
    return true;
}

std::unordered_map<std::string, RefPtr<BitmapFont>>& cache() {
    static std::unordered_map<std::string, RefPtr<BitmapFont>> fonts;
    return fonts;
}

}  // namespace

RefPtr<BitmapFont> BitmapFont::createWithText(std::string_view text, const std::string& fntPath) {
    RefPtr<BitmapFont> font(new BitmapFont());
    std::string folder;
    // Keeps the trailing slash, so "fonts/a.fnt" gives "fonts/" and a page name can be appended
    // directly. Without a slash the folder stays empty.
    if (auto slash = fntPath.rfind('/'); slash != std::string::npos) folder = fntPath.substr(0, slash + 1);
    bool sawCommon = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        size_t space = line.find(' ');
        std::string_view tag = line.substr(0, space);
        auto pairs = readPairs(space == std::string_view::npos ? std::string_view{} : line.substr(space + 1));
        if (tag == "info") {
            font->face_ = pairs.count("face") ? pairs["face"] : "";
        } else if (tag == "common") {
            if (!number(pairs, "lineHeight", font->lineHeight_) || !number(pairs, "base", font->base_)) {
                logf("BitmapFont %s: bad common line", fntPath.c_str());
                return nullptr;
            }
            sawCommon = true;
        } else if (tag == "page") {
            long id = 0;
            std::string file = pairs.count("file") ? pairs["file"] : "";
            // Page names are joined to the font's folder, and one containing ".." is refused so
            // that it cannot lead up to a parent folder. Ids stop at 64, which limits how far the
            // resize below can grow the list.
            if (!whole(pairs, "id", 0, 64, id) || file.empty() || file.find("..") != std::string::npos) {
                logf("BitmapFont %s: bad page line", fntPath.c_str());
                return nullptr;
            }
            // Decoded at once, not on demand, so a broken page fails the load and the glyph check
            // below compares against the real picture size.
            auto texture = Texture::createWithFile(folder + file);
            if (!texture) return nullptr;
            // Pages may come in any order: id 2 arriving first makes three slots, with 0 and 1
            // null until their own lines are read.
            if (font->pages_.size() <= size_t(id)) font->pages_.resize(size_t(id) + 1);
            font->pages_[size_t(id)] = texture;
        } else if (tag == "char") {
            Glyph g;
            float x = 0, y = 0, w = 0, h = 0;
            long id = 0, page = 0;
            if (!number(pairs, "x", x) || !number(pairs, "y", y) || !number(pairs, "width", w) ||
                !number(pairs, "height", h) || !number(pairs, "xoffset", g.xOffset) ||
                !number(pairs, "yoffset", g.yOffset) || !number(pairs, "xadvance", g.xAdvance) ||
                !whole(pairs, "page", 0, 64, page) || !whole(pairs, "id", 0, kLastCodePoint, id)) {
                logf("BitmapFont %s: bad char line", fntPath.c_str());
                return nullptr;
            }
            g.rect = {x, y, w, h};
            g.page = int(page);
            font->glyphs_[char32_t(id)] = g;
        } else if (tag == "kerning") {
            long first = 0, second = 0;
            float amount = 0;
            if (!whole(pairs, "first", 0, kLastCodePoint, first) ||
                !whole(pairs, "second", 0, kLastCodePoint, second) || !number(pairs, "amount", amount)) {
                logf("BitmapFont %s: bad kerning line", fntPath.c_str());
                return nullptr;
            }
            font->kernings_[{char32_t(first), char32_t(second)}] = amount;
        }
    }
    if (!sawCommon || font->pages_.empty() || font->glyphs_.empty()) {
        logf("BitmapFont %s: not a text .fnt file", fntPath.c_str());
        return nullptr;
    }
    // Done after the loop because a char line may precede the page line it refers to. This also
    // catches glyphs on a page id that was never loaded. A glyph at x 250 with width 10 on a 256
    // pixel page ends at 260 and fails the font.
    for (auto& [id, g] : font->glyphs_) {
        Texture* page = font->page(g.page);
        if (!page || g.rect.getMaxX() > page->pixelWidth() || g.rect.getMaxY() > page->pixelHeight()) {
            logf("BitmapFont %s: glyph %u lies outside its page", fntPath.c_str(), unsigned(id));
            return nullptr;
        }
    }
    return font;
}

BitmapFont* BitmapFont::getOrLoad(std::string_view fntFile) {
    std::string path = FileUtils::getInstance().fullPathForFilename(fntFile);
    if (path.empty()) {
        logf("BitmapFont: %.*s not found", int(fntFile.size()), fntFile.data());
        return nullptr;
    }
    auto& fonts = cache();
    // Only successful loads are stored, so a font that failed is read and parsed again at the next
    // request.
    if (auto it = fonts.find(path); it != fonts.end()) return it->second.get();
    auto text = FileUtils::getInstance().readText(path);
    if (!text) return nullptr;
    auto font = createWithText(*text, path);
    if (!font) return nullptr;
    BitmapFont* raw = font.get();
    // The cache now holds the reference; the returned pointer is good until purgeCache unless the
    // caller keeps a reference of its own.
    fonts[path] = std::move(font);
    return raw;
}

void BitmapFont::purgeCache() {
    cache().clear();
}

const BitmapFont::Glyph* BitmapFont::glyph(char32_t codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// The order of the pair matters: an amount stored for "AV" does not apply to "VA". Unlisted pairs
// give 0.
float BitmapFont::kerning(char32_t first, char32_t second) const {
    auto it = kernings_.find({first, second});
    return it == kernings_.end() ? 0.0f : it->second;
}

Texture* BitmapFont::page(int index) const {
    // The sign is tested before the cast, as a negative index would turn into a huge size_t. A
    // slot left empty by a gap in the ids gives null as well.
    return index >= 0 && size_t(index) < pages_.size() ? pages_[size_t(index)].get() : nullptr;
}

}  // namespace engine
