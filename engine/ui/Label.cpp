/*
 * Turns UTF-8 text into one texture and draws it as a quad, with separate layout and pixel stages.
 * A setter that can move a line break or change the size runs relayout(), which measures and wraps
 * in pixels and stores the content size in design units. Setters that only affect appearance set
 * dirty_. getTexture() is where both stages meet: it lays out again if the shared glyph scale has
 * moved, then renders if dirty_. Measuring and drawing split text into the same per-font runs, so
 * line widths found in layout hold when the pixels are made.
 */
#include "engine/ui/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/FontRegistry.h"
#include "engine/ui/LineBreaking.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {

// Shared by all labels. A change here notifies none of them; each compares it with its own scale_
// in getTexture().
float gGlyphScale = 1.0f;

// Straight-alpha "over" of an RGBA32 source onto an RGBA32 destination. SDL's own blend would darken
// the antialiased edges of text drawn onto a transparent surface.
void blendOver(SDL_Surface* dst, SDL_Surface* src, int dx, int dy) {
    for (int y = 0; y < src->h; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= dst->h) continue;
        const auto* s = static_cast<const Uint8*>(src->pixels) + y * src->pitch;
        auto* d = static_cast<Uint8*>(dst->pixels) + ty * dst->pitch;
        for (int x = 0; x < src->w; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= dst->w) continue;
            const Uint8* sp = s + x * 4;
            Uint8* dp = d + tx * 4;
            float sa = sp[3] / 255.0f;
            // Besides saving work, this keeps outA above zero for the division below.
            if (sa <= 0.0f) continue;
            float da = dp[3] / 255.0f;
            float outA = sa + da * (1.0f - sa);
            for (int c = 0; c < 3; ++c) {
                dp[c] = Uint8(std::lround((sp[c] * sa + dp[c] * da * (1.0f - sa)) / outA));
            }
            dp[3] = Uint8(std::lround(outA * 255.0f));
        }
    }
}

// A stretch of text drawn with a single font; the font pointer is borrowed from the registry's
// lookup.
struct Run {
    std::string text;
    TTF_Font* font;
};

// Picks a font per code point and merges neighbours that share one: if only the fallback has "あ",
// "Aあ" gives "A" in primary and "あ" in fallback. A character that neither font has stays with
// primary and is added to `missing`, except for spaces and control characters.
std::vector<Run> splitRuns(std::string_view text, TTF_Font* primary, TTF_Font* fallback,
                           std::string* missing = nullptr) {
    std::vector<Run> runs;
    for (const CodePoint& cp : decodeUtf8(text)) {
        TTF_Font* font = primary;
        if (fallback && fallback != primary && !TTF_GlyphIsProvided32(primary, Uint32(cp.value)) &&
            TTF_GlyphIsProvided32(fallback, Uint32(cp.value))) {
            font = fallback;
        } else if (missing && !TTF_GlyphIsProvided32(font, Uint32(cp.value)) && cp.value > 0x20) {
            missing->append(text.substr(cp.offset, cp.length));
        }
        if (runs.empty() || runs.back().font != font) runs.push_back({{}, font});
        runs.back().text.append(text.substr(cp.offset, cp.length));
    }
    return runs;
}

}  // namespace

void Label::setGlyphScale(float scale) {
    // Zero or negative scales are ignored, since layout divides by this value.
    if (scale > 0) gGlyphScale = scale;
}
float Label::getGlyphScale() {
    return gGlyphScale;
}

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return engine::create<Label>(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

// Takes the same path as createWithTTF: the name is passed on just as a file name would be.
RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                          float fontSize, const Size& dimensions, TextHAlignment hAlign,
                                          TextVAlignment vAlign) {
    return engine::create<Label>(text, fontName, fontSize, dimensions, hAlign, vAlign);
}

bool Label::init(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                 TextHAlignment hAlign, TextVAlignment vAlign) {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize > 0 ? fontSize : 12.0f;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    // A font that cannot be had makes init fail before any layout is done.
    if (!primaryFont()) return false;
    relayout();
    return true;
}

TTF_Font* Label::primaryFont() const {
    return FontRegistry::getInstance().font(fontName_,
                                            std::max(1, int(std::lround(fontSize_ * gGlyphScale))));
}

// Uses the same pixel size as primaryFont(), so that mixed runs match in size.
TTF_Font* Label::fallbackFont() const {
    return FontRegistry::getInstance().fallbackFont(fontName_,
                                                    std::max(1, int(std::lround(fontSize_ * gGlyphScale))));
}

// Width in pixels as the sum of run advances, the same sum by which drawLine moves its pen. A run
// SDL_ttf cannot size adds nothing.
int Label::measure(std::string_view text) const {
    int total = 0;
    for (const Run& run : splitRuns(text, primaryFont(), fallbackFont())) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

std::vector<std::string> Label::wrap(const std::string& paragraph, int maxWidth) const {
    std::vector<std::string> out;
    // A maxWidth of 0 means no limit. An empty paragraph also leaves here as one empty line, which
    // keeps blank lines in the text.
    if (maxWidth <= 0 || measure(paragraph) <= maxWidth) {
        out.push_back(paragraph);
        return out;
    }
    const auto cps = decodeUtf8(paragraph);
    std::u32string text;
    text.reserve(cps.size());
    for (const CodePoint& cp : cps) text.push_back(cp.value);
    // The line breaker counts code points while the text is stored in bytes. In "aあb" the offsets
    // are 0, 1 and 4, so range 1 to 2 yields the three bytes of "あ". An index past the last code
    // point means the end of the paragraph.
    auto bytesOf = [&](size_t from, size_t to) {
        const size_t begin = from < cps.size() ? cps[from].offset : paragraph.size();
        const size_t end = to < cps.size() ? cps[to].offset : paragraph.size();
        return std::string_view(paragraph).substr(begin, end - begin);
    };
    auto fits = [&](size_t from, size_t to) { return measure(bytesOf(from, to)) <= maxWidth; };
    for (const LineRange& line : breakLines(text, fits)) out.emplace_back(bytesOf(line.from, line.to));
    return out;
}

// Rebuilds lines_, the block size and the content size at the current glyph scale. Without a font,
// lines_ stays empty and the content size is left as it was.
void Label::relayout() {
    dirty_ = true;
    // Recorded before anything is measured, as the font lookups below use the global scale and the
    // pixel conversions must agree with them.
    scale_ = gGlyphScale;
    lines_.clear();
    TTF_Font* font = primaryFont();
    if (!font) return;
    int maxWidth = dimensions_.width > 0 ? int(std::floor(dimensions_.width * scale_)) : 0;
    if (!text_.empty()) {
        size_t start = 0;
        // Each "\n" ends a paragraph, so "a\n" gives two lines, the second empty.
        while (true) {
            size_t newline = text_.find('\n', start);
            std::string paragraph =
                text_.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
            for (auto& line : wrap(paragraph, maxWidth)) lines_.push_back(std::move(line));
            if (newline == std::string::npos) break;
            start = newline + 1;
        }
    }
    blockWidthPx_ = 0;
    for (const auto& line : lines_) blockWidthPx_ = std::max(blockWidthPx_, measure(line));
    int skip = lineHeight_ > 0 ? int(std::lround(lineHeight_ * scale_)) : TTF_FontLineSkip(font);
    // The last line counts with its full font height instead of the line distance: 3 lines with
    // skip 20 and height 24 take 2 * 20 + 24 = 64 pixels.
    blockHeightPx_ = lines_.empty() ? 0 : int(lines_.size() - 1) * skip + TTF_FontHeight(font);
    // A dimension above 0 is kept as given; otherwise the measured block is converted back to
    // design units, so 150 pixels at scale 2.5 become 60.
    Size size{dimensions_.width > 0 ? dimensions_.width : blockWidthPx_ / scale_,
              dimensions_.height > 0 ? dimensions_.height : blockHeightPx_ / scale_};
    setContentSize(size);
}

void Label::render() {
    // Cleared before the early returns, so a label with nothing to draw is not tried again until
    // something marks it dirty.
    dirty_ = false;
    texture_ = nullptr;
    TTF_Font* font = primaryFont();
    const Size& size = getContentSize();
    int w = int(std::ceil(size.width * scale_)), h = int(std::ceil(size.height * scale_));
    if (!font || lines_.empty() || w <= 0 || h <= 0) return;
    ++renderCount_;

    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!canvas) return;
    SDL_FillRect(canvas, nullptr, 0);
    TTF_Font* fallback = fallbackFont();
    // Has to be the same line distance as in relayout(), or blockHeightPx_ would not match what is
    // drawn.
    int skip = lineHeight_ > 0 ? int(std::lround(lineHeight_ * scale_)) : TTF_FontLineSkip(font);
    // Goes negative when a centred or bottom-aligned block is taller than the canvas: height 50
    // with a block of 80 centres at -15, and both ends are clipped.
    int top = vAlign_ == TextVAlignment::TOP      ? 0
              : vAlign_ == TextVAlignment::CENTER ? (h - blockHeightPx_) / 2
                                                  : h - blockHeightPx_;
    std::string missing;

    auto drawLine = [&](const std::string& line, int x, int y, const Color4B& color, int outline) {
        SDL_Color sdlColor{color.r, color.g, color.b, color.a};
        int ascent = TTF_FontAscent(font);
        for (const Run& run : splitRuns(line, font, fallback, outline == 0 ? &missing : nullptr)) {
            if (outline > 0) TTF_SetFontOutline(run.font, outline);
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), sdlColor);
            // The outline is a setting of the font itself, so it is put back before the advance is
            // measured; otherwise the pen would move differently from measure().
            if (outline > 0) TTF_SetFontOutline(run.font, 0);
            int advance = 0, unusedH = 0;
            TTF_SizeUTF8(run.font, run.text.c_str(), &advance, &unusedH);
            if (glyphs) {
                SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(glyphs);
                if (rgba) {
                    if (color.a < 255) {
                        auto* p = static_cast<Uint8*>(rgba->pixels);
                        for (int row = 0; row < rgba->h; ++row) {
                            for (int col = 0; col < rgba->w; ++col) {
                                Uint8& a = p[row * rgba->pitch + col * 4 + 3];
                                a = Uint8(a * color.a / 255);
                            }
                        }
                    }
                    // Lines up baselines across fonts: with a primary ascent of 20 and a fallback
                    // ascent of 26, the fallback run starts 6 pixels higher. Subtracting the
                    // outline makes up for the border it adds at the left and top.
                    blendOver(canvas, rgba, x - outline, y + ascent - TTF_FontAscent(run.font) - outline);
                    SDL_FreeSurface(rgba);
                }
            }
            x += advance;
        }
    };

    // Back to front: shadow, outline, then the text itself, each over all lines, so no line's
    // shadow covers another line's text.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 0 && !shadow_) continue;
        if (pass == 1 && outline_ <= 0) continue;
        int offX = pass == 0 ? int(std::lround(shadowOffset_.width * scale_)) : 0;
        // Negated because canvas rows run downwards while the offset has y up: -2 units at scale 2
        // moves the shadow 4 pixels down.
        int offY = pass == 0 ? -int(std::lround(shadowOffset_.height * scale_)) : 0;
        for (size_t i = 0; i < lines_.size(); ++i) {
            int lineWidth = measure(lines_[i]);
            int x = hAlign_ == TextHAlignment::LEFT     ? 0
                    : hAlign_ == TextHAlignment::CENTER ? (w - lineWidth) / 2
                                                        : w - lineWidth;
            int y = top + int(i) * skip;
            const Color4B& color = pass == 0 ? shadowColor_ : pass == 1 ? outlineColor_ : textColor_;
            drawLine(lines_[i], x + offX, y + offY, color, pass == 1 ? outline_ : 0);
        }
    }
    // Logged only when the set differs from the last one reported, so repeated renders of the same
    // text do not fill the log.
    if (!missing.empty() && missing != reportedMissing_) {
        reportedMissing_ = missing;
        logf("Label: font \"%s\" has no glyph for \"%s\"", fontName_.c_str(), missing.c_str());
    }
    texture_ = Texture::createWithSurface(canvas);
}

Texture* Label::getTexture() {
    // Must come before the dirty_ check, since relayout() sets that flag and the render then uses
    // the new scale.
    if (scale_ != gGlyphScale) relayout();
    if (dirty_) render();
    return texture_.get();
}

void Label::draw(Renderer& renderer, const AffineTransform& world) {
    // Fetched before the content size is read, because this call may lay the label out again and
    // change it.
    Texture* texture = getTexture();
    if (!texture) return;
    const Size& size = getContentSize();
    Renderer::TextureRegion region{{0, 0, float(texture->pixelWidth()), float(texture->pixelHeight())},
                                   false};
    // The text colour is already in the pixels; the node's colour and opacity are passed with each
    // draw, so changing them needs no new render.
    renderer.drawTexture(*texture, region, {0, 0, size.width, size.height}, world,
                         Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

// If the name yields no font, the label has no lines and getTexture() returns null.
void Label::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    relayout();
}

void Label::setFontSize(float size) {
    if (size <= 0 || size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

// Colour does not affect measuring, so the lines are kept and only the pixels are redone.
void Label::setTextColor(const Color4B& color) {
    if (color == textColor_) return;
    textColor_ = color;
    dirty_ = true;
}

// The shadow is not counted in the content size, so turning it on moves no line break.
void Label::enableShadow(const Color4B& color, const Size& offset) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    dirty_ = true;
}

void Label::disableShadow() {
    if (!shadow_) return;
    shadow_ = false;
    dirty_ = true;
}

void Label::enableOutline(const Color4B& color, int size) {
    // A size of 0 or less turns the outline off, as render() skips that pass.
    outline_ = std::max(0, size);
    outlineColor_ = color;
    dirty_ = true;
}

void Label::disableOutline() {
    if (outline_ == 0) return;
    outline_ = 0;
    dirty_ = true;
}

// Affects the block height as well as the drawing, hence the full layout. Negative values become
// 0, the font's own distance.
void Label::setLineHeight(float height) {
    if (height == lineHeight_) return;
    lineHeight_ = std::max(0.0f, height);
    relayout();
}

float Label::getLineHeight() const {
    if (lineHeight_ > 0) return lineHeight_;
    TTF_Font* font = primaryFont();
    // The font was opened at the glyph scale, so its pixel distance is divided by it: 45 pixels at
    // 2.5 are 18 units.
    return font ? TTF_FontLineSkip(font) / gGlyphScale : 0.0f;
}

// Negative values become 0, which lets that axis follow the text; a width of 0 also stops
// wrapping.
void Label::setDimensions(float width, float height) {
    Size dims{std::max(0.0f, width), std::max(0.0f, height)};
    if (dims == dimensions_) return;
    dimensions_ = dims;
    relayout();
}

// Line positions are worked out in render(), so the layout stays valid.
void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == hAlign_) return;
    hAlign_ = alignment;
    dirty_ = true;
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == vAlign_) return;
    vAlign_ = alignment;
    dirty_ = true;
}

// Both calls at most set dirty_, so changing the two together still costs one render.
void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    setHorizontalAlignment(h);
    setVerticalAlignment(v);
}

}  // namespace engine
