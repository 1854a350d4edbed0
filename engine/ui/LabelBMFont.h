#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/TextAlignment.h"

namespace engine {

// Text drawn from a bitmap font's glyphs, one quad per glyph; nothing is rendered ahead of time.
class LabelBMFont : public Node {
  public:
    static RefPtr<LabelBMFont> create(const std::string& text, const std::string& fntFile,
                                      TextHAlignment alignment = TextHAlignment::LEFT);
    using Node::init;
    bool init(const std::string& text, const std::string& fntFile, TextHAlignment alignment);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setAlignment(TextHAlignment alignment) { alignment_ = alignment; }
    BitmapFont* getFont() const { return font_.get(); }
    const std::string& getFntFile() const { return fntFile_; }
    // Characters of the text that the font has no glyph for (they are logged once per text).
    const std::string& getMissingCharacters() const { return missing_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

  private:
    struct Placed {
        const BitmapFont::Glyph* glyph;
        float x, y;  // glyph's bottom-left in node space
    };
    void relayout();

    std::string text_;
    std::string fntFile_;
    RefPtr<BitmapFont> font_;
    TextHAlignment alignment_ = TextHAlignment::LEFT;
    std::vector<Placed> placed_;
    std::string missing_;
};

}  // namespace engine
