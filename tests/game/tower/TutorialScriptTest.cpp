// The shipped tutorial script against the stage table it must follow, and against the bubble it is
// shown in.
#include <gtest/gtest.h>

#include <set>

#include "engine/base/FileUtils.h"
#include "engine/ui/Label.h"
#include "game/story/TutorialScript.h"
#include "tests/game/tower/TowerTestBase.h"

namespace lh_test {
namespace {

class TutorialScriptTest : public TowerTestBase {};

TEST_F(TutorialScriptTest, OneSegmentPerStageWithAHintThenTheClosingLines) {
    const auto text = engine::FileUtils::getInstance().getStringFromFile("StoryJson/tutorial.json");
    ASSERT_TRUE(text);
    std::string error;
    const auto script = TutorialScript::parse(*text, error);
    ASSERT_TRUE(script) << error;

    // Stages 0 … 11 each end their segment with a hint; stage 99 closes without one.
    EXPECT_EQ(script->segmentEndCount(), 12);
    ASSERT_FALSE(script->isSegmentEnd(script->size() - 1)) << "the closing lines end the script";
    // The fifth line is the first of stage 1: it waits, locked, for the first construction.
    EXPECT_TRUE(script->isSegmentEnd(3));
    EXPECT_FALSE(script->isSegmentEnd(4));

    engine::RefPtr<engine::Label> bubble =
        engine::Label::createWithSystemFont("", "HiraKakuProN-W3", 26, {320, 160});
    for (size_t i = 0; i < script->size(); ++i) {
        SCOPED_TRACE(i);
        if (script->isSegmentEnd(i)) {
            EXPECT_FALSE(i > 0 && script->isSegmentEnd(i - 1)) << "an empty segment";
            continue;
        }
        EXPECT_TRUE(script->names[i] == "くみ" || script->names[i] == "会長") << script->names[i];
        ASSERT_FALSE(script->texts[i].empty());
        bubble->setString(script->texts[i]);
        EXPECT_LE(bubble->getLines().size() * bubble->getLineHeight(), 160.0f) << script->texts[i];
    }
}

}  // namespace
}  // namespace lh_test
