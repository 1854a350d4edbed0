#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextAlignment.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// A TrueType text label. Text is UTF-8; lines break at "\n" and, with a width set, where the text
// would overflow (at a space when there is one, else between characters, as Japanese wants).
// Glyphs a font lacks are drawn with the default font instead of vanishing.
//
// Layout (content size) is recomputed at once on every change; the pixels are rendered only when the
// label is drawn after a change, so a label whose text stays the same costs one textured quad.
class Label : public Node {
  public:
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                       const Size& dimensions = {},
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    // A font by system name ("HiraKakuProN-W3"); resolved through the same mapping.
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& fontName,
                                              float fontSize, const Size& dimensions = {},
                                              TextHAlignment hAlign = TextHAlignment::LEFT,
                                              TextVAlignment vAlign = TextVAlignment::TOP);
    using Node::init;
    bool init(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
              TextHAlignment hAlign, TextVAlignment vAlign);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    // Offset in design units (y up: a negative y puts the shadow below).
    void enableShadow(const Color4B& color = {0, 0, 0, 128}, const Size& offset = {2, -2});
    void disableShadow();
    void enableOutline(const Color4B& color, int size);
    void disableOutline();

    // Distance between baselines; 0 = the font's own.
    void setLineHeight(float height);
    float getLineHeight() const;
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setHorizontalAlignment(TextHAlignment alignment);
    void setVerticalAlignment(TextVAlignment alignment);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    const std::vector<std::string>& getLines() const { return lines_; }
    // How often the pixels were rendered (they are reused until something changes).
    int getRenderCount() const { return renderCount_; }
    // Renders now if needed and returns the texture (null for empty text).
    Texture* getTexture();

    void draw(Renderer& renderer, const AffineTransform& world) override;

    // Pixels per design unit at which text is rasterised (the host sets the display's scale).
    static void setGlyphScale(float scale);
    static float getGlyphScale();

  private:
    void relayout();
    void render();
    TTF_Font* primaryFont() const;
    TTF_Font* fallbackFont() const;
    int measure(std::string_view text) const;
    std::vector<std::string> wrap(const std::string& paragraph, int maxWidth) const;

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12.0f;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_{255, 255, 255, 255};
    bool shadow_ = false;
    Color4B shadowColor_;
    Size shadowOffset_;
    int outline_ = 0;
    Color4B outlineColor_;
    float lineHeight_ = 0.0f;

    float scale_ = 1.0f;
    std::vector<std::string> lines_;
    int blockWidthPx_ = 0;
    int blockHeightPx_ = 0;
    bool dirty_ = true;
    int renderCount_ = 0;
    RefPtr<Texture> texture_;
    std::string reportedMissing_;
};

}  // namespace engine
