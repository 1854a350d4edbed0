/*
 * Loads layouts from JSON, checks the node trees and timelines they give, and checks that
 * malformed ones are refused. Layouts are asked for by their .csb name, which the loader turns
 * into a .json path under layouts/; the canvas serves here to supply files, and nothing is drawn.
 * The timeline tests attach the built root to a running scene, run the timeline on it and step the
 * Director, then read the child's pose. The text resolver, the language folder and the log sink
 * are global settings, so a test that changes one puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

using namespace engine;

namespace {

// A layout with a child that moves from x 0 to 60 over frames 0..60 and hides at frame 30.
const char* kMover = R"({
  "root": { "name": "root", "children": [
    { "name": "mover", "type": "node", "position": [0, 0] } ] },
  "timeline": { "duration": 60,
    "animations": [ { "name": "first", "start": 0, "end": 30 } ],
    "tracks": [
      { "node": "mover", "property": "position", "keys": [ { "frame": 0, "value": [0, 0] }, { "frame": 60, "value": [60, 0] } ] },
      { "node": "mover", "property": "visible", "keys": [ { "frame": 0, "value": true }, { "frame": 30, "value": false } ] } ] }
})";

// Runs each timeline test at the step length given as parameter. Timelines advance 60 frames a
// second and the mover travels 60 units in 60 frames, so its x equals the current frame and can be
// read as a clock.
class TimelineTest : public ::testing::TestWithParam<float> {
  protected:
    // Node and timeline are loaded separately from the same layout and joined only by runAction(),
    // through which the Director's steps reach the timeline. An assertion that fails here keeps
    // the test body from running, so the bodies use root and timeline without checking them.
    void SetUp() override {
        canvas.writeText("layouts/mover.json", kMover);
        root = LayoutLoader::createNode("mover.csb");
        ASSERT_TRUE(root);
        timeline = LayoutLoader::createTimeline("mover.csb");
        ASSERT_TRUE(timeline);
        scene->addChild(root);
        Director::getInstance()->runWithScene(scene);
        root->runAction(timeline);
    }
    void TearDown() override { Director::resetInstance(); }
    void run(float seconds) {
        float dt = GetParam();
        // Covers the same time at either rate: half a second is 30 steps of 1/60 s or 15 steps of
        // 1/30 s. Rounding absorbs the error of the division.
        for (int i = 0; i < int(std::lround(seconds / dt)); ++i) Director::getInstance()->step(dt);
    }
    Node* mover() { return root->getChildByName("mover"); }

    lhtest::HeadlessCanvas canvas{8, 8};
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Node> root;
    RefPtr<Timeline> timeline;
};

TEST_P(TimelineTest, PlayOnceStopsOnTheLastFrameAndCallsBackOnce) {
    int calls = 0;
    // Starts at a value the mover never takes, so a callback that did not run cannot look like one
    // that saw a pose.
    float xAtCall = -1;
    timeline->setLastFrameCallFunc([&] {
        ++calls;
        xAtCall = mover()->getPositionX();
    });
    timeline->gotoFrameAndPlay(0, false);
    run(0.5f);
    EXPECT_NEAR(mover()->getPositionX(), 30, 0.5);
    // Frame 30 is the very frame of the hiding key, so a key takes effect on its frame and not
    // after it.
    EXPECT_FALSE(mover()->isVisible());
    EXPECT_EQ(calls, 0);
    run(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(xAtCall, 60) << "the end pose is in place when the callback runs";
    // Another full second, long enough for a play that wrongly repeated to reach its end again.
    run(1.0f);
    EXPECT_EQ(calls, 1) << "exactly once per play";
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 60);
}

TEST_P(TimelineTest, LoopCallsBackEachPassAndKeepsItsPhase) {
    int calls = 0;
    timeline->setLastFrameCallFunc([&] { ++calls; });
    timeline->gotoFrameAndPlay(0, true);
    // 2.5 s are 150 frames: passes end at 60 and 120, and 30 frames remain. If a pass took one
    // frame too many, x would be 28 here, outside the tolerance.
    run(2.5f);
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(mover()->getPositionX(), 30, 0.5) << "half-way through the third pass";
    EXPECT_TRUE(timeline->isPlaying());
}

TEST_P(TimelineTest, NamedRangeAndACallbackThatStartsAnotherPlay) {
    int calls = 0;
    timeline->setLastFrameCallFunc([&] {
        // Only the first call starts a new play; restarting on each call would never let the
        // timeline come to rest.
        if (++calls == 1) timeline->gotoFrameAndPlay(40, 60, false);
    });
    ASSERT_TRUE(timeline->play("first", false));
    // An unknown name must also leave the current play alone: the callback expected below still
    // comes from "first".
    EXPECT_FALSE(timeline->play("missing", false));
    run(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(timeline->isPlaying()) << "the new play is not overwritten by the finished one";
    EXPECT_EQ(timeline->getEndFrame(), 60);
    // Frames 40 to 60 take a third of a second, so this run reaches the end and the callback comes
    // a second time.
    run(0.5f);
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(mover()->getPositionX(), 60);
}

TEST_P(TimelineTest, PauseAtAFrame) {
    // The pose is applied by the call itself, without a step, which is why x can be read at once
    // and with a tight tolerance.
    timeline->gotoFrameAndPause(15);
    EXPECT_NEAR(mover()->getPositionX(), 15, 0.01);
    run(0.5f);
    EXPECT_NEAR(mover()->getPositionX(), 15, 0.01);
    timeline->resume();
    // 30 more frames from frame 15, hence 45: the paused half second must not be caught up.
    run(0.5f);
    EXPECT_NEAR(mover()->getPositionX(), 45, 0.5);
}

// A step is one timeline frame at the first rate and two at the second, so results must not depend
// on every frame being visited.
INSTANTIATE_TEST_SUITE_P(FrameRates, TimelineTest, ::testing::Values(1.0f / 60.0f, 1.0f / 30.0f));

TEST(LayoutLoaderTest, BadFilesAreRefusedWithoutCrashing) {
    lhtest::HeadlessCanvas canvas(8, 8);
    // Lets the blend case fail on its blend alone and not on a missing image.
    canvas.writePng("img.png", 4, 4, lhtest::rgba(255, 0, 0));
    // Embeds itself, so a loader that followed the reference blindly would never come to an end.
    canvas.writeText("layouts/self.json",
                     R"({"root": {"children": [{"type": "project", "file": "self.csb"}]}})");
    // The label does more than name the case in a failure message: the loop compares it to pick
    // the parser.
    struct Case {
        const char* what;
        const char* json;
    } cases[] = {
        {"not JSON", "{"},
        {"no root", R"({"size": [1, 2]})"},
        {"unknown type", R"({"root": {"type": "spaceship"}})"},
        {"wrong member type", R"({"root": {"position": "here"}})"},
        {"opacity range", R"({"root": {"opacity": 300}})"},
        {"missing sprite frame", R"({"root": {"type": "sprite", "frame": "nope.png"}})"},
        {"unknown blend",
         R"({"root": {"type": "sprite", "resource": "file", "frame": "img.png", "blend": "screen"}})"},
        {"children not an array", R"({"root": {"children": {}}})"},
        {"self-embedding", R"({"root": {"children": [{"type": "project", "file": "self.csb"}]}})"},
        {"bad key value",
         R"({"root": {}, "timeline": {"tracks": [{"property": "position", "keys": [{"frame": 0, "value": 3}]}]}})"},
        // Sizes the font library would be handed as they stand.
        {"outline of 2147483647",
         R"({"root": {"type": "text", "text": "a", "outline": {"color": [0, 0, 0, 255], "size": 2147483647}}})"},
        {"font size 1e30", R"({"root": {"type": "text", "text": "a", "fontSize": 1e30}})"},
        // A text comes either as it stands or by key, and a key is a non-empty string.
        {"text and key", R"({"root": {"type": "text", "text": "a", "textKey": "x.a"}})"},
        {"title and key", R"({"root": {"type": "button", "title": "a", "titleKey": "x.a"}})"},
        {"empty key", R"({"root": {"type": "text", "textKey": ""}})"},
        {"key not a string", R"({"root": {"type": "button", "titleKey": 3}})"},
    };
    // A parser that calls itself for each bracket could run out of stack here; the text has to be
    // refused before that happens.
    const std::string deep = "{\"root\": " + std::string(100000, '[');
    EXPECT_FALSE(LayoutLoader::createNodeFromText(deep, "deep.csb")) << "nested 100000 deep";
    for (const Case& c : cases) {
        bool refused = !LayoutLoader::createNodeFromText(c.json, "case.csb");
        // This case's broken part is in its timeline, so it is judged by the timeline parser.
        if (std::string(c.what) == "bad key value")
            refused = !LayoutLoader::timelineFromText(c.json, "case.csb");
        EXPECT_TRUE(refused) << c.what;
    }
    EXPECT_EQ(LayoutLoader::layoutFileFor("Layer_alert.csb"), "layouts/Layer_alert.json");
    EXPECT_EQ(LayoutLoader::layoutFileFor("Lantern_common_asetts/item_quantity.csb"),
              "layouts/Lantern_common_asetts/item_quantity.json");
}

TEST(LayoutLoaderTest, TextKeysAreResolvedEachTimeALayoutIsBuilt) {
    lhtest::HeadlessCanvas canvas(8, 8);
    canvas.writeText("layouts/inner.json",
                     R"({"root": {"children": [{"name": "inner", "type": "text", "textKey": "w.inner"}]}})");
    const char* json = R"({"root": {"children": [
        {"name": "label", "type": "text", "textKey": "w.label"},
        {"name": "plain", "type": "text", "text": "as it stands"},
        {"name": "ok", "type": "button", "titleKey": "w.ok"},
        {"name": "embedded", "type": "project", "file": "inner.csb"}]}})";
    std::string language = "ja";
    LayoutLoader::setTextResolver(
        [&language](std::string_view key) { return language + ":" + std::string(key); });
    auto texts = [&] {
        // Builds a new tree on each call. An empty string on failure turns a refused layout into a
        // failed comparison instead of a null access.
        auto root = LayoutLoader::createNodeFromText(json, "keys.csb");
        EXPECT_TRUE(root);
        if (!root) return std::string();
        return root->findChildByName<ui::Text>("label")->getString() + "|" +
               root->findChildByName<ui::Text>("plain")->getString() + "|" +
               root->findChildByName<ui::Button>("ok")->getTitleText() + "|" +
               root->findChildByName<ui::Text>("inner")->getString();
    };
    EXPECT_EQ(texts(), "ja:w.label|as it stands|ja:w.ok|ja:w.inner");
    language = "en";
    EXPECT_EQ(texts(), "en:w.label|as it stands|en:w.ok|en:w.inner")
        << "a layout built later reads the words anew";
    // Also needed for cleanup: the resolver refers to a local string and would outlive it if left
    // installed.
    LayoutLoader::setTextResolver(nullptr);
    EXPECT_EQ(texts(), "w.label|as it stands|w.ok|w.inner") << "without a resolver a key shows as itself";
}

TEST(LayoutLoaderTest, ALanguageTakesItsOwnLayoutWhereItHasOne) {
    lhtest::HeadlessCanvas canvas(8, 8);
    canvas.writeText("layouts/word.json",
                     R"({"root": {"children": [{"name": "own"}]}, "timeline": {"duration": 10}})");
    canvas.writeText("layouts/xx/word.json",
                     R"({"root": {"children": [{"name": "xx"}]}, "timeline": {"duration": 20}})");
    // Has no version in the xx folder, so it shows that the folder is looked up for each file
    // separately: the box comes from the base folder, the word inside it from xx.
    canvas.writeText("layouts/box.json",
                     R"({"root": {"children": [{"type": "project", "file": "word.csb"}]}})");
    auto has = [](const char* layout, const char* name) {
        auto node = LayoutLoader::createNode(layout);
        return node && node->findChildByName(name);
    };
    auto duration = [] {
        auto timeline = LayoutLoader::createTimeline("word.csb");
        // -1 stands for a timeline that could not be loaded; it equals neither of the two
        // durations, 10 and 20, that tell the versions apart.
        return timeline ? timeline->getDuration() : -1;
    };
    EXPECT_TRUE(has("word.csb", "own"));
    EXPECT_EQ(duration(), 10);
    // The folder applies to the loader as a whole and so to layouts loaded from here on, until it
    // is set again at the end of the test.
    LayoutLoader::setLanguageFolder("xx");
    EXPECT_TRUE(has("word.csb", "xx"));
    EXPECT_TRUE(has("box.csb", "xx")) << "embedded too, in a layout the language has no own of";
    EXPECT_EQ(duration(), 20);
    LayoutLoader::setLanguageFolder("");
    EXPECT_TRUE(has("word.csb", "own"));
    EXPECT_EQ(duration(), 10);
}

TEST(LayoutLoaderTest, NumbersOutOfRangeAreRefusedWithOneLine) {
    // Far beyond any screen, or beyond a float: refused at load, never handed on to the renderer.
    struct Case {
        const char* what;
        const char* json;
    } cases[] = {
        {"position 1e30", R"({"root": {"position": [1e30, 0]}})"},
        {"position beyond a float", R"({"root": {"position": [0, -1e39]}})"},
        {"scale", R"({"root": {"scale": 1e300}})"},
        {"size", R"({"root": {"size": [10, 1e7]}})"},
        {"rotation", R"({"root": {"rotation": -1e20}})"},
        {"a child's anchor", R"({"root": {"children": [{"anchor": [0.5, 1e100]}]}})"},
        {"the layout's size", R"({"size": [1e40, 1], "root": {}})"},
        {"a position key",
         R"({"root": {}, "timeline": {"tracks": [{"property": "position", "keys": [{"frame": 0, "value": [1e30, 0]}]}]}})"},
        {"a rotation key",
         R"({"root": {}, "timeline": {"tracks": [{"property": "rotation", "keys": [{"frame": 0, "value": 1e39}]}]}})"},
        {"the timeline's speed", R"({"root": {}, "timeline": {"speed": 1e300}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts empty for each case, since the count of one below has to be this case's alone.
        std::vector<std::string> lines;
        setLogSink([](std::string_view line,
                      void* out) { static_cast<std::vector<std::string>*>(out)->emplace_back(line); },
                   &lines);
        // Picks the parser by looking for the word in the JSON, so a new case with a bad timeline
        // needs no flag of its own.
        const bool timeline = std::string_view(c.json).find("timeline") != std::string_view::npos;
        const bool refused = timeline ? !LayoutLoader::timelineFromText(c.json, "case.csb")
                                      : !LayoutLoader::createNodeFromText(c.json, "case.csb");
        // Must come before the assertions: ASSERT_EQ leaves the function when it fails, and the
        // sink would be left pointing at a destroyed vector.
        setLogSink(nullptr, nullptr);
        EXPECT_TRUE(refused);
        ASSERT_EQ(lines.size(), 1u);
        // The one line has to name the layout and say that a range was broken, so that whoever
        // reads the log can find the number.
        EXPECT_NE(lines[0].find("case.csb"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("range"), std::string::npos) << lines[0];
    }
    // The largest number still taken, and an ordinary one.
    EXPECT_TRUE(
        LayoutLoader::createNodeFromText(R"({"root": {"position": [1e6, -1e6], "scale": 0.5}})", "ok.csb"));
}

TEST(LayoutLoaderTest, NodeTypesAndPropertiesBuildTheTree) {
    lhtest::HeadlessCanvas canvas(8, 8);
    canvas.writePng("img.png", 10, 10, lhtest::rgba(255, 0, 0));
    // Written first because the project node below is resolved while the outer layout is being
    // built.
    canvas.writeText(
        "layouts/inner.json",
        R"({"root": {"name": "innerRoot", "children": [{"name": "txt_news", "type": "text", "text": "ニュース"}]}})");
    auto root = LayoutLoader::createNodeFromText(R"({
      "size": [640, 200],
      "root": { "name": "baseNode", "children": [
        { "name": "Button_ok", "type": "button", "resource": "file", "normal": "img.png", "title": "OK",
          "position": [100, 50], "scale": [2, 3], "rotation": 10, "opacity": 128, "tag": 7, "z": 2 },
        { "name": "icon", "type": "sprite", "resource": "file", "frame": "img.png", "flipX": true, "visible": false,
          "blend": "additive" },
        { "name": "ScrollView", "type": "scrollview", "size": [100, 50], "innerSize": [100, 400],
          "children": [ { "name": "page", "type": "node" } ] },
        { "name": "ProjectNode_1", "type": "project", "file": "inner.csb", "position": [5, 6] }
      ] } })",
                                                 "test.csb");
    ASSERT_TRUE(root);
    // The size given beside the root, not inside it, becomes the root's content size.
    EXPECT_EQ(root->getContentSize(), Size(640, 200));
    // getChildByName finds the button as a direct child of root; the text inside the embedded
    // layout is reached with findChildByName, which also goes into deeper levels.
    auto* button = root->getChildByName<ui::Button>("Button_ok");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getPosition(), Vec2(100, 50));
    EXPECT_FLOAT_EQ(button->getScaleY(), 3);
    EXPECT_EQ(button->getOpacity(), 128);
    EXPECT_EQ(button->getTag(), 7);
    EXPECT_EQ(button->getLocalZOrder(), 2);
    EXPECT_EQ(button->getTitleText(), "OK");
    auto* icon = root->getChildByName<Sprite>("icon");
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isFlippedX());
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(icon->getBlendMode(), BlendMode::Additive);
    auto* scroll = root->getChildByName<ui::ScrollView>("ScrollView");
    ASSERT_TRUE(scroll);
    // Children listed under a scroll view belong to its inner container and not to the view
    // itself.
    EXPECT_EQ(scroll->getInnerContainer()->getChildByName("page") != nullptr, true);
    // The embedding node goes by the name and position given in the outer layout, not by
    // "innerRoot".
    Node* project = root->getChildByName("ProjectNode_1");
    ASSERT_TRUE(project);
    EXPECT_EQ(project->getPosition(), Vec2(5, 6));
    EXPECT_TRUE(project->findChildByName<ui::Text>("txt_news")) << "embedded layouts keep their own names";
}

// Every shipped layout loads with the real art, and every name the code looks up is in it.
TEST(ShippedLayoutsTest, EveryLayoutLoadsAndHasTheNamesTheCodeUses) {
    lhtest::HeadlessCanvas canvas(8, 8);
    auto& frames = SpriteFrameCache::getInstance();
    // A layout with an unknown sprite frame is refused, so the sheets must be in the cache before
    // a layout is loaded. One missing sheet skips the test.
    for (const char* sheet : {"artwork/GUIIcon.plist", "artwork/floorshop.plist", "artwork/lvupBG.plist",
                              "artwork/zoomBG.plist", "artwork/storeItem.plist"}) {
        if (!frames.addSpriteFramesWithFile(sheet)) GTEST_SKIP() << "art not built yet";
    }
    std::string folder = std::string(LH_SOURCE_ASSETS_DIR) + "/layouts";
    auto files = LayoutLoader::listLayouts(folder);
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        EXPECT_TRUE(LayoutLoader::createNode(file)) << file;
        // A timeline is expected from each file as well, so a layout without a usable one fails
        // here.
        EXPECT_TRUE(LayoutLoader::createTimeline(file)) << file;
    }
    std::ifstream lookups(folder + "/lookups.txt");
    ASSERT_TRUE(lookups);
    std::string line;
    int checked = 0;
    while (std::getline(lookups, line)) {
        // A line holds a file, a colon and names separated by spaces; empty lines and those
        // starting with # are passed over. "a.csb: ok title" would load a.csb and look for "ok"
        // and "title", raising the count by 2.
        if (line.empty() || line[0] == '#') continue;
        auto colon = line.find(':');
        ASSERT_NE(colon, std::string::npos) << line;
        std::string file = line.substr(0, colon);
        auto node = LayoutLoader::createNode(file);
        ASSERT_TRUE(node) << file;
        std::istringstream names(line.substr(colon + 1));
        // Names are split at white space, so a node name with a space in it cannot be listed.
        for (std::string name; names >> name; ++checked)
            EXPECT_TRUE(node->findChildByName(name)) << file << ": " << name;
    }
    // A list that held no names would otherwise pass without a single lookup.
    EXPECT_GT(checked, 0);
}

}  // namespace
