/*
 * Pins down the rules of the text table and the language helpers on small inline inputs, with no
 * shipped files. The table tests cover filling named places, refusing a bad document as a whole
 * and looking up keys. The language tests cover the choice made from a locale, the round trip
 * through language codes and the search for Japanese characters.
 */
#include <gtest/gtest.h>

#include "game/text/Language.h"
#include "game/text/TextTable.h"

TEST(TextTable, FillsNamedPlacesAndLeavesUnfilledOnesVisible) {
    struct Case {
        const char* text;
        const char* want;
    };
    // Doubled braces stand for one literal brace and are not looked up. A place with no value
    // given, or a brace never closed, stays in the text as written.
    for (const Case& c : {
             Case{"{floor}F / {count}", "5F / 3"},
             Case{"{count} tickets, {count} left", "3 tickets, 3 left"},
             Case{"{{literal}} {floor}", "{literal} 5"},
             Case{"{missing} stays", "{missing} stays"},
             Case{"unclosed { brace", "unclosed { brace"},
             Case{"", ""},
         }) {
        EXPECT_EQ(TextTable::fill(c.text, {{"floor", "5"}, {"count", "3"}}), c.want) << c.text;
    }
    // Places come in order of appearance, and the escaped {{c}} is not one.
    EXPECT_EQ(TextTable::placesOf("{a} and {b} but {{c}}"), (std::vector<std::string>{"a", "b"}));
}

TEST(TextTable, RefusesWholeADocumentThatIsNotAnObjectOfStrings) {
    TextTable table;
    std::string error;
    ASSERT_TRUE(table.addJson(R"({"a.one": "一", "a.two": "二 {n}"})", "a.json", &error)) << error;
    // In turn: an array, a number after a good entry, a key already loaded, JSON cut short, and a
    // byte that UTF-8 never uses. The second and third begin with a valid b.one, which shows
    // whether entries are added before the whole document is checked.
    for (const char* bad : {R"(["a"])", R"({"b.one": "x", "b.two": 2})", R"({"b.one": "x", "a.one": "y"})",
                            R"({"b.one": )", "{\"b.one\": \"\xff\"}"}) {
        // Emptied each round, so a message from the document before cannot satisfy the search for
        // b.json.
        error.clear();
        EXPECT_FALSE(table.addJson(bad, "b.json", &error)) << bad;
        EXPECT_NE(error.find("b.json"), std::string::npos) << error;
    }
    // Nothing of a refused document stays.
    EXPECT_FALSE(table.has("b.one"));
    EXPECT_EQ(table.format("a.two", {{"n", "3"}}), "二 3");
    // An unknown key comes back as itself, so a missing text shows up by name.
    EXPECT_EQ(table.text("no.such.key"), "no.such.key");
}

TEST(Language, FollowsTheLocaleAndFallsBackToEnglishForOtherLanguages) {
    struct Case {
        const char* locale;
        Language want;
    };
    // The language part is matched whole and without regard to case: "JA_jp" is Japanese but "jav"
    // is not. The empty, C and POSIX locales name no language and get the game's own.
    for (const Case& c : {Case{"ja_JP.UTF-8", Language::Japanese}, Case{"ja-JP", Language::Japanese},
                          Case{"ja", Language::Japanese}, Case{"JA_jp", Language::Japanese},
                          Case{"", Language::Japanese}, Case{"C", Language::Japanese},
                          Case{"C.UTF-8", Language::Japanese}, Case{"POSIX", Language::Japanese},
                          Case{"en_US.UTF-8", Language::English}, Case{"en-GB", Language::English},
                          Case{"fr_FR", Language::English}, Case{"jav", Language::English}}) {
        EXPECT_EQ(languageForLocale(c.locale), c.want) << c.locale;
    }
    for (Language l : {Language::Japanese, Language::English}) {
        EXPECT_EQ(languageFromCode(languageCode(l)), l);
    }
    // Unlike a locale, an unknown code has no fallback and gives no language.
    EXPECT_FALSE(languageFromCode("de"));
}

TEST(Language, FindsJapaneseCharactersInEnglishText) {
    // Half-width katakana, corner brackets and the ideographic space U+3000 count too, not just
    // kanji and full-width kana.
    for (const char* text : {"販売中", "Open ★ ショップ", "ｺｲﾝ", "「Hi」", "Shop\u3000name"}) {
        EXPECT_TRUE(holdsJapaneseCharacters(text)) << text;
    }
    // Being outside ASCII is not enough: accents, curly quotes and the star pass, though the star
    // also stands in a failing text above, where the katakana decides.
    for (const char* text : {"1,500 coins", "2 h 03 min", "Café ♪ — “Kumi” ★ ×3", ""}) {
        EXPECT_FALSE(holdsJapaneseCharacters(text)) << text;
    }
}
