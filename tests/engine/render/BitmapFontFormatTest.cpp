/*
 * Checks that one small digit font draws the same pixels whether it is described as text, XML or
 * binary, and that glyph shapes are found in the texture channels the font description points to.
 * Helpers build a binary font and a greyscale PNG byte by byte; the tests put these and edited
 * copies of the text and XML forms under the canvas's fonts directory, then load them by relative
 * path. Files must be written before a label is created from them. The text form is the reference,
 * and the others are compared with it by pixels, size and a few font fields.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>

#include "engine/ui/BitmapFont.h"
#include "engine/ui/LabelBMFont.h"
#include "tests/engine/render/support/DigitFont.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

using namespace engine;
using lhtest::channel;
using lhtest::rgba;

namespace {

// The font of kDigitsFnt in the other forms.
const char* kXml = R"(<?xml version="1.0"?>
<font>
  <info face="digits" size="20" bold="0"/>
  <common lineHeight="24" base="20" scaleW="32" scaleH="16" pages="1" packed="0"/>
  <pages><page id="0" file="digits.png"/></pages>
  <chars count="2">
    <char id="49" x="0" y="0" width="8" height="12" xoffset="1" yoffset="4" xadvance="10" page="0" chnl="15"/>
    <char id="44" x="10" y="0" width="4" height="4" xoffset="0" yoffset="16" xadvance="5" page="0" chnl="15"/>
  </chars>
  <kernings count="1"><kerning first="49" second="49" amount="-2"/></kernings>
</font>
)";

// The binary form, version 3: blocks of type, size and little-endian fields.
std::string binaryFont(int version = 3) {
    // The fourth header byte is the version, so binaryFont(2) differs from the accepted font in
    // that byte alone.
    std::string out = {'B', 'M', 'F', char(version)};
    auto u8 = [](std::string& s, unsigned v) { s += char(v); };
    auto u16 = [](std::string& s, unsigned v) { s += char(v & 0xff), s += char((v >> 8) & 0xff); };
    auto u32 = [&](std::string& s, uint32_t v) { u16(s, v & 0xffff), u16(s, v >> 16); };
    // The size field counts the body only, not the five bytes of type and size before it. The body
    // must be complete before the call, because its length is written ahead of it.
    auto block = [&](unsigned type, const std::string& body) {
        u8(out, type);
        u32(out, uint32_t(body.size()));
        out += body;
    };
    std::string info;
    u16(info, 20);
    // These zero bytes fill the fixed fields between the font size and the face name, which puts
    // the name at offset 14 of the body.
    info += std::string(12, '\0');
    info += std::string("digits") + '\0';
    block(1, info);
    std::string common;
    // Line height 24, base 20, a 32 × 16 page and one page take ten bytes; the five single bytes
    // after them bring the body to 15.
    for (unsigned v : {24u, 20u, 32u, 16u, 1u}) u16(common, v);
    for (unsigned v : {0u, 0u, 0u, 0u, 0u}) u8(common, v);
    block(2, common);
    block(3, std::string("digits.png") + '\0');
    std::string chars;
    // A glyph record takes 20 bytes: 4 for the id, 8 for the box, 6 for offsets and advance, 1 for
    // the page and 1 for the channel mask. Records follow each other without a count, so the block
    // size alone tells how many there are: 40 bytes for two.
    auto glyph = [&](uint32_t id, unsigned x, unsigned y, unsigned w, unsigned h, int xo, int yo, int adv) {
        u32(chars, id);
        for (unsigned v : {x, y, w, h}) u16(chars, v);
        for (int v : {xo, yo, adv}) u16(chars, unsigned(uint16_t(int16_t(v))));
        u8(chars, 0);
        u8(chars, 15);
    };
    glyph(49, 0, 0, 8, 12, 1, 4, 10);
    glyph(44, 10, 0, 4, 4, 0, 16, 5);
    block(4, chars);
    std::string kerning;
    u32(kerning, 49);
    u32(kerning, 49);
    // The amount is signed: -2 becomes 0xFFFE and is stored as the bytes FE FF.
    u16(kerning, uint16_t(int16_t(-2)));
    block(5, kerning);
    return out;
}

// An 8-bit greyscale PNG (colour type 0): w × h, value 0 except the given boxes.
void writeGreyPng(const std::string& path, int w, int h,
                  std::initializer_list<lhtest::HeadlessCanvas::Fill> boxes) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < w; ++x) {
            unsigned v = 0;
            // Where boxes overlap the later one wins. Only the low byte of the rgba field reaches
            // the file, so here it holds a grey level from 0 to 255 rather than a colour.
            for (const auto& b : boxes)
                if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) v = b.rgba;
            raw += char(v);
        }
    }
    std::vector<Bytef> packed(compressBound(uLong(raw.size())));
    // Goes in as the room available and comes back as the compressed length; IDAT takes just that
    // many bytes, not the whole buffer.
    uLongf packedSize = uLongf(packed.size());
    compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    std::string png = "\x89PNG\r\n\x1a\n";
    auto be32 = [](std::string& s, uint32_t v) {
        for (int shift : {24, 16, 8, 0}) s += char((v >> shift) & 0xff);
    };
    auto chunk = [&](const char* type, const std::string& body) {
        be32(png, uint32_t(body.size()));
        // The checksum covers the type and the body but not the length, so the two are joined
        // first.
        std::string typed = std::string(type) + body;
        png += typed;
        be32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
    };
    std::string ihdr;
    be32(ihdr, uint32_t(w));
    be32(ihdr, uint32_t(h));
    // The explicit length is needed because the zero bytes would otherwise end the string after
    // its first character.
    ihdr += std::string("\x08\x00\x00\x00\x00", 5);  // 8 bits, grey, deflate, no filter, no interlace
    chunk("IHDR", ihdr);
    chunk("IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
    chunk("IEND", "");
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the function returns.
    std::ofstream(path, std::ios::binary) << png;
}

class BitmapFontFormatTest : public ::testing::Test {
  protected:
    // Fonts are cached by the loader, so the cache is emptied on both sides of a test: no font is
    // carried in from an earlier test or left behind for a later one.
    void SetUp() override { BitmapFont::purgeCache(); }
    void TearDown() override { BitmapFont::purgeCache(); }
    // Draws "11,1" at (20, 20) and returns the frame's pixels of the text's box.
    std::vector<unsigned> render(const std::string& fnt, Size* size = nullptr) {
        auto label = LabelBMFont::create("11,1", fnt);
        // A refused font gives an empty vector, which the caller has to rule out first: two empty
        // results would compare equal.
        if (!label) return {};
        if (size) *size = label->getContentSize();
        label->setAnchorPoint({0, 0});
        label->setPosition(20, 20);
        auto root = Node::create();
        root->addChild(label);
        canvas.draw(*root, {30, 30, 60, 255});
        std::vector<unsigned> pixels;
        // The text covers x 20..53 and y 20..44. The window is at least four pixels wider on every
        // side, so a glyph drawn outside the text's box also breaks the comparison.
        for (int y = 16; y < 48; ++y)
            for (int x = 16; x < 60; ++x) pixels.push_back(canvas.pixel(x, y));
        return pixels;
    }
    lhtest::HeadlessCanvas canvas{80, 64};
};

TEST_F(BitmapFontFormatTest, XmlAndBinaryFormsDrawLikeTheTextForm) {
    lhtest::writeDigitsPage(canvas);
    canvas.writeText("fonts/text.fnt", lhtest::kDigitsFnt);
    canvas.writeText("fonts/xml.fnt", kXml);
    canvas.writeText("fonts/binary.fnt", binaryFont());
    Size textSize, size;
    const std::vector<unsigned> reference = render("fonts/text.fnt", &textSize);
    ASSERT_FALSE(reference.empty());
    // Kerning applies between the two ones only, so the width is 33; the height is the line
    // height.
    EXPECT_EQ(textSize, Size(10 + 10 - 2 + 5 + 10, 24));
    for (const char* form : {"fonts/xml.fnt", "fonts/binary.fnt"}) {
        EXPECT_EQ(render(form, &size), reference) << form;
        EXPECT_EQ(size, textSize) << form;
        BitmapFont* font = BitmapFont::getOrLoad(form);
        ASSERT_TRUE(font) << form;
        // Face and base leave no trace in the pixels compared above, so they are read from the
        // font itself.
        EXPECT_EQ(font->face(), "digits") << form;
        EXPECT_EQ(font->base(), 20) << form;
        EXPECT_EQ(font->kerning(U'1', U'1'), -2) << form;
    }

    // Refused with a reason: the JSON form, other binary versions, a truncated binary file.
    canvas.writeText("fonts/json.fnt", R"({"pages":["digits.png"],"chars":[]})");
    canvas.writeText("fonts/v2.fnt", binaryFont(2));
    // The header and the info block take 30 bytes, so the cut at 40 falls inside the common block,
    // after 5 of its 15 body bytes.
    canvas.writeText("fonts/cut.fnt", binaryFont().substr(0, 40));
    for (const char* refused : {"fonts/json.fnt", "fonts/v2.fnt", "fonts/cut.fnt"})
        EXPECT_FALSE(LabelBMFont::create("1", refused)) << refused;
}

// Generators put coverage where the font's fields say: grey pages with no alpha at all, alpha set to
// one with the glyph in the colours, one glyph per channel, a distance field. Each draws as glyphs
// on the background, never as boxes.
TEST_F(BitmapFontFormatTest, GlyphCoverageComesFromTheChannelsTheFontNames) {
    std::string grey = lhtest::kDigitsFnt;
    // The replaced length must match the searched text. If the text were not found, replace would
    // throw, so a changed digits font cannot slip through unedited.
    grey.replace(grey.find("packed=0"), 8, "packed=0 alphaChnl=1 redChnl=0 greenChnl=0 blueChnl=0");
    grey.replace(grey.find("digits.png"), 10, "grey.png");
    canvas.writeText("fonts/grey.fnt", grey);
    writeGreyPng((canvas.dir() / "fonts/grey.png").string(), 32, 16,
                 {{1, 1, 6, 10, 255}, {10, 0, 4, 4, 255}});

    // Alpha "set to one", white glyph in the colour channels.
    canvas.writePngRects("fonts/opaque.png", 32, 16,
                         {{0, 0, 32, 16, rgba(0, 0, 0)},
                          {1, 1, 6, 10, rgba(255, 255, 255)},
                          {10, 0, 4, 4, rgba(255, 255, 255)}});
    std::string opaque = lhtest::kDigitsFnt;
    opaque.replace(opaque.find("packed=0"), 8, "packed=0 alphaChnl=4 redChnl=0 greenChnl=0 blueChnl=0");
    opaque.replace(opaque.find("digits.png"), 10, "opaque.png");
    canvas.writeText("fonts/opaque.fnt", opaque);

    // Packed: "1" in the red channel, "," in the green one, both in the same box.
    canvas.writePngRects("fonts/packed.png", 32, 16,
                         {{0, 0, 32, 16, rgba(0, 0, 0, 0)},
                          {1, 1, 6, 10, rgba(255, 0, 0, 0)},
                          {0, 0, 4, 4, rgba(0, 255, 0, 0)}});
    std::string packedFnt = lhtest::kDigitsFnt;
    packedFnt.replace(packedFnt.find("packed=0"), 8, "packed=1 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0");
    packedFnt.replace(packedFnt.find("digits.png"), 10, "packed.png");
    // The order of these edits matters: the first match becomes channel 4, red, and no longer
    // matches, so the same search below finds the next glyph and gives it channel 2, green.
    packedFnt.replace(packedFnt.find("page=0 chnl=15"), 14, "page=0 chnl=4");
    packedFnt.replace(packedFnt.find("x=10 y=0"), 8, "x=0 y=0");
    packedFnt.replace(packedFnt.find("page=0 chnl=15"), 14, "page=0 chnl=2");
    canvas.writeText("fonts/packed.fnt", packedFnt);

    // A distance field: 255 deep inside the glyph, 0 far outside, 128 on the outline.
    canvas.writePngRects("fonts/field.png", 32, 16,
                         {{0, 0, 32, 16, rgba(0, 0, 0)},
                          {1, 1, 6, 10, rgba(128, 128, 128)},
                          {2, 2, 4, 8, rgba(255, 255, 255)},
                          {10, 0, 4, 4, rgba(255, 255, 255)}});
    std::string field = kXml;
    field.replace(field.find("digits.png"), 10, "field.png");
    field.replace(field.find("</font>"), 7,
                  "<distanceField fieldType=\"msdf\" distanceRange=\"4\"/>\n</font>");
    canvas.writeText("fonts/field.fnt", field);
    // The text form has no such line of its own; a generator's text export gets it added by hand.
    std::string fieldText = lhtest::kDigitsFnt;
    fieldText.replace(fieldText.find("digits.png"), 10, "field.png");
    fieldText += "\ndistanceField fieldType=msdf distanceRange=4\n";
    canvas.writeText("fonts/field-text.fnt", fieldText);

    const unsigned background = rgba(30, 30, 60);
    for (const char* form : {"fonts/grey.fnt", "fonts/opaque.fnt", "fonts/packed.fnt", "fonts/field.fnt",
                             "fonts/field-text.fnt"}) {
        auto label = LabelBMFont::create("1", form);
        ASSERT_TRUE(label) << form;
        // With the lower left corner at (20, 20) the line's top is at y 44. The glyph's yoffset of
        // 4 puts its top at 40, its height of 12 its bottom at 28, and its xoffset of 1 its left
        // edge at 21.
        label->setAnchorPoint({0, 0});
        label->setPosition(20, 20);
        // This yellow differs from the background in each channel checked below: red must rise
        // from 30, green from 30, and blue must fall from 60. A glyph left white would fail on
        // blue.
        label->setColor({255, 220, 0});
        canvas.draw(*label, {30, 30, 60, 255});
        // The "1" glyph box spans x 21..29 and y 28..40 (node space, y up); its shape is inset by one.
        EXPECT_EQ(canvas.pixel(21, 30), background) << form << ": the box's clear margin stays clear";
        EXPECT_EQ(canvas.pixel(28, 39), background) << form;
        const unsigned inside = canvas.pixel(25, 34);
        EXPECT_GT(channel(inside, 0), 230u) << form << ": the glyph takes the label's colour";
        EXPECT_GT(channel(inside, 1), 190u) << form;
        EXPECT_LT(channel(inside, 2), 40u) << form;
    }
}

}  // namespace
