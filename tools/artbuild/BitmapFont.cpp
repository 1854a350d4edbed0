/*
 * Builds a bitmap font from a font file: one page image of glyphs with rim, shadow and vertical
 * gradient, and the text that says where each glyph sits. buildBitmapFont decodes the wanted
 * characters, renders each one plain and outlined, layers the results on a canvas, then lets
 * packShelves place the canvases on the page. Codes, images and glyphs keep the same order, so one
 * index ties them together. fntText only formats a finished BitmapFont; writing the page and the
 * text to disk is left to the caller.
 */
#include "tools/artbuild/BitmapFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include "tools/artbuild/SdlSurface.h"
#include "tools/artbuild/ShelfPacker.h"

namespace artbuild {
namespace {

// TTF_CloseFont needs SDL_ttf still running, so a FontPtr must be destroyed before the TtfSession
// it was opened under.
struct FontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

// Ties TTF_Init and TTF_Quit to a scope, so an exception also shuts SDL_ttf down. A failed init
// throws from the constructor, and then no TTF_Quit follows.
class TtfSession {
  public:
    TtfSession() {
        if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
    }
    ~TtfSession() { TTF_Quit(); }
    TtfSession(const TtfSession&) = delete;
    TtfSession& operator=(const TtfSession&) = delete;
};

// Returns the glyph in white, cropped to its ink, or an empty image when no pixel is visible. The
// caller relies on the crop: it centres the fill on the rim by comparing their sizes.
Image renderGlyph(TTF_Font* font, std::uint32_t ch, int outline) {
    TTF_SetFontOutline(font, outline);
    SurfacePtr surface(TTF_RenderGlyph32_Blended(font, ch, SDL_Color{255, 255, 255, 255}));
    // The outline is a setting of the font itself, so it goes back to 0 before the null check can
    // throw, and the next metrics are read from a plain font.
    TTF_SetFontOutline(font, 0);
    if (!surface) throw std::runtime_error(std::string("cannot render glyph: ") + TTF_GetError());
    Image image = imageFromSurface(surface.get());
    const Rect ink = image.opaqueBounds();
    if (ink.width == 0) return {};
    return image.cropped(ink);
}

// The difference is taken as int, so b may be below a. Adding 0.5 rounds to nearest: 200 to 100 at
// t = 0.25 gives 175.5, stored as 175.
std::uint8_t mix(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(a + (b - a) * t + 0.5f);
}

// Two linear ramps that meet at the middle colour. t = 0.75 falls in the lower one with u = 0.5,
// halfway from middle to bottom; values outside 0 to 1 take the end colours.
Colour gradientAt(const BitmapFontOptions& o, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const bool upper = t < 0.5f;
    const Colour& from = upper ? o.top : o.middle;
    const Colour& to = upper ? o.middle : o.bottom;
    const float u = upper ? t * 2.0f : (t - 0.5f) * 2.0f;
    return {mix(from.r, to.r, u), mix(from.g, to.g, u), mix(from.b, to.b, u), 255};
}

// Keeps the rendered coverage as alpha and paints it a flat colour.
void paint(Image& image, Colour colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = static_cast<std::uint8_t>(p[3] * colour.a / 255);
        }
    }
}

}  // namespace

std::vector<std::uint32_t> decodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        // Checked before the continuation bytes are read, so a sequence cut off at the end of the
        // text cannot run past it.
        if (length == 0 || i + length > text.size()) throw std::invalid_argument("malformed UTF-8");
        // The mask strips the length bits from the lead byte. For C3 A9 it is 0x1F, leaving 3;
        // shifting by 6 and adding 0x29 gives 0xE9.
        std::uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) throw std::invalid_argument("malformed UTF-8");
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

BitmapFont buildBitmapFont(const BitmapFontOptions& options) {
    const std::vector<std::uint32_t> codes = decodeUtf8(options.characters);
    if (codes.empty()) throw std::runtime_error("no characters asked for");
    if (std::set<std::uint32_t>(codes.begin(), codes.end()).size() != codes.size()) {
        throw std::runtime_error("a character is listed twice");
    }

    // Declared before the font so that it is destroyed after it, on every way out of this
    // function.
    TtfSession session;
    FontPtr font(TTF_OpenFontIndex(options.fontPath.c_str(), options.pointSize, options.faceIndex));
    if (!font) throw std::runtime_error("cannot open font " + options.fontPath + ": " + TTF_GetError());

    BitmapFont result;
    const char* family = TTF_FontFaceFamilyName(font.get());
    result.face = family ? family : "unknown";
    result.size = options.pointSize;
    result.outline = options.outline;
    const int ascent = TTF_FontAscent(font.get());
    // Both line measures make room for the rim: with an outline of 3, the baseline moves down by 3
    // and the line grows by 6.
    result.base = ascent + options.outline;
    result.lineHeight = TTF_FontHeight(font.get()) + 2 * options.outline;

    // The gradient runs over the height of the digits, so every glyph shares one light.
    int capTop = 0, capBottom = 0, unusedX = 0, unusedAdvance = 0;
    if (TTF_GlyphMetrics32(font.get(), '0', &unusedX, &unusedX, &capBottom, &capTop, &unusedAdvance) != 0) {
        capTop = ascent;
        capBottom = 0;
    }
    const float gradientTop = static_cast<float>(result.base - capTop);
    // At least 1, because each row's position is divided by it below.
    const float gradientHeight = static_cast<float>(std::max(1, capTop - capBottom));

    std::vector<Image> images;
    for (std::uint32_t ch : codes) {
        if (!TTF_GlyphIsProvided32(font.get(), ch)) {
            throw std::runtime_error("the font has no glyph U+" + std::to_string(ch));
        }
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        TTF_GlyphMetrics32(font.get(), ch, &minX, &maxX, &minY, &maxY, &advance);
        Image fill = renderGlyph(font.get(), ch, 0);
        Image rim = renderGlyph(font.get(), ch, options.outline);
        // A character without ink, such as a space, ends the build here.
        if (fill.empty() || rim.empty())
            throw std::runtime_error("glyph U+" + std::to_string(ch) + " is blank");

        BitmapGlyph glyph;
        glyph.id = ch;
        glyph.xoffset = minX - options.outline;
        glyph.yoffset =
            ascent - maxY;  // the rim's top sits `outline` above the fill, at base - maxY - outline
        // Grows by one outline although the rim adds one on both sides. Fills move apart by that
        // amount, while the rims of close neighbours may overlap.
        glyph.xadvance = advance + options.outline;

        // The extra rows at the bottom hold the shadow, so the packed size and pageRect include
        // it. Layers go on from back to front: shadow, rim, fill.
        Image canvas(rim.width(), rim.height() + options.shadowOffset);
        Image shadow = rim;
        paint(shadow, options.rim);
        canvas.blendFrom(shadow, 0, options.shadowOffset, 0.5f);
        paint(rim, options.rim);
        canvas.blendFrom(rim, 0, 0);
        // Both images are cropped to their ink, so centring finds the rim's thickness: a fill 20
        // wide in a rim 26 wide starts at 3.
        const int fx = (rim.width() - fill.width()) / 2;
        const int fy = (rim.height() - fill.height()) / 2;
        for (int y = 0; y < fill.height(); ++y) {
            // The row's position in the text line, not in the glyph. With ascent 40, outline 3 and
            // digits 34 high, gradientTop is 9; a digit's top row has yoffset 6 plus fy 3, also 9,
            // so t is 0.
            const float lineY = static_cast<float>(glyph.yoffset + fy + y);
            const Colour c = gradientAt(options, (lineY - gradientTop) / gradientHeight);
            for (int x = 0; x < fill.width(); ++x) {
                std::uint8_t* p = fill.pixel(x, y);
                // Only the colour is replaced; the alpha from rendering stays and keeps the edges
                // smooth.
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        }
        canvas.blendFrom(fill, fx, fy);
        images.push_back(std::move(canvas));
        result.glyphs.push_back(glyph);
    }

    std::vector<PackSize> sizes;
    for (const Image& image : images) sizes.push_back({image.width(), image.height()});
    PackOptions packing;
    packing.allowRotation = false;  // the text format has no rotated glyphs
    const std::optional<PackResult> packed = packShelves(sizes, packing);
    if (!packed) throw std::runtime_error("glyphs do not fit on one page");
    result.page = Image(packed->width, packed->height);
    for (size_t i = 0; i < images.size(); ++i) {
        // Placements come back in input order, whatever order the packer used inside.
        const PackPlacement& place = packed->placements[i];
        result.page.copyFrom(images[i], place.x, place.y);
        result.glyphs[i].pageRect = {place.x, place.y, images[i].width(), images[i].height()};
    }
    return result;
}

std::string fntText(const BitmapFont& font, const std::string& pageFileName) {
    std::ostringstream out;
    out << "info face=\"" << font.face << "\" size=" << font.size
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2 "
           "outline="
        << font.outline << "\n";
    // pages=1 here and page=0 on the char lines are fixed because buildBitmapFont puts all glyphs
    // on a single page.
    out << "common lineHeight=" << font.lineHeight << " base=" << font.base << " scaleW=" << font.page.width()
        << " scaleH=" << font.page.height() << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << pageFileName << "\"\n";
    out << "chars count=" << font.glyphs.size() << "\n";
    for (const BitmapGlyph& g : font.glyphs) {
        out << "char id=" << g.id << " x=" << g.pageRect.x << " y=" << g.pageRect.y
            << " width=" << g.pageRect.width << " height=" << g.pageRect.height << " xoffset=" << g.xoffset
            << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    }
    return out.str();
}

}  // namespace artbuild
