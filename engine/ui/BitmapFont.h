#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/ui/FntFile.h"

namespace engine {

// A bitmap font in any of the ".fnt" forms (text, XML, binary; see FntFile), with its pages turned into
// glyph pictures whatever channels the generator put the glyphs in (see GlyphPage).
class BitmapFont : public Ref {
  public:
    using Glyph = FntFile::Glyph;

    // Pages are loaded relative to `fntPath`'s folder. Null (and a log line) when the bytes are not a
    // font we read, a page is missing or a glyph lies outside its page.
    static RefPtr<BitmapFont> createWithData(const std::vector<uint8_t>& bytes, const std::string& fntPath);
    static RefPtr<BitmapFont> createWithText(std::string_view text, const std::string& fntPath);
    // Cached by file name.
    static BitmapFont* getOrLoad(std::string_view fntFile);
    static void purgeCache();

    const Glyph* glyph(char32_t codePoint) const;
    float kerning(char32_t first, char32_t second) const;
    float lineHeight() const { return lineHeight_; }
    float base() const { return base_; }
    // The picture a glyph is drawn from (its page, or the page's channel that holds it).
    Texture* pictureFor(const Glyph& glyph) const;
    const std::string& face() const { return face_; }
    size_t glyphCount() const { return glyphs_.size(); }

  private:
    BitmapFont() = default;
    struct Page {
        RefPtr<Texture> all;
        std::array<RefPtr<Texture>, 4> channels;  // packed pages: red, green, blue, alpha
    };
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::map<std::pair<char32_t, char32_t>, float> kernings_;
    std::vector<Page> pages_;
    float lineHeight_ = 0;
    float base_ = 0;
    std::string face_;
};

}  // namespace engine
