/*
 * Checks the shipped word tables against each other, and the switch between languages with its
 * listeners. The fixture points FileUtils at the source assets first, because Texts reads its
 * tables from there.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/base/FileUtils.h"
#include "game/text/Texts.h"

namespace {

class ShippedTexts : public ::testing::Test {
  protected:
    void SetUp() override { engine::FileUtils::getInstance().setResourceRoots({LH_SOURCE_ASSETS_DIR}); }
};

}  // namespace

TEST_F(ShippedTexts, EveryLanguageNamesTheSameKeysWithTheSamePlaces) {
    TextTable ja, en;
    std::string error;
    ASSERT_TRUE(Texts::read(Language::Japanese, ja, &error)) << error;
    ASSERT_TRUE(Texts::read(Language::English, en, &error)) << error;
    EXPECT_EQ(ja.keys(), en.keys());
    for (const auto& key : ja.keys()) {
        // The key comparison above has already reported this one; going on would compare places in
        // a text that does not exist.
        if (!en.has(key)) continue;
        auto jaPlaces = TextTable::placesOf(ja.text(key));
        auto enPlaces = TextTable::placesOf(en.text(key));
        // Compared as sets, because word order differs between languages: "{a} {b}" agrees with
        // "{b}, {a}, {b}".
        EXPECT_EQ(std::set(jaPlaces.begin(), jaPlaces.end()), std::set(enPlaces.begin(), enPlaces.end())) << key;
        EXPECT_FALSE(holdsJapaneseCharacters(en.text(key))) << key << ": " << en.text(key);
    }
}

TEST_F(ShippedTexts, TheLanguageInUseChangesAndTellsItsListeners) {
    std::vector<Language> heard;
    int token = Texts::addListener([&](Language l) { heard.push_back(l); });
    ASSERT_TRUE(Texts::use(Language::English));
    EXPECT_EQ(Texts::language(), Language::English);
    ASSERT_TRUE(Texts::use(Language::Japanese));
    // Removed before the third switch, so only two changes may be heard. The listener also writes
    // to a local vector, which must not be used once the test returns.
    Texts::removeListener(token);
    ASSERT_TRUE(Texts::use(Language::English));
    EXPECT_EQ(heard, (std::vector<Language>{Language::English, Language::Japanese}));
    Texts::use(Language::Japanese);
}
