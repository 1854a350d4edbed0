// The shipped scripts, read with the game's own reader and checked against what the players can show:
// known speakers, music and sounds, faces their portraits have, one background, and lines that fit the
// text box at its font size, in every language the game speaks. Each script file is a row of kScripts;
// a new script is a new row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Label.h"
#include "game/state/GameConfigReader.h"
#include "game/story/StoryCast.h"
#include "game/story/StoryScript.h"
#include "game/story/TutorialScript.h"
#include "game/text/Texts.h"
#include "testkit/GameTestFixture.h"

namespace {

constexpr Language kLanguages[] = {Language::Japanese, Language::English};

struct ScriptRules {
    std::string name;  // the file's name, the same in every language
    Language language;
    int minLines;
    int maxLines;
    // Who may have a line; "" is narration.
    std::vector<std::string> names;
    // An episode of the story player: faces, sounds, one background and one music track.
    bool episode;
    // The text box the lines are typed into.
    const char* font;
    float fontSize;
    engine::Size box;
    // Lines of this name are markers, never shown (the tutorial's segment ends); empty for none.
    std::string markerName = {};

    std::string file() const { return StoryScript::fileIn(name, language); }
};

std::string nameIn(std::string_view japaneseName, Language language) {
    return std::string(StoryCast::speaker(japaneseName)->name(language));
}

std::vector<std::string> episodeNames(Language language) {
    std::vector<std::string> names = {"", std::string(StoryCast::playerName(language))};
    for (int i = 0; i < StoryCast::speakerCount(); ++i)
        names.emplace_back(StoryCast::speakerAt(i)->name(language));
    return names;
}

std::vector<ScriptRules> scripts() {
    std::vector<ScriptRules> rows;
    for (Language language : kLanguages) {
        for (int episode = 0; episode <= 10; ++episode)
            rows.push_back({StoryScript::episodeName(episode),
                            language,
                            25,
                            60,
                            episodeNames(language),
                            true,
                            "HiraKakuProN-W3",
                            30,
                            {579, 192}});
        rows.push_back(
            {"tutorial.json",
             language,
             20,
             80,
             {nameIn("くみ", language), nameIn("会長", language), std::string(TutorialScript::kSegmentEnd)},
             false,
             "HiraKakuProN-W3",
             26,
             {320, 160},
             std::string(TutorialScript::kSegmentEnd)});
    }
    return rows;
}

// The face children a speaker's portrait has ("face1", "face2", ...).
std::set<std::string> facesOf(const StoryCast::Speaker& speaker) {
    std::set<std::string> faces;
    if (auto node = engine::LayoutLoader::createNode(speaker.timeline))
        for (const auto& child : node->getChildren())
            if (child->getName().find("face") != std::string::npos) faces.insert(child->getName());
    return faces;
}

// The lines the text box breaks the text into.
std::vector<std::string> wrapped(const std::string& text, const ScriptRules& rules) {
    auto label = engine::Label::createWithSystemFont(text, rules.font, rules.fontSize, {rules.box.width, 0});
    return label->getLines();
}

bool fits(const std::string& text, const ScriptRules& rules) {
    auto label = engine::Label::createWithSystemFont(text, rules.font, rules.fontSize, {rules.box.width, 0});
    return float(label->getLines().size()) * label->getLineHeight() <= rules.box.height;
}

// Japanese text does not start a line with closing punctuation or a small kana.
bool startsBadly(const std::string& line) {
    static const char* const kNotAtStart[] = {"、", "。", "，", "．", "！", "？", "」", "』",
                                              "）", "】", "…",  "ー", "っ", "ゃ", "ゅ", "ょ",
                                              "ッ", "ャ", "ュ", "ョ", "♪",  "♡"};
    for (const char* mark : kNotAtStart)
        if (line.rfind(mark, 0) == 0) return true;
    return false;
}

// Every reason the players would show this script other than its writer meant.
std::vector<std::string> problemsOf(const StoryScript& script, const ScriptRules& rules) {
    std::vector<std::string> problems;
    if (!script.isValid()) return {"unreadable: " + script.getError()};
    const int count = int(script.size());
    if (count < rules.minLines || count > rules.maxLines)
        problems.push_back(std::to_string(count) + " lines, not " + std::to_string(rules.minLines) + "-" +
                           std::to_string(rules.maxLines));
    std::string lastSpeaker, onScreen;
    for (int i = 0; i < count; ++i) {
        const StoryScriptLine& line = script.getLines()[size_t(i)];
        const std::string at = "line " + std::to_string(i + 1) + ": ";
        if (std::find(rules.names.begin(), rules.names.end(), line.name) == rules.names.end())
            problems.push_back(at + "unknown speaker \"" + line.name + "\"");
        if (!rules.markerName.empty() && line.name == rules.markerName) continue;
        if (line.text.empty()) problems.push_back(at + "no text");
        if (rules.language != Language::Japanese && holdsJapaneseCharacters(line.text))
            problems.push_back(at + "Japanese characters in a line of another language");
        if (!fits(line.text, rules)) problems.push_back(at + "does not fit the text box");
        const auto rows = wrapped(line.text, rules);
        for (size_t r = 1; r < rows.size(); ++r)
            if (startsBadly(rows[r]))
                problems.push_back(at + "a row starts with \"" + rows[r].substr(0, 3) + "\"");
        if (!rules.episode) continue;

        const StoryCast::Speaker* speaker = StoryCast::speaker(line.name);
        const bool narration = line.name.empty();
        if (i == 0) {
            const int back = std::atoi(line.back.c_str());
            if (back < 1 || back > StoryCast::kBackgroundCount) problems.push_back(at + "no background 1-6");
            if (!StoryCast::music(line.bgm)) problems.push_back(at + "unknown music \"" + line.bgm + "\"");
        } else if (!line.back.empty() || !line.bgm.empty()) {
            problems.push_back(at + "background or music after the first line are ignored");
        }
        if (!line.sound.empty() && !StoryCast::sound(line.sound))
            problems.push_back(at + "unknown sound \"" + line.sound + "\"");
        if (!line.sound.empty() && narration) problems.push_back(at + "narration plays no sound");
        if (!line.face.empty() && (!speaker || !facesOf(*speaker).count(line.face)))
            problems.push_back(at + "no face \"" + line.face + "\" for \"" + line.name + "\"");

        // The portrait on screen, as the player keeps it: narration sends it away, and the speaker who
        // spoke last does not come back by speaking again.
        if (narration) {
            onScreen.clear();
        } else if (speaker) {
            if (line.name != lastSpeaker) onScreen = line.name;
            lastSpeaker = line.name;
            if (onScreen != line.name)
                problems.push_back(at + "\"" + line.name + "\" speaks without a portrait");
        }
    }
    return problems;
}

class StoryScriptCheck : public lh_test::GameTestFixture {
  protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoots({LH_SOURCE_ASSETS_DIR, LH_GENERATED_ASSETS_DIR});
        files.setSearchPaths({"artwork", "fonts", "StoryJson"});
    }
    void TearDown() override {
        Texts::use(Language::Japanese);
        GameTestFixture::TearDown();
    }
};

TEST_F(StoryScriptCheck, EveryShippedScriptPlaysAsWritten) {
    for (const ScriptRules& rules : scripts()) {
        // Each language's lines are measured in the font that language draws them in.
        ASSERT_TRUE(Texts::use(rules.language));
        const std::vector<std::string> problems = problemsOf(StoryScript::load(rules.file()), rules);
        std::string all;
        for (const auto& p : problems) all += "\n  " + p;
        EXPECT_TRUE(problems.empty()) << rules.file() << all;
    }
}

// How a script in another language departs from the Japanese one it tells: every line in the same
// place with the same speaker (by that language's name), face, sound, background and music, and the
// tutorial's segment ends where they were, so that both play the same scenes.
std::vector<std::string> differencesOf(const StoryScript& japanese, const StoryScript& other,
                                       Language language) {
    if (!japanese.isValid() || !other.isValid()) return {"unreadable"};
    if (japanese.size() != other.size())
        return {std::to_string(other.size()) + " lines, the Japanese has " + std::to_string(japanese.size())};
    std::vector<std::string> differences;
    for (size_t i = 0; i < japanese.size(); ++i) {
        const StoryScriptLine& ja = japanese.getLines()[i];
        const StoryScriptLine& line = other.getLines()[i];
        const std::string at = "line " + std::to_string(i + 1) + ": ";
        std::string name = ja.name;
        if (ja.name == StoryCast::playerName(Language::Japanese))
            name = StoryCast::playerName(language);
        else if (const StoryCast::Speaker* speaker = StoryCast::speaker(ja.name))
            name = speaker->name(language);
        if (line.name != name)
            differences.push_back(at + "\"" + line.name + "\" where \"" + name + "\" speaks");
        const std::pair<const char*, std::pair<const std::string*, const std::string*>> fields[] = {
            {"face", {&ja.face, &line.face}},
            {"sound", {&ja.sound, &line.sound}},
            {"back", {&ja.back, &line.back}},
            {"bgm", {&ja.bgm, &line.bgm}}};
        for (const auto& [field, values] : fields)
            if (*values.first != *values.second)
                differences.push_back(at + field + " \"" + *values.second + "\", not \"" + *values.first +
                                      "\"");
    }
    return differences;
}

TEST_F(StoryScriptCheck, EveryLanguageTellsTheSameScenesAsTheJapanese) {
    for (const ScriptRules& rules : scripts()) {
        if (rules.language == Language::Japanese) continue;
        const StoryScript japanese = StoryScript::load(StoryScript::fileIn(rules.name, Language::Japanese));
        const std::vector<std::string> differences =
            differencesOf(japanese, StoryScript::load(rules.file()), rules.language);
        std::string all;
        for (const auto& d : differences) all += "\n  " + d;
        EXPECT_TRUE(differences.empty()) << rules.file() << all;
    }

    const StoryScript japanese = StoryScript::parse(
        R"({"story": [{"text": "夜。", "name": "", "back": "1", "bgm": "tv.mp3"},
                      {"text": "やあ", "name": "くみ", "face": "face2"}, {"text": "", "name": "99"}]})");
    const std::pair<const char*, const char*> cases[] = {
        {R"({"text": "Night.", "name": "", "back": "1", "bgm": "tv.mp3"},
            {"text": "Hi!", "name": "Kumi", "face": "face2"}, {"text": "", "name": "99"})",
         ""},
        {R"({"text": "Night.", "name": "", "back": "1", "bgm": "tv.mp3"},
            {"text": "Hi!", "name": "くみ", "face": "face2"}, {"text": "", "name": "99"})",
         "line 2: \"くみ\" where \"Kumi\" speaks"},
        {R"({"text": "Night.", "name": "", "back": "2", "bgm": "tv.mp3"},
            {"text": "Hi!", "name": "Kumi", "face": "face1"}, {"text": "", "name": "99"})",
         "line 1: back \"2\", not \"1\""},
        {R"({"text": "Night.", "name": "", "back": "1", "bgm": "tv.mp3"},
            {"text": "Hi!", "name": "Kumi", "face": "face2"}, {"text": "And bye.", "name": "Kumi"})",
         "line 3: \"Kumi\" where \"99\" speaks"},
        {R"({"text": "Night.", "name": "", "back": "1", "bgm": "tv.mp3"},
            {"text": "Hi!", "name": "Kumi", "face": "face2"})",
         "2 lines, the Japanese has 3"},
    };
    for (const auto& [lines, expected] : cases) {
        const auto differences = differencesOf(
            japanese, StoryScript::parse(std::string(R"({"story": [)") + lines + "]}"), Language::English);
        EXPECT_EQ(differences.empty() ? std::string() : differences.front(), expected) << lines;
    }
}

// A height in kanji as the story writes it: 六, 十一, 九十一.
std::string kanjiNumber(int n) {
    static const char* digits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    std::string text;
    if (n >= 10) text += std::string(n >= 20 ? digits[n / 10] : "") + "十";
    return text + digits[n % 10];
}

// A height as the English story may write it: in digits ("6F", "51 floors") or in words ("twenty-one").
std::vector<std::string> englishNumbers(int n) {
    static const char* ones[] = {"",        "one",     "two",       "three",    "four",
                                 "five",    "six",     "seven",     "eight",    "nine",
                                 "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                 "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* tens[] = {"",      "",      "twenty",  "thirty", "forty",
                                 "fifty", "sixty", "seventy", "eighty", "ninety"};
    std::string words =
        n < 20 ? ones[n] : std::string(tens[n / 10]) + (n % 10 ? std::string("-") + ones[n % 10] : "");
    return {std::to_string(n), words};
}

// True when `word` stands in `text` as a number of its own: "11" is not in "111", "one" not in
// "twenty-one".
bool namesNumber(const std::string& text, const std::string& word) {
    std::string lower = text;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
        const bool startsClean = at == 0 || (!alnum(lower[at - 1]) && lower[at - 1] != '-');
        const size_t end = at + word.size();
        // "6F" names the sixth floor; "6th" or "60" does not name six.
        const bool endsClean = end == lower.size() || !alnum(lower[end]) ||
                               (lower[end] == 'f' && (end + 1 == lower.size() || !alnum(lower[end + 1])));
        if (startsClean && endsClean) return true;
    }
    return false;
}

// The tower counts the lobby as the first floor, and so does the share offer after an episode
// ("6階完成" after the first): each episode names the height the tower shows when it plays, in
// every language.
TEST_F(StoryScriptCheck, EachEpisodeNamesTheHeightTheTowerShows) {
    const auto document = engine::FileUtils::getInstance().getStringFromFile(
        std::string(LH_SOURCE_ASSETS_DIR) + "/server/LanternHill/json/dev_init_test.json");
    ASSERT_TRUE(document);
    const GameConfigReader::Result read = GameConfigReader::read(*document);
    ASSERT_TRUE(read.config);
    const std::vector<int>& ranks = read.config->storyPlayRank;
    ASSERT_EQ(ranks.size(), 10u);
    for (int episode = 1; episode <= 10; ++episode) {
        const int height = ranks[size_t(episode - 1)] + 1;
        const std::string shown = kanjiNumber(height) + "階";
        bool named = false;
        const StoryScript script =
            StoryScript::load(StoryScript::fileForEpisode(episode, Language::Japanese));
        for (const StoryScriptLine& line : script.getLines()) {
            for (size_t at = line.text.find(shown); at != std::string::npos && !named;
                 at = line.text.find(shown, at + 1)) {
                // "二十一階" does not name 十一階.
                const std::string before = at >= 3 ? line.text.substr(at - 3, 3) : "";
                named =
                    before.empty() || std::string("一二三四五六七八九十").find(before) == std::string::npos;
            }
        }
        EXPECT_TRUE(named) << StoryScript::fileForEpisode(episode, Language::Japanese) << " never says "
                           << shown;

        const std::string english = StoryScript::fileForEpisode(episode, Language::English);
        if (!engine::FileUtils::getInstance().isFileExist(english)) continue;
        bool told = false;
        const StoryScript translated = StoryScript::load(english);
        for (const StoryScriptLine& line : translated.getLines())
            for (const std::string& word : englishNumbers(height)) told |= namesNumber(line.text, word);
        EXPECT_TRUE(told) << english << " never says " << height;
    }
    const std::pair<const char*, bool> cases[] = {
        {"Welcome to 6F!", true}, {"six floors", true},  {"Six.", true},   {"the 6th", false},
        {"60 floors", false},     {"twenty-six", false}, {"sixty", false}, {"a 6-floor tower", true}};
    for (const auto& [text, expected] : cases) {
        bool found = false;
        for (const std::string& word : englishNumbers(6)) found |= namesNumber(text, word);
        EXPECT_EQ(found, expected) << text;
    }
}

// The pictures a layout's sprites are cut from, by file.
std::set<std::string> picturesOf(const char* layout) {
    std::set<std::string> files;
    engine::RefPtr<engine::Node> root = engine::LayoutLoader::createNode(layout);
    if (!root) return files;
    std::vector<engine::Node*> open = {root.get()};
    while (!open.empty()) {
        engine::Node* node = open.back();
        open.pop_back();
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node); sprite && sprite->getTexture())
            files.insert(std::filesystem::path(sprite->getTexture()->sourcePath()).filename().string());
        for (const auto& child : node->getChildren()) open.push_back(child.get());
    }
    return files;
}

// くみ and the chairman are the same people in the tutorial's corner as in the story: the tutorial
// portraits are drawn from the story's character sheets.
TEST_F(StoryScriptCheck, TheTutorialPortraitsAreTheStorysCharacters) {
    const std::pair<const char*, const char*> portraits[] = {
        {"story/tutorial_kumi.csb", "story/character_kumi.csb"},
        {"story/tutorial_kaichou.csb", "story/character_kaichou.csb"},
    };
    for (const auto& [tutorial, story] : portraits) {
        const std::set<std::string> drawn = picturesOf(tutorial), sheet = picturesOf(story);
        ASSERT_FALSE(drawn.empty()) << tutorial;
        for (const std::string& file : drawn) EXPECT_TRUE(sheet.count(file)) << tutorial << " draws " << file;
    }
}

TEST_F(StoryScriptCheck, TheEpisodesUseEveryMusicSoundFaceAndBackgroundAndEverySpeaker) {
    std::set<std::string> music, sounds, faces, backs, names;
    for (const ScriptRules& rules : scripts()) {
        if (!rules.episode || rules.language != Language::Japanese) continue;
        const StoryScript script = StoryScript::load(rules.file());
        music.insert(script.getBgm());
        for (const auto& line : script.getLines()) {
            if (!line.sound.empty()) sounds.insert(line.sound);
            if (!line.face.empty()) faces.insert(line.face);
            if (!line.back.empty()) backs.insert(line.back);
            names.insert(line.name);
        }
    }
    EXPECT_EQ(music, (std::set<std::string>{"kaichoroom.mp3", "jimusyo.mp3", "shiriasu.mp3", "tv.mp3",
                                            "heiwa.mp3"}));
    EXPECT_EQ(sounds, (std::set<std::string>{"door-close.mp3", "rustling-of-clothes.mp3", "batan.mp3",
                                             "curtain.mp3", "dogo.mp3", "clapping_short.mp3"}));
    EXPECT_EQ(faces, (std::set<std::string>{"face1", "face2", "face3", "face4", "face5"}));
    EXPECT_EQ(backs, (std::set<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(names, (std::set<std::string>{"", "俺", "会長", "くみ", "陣内", "なつき"}));
}

TEST_F(StoryScriptCheck, RefusesWhatThePlayerWouldShowWrongly) {
    ScriptRules rules = scripts().front();
    rules.minLines = 1;
    const std::string first = R"({"text": "夜。", "name": "", "back": "1", "bgm": "tv.mp3"})";
    std::string tooLong;
    for (int i = 0; i < 90; ++i) tooLong += "夜";
    const std::pair<std::string, const char*> cases[] = {
        {R"({"text": "やあ", "name": "店長"})", "unknown speaker"},
        {R"({"text": "やあ", "name": "くみ", "sound": "boom.mp3"})", "unknown sound"},
        {R"({"text": ")" + tooLong + R"(", "name": "くみ"})", "does not fit"},
        {R"({"text": "ドン", "name": "", "sound": "dogo.mp3"})", "narration plays no sound"},
        // Labels keep 。 off the start of a row; only a run of marks longer than a row is still cut before
        // one.
        {R"({"text": "。。。。。。。。。。。。。。。。。。。。。。。。", "name": ""})",
         "a row starts with \"。\""},
        {R"({"text": "やあ", "name": "くみ", "face": "face9"})", "no face \"face9\""},
        {R"({"text": "うん", "name": "俺", "face": "face2"})", "no face \"face2\" for \"俺\""},
        {R"({"text": "やあ", "name": "くみ", "bgm": "heiwa.mp3"})", "are ignored"},
    };
    for (const auto& [line, expected] : cases) {
        const std::string text = R"({"story": [)" + first + "," + line + "]}";
        std::string all;
        for (const std::string& p : problemsOf(StoryScript::parse(text), rules)) all += p + "\n";
        EXPECT_NE(all.find(expected), std::string::npos) << line << " should be refused for: " << expected;
    }
    ScriptRules english = rules;
    english.language = Language::English;
    english.names = episodeNames(Language::English);
    const auto mixed = problemsOf(
        StoryScript::parse(R"({"story": [{"text": "Night.", "name": "", "back": "1", "bgm": "tv.mp3"},
                                          {"text": "Hi, オーナー!", "name": "Kumi"}, {"text": "Hm.", "name": "くみ"}]})"),
        english);
    EXPECT_EQ(mixed, (std::vector<std::string>{"line 2: Japanese characters in a line of another language",
                                               "line 3: unknown speaker \"くみ\""}));
    const auto music = problemsOf(
        StoryScript::parse(R"({"story": [{"text": "a", "back": "2", "bgm": "rock.mp3"}]})"), rules);
    EXPECT_EQ(music, std::vector<std::string>{"line 1: unknown music \"rock.mp3\""});
    // くみ leaves with the narration and would speak her next line without her portrait.
    const auto gone = problemsOf(
        StoryScript::parse(
            R"({"story": [)" + first +
            R"(, {"text": "a", "name": "くみ"}, {"text": "b", "name": ""}, {"text": "c", "name": "くみ"}]})"),
        rules);
    EXPECT_EQ(gone, std::vector<std::string>{"line 4: \"くみ\" speaks without a portrait"});
}

}  // namespace
