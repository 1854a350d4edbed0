/*
 * Places bitmap-font glyphs by moving a pen along each line. relayout turns the text into placed_
 * when the label is initialised and when its string changes, and draw only walks that list. font_
 * has to be loaded before relayout, which uses it unchecked, and kept while placed_ is in use,
 * because the entries point at the font's glyphs.
 */
#include "engine/ui/LabelBMFont.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Utf8.h"

namespace engine {

RefPtr<LabelBMFont> LabelBMFont::create(const std::string& text, const std::string& fntFile,
                                        TextHAlignment alignment) {
    return engine::create<LabelBMFont>(text, fntFile, alignment);
}

bool LabelBMFont::init(const std::string& text, const std::string& fntFile, TextHAlignment alignment) {
    font_ = BitmapFont::getOrLoad(fntFile);
    if (!font_) return false;
    fntFile_ = fntFile;
    alignment_ = alignment;
    text_ = text;
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    relayout();
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

// Works in two steps, since centring and right alignment need the widest line, which is known only
// after all lines are measured.
void LabelBMFont::relayout() {
    placed_.clear();
    std::string missing;
    float lineHeight = font_->lineHeight();
    float penX = 0;
    char32_t previous = 0;
    std::vector<std::pair<const BitmapFont::Glyph*, float>> row;  // glyph and x, per line
    std::vector<float> lineWidths;
    std::vector<std::vector<std::pair<const BitmapFont::Glyph*, float>>> rows;
    for (const CodePoint& cp : decodeUtf8(text_)) {
        if (cp.value == U'\n') {
            rows.push_back(std::move(row));
            lineWidths.push_back(penX);
            row.clear();
            penX = 0;
            // Kerning must not reach across a line break.
            previous = 0;
            continue;
        }
        const BitmapFont::Glyph* g = font_->glyph(cp.value);
        if (!g) {
            // A missing glyph takes no width and leaves `previous` alone, so the characters around
            // it are kerned as neighbours.
            missing.append(text_.substr(cp.offset, cp.length));
            continue;
        }
        penX += font_->kerning(previous, cp.value);
        row.emplace_back(g, penX);
        penX += g->xAdvance;
        previous = cp.value;
    }
    // The last line has no newline to close it. Empty text also gets one row here, so max_element
    // has a value and the label is one line high.
    rows.push_back(std::move(row));
    lineWidths.push_back(penX);

    float width = *std::max_element(lineWidths.begin(), lineWidths.end());
    float height = lineHeight * float(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        float shift = alignment_ == TextHAlignment::LEFT     ? 0
                      : alignment_ == TextHAlignment::CENTER ? (width - lineWidths[i]) * 0.5f
                                                             : width - lineWidths[i];
        float lineTop = height - lineHeight * float(i);
        for (auto& [g, x] : rows[i]) {
            // Font offsets run down from the line's top, node space runs up. With a lineTop of 20,
            // a yOffset of 3 and a glyph 10 high, y is 7.
            placed_.push_back({g, shift + x + g->xOffset, lineTop - g->yOffset - g->rect.size.height});
        }
    }
    setContentSize({width, height});
    if (!missing.empty() && missing != missing_) {
        logf("LabelBMFont %s: no glyph for \"%s\"", fntFile_.c_str(), missing.c_str());
    }
    missing_ = missing;
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& world) {
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    for (const Placed& p : placed_) {
        Texture* page = font_->pictureFor(*p.glyph);
        // Glyphs without a picture or width, such as a space may be, only move the pen.
        if (!page || p.glyph->rect.size.width <= 0) continue;
        renderer.drawTexture(*page, {p.glyph->rect, false},
                             {p.x, p.y, p.glyph->rect.size.width, p.glyph->rect.size.height}, world, color);
    }
}

}  // namespace engine
