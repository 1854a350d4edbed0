#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

// A bitmap font in the common text ".fnt" format (info / common / page / char / kerning lines).
class BitmapFont : public Ref {
  public:
    struct Glyph {
        Rect rect;  // in the page, pixels from the top-left
        float xOffset = 0, yOffset = 0, xAdvance = 0;
        int page = 0;
    };

    // Parses the text; pages are loaded relative to `fntPath`'s folder. Null (and a log line) when the
    // text is not a font or a page is missing.
    static RefPtr<BitmapFont> createWithText(std::string_view text, const std::string& fntPath);
    // Cached by file name.
    static BitmapFont* getOrLoad(std::string_view fntFile);
    static void purgeCache();

    const Glyph* glyph(char32_t codePoint) const;
    float kerning(char32_t first, char32_t second) const;
    float lineHeight() const { return lineHeight_; }
    float base() const { return base_; }
    Texture* page(int index) const;
    const std::string& face() const { return face_; }
    size_t glyphCount() const { return glyphs_.size(); }

  private:
    BitmapFont() = default;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::map<std::pair<char32_t, char32_t>, float> kernings_;
    std::vector<RefPtr<Texture>> pages_;
    float lineHeight_ = 0;
    float base_ = 0;
    std::string face_;
};

}  // namespace engine
