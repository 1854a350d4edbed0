/*
 * Drives the language switch on the settings screen through real taps and checks what follows: the
 * panel's words, the lit button, the saved switches, the tower's reload event and the analytics
 * line. The fixture opens the screen from the header's gear, taps a language and steps frames
 * before a test reads the result. The language is held by Texts and not by the scene, so the
 * teardown puts Japanese back for whatever runs next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/settings/SettingLayer.h"
#include "game/state/StateChange.h"
#include "game/text/Texts.h"
#include "tests/game/tower/TowerPagesFixture.h"

using engine::ui::Button;

namespace {

class SettingLanguageTest : public lh_test::TowerPagesFixture {
  protected:
    void TearDown() override {
        Texts::use(Language::Japanese);
        TowerPagesFixture::TearDown();
    }
    // Starts the main scene only when the test has not, and gives null when the screen did not
    // open, so the caller asserts on it.
    SettingLayer* openSettings() {
        if (!scene_) startMainScene();
        tap("btn_setting");
        seconds(0.8f);
        return screen<SettingLayer>();
    }
    // Looked up afresh on each call: choosing a language rebuilds the screen's contents, so a
    // button pointer kept from before could point to a node that is gone.
    Button* languageButton(Language language) const {
        return dynamic_cast<Button*>(engine::Node::seekByName(
            screen<SettingLayer>(),
            language == Language::English ? SettingLayer::kEnglishButton : SettingLayer::kJapaneseButton));
    }
    void choose(Language language) {
        tap(language == Language::English ? SettingLayer::kEnglishButton : SettingLayer::kJapaneseButton);
        seconds(0.3f);
    }
    bool showsOn(const std::string& key) const {
        auto* on =
            dynamic_cast<Button*>(engine::Node::seekByName(screen<SettingLayer>(), "Button_" + key + "_on"));
        return on && on->isVisible();
    }
    // The language shown lit: the switch's button whose title is white.
    bool lit(Language language) const {
        Button* button = languageButton(language);
        return button && button->getTitleLabel()->getColor() == engine::Color3B::white();
    }
};

TEST_F(SettingLanguageTest, SwitchingToEnglishAndBackKeepsTheScreenAndRedrawsTheTower) {
    // One switch is saved as off beforehand, so the rebuilt screen has two different values to
    // show: BGM on and SE off.
    dm().setIsSE(false);
    SettingLayer* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(languageButton(Language::English), nullptr);
    EXPECT_EQ(languageButton(Language::Japanese)->getTitleText(), "日本語");
    EXPECT_EQ(languageButton(Language::English)->getTitleText(), "English");
    EXPECT_TRUE(lit(Language::Japanese));
    EXPECT_FALSE(lit(Language::English));
    int towerReloads = 0;
    // Counting starts after the scene is up, so reloads from its start are not in the numbers
    // below.
    auto reloads =
        dm().changes().on<change::TowerReload>([&](const change::TowerReload&) { ++towerReloads; });

    choose(Language::English);
    EXPECT_EQ(Texts::language(), Language::English);
    EXPECT_EQ(screen<SettingLayer>(), settings) << "the same screen, rebuilt in place";
    EXPECT_TRUE(lit(Language::English));
    EXPECT_FALSE(lit(Language::Japanese));
    EXPECT_EQ(languageButton(Language::Japanese)->getTitleText(), "日本語")
        << "each language in its own words";
    EXPECT_TRUE(showsOn("BGM"));
    EXPECT_FALSE(showsOn("SE")) << "the switches still show what is saved";
    EXPECT_EQ(towerReloads, 1);
    EXPECT_EQ(analytics().back(), "Setting/language/en");
    // Gathers the name of each node whose text holds Japanese characters. Comparing the whole list
    // means that a single label left untranslated fails the test and is named in the output.
    std::vector<std::string> japanese;
    node_query::visitInDrawingOrder(settings, [&](engine::Node* node) {
        if (holdsJapaneseCharacters(node_query::textOf(*node))) japanese.push_back(node->getName());
    });
    EXPECT_EQ(japanese, std::vector<std::string>{SettingLayer::kJapaneseButton})
        << "the panel's own words too";
    driver->saveScreenshot(std::string(LH_SCENARIO_SHOTS_DIR) + "/settings_en.png");

    // The rebuilt screen works as before: a switch, then the way back.
    tap("Button_BGM_on");
    seconds(0.3f);
    EXPECT_FALSE(dm().getIsBGM());
    // English is in use already, so the count stays at 1; going back to Japanese afterwards makes
    // it 2.
    choose(Language::English);
    EXPECT_EQ(towerReloads, 1) << "the language in use again changes nothing";
    choose(Language::Japanese);
    EXPECT_EQ(Texts::language(), Language::Japanese);
    EXPECT_TRUE(lit(Language::Japanese));
    EXPECT_FALSE(showsOn("BGM"));
    EXPECT_EQ(towerReloads, 2);

    tap("Button_1");
    seconds(0.5f);
    EXPECT_EQ(screen<SettingLayer>(), nullptr) << "the close button still closes it";
}

}  // namespace
