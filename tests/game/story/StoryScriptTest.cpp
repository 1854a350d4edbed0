/*
 * Checks how story JSON becomes a script and how a text is revealed piece by piece. The parser
 * tests feed in sound and broken documents and expect either lines with their music, or an empty
 * script that carries a reason. The typewriter test steps through UTF-8 text, damaged text
 * included, and looks at the visible prefix after each step. The two classes are tested apart,
 * with nothing passed from one to the other.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Utf8.h"
#include "game/story/StoryScript.h"
#include "game/story/Typewriter.h"

namespace {

TEST(StoryScript, ReadsEveryMemberAndTakesTheMusicFromTheFirstLineOnly) {
    const StoryScript script = StoryScript::parse(R"({"story": [
        {"text": "夜。", "name": "", "face": "", "sound": "", "back": "3", "bgm": "tv.mp3"},
        {"text": "やあ", "name": "くみ", "face": "face2", "sound": "batan.mp3", "bgm": "heiwa.mp3"},
        {"text": "…", "name": "俺"}]})");
    ASSERT_TRUE(script.isValid()) << script.getError();
    ASSERT_EQ(script.size(), 3u);
    EXPECT_EQ(script.getBgm(), "tv.mp3");
    const StoryScriptLine& second = script.getLines()[1];
    EXPECT_EQ(second.name, "くみ");
    EXPECT_EQ(second.face, "face2");
    EXPECT_EQ(second.sound, "batan.mp3");
    EXPECT_EQ(script.getLines()[2].face, "") << "a member a line leaves out is empty";
    EXPECT_EQ(script.getLines()[0].back, "3");
}

TEST(StoryScript, RefusesAWholeScriptThatIsNotOneAndSaysWhy) {
    // Each reason is only a fragment that the error must contain. The second text is 11 bytes
    // long, so "at byte 11" points at its end, where the input stops. The last text holds two
    // bytes of a three-byte character.
    const std::pair<std::string, const char*> cases[] = {
        {"", "empty"},
        {"{\"story\": [", "at byte 11"},
        {"[]", "no \"story\" array"},
        {R"({"story": {"text": "x"}})", "no \"story\" array"},
        {R"({"story": [{"text": "a"}, 7]})", "line 2 is not an object"},
        {R"({"story": [{"text": "a", "name": 1}]})", "line 1: \"name\" is not a string"},
        {"{\"story\": [{\"text\": \"\xE5\x9D\"}]}", "encoding"},
    };
    for (const auto& [text, reason] : cases) {
        const StoryScript script = StoryScript::parse(text);
        EXPECT_FALSE(script.isValid()) << text;
        EXPECT_EQ(script.size(), 0u) << text;
        EXPECT_NE(script.getError().find(reason), std::string::npos) << text << " -> " << script.getError();
    }
    EXPECT_NE(StoryScript::load("StoryJson/nowhere.json").getError().find("cannot read"), std::string::npos);
    EXPECT_EQ(StoryScript::fileForEpisode(7), "StoryJson/Lv7Story.json");
}

TEST(Typewriter, ShowsWholeCharactersOneStepAtATime) {
    // The count is in steps, not bytes. Damaged input still moves on: "a\xE5\x9D" takes one step
    // for the letter and one for the cut-off character, and the two stray bytes before "z" go
    // together in one step.
    const std::pair<std::string, size_t> cases[] = {
        {"abc", 3}, {"Café", 4}, {"夜霧坂", 3}, {"提灯🏮だ", 4}, {"", 0}, {"a\xE5\x9D", 2}, {"\x9D\x9Dz", 2},
    };
    for (const auto& [text, steps] : cases) {
        Typewriter typewriter;
        typewriter.start(text);
        size_t taken = 0;
        while (typewriter.step()) {
            ++taken;
            const std::string_view shown = typewriter.shown();
            ASSERT_LE(shown.size(), text.size());
            // Only a malformed source may show a malformed prefix, and never one cut inside a character.
            if (shown.size() < text.size()) {
                // A byte of the form 10xxxxxx continues a character, so finding one right after
                // the prefix would mean the cut fell inside it.
                const auto next = static_cast<unsigned char>(text[shown.size()]);
                EXPECT_NE(next & 0xC0, 0x80) << "cut inside a character of " << text;
            }
        }
        EXPECT_EQ(taken, steps) << text;
        EXPECT_TRUE(typewriter.atEnd());
        EXPECT_EQ(typewriter.shown(), text);
    }
    EXPECT_EQ(Typewriter::characterLength('a'), 1u);
    EXPECT_EQ(Typewriter::characterLength(0xC3), 2u);
    EXPECT_EQ(Typewriter::characterLength(0xE5), 3u);
    EXPECT_EQ(Typewriter::characterLength(0xF0), 4u);
}

}  // namespace
