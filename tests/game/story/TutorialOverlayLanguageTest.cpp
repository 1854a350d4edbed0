// The tutorial's corner in English: its two speakers by their English names, and a change of language
// mid-lesson telling the line on screen again in the new language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/FileUtils.h"
#include "engine/core/Scene.h"
#include "game/story/StoryCast.h"
#include "game/story/StoryScript.h"
#include "game/story/TutorialScript.h"
#include "game/story/UnderTutorialLayer.h"
#include "game/text/Texts.h"
#include "tests/game/story/StoryTestBase.h"

namespace {

class TutorialOverlayLanguageTest : public lh_test::StoryTestBase {
  protected:
    UnderTutorialLayer* open() {
        auto scene = engine::Scene::create();
        auto layer = UnderTutorialLayer::create();
        EXPECT_TRUE(layer);
        if (!layer) return nullptr;
        layer->setPosition(0, 100);
        scene->addChild(layer, 11);
        driver->runScene(scene);
        return layer.get();
    }
    engine::Node* child(UnderTutorialLayer* overlay, const char* name) const {
        return engine::Node::seekByName(overlay, name);
    }
    // The tutorial's lines as the reader reads them in the language in use.
    static TutorialScript shipped() {
        std::string error;
        auto text = StoryScript::readInUse("tutorial.json");
        auto script = text ? TutorialScript::parse(*text, error) : std::nullopt;
        EXPECT_TRUE(script) << error;
        return script ? *script : TutorialScript{};
    }
    // An English tutorial of the Japanese one's shape, for a game that has none of its own yet.
    void writeEnglishCopy() {
        if (engine::FileUtils::getInstance().isFileExist(
                StoryScript::fileIn("tutorial.json", Language::English)))
            return;
        const StoryScript japanese = StoryScript::load("StoryJson/tutorial.json");
        std::string json = R"({"story": [)";
        for (size_t i = 0; i < japanese.size(); ++i) {
            const StoryScriptLine& line = japanese.getLines()[i];
            const StoryCast::Speaker* speaker = StoryCast::speaker(line.name);
            const std::string name = speaker ? std::string(speaker->english) : line.name;
            const std::string text =
                line.name == TutorialScript::kSegmentEnd ? "" : "English line " + std::to_string(i + 1);
            json += (i ? "," : "") + std::string(R"({"name": ")") + name + R"(", "text": ")" + text + R"("})";
        }
        std::filesystem::create_directories(writableDir() + "StoryJson/en");
        std::ofstream(writableDir() + "StoryJson/en/tutorial.json") << json << "]}";
    }
};

TEST_F(TutorialOverlayLanguageTest, InEnglishKumiAndTheChairmanAnswerToTheirEnglishNames) {
    ASSERT_TRUE(Texts::use(Language::English));
    UnderTutorialLayer* overlay = open();
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(overlay->readJson(R"({"story": [{"name": "Kumi", "text": "Hi, Owner!"},
                                                 {"name": "Chairman", "text": "Ho ho."}]})"));
    engine::Node* kumi = child(overlay, "tutorial_kumi");
    engine::Node* chairman = child(overlay, "tutorial_kaicyo");
    seconds(1.5);
    EXPECT_TRUE(kumi->isVisible());
    EXPECT_FALSE(chairman->isVisible());
    EXPECT_EQ(overlay->getShownText(), "Hi, Owner!");
    driver->tapAt({320, 500});
    seconds(1.5);
    EXPECT_FALSE(kumi->isVisible());
    EXPECT_TRUE(chairman->isVisible());
    EXPECT_EQ(overlay->getShownText(), "Ho ho.");
}

TEST_F(TutorialOverlayLanguageTest, AChangeOfLanguageTellsTheLineOnScreenAgainInTheNewLanguage) {
    writeEnglishCopy();
    const TutorialScript japanese = shipped();
    UnderTutorialLayer* overlay = open();
    ASSERT_TRUE(overlay);
    seconds(2);
    ASSERT_TRUE(overlay->isLineComplete());
    ASSERT_EQ(overlay->getShownText(), japanese.texts[0]);

    // A whole line is shown whole in the new language; one still typing types on in it.
    ASSERT_TRUE(Texts::use(Language::English));
    const TutorialScript english = shipped();
    EXPECT_EQ(overlay->getShownText(), english.texts[0]);
    EXPECT_EQ(japaneseShown(overlay), std::vector<std::string>{});
    driver->saveScreenshot(
        (std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "story" / "tutorial_overlay_en.png").string());
    // The second line's speaker swaps in before it types; the third types under the same speaker.
    driver->tapAt({320, 500});
    seconds(0.05);
    ASSERT_EQ(overlay->getLineIndex(), 1);
    ASSERT_TRUE(Texts::use(Language::Japanese));
    ASSERT_TRUE(driver->stepUntil([&] { return !overlay->isLineComplete(); }, 2)) << "the second line types";
    seconds(0.1);
    EXPECT_EQ(japanese.texts[1].rfind(overlay->getShownText(), 0), 0u) << "typing the new words";
    seconds(2);
    EXPECT_EQ(overlay->getShownText(), japanese.texts[1]);

    driver->tapAt({320, 500});
    ASSERT_TRUE(driver->stepUntil([&] { return !overlay->isLineComplete(); }, 2)) << "the third line types";
    ASSERT_EQ(overlay->getLineIndex(), 2);
    ASSERT_TRUE(Texts::use(Language::English));
    seconds(2);
    EXPECT_EQ(overlay->getShownText(), english.texts[2]);
    EXPECT_TRUE(child(overlay, "tutorial_kumi")->isVisible() ||
                child(overlay, "tutorial_kaicyo")->isVisible());
}

}  // namespace
