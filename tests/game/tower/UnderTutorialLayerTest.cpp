// The tutorial overlay on a bare scene with a small script of the test's own: typing, taps, the
// fifth-line lock, speaker changes, segment ends and the last line.
#include <gtest/gtest.h>

#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/ui/Utf8.h"
#include "game/services/GameEvents.h"
#include "game/story/UnderTutorialLayer.h"
#include "tests/game/tower/TowerTestBase.h"

namespace lh_test {
namespace {

// Fixture for the overlay alone, with no tower behind it. A test calls start() first, since
// overlay is null until then and the helpers work on it. handOffs lives in the fixture rather than
// in the overlay, so hints() can still be read after the overlay has removed itself from its
// scene.
class UnderTutorialLayerTest : public TowerTestBase {
  protected:
    // The overlay plays `script` instead of the shipped one, at its place over the tower.
    UnderTutorialLayer* start(const std::string& script) {
        applyConfig();
        auto scene = engine::Scene::create();
        auto layer = UnderTutorialLayer::create();
        EXPECT_TRUE(layer);
        // The function returns a value, so a fatal ASSERT cannot be used here; the null check
        // returns by hand, and the callers' ASSERT_TRUE(start(...)) stops the test.
        if (!layer) return nullptr;
        EXPECT_TRUE(layer->readJson(script));
        layer->setPosition(0, 100);
        // A plain pointer that keeps nothing alive: it is good only as long as the scene holds the
        // layer as its child.
        overlay = layer.get();
        scene->addChild(layer, 11);
        director().runWithScene(scene);
        // The same callback is counted for two events: the end of a segment, when the hint is due,
        // and the overlay's departure after the last line.
        overlay->setOnHandOff([this] { ++handOffs; });
        return overlay;
    }
    void tap() { tapAt({320, 500}); }
    // At about 0.033 s a character, 1.5 s is enough for some 45 characters, far more than the
    // lines typed out with it here.
    void typeOut() { seconds(1.5f); }
    engine::Node* child(const char* name) const { return engine::Node::seekByName(overlay, name); }
    size_t hints() const { return handOffs; }

    UnderTutorialLayer* overlay = nullptr;
    size_t handOffs = 0;
};

// The ten kana take three bytes each in UTF-8, so typing by bytes instead of characters would show
// torn characters on the way.
TEST_F(UnderTutorialLayerTest, TapsWhileALineTypesDoNothingAndWholeCharactersAppear) {
    ASSERT_TRUE(start(R"({"story": [{"name": "くみ", "text": "あいうえおかきくけこ"},
                                    {"name": "くみ", "text": "next"}]})"));
    std::string last;
    // Ten characters at one a tick need about ten ticks. The limit of 20 ends the loop if the
    // typing stalls, and the assertion after it then fails instead of the test hanging.
    for (int tick = 0; tick < 20 && !overlay->isLineComplete(); ++tick) {
        frames(2);  // 0.033 s: one character a tick
        const std::string shown = overlay->getShownText();
        // A sequence cut in the middle decodes to the replacement character U+FFFD, so its absence
        // shows that each step ended on a character boundary.
        for (const engine::CodePoint& cp : engine::decodeUtf8(shown)) EXPECT_NE(cp.value, U'\uFFFD') << shown;
        EXPECT_GE(shown.size(), last.size());
        last = shown;
        // By the fourth tick about four of the ten characters are out, so this tap surely falls
        // into the typing.
        if (tick == 3) {
            tap();
            EXPECT_EQ(overlay->getLineIndex(), 0) << "a tap while typing is ignored";
            EXPECT_TRUE(child("hitstop_sprite")->isVisible());
            EXPECT_FALSE(child("ProjectNode_2")->isVisible());
        }
    }
    ASSERT_TRUE(overlay->isLineComplete());
    EXPECT_EQ(overlay->getShownText(), "あいうえおかきくけこ");
    EXPECT_TRUE(child("ProjectNode_2")->isVisible()) << "the cue that another line follows";
    EXPECT_FALSE(child("hitstop_sprite")->isVisible());
    tap();
    EXPECT_EQ(overlay->getLineIndex(), 1);
}

TEST_F(UnderTutorialLayerTest, FromTheFifthLineTapsWaitForSetIsTouch) {
    ASSERT_TRUE(start(R"({"story": [{"name": "くみ", "text": "1"}, {"name": "くみ", "text": "2"},
        {"name": "くみ", "text": "3"}, {"name": "くみ", "text": "4"}, {"name": "くみ", "text": "5"},
        {"name": "くみ", "text": "6"}]})"));
    for (int line = 1; line <= 4; ++line) {
        typeOut();
        tap();
        EXPECT_EQ(overlay->getLineIndex(), line);
    }
    typeOut();
    EXPECT_TRUE(overlay->isLineComplete());
    EXPECT_TRUE(overlay->isHeldForStep());
    EXPECT_FALSE(child("ProjectNode_2")->isVisible()) << "no cue invites a tap";
    tap();
    tap();
    EXPECT_EQ(overlay->getLineIndex(), 4);

    // The line is typed out already, so once the lock is lifted the next tap moves on at once,
    // without typing it again.
    overlay->setIsTouch(true);
    EXPECT_FALSE(overlay->isHeldForStep());
    tap();
    EXPECT_EQ(overlay->getLineIndex(), 5);
}

// The checks fall at about 0.1, 0.3 and 0.6 s after the tap: the old portrait is fading, then the
// new one has taken its place, then it is fully opaque. The four letters need only about 0.13 s,
// so they fit into the last stretch once the swap lets the typing go on.
TEST_F(UnderTutorialLayerTest, AChangeOfSpeakerPausesTheTypingWhileThePortraitsSwap) {
    ASSERT_TRUE(start(R"({"story": [{"name": "くみ", "text": "ab"}, {"name": "会長", "text": "cdef"}]})"));
    engine::Node* kumi = child("tutorial_kumi");
    engine::Node* kaicyo = child("tutorial_kaicyo");
    typeOut();
    EXPECT_TRUE(kumi->isVisible());
    EXPECT_EQ(kumi->getOpacity(), 255);
    EXPECT_FALSE(kaicyo->isVisible());

    tap();
    seconds(0.1f);
    EXPECT_EQ(overlay->getShownText(), "") << "typing waits while くみ fades out";
    EXPECT_TRUE(kumi->isVisible());
    EXPECT_LT(kumi->getOpacity(), 255);
    EXPECT_FALSE(kaicyo->isVisible());

    seconds(0.2f);
    EXPECT_FALSE(kumi->isVisible());
    EXPECT_TRUE(kaicyo->isVisible());
    seconds(0.3f);
    EXPECT_EQ(kaicyo->getOpacity(), 255);
    EXPECT_EQ(overlay->getShownText(), "cdef");
}

// An entry named "99" is no line to read but the end of a segment. It takes an index of its own:
// "first" is 0, its marker 1 and "second" 2, so the index rests on 1 while the overlay is hidden.
TEST_F(UnderTutorialLayerTest, ASegmentEndAsksForTheHintAndARestartPlaysTheNextOne) {
    ASSERT_TRUE(start(R"({"story": [{"name": "くみ", "text": "first"}, {"name": "99", "text": ""},
                                    {"name": "くみ", "text": "second"}, {"name": "99", "text": ""}]})"));
    typeOut();
    tap();
    seconds(0.4f);
    EXPECT_FALSE(overlay->isVisible()) << "hidden between segments";
    EXPECT_EQ(hints(), 1u);
    EXPECT_TRUE(overlay->getIsTouch());
    tap();
    EXPECT_EQ(overlay->getLineIndex(), 1) << "a hidden overlay reads nothing";

    // ready() brings the overlay back without its bubble and does not advance the script;
    // reStart() is what leaves the marker and plays the next segment.
    overlay->ready();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_FALSE(overlay->getFukidashiSprite()->isVisible());
    tap();
    EXPECT_EQ(overlay->getLineIndex(), 1) << "a readied overlay catches taps without reading on";

    overlay->reStart();
    typeOut();
    EXPECT_TRUE(overlay->getFukidashiSprite()->isVisible());
    EXPECT_TRUE(child("tutorial_kumi")->isVisible());
    EXPECT_EQ(overlay->getShownText(), "second");
    // Still one: the second segment's line is typed, but its own end marker has not been reached.
    EXPECT_EQ(hints(), 1u);
}

TEST_F(UnderTutorialLayerTest, TheLastLineLeavesOnceAndHandsOver) {
    ASSERT_TRUE(start(R"({"story": [{"name": "会長", "text": "bye"}]})"));
    typeOut();
    // Three taps, two of them while the overlay is already leaving: each could start the ending
    // again if it were not guarded by the finished state.
    tap();
    tap();
    seconds(0.25f);
    tap();
    EXPECT_TRUE(overlay->isFinished());
    // Finished is not yet handed over: the flag is set while the overlay is still going, the
    // callback comes only once it has gone.
    EXPECT_EQ(hints(), 0u);
    seconds(0.5f);
    // From here the test reads the scene, the counter and the log, no longer the overlay pointer,
    // because the scene has let the layer go.
    EXPECT_EQ(director().getRunningScene()->getChildren().size(), 0u) << "the overlay removed itself";
    EXPECT_EQ(hints(), 1u);
    int ends = 0;
    for (const std::string& line : readLines("analytics.jsonl"))
        ends += line.find("\"action\":\"END\"") != std::string::npos;
    EXPECT_EQ(ends, 1);
}

TEST_F(UnderTutorialLayerTest, AScriptThatIsNotOneIsReportedWithItsFault) {
    // The labels carry a backslash before each quote because the message is looked up in its
    // escaped form, as a string inside a JSON line. For the broken JSON only the prefix is
    // compared, so the test does not depend on the parser's wording.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"story\": [", "JsonError = "},
        {R"({"story": []})", "JsonError = \\\"story\\\" has no lines"},
        {R"({"story": [{"text": "はじめまして"}]})", "JsonError = line 1 has no \\\"name\\\""},
        {R"({"story": [{"name": 1, "text": "はじめまして"}]})",
         "JsonError = line 1: \\\"name\\\" is not a string"},
        {R"({"lines": []})", "JsonError = no \\\"story\\\" array"},
    };
    for (const auto& [script, label] : cases) {
        SCOPED_TRACE(script);
        applyConfig();
        auto layer = UnderTutorialLayer::create();
        ASSERT_TRUE(layer);
        EXPECT_FALSE(layer->readJson(script));
        bool reported = false;
        for (const std::string& line : readLines("analytics.jsonl"))
            reported = reported || line.find(label) != std::string::npos;
        EXPECT_TRUE(reported) << label;
        // Renews the fixture by hand for the next script. The loop ends with SetUp because the
        // framework calls TearDown once more after the test body.
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace lh_test
