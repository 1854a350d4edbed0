/*
 * Plays story episodes on a StoryLayer and checks typing, portraits, sound, music, backgrounds,
 * replays, bad scripts and the choice of language. Many tests build a small script with script()
 * and line() and hand it to playScript; others use the episode files or write their own into the
 * writable folder. A test then steps time, taps, and reads the layer's label and nodes or the
 * saved story index. Timing matters throughout: a tap moves the story on only when the current
 * line is fully typed, so tests wait or call typeOut first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/FileUtils.h"
#include "engine/layout/Timeline.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "game/story/StoryLayer.h"
#include "game/story/StoryScript.h"
#include "game/text/Texts.h"
#include "tests/game/story/StoryTestBase.h"

namespace {

using engine::Node;

class StoryLayerTest : public lh_test::StoryTestBase {
  protected:
    // A milestone layer over a plain scene, playing the given script instead of an episode file.
    StoryLayer* playScript(const std::string& json) {
        // Needed before the layer is created: until the opening has ended, a new layer plays the
        // prologue whatever episode is asked for, and it ends in the main scene.
        dm().openingEnd();
        runBase();
        // The number matters little here, since the lines come from readJson below.
        auto layer = StoryLayer::create(false, 99);
        EXPECT_TRUE(layer);
        // Counts in the fixture how often the layer reports its end; tests expect 1 after a
        // milestone and 0 after a replay.
        layer->setCloseButtonCallBack([this] { ++closed; });
        director().getRunningScene()->addChild(layer, 5);
        layer->readJson(json);
        // The pointer is good only while the scene holds the layer. A test that looks at the layer
        // after it has ended must keep a reference of its own.
        return layer.get();
    }
    // Searches all direct children, because the layer may sit on top of another scene's content
    // instead of being its scene's first child.
    StoryLayer* storyOnScreen() {
        auto* scene = director().getRunningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->getChildren())
            if (auto* story = dynamic_cast<StoryLayer*>(child.get())) return story;
        return nullptr;
    }
    Node* portrait(StoryLayer* layer, const char* node) { return layer->findChildByName(node); }
    // The label holds only what has been typed so far, so during typing this is the beginning of
    // the line and not the whole of it.
    std::string shownText(StoryLayer* layer) const { return layer->getStoryLabel()->getString(); }
    void typeOut(StoryLayer* layer) {
        ASSERT_TRUE(driver->stepUntil([&] { return layer->isLineComplete(); }, 5))
            << "the line never completes";
    }
    // Matches raw text within one line of the log. A fragment that spans two members is therefore
    // found only if they stand next to each other, in that order and without spaces.
    bool analyticsHas(const std::string& fragment) const {
        for (const auto& line : readLines("analytics.jsonl"))
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }

    int closed = 0;
};

// Joins ready-made line objects with commas under "story": two lines a and b give {"story":
// [a,b]}, and an empty list gives a valid script with no lines.
std::string script(std::initializer_list<std::string> lines) {
    std::string text = R"({"story": [)";
    bool first = true;
    for (const auto& line : lines) {
        text += (first ? "" : ",") + line;
        first = false;
    }
    return text + "]}";
}

// The values go in without escaping, so a caller writes JSON escapes itself: "\\n" in the source
// becomes a line break once the JSON is read. extra is pasted before the closing brace and must
// begin with a comma, as in the music test's "bgm" member.
std::string line(const std::string& name, const std::string& text, const std::string& face = "",
                 const std::string& sound = "", const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "text": ")" + text + R"(", "face": ")" + face + R"(", "sound": ")" +
           sound + R"(", "back": "")" + extra + "}";
}

TEST_F(StoryLayerTest, BeforeTheOpeningEndsEveryCreationPlaysThePrologueAndEndsInTheMainScene) {
    // Read straight from the prologue's script, so the test follows the text when the script is
    // edited.
    const std::string firstLine = StoryScript::load(StoryScript::fileForEpisode(0)).getLines().at(0).text;
    struct Case {
        // ownScene chooses between a scene made by the layer's class and a layer added to a scene
        // already running; storyIndex is the episode asked for, which the prologue must override.
        bool ownScene;
        int storyIndex;
    };
    for (const Case c : {Case{true, 1}, Case{false, 4}, Case{false, 10}}) {
        SCOPED_TRACE(c.storyIndex);
        // Each case needs a fresh app, because the story index must be 1 after every one of them.
        // The old driver goes before the restart and a new one is made after it.
        driver.reset();
        restartApp();
        driver = std::make_unique<ScenarioDriver>();
        mainScenesMade = 0;
        if (c.ownScene) {
            driver->runScene(StoryLayer::createScene(false, c.storyIndex));
        } else {
            runBase();
            director().getRunningScene()->addChild(StoryLayer::create(false, c.storyIndex));
        }
        StoryLayer* story = storyOnScreen();
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->getEpisode(), 0);
        seconds(0.5);
        // rfind with position 0 tests for a prefix. An empty string is a prefix too, which is why
        // the next line asks for some text.
        EXPECT_EQ(firstLine.rfind(shownText(story), 0), 0u) << "shows the prologue's first line";
        EXPECT_FALSE(shownText(story).empty());
        EXPECT_TRUE(analyticsHas(R"("label":"Json_0")"));
        EXPECT_EQ(dm().getEndStoryIndex(), 1);

        ASSERT_TRUE(driver->tap("btn_skip"));
        seconds(0.5);
        EXPECT_FALSE(runningMainStandIn()) << "a two-second fade leads there";
        // With the half second above, 2.5 seconds have passed since the tap, enough for the
        // two-second fade to be over.
        seconds(2);
        EXPECT_TRUE(runningMainStandIn());
        EXPECT_EQ(mainScenesMade, 1);
    }
}

TEST_F(StoryLayerTest, JapaneseTextIsTypedOneWholeCharacterAtATimeAndTapsWaitForTheEnd) {
    // Mixes characters of two, three and four bytes in UTF-8 with plain ASCII, so typing by bytes
    // would cut some of them in half.
    const std::string text = "夜霧坂へようこそ🏮！Café";
    StoryLayer* story = playScript(script({line("会長", text)}));
    size_t shownChars = 0;
    // The limit of 120 frames is two seconds, so typing that stalls ends the loop and fails the
    // check after it instead of hanging.
    for (int frame = 0; frame < 120 && !story->isLineComplete(); ++frame) {
        seconds(1.0 / 60);
        const std::string shown = shownText(story);
        ASSERT_EQ(text.rfind(shown, 0), 0u) << "a prefix of the line: " << shown;
        const auto cps = engine::decodeUtf8(shown);
        for (const auto& cp : cps)
            ASSERT_NE(cp.value, U'\uFFFD') << "half a character in \"" << shown << "\"";
        // The count may stay the same from one frame to the next or grow by one. A jump from 3 to
        // 5 would fail.
        ASSERT_LE(cps.size(), shownChars + 1) << "more than one character in one frame";
        shownChars = cps.size();
        tapScreen();
        ASSERT_EQ(story->getLineIndex(), 0) << "a tap while typing does nothing";
    }
    EXPECT_TRUE(story->isLineComplete());
    EXPECT_EQ(shownText(story), text);
}

TEST_F(StoryLayerTest, TheSameSpeakerStaysAndANewOneFadesInAfterTheOldOneHasFadedOut) {
    StoryLayer* story = playScript(script({line("会長", "一"), line("会長", "二"), line("くみ", "三")}));
    Node* kaichou = portrait(story, "kaichou");
    Node* kumi = portrait(story, "kumi");
    // Enough for the first portrait to fade in fully and for the one-character line to be typed,
    // so the tap below counts.
    seconds(0.4);
    ASSERT_TRUE(kaichou->isVisible());
    EXPECT_EQ(kaichou->getOpacity(), 255);

    tapScreen();
    seconds(0.1);
    EXPECT_EQ(story->getLineIndex(), 1);
    EXPECT_EQ(kaichou->getActionByTag(StoryLayer::kHidingTag), nullptr) << "no fade for the same speaker";
    EXPECT_EQ(kaichou->getOpacity(), 255);

    // Lets the second line finish; a tap during typing would be ignored.
    seconds(0.2);
    tapScreen();
    seconds(0.12);
    EXPECT_GT(kaichou->getOpacity(), 40);
    EXPECT_LT(kaichou->getOpacity(), 220) << "half way through the fade-out";
    EXPECT_FALSE(kumi->isVisible()) << "the new speaker waits for the old one";
    // Now 0.27 seconds after the tap: the old portrait has gone and the new one is on its way in,
    // which fixes the order of the two fades.
    seconds(0.15);
    EXPECT_FALSE(kaichou->isVisible());
    EXPECT_TRUE(kumi->isVisible());
    EXPECT_LT(kumi->getOpacity(), 255) << "and then fades in";
    seconds(0.25);
    EXPECT_EQ(kumi->getOpacity(), 255);
    EXPECT_EQ(story->getNameText()->getString(), "【くみ】");
}

// Narration sends the portrait away with one fade however long the line types, and the speaker who
// spoke last does not come back by speaking again: the scripts are written for that (the check refuses
// a line that would speak without its portrait).
TEST_F(StoryLayerTest, NarrationSendsThePortraitAwayOnceAndItsSpeakerStaysAway) {
    StoryLayer* story = playScript(script(
        {line("会長", "一"), line("", "坂の下まで続く提灯が、夜風に揺れていた。"), line("会長", "三")}));
    Node* kaichou = portrait(story, "kaichou");
    seconds(0.4);
    tapScreen();
    seconds(0.15);
    // Looked at while the narration is still being typed. A fade started again with each character
    // would leave several actions running on the portrait.
    EXPECT_EQ(kaichou->getNumberOfRunningActions(), 1u) << "one fade-out, not one per typed character";
    typeOut(story);
    EXPECT_FALSE(kaichou->isVisible());
    tapScreen();
    // Time enough for a fade-in, so a portrait still hidden afterwards is staying away and not
    // merely late.
    seconds(0.5);
    EXPECT_EQ(story->getNameText()->getString(), "【会長】");
    EXPECT_FALSE(kaichou->isVisible());
}

TEST_F(StoryLayerTest, ConsecutiveTalkingLinesKeepOneAnimationRestartedAtFrameTen) {
    StoryLayer* story =
        playScript(script({line("会長", "あいうえお", "face1"), line("会長", "かきくけこ", "face1"),
                           line("会長", "さしすせそ", "face2")}));
    Node* kaichou = portrait(story, "kaichou");
    seconds(0.6);
    auto* talking = dynamic_cast<engine::Timeline*>(kaichou->getActionByTag(StoryLayer::kTalkingTag));
    ASSERT_NE(talking, nullptr);
    // At 60 frames a second, 0.6 seconds is about 36 frames, well past frame 10. The restart can
    // therefore be told from an animation that simply runs on.
    EXPECT_GT(talking->getCurrentFrame(), 30);

    tapScreen();
    seconds(2.0 / 60);
    EXPECT_EQ(kaichou->getActionByTag(StoryLayer::kTalkingTag), talking)
        << "the same animation, not a second one";
    // Two frames after the tap the animation must be just past its restart point, between 10 and
    // 14.
    EXPECT_LE(talking->getCurrentFrame(), 14);
    EXPECT_GE(talking->getCurrentFrame(), 10);
    seconds(0.5);
    // The two frames already stepped and the 30 of this half second make 32, so frame 42 is
    // expected, give or take 4. An animation advanced twice per frame would be far beyond that.
    EXPECT_NEAR(talking->getCurrentFrame(), 10 + 32, 4) << "at normal speed";
    EXPECT_TRUE(kaichou->getChildByName("face1")->isVisible());

    typeOut(story);
    tapScreen();
    seconds(0.1);
    EXPECT_EQ(kaichou->getActionByTag(StoryLayer::kTalkingTag), nullptr) << "another face stops the talking";
    EXPECT_TRUE(kaichou->getChildByName("face2")->isVisible());
    EXPECT_FALSE(kaichou->getChildByName("face1")->isVisible());
}

TEST_F(StoryLayerTest, AFaceChangedWhileThePortraitFadesInLetsItFinishAppearing) {
    StoryLayer* story = playScript(script({line("会長", "あ", "face1"), line("会長", "い", "face3")}));
    Node* kaichou = portrait(story, "kaichou");
    // A line of one character is typed sooner than the portrait fades in, and that overlap is the
    // case under test.
    typeOut(story);
    ASSERT_LT(kaichou->getOpacity(), 255) << "still fading in when the player taps";
    tapScreen();
    seconds(0.4);
    EXPECT_EQ(kaichou->getOpacity(), 255);
    EXPECT_TRUE(kaichou->getChildByName("face3")->isVisible());
}

TEST_F(StoryLayerTest, AReplayNeitherCountsNorCallsBackItPopsAndBringsTheBannerBack) {
    dm().openingEnd();
    // Puts the index at 4, so a replay that counted itself would show as 5 at the end.
    for (int i = 0; i < 4; ++i) dm().setEndStoryIndexPlusOne();
    engine::Scene* base = runBase();
    director().pushScene(StoryLayer::createScene(true, 2));
    seconds(0.5);
    StoryLayer* story = storyOnScreen();
    ASSERT_NE(story, nullptr);
    // Set so that a replay which wrongly called it would show in closed.
    story->setCloseButtonCallBack([this] { ++closed; });
    EXPECT_EQ(story->getEpisode(), 2);
    EXPECT_TRUE(story->findChildByName("btn_close")->isVisible());
    EXPECT_FALSE(story->findChildByName("btn_skip")->isVisible());

    ASSERT_TRUE(driver->tap("btn_close"));
    seconds(0.6);
    // The very scene that was running before the push must be back, not a new one like it.
    EXPECT_EQ(director().getRunningScene(), base);
    EXPECT_EQ(dm().getEndStoryIndex(), 4);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(bannersShown, 1);
    EXPECT_EQ(AudioManager::getInstance()->getCurrentBgm(), AudioManager::Main);
    EXPECT_TRUE(analyticsHas(R"("name":"StoryLayerMemory")"));
    EXPECT_TRUE(analyticsHas(R"("action":"readJsonMemories","label":"Json_2")"));
}

TEST_F(StoryLayerTest, AScriptThatCannotBeReadShowsNothingAndTheSkipButtonStillEndsIt) {
    namespace fs = std::filesystem;
    struct Case {
        // what labels the case in failure messages, and refused tells whether the log must hold a
        // complaint. A well-formed script with no lines is not refused, though it shows just as
        // little.
        const char* what;
        int episode;
        const char* text;  // written over the episode's file; null leaves it missing
        bool refused;
    };
    const Case cases[] = {
        {"missing", 61, nullptr, true},
        {"not JSON", 62, "{\"story\": [ {\"text\": ", true},
        {"a member of the wrong type", 63, R"({"story": [{"text": "x", "name": 3}]})", true},
        {"no lines", 64, R"({"story": []})", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text) {
            // The stream is a temporary that closes at the end of its statement, so the file is
            // complete before the layer reads it.
            fs::create_directories(writableDir() + "StoryJson");
            std::ofstream(writableDir() + "StoryJson/Lv" + std::to_string(c.episode) + "Story.json")
                << c.text;
        }
        // The log grows over all the cases, so only lines added from here on are searched for the
        // complaint.
        const size_t logged = logLines().size();
        dm().openingEnd();
        runBase();
        // The counter belongs to the fixture and would otherwise carry the previous case's ending
        // into this one.
        closed = 0;
        auto layer = StoryLayer::create(false, c.episode);
        layer->setCloseButtonCallBack([this] { ++closed; });
        director().getRunningScene()->addChild(layer, 5);
        seconds(1);
        EXPECT_EQ(layer->getLineCount(), 0);
        EXPECT_EQ(shownText(layer.get()), "");
        bool complained = false;
        for (size_t i = logged; i < logLines().size(); ++i)
            complained |= logLines()[i].find("Jsonエラー") != std::string::npos;
        EXPECT_EQ(complained, c.refused);
        tapScreen();
        seconds(0.2);
        EXPECT_EQ(closed, 0) << "taps have nothing to go on to";
        ASSERT_TRUE(driver->tap("btn_skip"));
        seconds(0.8);
        EXPECT_EQ(closed, 1);
        // The local layer still holds a reference, so it can be asked for its parent after leaving
        // the scene.
        EXPECT_EQ(layer->getParent(), nullptr);
    }
}

TEST_F(StoryLayerTest, AMilestoneEndsOnceEvenWhenTappedDuringItsFadeOut) {
    StoryLayer* story = playScript(script({line("なつき", "またね！")}));
    // The episode's end takes the layer off the scene; this reference keeps it valid for the
    // checks after that.
    engine::RefPtr<StoryLayer> keep(story);
    typeOut(story);
    EXPECT_TRUE(story->findChildByName("btn_skip")->isVisible());
    tapScreen();
    seconds(0.1);
    tapScreen();
    // Whether the button took the tap is not checked. What counts is that neither this nor the tap
    // before it makes closed go past 1.
    driver->tap("btn_skip");
    seconds(0.6);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(story->getParent(), nullptr);
    EXPECT_EQ(AudioManager::getInstance()->getCurrentBgm(), AudioManager::Main);
}

// A picture of every speaker on one of the backgrounds, for a look by eye.
TEST_F(StoryLayerTest, ScreenshotOfEverySpeaker) {
    const std::filesystem::path shots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "story";
    struct Shot {
        const char* name;
        // The portrait's node name, which also names the picture file; name is the speaker as the
        // script writes it.
        const char* node;
        int back;
        const char* face;
        const char* text;
    };
    const Shot cast[] = {{"会長", "kaichou", 1, "face2", "ほっほっほ。よう来たのう。"},
                         {"くみ", "kumi", 2, "face1", "オーナー、次は十階を目指しましょう！"},
                         {"陣内", "zinnai", 4, "face5", "夜霧坂のてっぺんを取るのは、この僕だ。"},
                         {"なつき", "natuki", 5, "face2", "はーい！　今夜は夜霧坂から\\nお届けしまーす！"}};
    for (const Shot& shot : cast) {
        StoryLayer* story = playScript(script({line(shot.name, shot.text, shot.face)}));
        // Called after the script has been loaded, because line() leaves "back" empty and the
        // picture is chosen here.
        story->showBackImage(shot.back);
        seconds(1.5);
        EXPECT_EQ(portrait(story, shot.node)->getOpacity(), 255) << shot.name;
        driver->saveScreenshot((shots / (std::string("speaker_") + shot.node + ".png")).string());
        // Removed at once, so that one speaker's layer does not stay up into the next turn.
        story->removeFromParent();
    }
}

TEST_F(StoryLayerTest, AnEpisodeThatHasEndedLetsGoOfItsPictures) {
    auto cached = [](const char* file) { return engine::TextureCache::getInstance().getTextureForKey(file); };
    playScript(script({line("くみ", "またね", "face2")}));
    seconds(0.5);
    // The pictures must be in the cache first, or finding them absent at the end would prove
    // nothing.
    ASSERT_NE(cached("artwork/story/chara_kumi.png"), nullptr);
    ASSERT_NE(cached("artwork/story/bg_story_3.png"), nullptr);
    ASSERT_TRUE(driver->tap("btn_skip"));
    seconds(0.8);
    EXPECT_EQ(storyOnScreen(), nullptr);
    EXPECT_EQ(cached("artwork/story/chara_kumi.png"), nullptr);
    EXPECT_EQ(cached("artwork/story/bg_story_3.png"), nullptr);
    EXPECT_NE(cached("artwork/GUIIcon.png"), nullptr) << "the launch sheets stay";
}

TEST_F(StoryLayerTest, MusicComesFromTheFirstLineAndOnlySpokenLinesPlayTheirSound) {
    // The first line is narration with a sound and with music, the second is spoken and has a
    // sound, and the third is spoken and names other music. Each rule has a line that would break
    // it.
    StoryLayer* story = playScript(script({line("", "夜。", "", "dogo.mp3", R"(, "bgm": "tv.mp3")"),
                                           line("俺", "誰だ？", "", "batan.mp3"),
                                           line("くみ", "わたしです", "", "", R"(, "bgm": "heiwa.mp3")")}));
    seconds(0.1);
    EXPECT_EQ(AudioManager::getInstance()->getCurrentBgm(), AudioManager::Tv);
    typeOut(story);
    // Two taps lead to the second and third lines, each typed to its end so that the next tap
    // counts.
    for (int i = 0; i < 2; ++i) {
        tapScreen();
        seconds(0.05);
        typeOut(story);
    }
    EXPECT_EQ(AudioManager::getInstance()->getCurrentBgm(), AudioManager::Tv)
        << "later lines' music is ignored";
    bool batan = false, dogo = false;
    for (const auto& path : playedSounds()) {
        batan |= path.find("batan.mp3") != std::string::npos;
        dogo |= path.find("dogo.mp3") != std::string::npos;
    }
    EXPECT_TRUE(batan) << "the player's own line plays its sound";
    EXPECT_FALSE(dogo) << "narration plays none";
}

TEST_F(StoryLayerTest, OneBackgroundShowsAtATime) {
    StoryLayer* story = playScript(script({line("", "…")}));
    // Joins the numbers of all visible backgrounds, so two showing at once would read "14" and
    // match none of the expected values.
    auto shown = [&] {
        std::string visible;
        for (int k = 1; k <= 6; ++k)
            if (story->findChildByName("bg_story_" + std::to_string(k))->isVisible())
                visible += std::to_string(k);
        return visible;
    };
    // The order matters: 0 keeps what is there, so it gives "4" only because 4 came just before
    // it. Numbers outside the range, 7 and -2, hide every background.
    const std::pair<int, const char*> cases[] = {{4, "4"}, {0, "4"}, {1, "1"}, {6, "6"}, {7, ""}, {-2, ""}};
    for (const auto& [number, expected] : cases) {
        story->showBackImage(number);
        EXPECT_EQ(shown(), expected) << number;
    }
}

TEST_F(StoryLayerTest, AnEpisodeCountsOnceEvenWhenThePrologueIsSeenAgain) {
    // The opening has not ended yet, so both runs play the prologue although episode 1 is asked
    // for, and the second run must leave the index at 1.
    for (int i = 0; i < 2; ++i) {
        driver->runScene(StoryLayer::createScene(false, 1));
        seconds(0.2);
        EXPECT_EQ(dm().getEndStoryIndex(), 1) << "run " << i;
    }
    dm().openingEnd();
    runBase();
    director().getRunningScene()->addChild(StoryLayer::create(false, 1));
    // With the opening over, the same request plays a milestone episode, which counts on top of
    // the prologue: 1 becomes 2.
    EXPECT_EQ(dm().getEndStoryIndex(), 2);
}

// The layout's skip button says スキップ until the layouts give their words by key; no other text of an
// episode may be Japanese in English.
const std::vector<std::string> kLayoutWords = {"スキップ"};

// In English every episode written in English is told by its English script from the first line to the
// last: each line as written, the speaker's name plain on the plate, nothing a player reading English
// cannot read. Each episode's fullest line is saved as a picture.
TEST_F(StoryLayerTest, InEnglishEveryEpisodeIsToldInEnglishFromItsFirstLineToItsLast) {
    ASSERT_TRUE(Texts::use(Language::English));
    dm().openingEnd();
    const std::filesystem::path shots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "story";
    int told = 0;
    for (int episode = 0; episode <= 10; ++episode) {
        const std::string file = StoryScript::fileForEpisode(episode, Language::English);
        // Episodes without an English script are passed over here; the count after the loop makes
        // sure that not all of them were.
        if (!engine::FileUtils::getInstance().isFileExist(file)) continue;
        SCOPED_TRACE(file);
        const StoryScript english = StoryScript::load(file);
        ASSERT_TRUE(english.isValid()) << english.getError();
        size_t fullest = 0;
        // Finds the longest text by its size in bytes; on a tie the earlier line stays.
        for (size_t i = 1; i < english.size(); ++i)
            if (english.getLines()[i].text.size() > english.getLines()[fullest].text.size()) fullest = i;
        runBase();
        auto layer = StoryLayer::create(false, episode);
        ASSERT_TRUE(layer);
        director().getRunningScene()->addChild(layer, 5);
        StoryLayer* story = layer.get();
        // The same number of lines shows that the layer took the whole script, so the loop below
        // can compare line by line.
        ASSERT_EQ(story->getLineCount(), int(english.size()));
        for (size_t i = 0; i < english.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i + 1));
            typeOut(story);
            const StoryScriptLine& line = english.getLines()[i];
            EXPECT_EQ(shownText(story), line.text);
            EXPECT_EQ(story->getNameText()->getString(), line.name);
            EXPECT_EQ(japaneseShown(story, kLayoutWords), std::vector<std::string>{});
            if (i == fullest) {
                // Gives the portrait time to finish fading in before the picture is taken.
                seconds(0.4);
                driver->saveScreenshot((shots / ("en_episode" + std::to_string(episode) + "_line" +
                                                 std::to_string(i + 1) + ".png"))
                                           .string());
            }
            tapScreen();
            // Lets the tap take effect before typeOut asks again whether the line is complete;
            // otherwise it could see the line just finished.
            seconds(0.05);
        }
        seconds(0.6);
        EXPECT_EQ(layer->getParent(), nullptr) << "the last tap ended the episode";
        ++told;
    }
    EXPECT_GE(told, 6) << "the prologue and episodes 1-5 at least";
}

// A script the language in use has not got plays in Japanese rather than leaving the box empty.
TEST_F(StoryLayerTest, InEnglishAnEpisodeWithoutItsEnglishScriptPlaysTheJapaneseOne) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(Texts::use(Language::English));
    struct Case {
        int episode;
        // english says whether the English script is written as well, and shown is the text
        // expected on screen.
        bool english;
        const char* shown;
    };
    const Case cases[] = {{71, true, "Good evening."}, {72, false, "こんばんは。"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.episode);
        const std::string name = StoryScript::episodeName(c.episode);
        fs::create_directories(writableDir() + "StoryJson/en");
        // The Japanese script is written in both cases, so case 71 also shows that the English one
        // is preferred when both exist.
        std::ofstream(writableDir() + "StoryJson/" + name) << script({line("くみ", "こんばんは。")});
        if (c.english)
            std::ofstream(writableDir() + "StoryJson/en/" + name) << script({line("Kumi", "Good evening.")});
        const size_t logged = logLines().size();
        dm().openingEnd();
        runBase();
        auto layer = StoryLayer::create(false, c.episode);
        director().getRunningScene()->addChild(layer, 5);
        typeOut(layer.get());
        EXPECT_EQ(shownText(layer.get()), c.shown);
        bool fellBack = false;
        for (size_t i = logged; i < logLines().size(); ++i)
            fellBack |= logLines()[i].find("playing the Japanese script") != std::string::npos;
        // The log must mention the fallback exactly when the English script is absent: not for 71,
        // but for 72.
        EXPECT_EQ(fellBack, !c.english);
        EXPECT_TRUE(portrait(layer.get(), "kumi")->isVisible()) << "Kumi by either name";
    }
}

}  // namespace
