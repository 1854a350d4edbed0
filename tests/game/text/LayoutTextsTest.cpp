#include <gtest/gtest.h>

#include <string>

#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/FontRegistry.h"
#include "engine/ui/Text.h"
#include "game/text/Texts.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

namespace {

class LayoutTexts : public ::testing::Test {
  protected:
    void TearDown() override { Texts::use(Language::Japanese); }
    lhtest::HeadlessCanvas canvas{8, 8};
};

// A shipped key in a text and a button, as the layouts name them.
std::string builtTexts() {
    auto root = engine::LayoutLoader::createNodeFromText(R"({"root": {"children": [
        {"name": "title", "type": "text", "textKey": "layouts.setting.title"},
        {"name": "cancel", "type": "button", "titleKey": "layouts.common.cancel"}]}})",
                                                         "keys.csb");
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
    ASSERT_TRUE(Texts::use(Language::Japanese));
    EXPECT_EQ(builtTexts(), "設定 / キャンセル");
    EXPECT_EQ(engine::FontRegistry::getInstance().language(), "");
}
