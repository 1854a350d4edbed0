/*
 * Checks that screens built by LayoutLoader take their words from the language in use. One test
 * builds a two-node layout from inline JSON and reads its strings back as the language goes from
 * Japanese to English and back again. The other builds the shipped layouts in English and walks
 * down their node trees, looking for Japanese characters and for text too tall for its box. The
 * language is shared state behind Texts, so it has to be set before a layout is built and put back
 * after a test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/layout/LayoutLoader.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/FontRegistry.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "game/text/Texts.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

namespace {

class LayoutTexts : public ::testing::Test {
  protected:
    // Runs even when an ASSERT ends a test early, so a test stopped in English does not hand that
    // language on to the next one.
    void TearDown() override { Texts::use(Language::Japanese); }
    // As a member it exists before the test body builds a node and is still there during TearDown.
    lhtest::HeadlessCanvas canvas{8, 8};
};

// A shipped key in a text and a button, as the layouts name them.
std::string builtTexts() {
    // The nodes carry keys and no words, so any words read back must come from the lookup made
    // during the build.
    auto root = engine::LayoutLoader::createNodeFromText(R"({"root": {"children": [
        {"name": "title", "type": "text", "textKey": "layouts.setting.title"},
        {"name": "cancel", "type": "button", "titleKey": "layouts.common.cancel"}]}})",
                                                         "keys.csb");
    // A failed build gives a string that matches no expectation, so the caller's comparison fails
    // readably instead of following a null root.
    if (!root) return "not built";
    return root->findChildByName<engine::ui::Text>("title")->getString() + " / " +
           root->findChildByName<engine::ui::Button>("cancel")->getTitleText();
}

}  // namespace

TEST_F(LayoutTexts, ALayoutShowsTheWordsOfTheLanguageInUseWhenItIsBuilt) {
    // Before a language is chosen (a screen built early, a test) the game's own words show, not keys.
    EXPECT_EQ(builtTexts(), "設定 / キャンセル");
    ASSERT_TRUE(Texts::use(Language::English));
    EXPECT_EQ(builtTexts(), "Settings / Cancel");
    EXPECT_EQ(engine::FontRegistry::getInstance().language(), "en") << "English draws in its own faces";
    // The way back has to undo the faces as well as the words; a registry still at "en" after this
    // fails the last check.
    ASSERT_TRUE(Texts::use(Language::Japanese));
    EXPECT_EQ(builtTexts(), "設定 / キャンセル");
    EXPECT_EQ(engine::FontRegistry::getInstance().language(), "");
}

// What an English player sees of every shipped layout: no Japanese character (the words animated letter
// by letter come from the English layouts of their own), and every text with a box fits its lines in it.
TEST_F(LayoutTexts, EveryShippedLayoutInEnglishShowsNoJapaneseAndFitsItsBoxes) {
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"artwork/GUIIcon.plist", "artwork/floorshop.plist", "artwork/lvupBG.plist",
                              "artwork/zoomBG.plist", "artwork/storeItem.plist"}) {
        // GTEST_SKIP returns from the test body, so one absent sheet skips the checks for all
        // layouts.
        if (!frames.addSpriteFramesWithFile(sheet)) GTEST_SKIP() << "art not built yet";
    }
    ASSERT_TRUE(Texts::use(Language::English));
    const std::string folder = std::string(LH_SOURCE_ASSETS_DIR) + "/layouts";
    int texts = 0;
    for (const auto& file : engine::LayoutLoader::listLayouts(folder)) {
        // rfind with position 0 can match only at the start, so "en/a.csb" is passed over while
        // "open/a.csb" is still checked.
        if (file.rfind("en/", 0) == 0) continue;
        auto root = engine::LayoutLoader::createNode(file);
        ASSERT_TRUE(root) << file;
        // A std::function, because the lambda has to call itself by name to go down into the
        // children.
        std::function<void(engine::Node&)> walk = [&](engine::Node& node) {
            std::string shown;
            if (auto* text = dynamic_cast<engine::ui::Text*>(&node)) {
                shown = text->getString();
                const engine::Label& label = *text->getVirtualRenderer();
                // A height of 0 sets no limit to fit into, so only labels with a fixed height are
                // measured.
                if (label.getDimensions().height > 0) {
                    // One unit of slack absorbs rounding: three lines of 30 need 90, so a box 89
                    // high still passes.
                    EXPECT_LE(float(label.getLines().size()) * label.getLineHeight(),
                              label.getDimensions().height + 1)
                        << file << ": " << node.getName() << " \"" << shown << "\" overflows its box";
                }
            } else if (auto* button = dynamic_cast<engine::ui::Button*>(&node)) {
                shown = button->getTitleText();
            } else if (auto* bitmap = dynamic_cast<engine::ui::TextBMFont*>(&node)) {
                shown = bitmap->getString();
            }
            // A node of another type leaves the string empty, so it is not counted and passes the
            // check below.
            if (!shown.empty()) ++texts;
            EXPECT_FALSE(holdsJapaneseCharacters(shown))
                << file << ": " << node.getName() << " \"" << shown << "\"";
            for (const auto& child : node.getChildren()) walk(*child);
        };
        walk(*root);
    }
    // Keeps the test from passing on nothing, as it would if no layout were listed or the texts
    // came out empty.
    EXPECT_GT(texts, 100);
}
