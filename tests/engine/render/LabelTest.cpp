/*
 * Checks how text becomes pixels: which font face a name leads to, how lines break and align, when
 * a label renders again, and how bitmap fonts place their glyphs. The drawing tests hang a label
 * under root, draw it on a black 400 by 120 canvas and count the pixels that differ from black in
 * a chosen rectangle. Others read the label's size and lines, or the captured log. FontRegistry is
 * one shared instance, so a mapping or language set in a test stays in force until replaced; the
 * tests that load a mapping file of their own end by calling loadMapping() without a path.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/ui/FontRegistry.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Utf8.h"
#include "tests/engine/render/support/DigitFont.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

using namespace engine;
using lhtest::rgba;

namespace {

constexpr unsigned kBlack = rgba(0, 0, 0);

// Collects log lines for as long as it lives. The sink holds a plain pointer to this object, so
// the destructor must unhook it before the memory goes. Use one at a time: the destructor clears
// the sink whoever set it, so an inner capture would silence an outer one.
struct LogCapture {
    LogCapture() {
        setLogSink([](std::string_view line,
                      void* self) { static_cast<LogCapture*>(self)->lines.emplace_back(line); },
                   this);
    }
    ~LogCapture() { setLogSink(nullptr, nullptr); }
    bool contains(std::string_view text) const {
        for (const auto& l : lines) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

class LabelTest : public ::testing::Test {
  protected:
    lhtest::HeadlessCanvas canvas{400, 120};
    RefPtr<Node> root = Node::create();
};

TEST_F(LabelTest, KanaAndKanjiLineLightsEveryCharacterCell) {
    // Full-width characters: each one should put ink into its own cell of fontSize units.
    const std::string text = "ランタン通りの夜景と提灯";
    const float fontSize = 28;
    // Spans the three fonts, so the check after the loop covers each of them.
    LogCapture log;
    for (const char* font : {"fonts/FOT-RodinNTLGPro-B.ttf", "FOT-AraletStd-DB.otf", "HiraKakuProN-W3"}) {
        auto label = Label::createWithTTF(text, font, fontSize);
        ASSERT_TRUE(label) << font;
        label->setAnchorPoint({0, 0});
        label->setPosition(10, 40);
        // Takes the previous font's label away; its ink would otherwise fill the cells of a label
        // that drew nothing.
        root->removeAllChildren();
        root->addChild(label);
        canvas.draw(*root);

        // Counts characters, not bytes: the twelve characters here take 36 bytes in UTF-8. At size
        // 28 the expected width is 12 * 28 = 336, give or take one character.
        size_t count = decodeUtf8(text).size();
        EXPECT_NEAR(label->getContentSize().width, fontSize * float(count), fontSize) << font;
        for (size_t i = 0; i < count; ++i) {
            // Trims 2 units from both sides of the cell so that a neighbour's overhang is not
            // taken for this character's ink. Character 1 owns x 38 to 66 and is searched from 40
            // to 64.
            Rect cell{10 + fontSize * float(i) + 2, 40, fontSize - 4, label->getContentSize().height};
            EXPECT_GT(canvas.countDifferent(cell, kBlack), 20)
                << font << ": character " << i << " has no ink";
        }
    }
    EXPECT_FALSE(log.contains("has no glyph")) << "every character came from a real glyph";
}

TEST_F(LabelTest, DocumentedFontNamesReachInstalledJapaneseFonts) {
    auto& fonts = FontRegistry::getInstance();
    for (const char* name : {"fonts/FOT-RodinNTLGPro-B.ttf", "FOT-AraletStd-DB.otf",
                             "fonts/FOT-AraletStd-DB.otf", "HiraKakuProN-W3", "NoSuchFont-W9"}) {
        auto face = fonts.resolve(name);
        ASSERT_TRUE(face) << name;
        TTF_Font* font = fonts.font(name, 20);
        ASSERT_TRUE(font) << name;
        // One sample each of hiragana and katakana and two kanji, since a face may cover one
        // script and lack another.
        for (char32_t ch : {U'あ', U'ア', U'塔', U'円'}) {
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, Uint32(ch)))
                << name << " lacks U+" << std::hex << unsigned(ch);
        }
    }
    // The folder in front of a font file name makes no difference to the face it leads to.
    EXPECT_EQ(*fonts.resolve("fonts/FOT-AraletStd-DB.otf"), *fonts.resolve("FOT-AraletStd-DB.otf"));
}

TEST_F(LabelTest, AFontFileThatIsNeitherThereNorMappedIsRefusedOnce) {
    // Drawn in the default font instead, the text would take other widths than the screen was laid
    // out with, and nobody would know.
    auto& fonts = FontRegistry::getInstance();
    // Maps a name to a file that is not written, so this name fails through the mapping while the
    // other fails as a plain path.
    canvas.writeText("fonts/file-only.json", R"({"fonts": {"Title-B": {"file": "fonts/Title-B.otf"}}})");
    ASSERT_TRUE(fonts.loadMapping("fonts/file-only.json"));
    for (const char* name : {"fonts/NotShipped-W9.ttf", "Title-B"}) {
        SCOPED_TRACE(name);
        // Made anew for each name so that its lines start empty. resolve() and createWithTTF()
        // both fail on the name, yet a single line is expected: the second failure must stay
        // silent.
        LogCapture log;
        EXPECT_FALSE(fonts.resolve(name));
        EXPECT_FALSE(Label::createWithTTF("塔", name, 20));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.contains("not found")) << log.lines[0];
    }
    fonts.loadMapping();
    // A name that is no file is a family name; fontconfig's default stands in for an unknown one.
    EXPECT_TRUE(fonts.resolve("NoSuchFont-W9"));
}

// A collection holds several faces; the mapping picks one, for a mapped name and for a file opened by
// its own path alike.
TEST_F(LabelTest, MappingPicksTheFaceOfAFontCollection) {
    const std::string collection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
    if (!std::filesystem::exists(collection)) GTEST_SKIP() << collection << " not installed";
    // The first entry maps a name to a file and a face index; the second uses the file's path as
    // its key and gives only the index.
    canvas.writeText("fonts/collection.json", R"({"fonts": {
        "Korean-Bold": { "file": ")" + collection +
                                                  R"(", "index": 1 },
        ")" + collection + R"(": { "index": 2 } }})");
    auto& fonts = FontRegistry::getInstance();
    ASSERT_TRUE(fonts.loadMapping("fonts/collection.json"));
    struct Case {
        std::string name;
        int index;
        const char* family;
    };
    for (const Case& c :
         {Case{"Korean-Bold", 1, "Noto Sans CJK KR"}, Case{collection, 2, "Noto Sans CJK SC"}}) {
        auto face = fonts.resolve(c.name);
        ASSERT_TRUE(face) << c.name;
        EXPECT_EQ(*face, (FontFace{collection, c.index})) << c.name;
        TTF_Font* font = fonts.font(c.name, 20);
        ASSERT_TRUE(font) << c.name;
        // The family name is read from the opened font, which shows that the index reached the
        // font library and not just the resolved FontFace.
        EXPECT_STREQ(TTF_FontFaceFamilyName(font), c.family) << c.name;
    }
    fonts.loadMapping();
}

TEST_F(LabelTest, GlyphsMissingFromTheChosenFontComeFromTheDefaultOne) {
    if (!FontRegistry::matchFamily("DejaVu Sans", "Book")) GTEST_SKIP() << "DejaVu Sans not installed";
    // Gives the label a face without the kanji, so the character in the middle has to come from
    // somewhere else.
    FontRegistry::getInstance().setMapping("latin-only.ttf", "DejaVu Sans", "Book");
    auto label = Label::createWithTTF("A塔B", "latin-only.ttf", 30);
    label->setAnchorPoint({0, 0});
    root->addChild(label);
    canvas.draw(*root);
    float w = label->getContentSize().width;
    // The slice checked below is the middle fifth of the label: with a width of 70 it runs from x
    // 28 to 42, inside the 30-unit kanji.
    ASSERT_GT(w, 50);
    // The kanji sits between the two letters and must not be an empty gap.
    EXPECT_GT(canvas.countDifferent({w * 0.4f, 0, w * 0.2f, label->getContentSize().height}, kBlack), 30);
}

// English draws in the rounded Latin face of the shipped mapping, bold where the name is bold; what that
// face lacks (stars, notes, a Japanese name) comes from the name's own face at the same weight.
TEST_F(LabelTest, ALanguageDrawsInItsOwnFacesAndFallsBackToTheNamesOwn) {
    if (!FontRegistry::matchFamily("Quicksand", "Bold")) GTEST_SKIP() << "fonts-quicksand not installed";
    auto& fonts = FontRegistry::getInstance();
    ASSERT_TRUE(fonts.loadMapping());
    // Joins family and style so that the weight is compared too; "Quicksand Medium Regular" is the
    // family "Quicksand Medium" in its style "Regular". A null font gives "none", which fails the
    // comparison instead of crashing.
    auto family = [](TTF_Font* font) {
        return font ? std::string(TTF_FontFaceFamilyName(font)) + " " + TTF_FontFaceStyleName(font) : "none";
    };
    const std::string bold = "fonts/FOT-RodinNTLGPro-B.ttf", plain = "HiraKakuProN-W3";
    fonts.useLanguage("en");
    EXPECT_EQ(family(fonts.font(bold, 20)), "Quicksand Bold");
    EXPECT_EQ(family(fonts.font(plain, 20)), "Quicksand Medium Regular");
    EXPECT_EQ(family(fonts.font("NoSuchFont-W9", 20)), "Quicksand Medium Regular") << "the language's default";
    EXPECT_EQ(family(fonts.fallbackFont(bold, 20)), "Noto Sans CJK JP Bold");
    {
        LogCapture log;
        auto label = Label::createWithTTF("Coins ★ ♪ × 塔", bold, 24);
        ASSERT_TRUE(label);
        label->setAnchorPoint({0, 0});
        root->addChild(label);
        canvas.draw(*root);
        EXPECT_FALSE(log.contains("has no glyph")) << log.lines.size();
    }
    for (const char* other : {"xx", ""}) {
        SCOPED_TRACE(other);
        fonts.useLanguage(other);
        EXPECT_EQ(family(fonts.font(bold, 20)), "Noto Sans CJK JP Bold") << "the game's own faces again";
        EXPECT_EQ(family(fonts.fallbackFont(bold, 20)), family(fonts.font("", 20)));
    }
}

// Counts renders because pixels cannot show this: a needless second render would give the same
// picture.
TEST_F(LabelTest, RendersOnlyWhenSomethingVisibleChanges) {
    auto label = Label::createWithTTF("所持金 1,000", "HiraKakuProN-W3", 20);
    root->addChild(label);
    canvas.draw(*root);
    canvas.draw(*root);
    EXPECT_EQ(label->getRenderCount(), 1);

    label->setString("所持金 1,000");
    label->setColor({255, 0, 0});  // node tint multiplies at draw time
    label->setOpacity(100);
    label->setPosition(200, 60);
    canvas.draw(*root);
    EXPECT_EQ(label->getRenderCount(), 1);

    label->setString("所持金 2,000");
    label->setTextColor({255, 255, 0, 255});
    canvas.draw(*root);
    EXPECT_EQ(label->getRenderCount(), 2) << "two changes before one draw render once";
}

TEST_F(LabelTest, WrapsToItsWidthAndAlignsInsideItsBox) {
    // Eleven characters of 16 units need 176. At most six (96 units) fit in 100, so the text must
    // break.
    auto label = Label::createWithTTF("ビルを建てて店を開こう", "HiraKakuProN-W3", 16, {100, 90},
                                      TextHAlignment::RIGHT, TextVAlignment::BOTTOM);
    EXPECT_EQ(label->getContentSize(), Size(100, 90));
    EXPECT_GE(label->getLines().size(), 2u) << "eleven full-width characters do not fit 100 units";
    for (const auto& line : label->getLines()) EXPECT_FALSE(line.empty());

    label->setAnchorPoint({0, 0});
    // Puts the box at x 10 to 110 and y 10 to 100, with y pointing up. Of two lines, the last
    // holds five characters if the first is full, about 80 units, which leaves some 20 free on its
    // left; the 15-unit strip checked below lies inside that gap.
    label->setPosition(10, 10);
    root->addChild(label);
    canvas.draw(*root);
    // Bottom-aligned: ink in the lowest rows, none in the top strip; right-aligned last line.
    EXPECT_GT(canvas.countDifferent({10, 10, 100, 20}, kBlack), 0);
    EXPECT_EQ(canvas.countDifferent({10, 80, 100, 20}, kBlack), 0);
    EXPECT_EQ(canvas.countDifferent({10, 10, 15, 20}, kBlack), 0)
        << "the shorter last line hugs the right edge";

    auto twoLines = Label::createWithTTF("一行目\n二行目", "HiraKakuProN-W3", 20);
    // Measured before the line height is set, as the height the font itself asks for.
    float natural = twoLines->getContentSize().height;
    twoLines->setLineHeight(40);
    EXPECT_EQ(twoLines->getLines().size(), 2u);
    EXPECT_GT(twoLines->getContentSize().height, natural) << "a taller line height makes a taller label";

    auto words = Label::createWithTTF("tap the floor to open", "HiraKakuProN-W3", 20, {120, 0});
    ASSERT_GE(words->getLines().size(), 2u);
    // The space at which a line was broken must not be carried to the start of the next one.
    for (const auto& line : words->getLines()) EXPECT_NE(line.front(), ' ');
    EXPECT_EQ(words->getLines().front().find("tap"), 0u) << "breaks fall between words";
}

// The how-to page of tickets at its own width: the breaks follow the Japanese rules with a real font.
TEST_F(LabelTest, WrappedJapaneseKeepsMarksOffTheLineStartAndLatinWordsWhole) {
    auto label = Label::createWithTTF(
        "チケットは毎日のログインボーナス、動画、SNSでのシェアでもらえるほか、ストアでも買えます。",
        "HiraKakuProN-W3", 25, {520, 0});
    ASSERT_GE(label->getLines().size(), 2u);
    bool snsWhole = false;
    for (const auto& line : label->getLines()) {
        ASSERT_FALSE(line.empty());
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the line begins with the mark without scanning the rest of it.
        for (const char* mark : {"。", "、", "ー"}) EXPECT_NE(line.rfind(mark, 0), 0u) << line;
        snsWhole = snsWhole || line.find("SNS") != std::string::npos;
    }
    EXPECT_TRUE(snsWhole);
    // Narrow enough that the greedy cut would fall inside the word.
    for (float width : {150.0f, 160.0f, 170.0f, 180.0f, 190.0f}) {
        auto narrow = Label::createWithTTF("動画、SNSでのシェア", "HiraKakuProN-W3", 25, {width, 0});
        std::string joined;
        // The bar marks each break. A cut inside the word would read "S|NS", and the search for
        // "SNS" below would fail.
        for (const auto& line : narrow->getLines()) joined += line + "|";
        EXPECT_NE(joined.find("SNS"), std::string::npos) << width << ": " << joined;
    }
}

TEST_F(LabelTest, ShadowDrawsBelowAndRightOfTheText) {
    auto plain = Label::createWithTTF("影", "HiraKakuProN-W3", 40, {60, 60});
    auto shadowed = Label::createWithTTF("影", "HiraKakuProN-W3", 40, {60, 60});
    // y points up, so the offset (4, -4) moves the shadow 4 units right and 4 down.
    shadowed->enableShadow({0, 0, 255, 255}, {4, -4});
    plain->setAnchorPoint({0, 0});
    shadowed->setAnchorPoint({0, 0});
    shadowed->setPosition(100, 0);
    root->addChild(plain);
    root->addChild(shadowed);
    canvas.draw(*root);
    int blue = 0;
    for (int y = 0; y < 60; ++y) {
        // Counts only pixels of the pure shadow colour, so blended glyph edges add nothing. x
        // starts at 100 because the shadowed label stands there.
        for (int x = 100; x < 160; ++x) blue += canvas.pixel(x, y) == rgba(0, 0, 255);
    }
    EXPECT_GT(blue, 20);
    EXPECT_EQ(shadowed->getContentSize(), plain->getContentSize());
}

TEST_F(LabelTest, BitmapFontPlacesGlyphsAndReportsMissingOnes) {
    lhtest::writeDigitsPage(canvas);
    canvas.writeText("fonts/digits.fnt", lhtest::kDigitsFnt);
    LogCapture log;
    auto label = LabelBMFont::create("11,9", "fonts/digits.fnt");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getMissingCharacters(), "9");
    EXPECT_TRUE(log.contains("no glyph"));
    // Two digits advance 10 each, the pair is kerned by -2 and the comma adds 5, which makes 23.
    // The missing 9 takes no room. The height is the font's line height.
    EXPECT_EQ(label->getContentSize(), Size(10 + 10 - 2 + 5, 24));

    label->setAnchorPoint({0, 0});
    // Moves the label's lower left corner to (20, 20), so a node-space y of 8 is canvas row 28.
    label->setPosition(20, 20);
    root->addChild(label);
    canvas.draw(*root);
    // First "1": x 21..29, top at 24 - 4 = 20 → y 8..20 (node space).
    EXPECT_EQ(canvas.pixel(21, 28), rgba(255, 0, 0));
    EXPECT_EQ(canvas.pixel(20, 28), kBlack);
    // Second "1" kerned 2 units closer: starts at 20 + 8 + 1 = 29.
    EXPECT_EQ(canvas.pixel(29, 28), rgba(255, 0, 0));
    // Comma at pen 18: x 38..42, y 4..8.
    EXPECT_EQ(canvas.pixel(38, 24), rgba(0, 255, 0));

    EXPECT_FALSE(LabelBMFont::create("1", "fonts/none.fnt"));
    canvas.writeText("fonts/bad.fnt", "page id=0 file=\"../../etc/passwd\"\n");
    EXPECT_FALSE(LabelBMFont::create("1", "fonts/bad.fnt"));

    // Ids, pages and sizes no integer holds are a refused file, not undefined conversions.
    const std::string good = lhtest::kDigitsFnt;
    const std::pair<std::string, std::string> spoiled[] = {
        {"page id=0", "page id=-1"},  {"page id=0", "page id=1e20"},  {"page id=0", "page id=inf"},
        {"char id=49", "char id=-1"}, {"char id=49", "char id=1e20"}, {"page=0 chnl", "page=inf chnl"},
        {"width=8", "width=1e20"},    {"first=49", "first=nan"},      {"lineHeight=24", "lineHeight=inf"},
    };
    for (const auto& [from, to] : spoiled) {
        // Changes one value in a font file that loaded above, so that value is what gets it
        // refused. The text searched for must occur in the file, since replace() throws when given
        // npos.
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        const std::string name = "fonts/spoiled" + std::to_string(&from - &spoiled[0].first) + ".fnt";
        canvas.writeText(name, text);
        EXPECT_FALSE(LabelBMFont::create("1", name)) << to;
    }
}

}  // namespace
