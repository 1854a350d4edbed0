/*
 * Checks engine::breakLines against a table of texts, widths and expected lines. Each UTF-8 text
 * is decoded to code points, split into index ranges, and encoded back with "|" between the lines,
 * so one string comparison covers every break in it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/LineBreaking.h"
#include "engine/ui/Utf8.h"

namespace {

// Keeps just the value of each code point, so an index into the result counts characters rather
// than bytes.
std::u32string decode(const std::string& text) {
    std::u32string out;
    for (const engine::CodePoint& cp : engine::decodeUtf8(text)) out.push_back(cp.value);
    return out;
}

// Writes one to three bytes per character, so the texts must stay below U+10000. 。 (U+3002)
// becomes E3 80 82.
std::string encode(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Every character one unit wide; the lines joined with "|".
std::string broken(const std::string& utf8, size_t width) {
    const std::u32string text = decode(utf8);
    // The callback tells whether the half-open range from..to fits; counting characters makes the
    // breaks independent of any font.
    const auto lines = engine::breakLines(text, [&](size_t from, size_t to) { return to - from <= width; });
    std::string out;
    for (const engine::LineRange& line : lines) {
        if (!out.empty()) out += '|';
        // Ranges need not touch: in "tap the floor to open" the space at index 7 belongs to
        // neither line.
        out += encode(std::u32string_view(text).substr(line.from, line.to - line.from));
    }
    return out;
}

struct Case {
    const char* what;
    const char* text;
    size_t width;
    const char* lines;
};

TEST(LineBreaking, JapaneseRulesAndWholeLatinWords) {
    // Widths count characters. The 。 case has 12 at width 11: filling the first line would leave 。
    // alone, so う moves down too, giving 10 and 2.
    const Case cases[] = {
        {"fits on one line", "ビルを建てよう", 10, "ビルを建てよう"},
        {"anywhere between kana and kanji", "ビルを建てて店を開こう", 4, "ビルを建|てて店を|開こう"},
        {"no line starts with 。: the last character comes down with it", "ビルを建てて店を開こう。", 11,
         "ビルを建てて店を開こ|う。"},
        {"nor with 、", "屋上の看板をタップすると、お金", 12, "屋上の看板をタップする|と、お金"},
        {"nor with a closing bracket and the mark after it", "「はい」。と言った", 3, "「は|い」。|と言っ|た"},
        {"nor with the long-vowel bar", "タワーを建てよう", 2, "タ|ワー|を建|てよ|う"},
        {"nor with a small kana", "まちょっと", 3, "ま|ちょっ|と"},
        {"nor with an ellipsis", "待って……", 4, "待っ|て……"},
        {"no line ends with an opening bracket", "あいう「えお」", 4, "あいう|「えお」"},
        {"nor with （, and ） pulls a character down", "品は（三つ）", 3, "品は|（三|つ）"},
        {"SNS stays whole", "シェアはSNSで", 6, "シェアは|SNSで"},
        {"a figure with its commas stays whole", "屋上は47,700,000コイン", 10, "屋上は|47,700,000|コイン"},
        {"full-width Latin letters too", "ＳＮＳでシェア", 2, "ＳＮ|Ｓで|シェ|ア"},
        {"Latin text breaks at spaces, which are dropped at the break", "tap the floor to open", 8,
         "tap the|floor to|open"},
        {"a word longer than the line is cut where it stops fitting", "abcdefgh", 3, "abc|def|gh"},
        {"a line of nothing but no-start marks is cut all the same", "。。。。", 2, "。。|。。"},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch.
    for (const Case& c : cases) EXPECT_EQ(broken(c.text, c.width), c.lines) << c.what;
}

}  // namespace
