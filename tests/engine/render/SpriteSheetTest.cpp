/*
 * Checks the path from sheet text to drawn sprite: parsing plists, filling the shared
 * SpriteFrameCache, and placing rotated or trimmed frames on a headless canvas. The fixture writes
 * one small picture and its sheet, and its tests load that sheet or variants with other metadata.
 * Separate tests feed the parser broken text and load the built art sheets. The cache outlives a
 * single load, so tests that depend on its contents either empty it first or measure how much it
 * grew.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/render/Plist.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

using namespace engine;
using lhtest::rgba;

namespace {

constexpr unsigned kRed = rgba(255, 0, 0);
constexpr unsigned kBlue = rgba(0, 0, 255);
constexpr unsigned kGreen = rgba(0, 255, 0);
// Doubles as the background: draw is called without a colour here, so a black pixel means nothing
// was drawn on it.
constexpr unsigned kBlack = rgba(0, 0, 0);

// "arrow" is 10 x 20, red at the bottom and blue at the top, stored turned clockwise in a 20 x 10 box
// (so red on the left, blue on the right). "dot" is a 4 x 4 green square trimmed out of a 20 x 20 image,
// 3 units right of and 2 below the centre.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>arrow.png</key>
    <dict>
      <key>frame</key><string>{{0,0},{10,20}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/>
      <key>sourceColorRect</key><string>{{0,0},{10,20}}</string>
      <key>sourceSize</key><string>{10,20}</string>
    </dict>
    <key>dot.png</key>
    <dict>
      <key>frame</key><string>{{24,2},{4,4}}</string>
      <key>offset</key><string>{3,-2}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{11,10},{4,4}}</string>
      <key>sourceSize</key><string>{20,20}</string>
    </dict>
    <key>outside.png</key>
    <dict>
      <key>frame</key><string>{{30,0},{40,40}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{40,40}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>sheet.png</string>
    <key>size</key><string>{32,16}</string>
  </dict>
</dict>
</plist>
)";

class SpriteSheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Rectangles are in picture coordinates and must agree with the frames in kSheet: the
        // first two fill the arrow's 20 x 10 box, the third is the dot at 24,2.
        canvas.writePngRects("sheets/sheet.png", 32, 16,
                             {{0, 0, 10, 10, kRed}, {10, 0, 10, 10, kBlue}, {24, 2, 4, 4, kGreen}});
        canvas.writeText("sheets/sheet.plist", kSheet);
    }
    lhtest::HeadlessCanvas canvas{60, 60};
    RefPtr<Node> root = Node::create();
};

TEST_F(SpriteSheetTest, RotatedAndTrimmedFramesDrawUprightInPlace) {
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheets/sheet.plist"));
    // It would span x 30 to 70 and y 0 to 40 in a 32 x 16 texture. Only that frame is dropped; the
    // load still returns true and the other two stay usable.
    EXPECT_FALSE(cache.getSpriteFrameByName("outside.png")) << "a frame outside its texture is refused";

    auto arrow = Sprite::createWithSpriteFrameName("arrow.png");
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->getContentSize(), Size(10, 20));
    arrow->setAnchorPoint({0, 0});
    arrow->setPosition(5, 5);  // covers x 5..15, y 5..25
    root->addChild(arrow);

    auto dot = Sprite::createWithSpriteFrameName("dot.png");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->getContentSize(), Size(20, 20)) << "content size is the untrimmed size";
    dot->setAnchorPoint({0, 0});
    dot->setPosition(30, 30);  // trimmed square at 30 + (8 + 3, 8 - 2) = (41, 36)
    root->addChild(dot);
    canvas.draw(*root);

    EXPECT_EQ(canvas.pixel(10, 7), kRed) << "bottom of the arrow";
    EXPECT_EQ(canvas.pixel(10, 22), kBlue) << "top of the arrow";
    // The last red row and the last column of the arrow, which fills x 5 to 14 and is red for y 5
    // to 14.
    EXPECT_EQ(canvas.pixel(14, 14), kRed);
    // Just right of the upright arrow. A frame drawn lying down, as it is stored, would be 20 wide
    // and colour this pixel.
    EXPECT_EQ(canvas.pixel(16, 10), kBlack);
    // The square fills x 41 to 44 and y 36 to 39. Two opposite corners must be green and the
    // pixels just left and right of it black, so a shift of one pixel sideways fails.
    EXPECT_EQ(canvas.pixel(41, 36), kGreen);
    EXPECT_EQ(canvas.pixel(44, 39), kGreen);
    EXPECT_EQ(canvas.pixel(40, 36), kBlack);
    EXPECT_EQ(canvas.pixel(45, 36), kBlack);

    // Mirrored, the trimmed square moves to the other side of the untrimmed box.
    dot->setFlippedX(true);
    canvas.draw(*root);
    // The gap of 11 on the left becomes the gap on the right, leaving 20 - 11 - 4 = 5 on the left,
    // so the square now starts at 30 + 5 = 35.
    EXPECT_EQ(canvas.pixel(35, 36), kGreen);
    EXPECT_EQ(canvas.pixel(41, 36), kBlack);

    // The arrow switches to another frame first, so the failed call after it has to keep the new
    // frame, not the one the sprite was made with.
    EXPECT_TRUE(arrow->setSpriteFrame("dot.png"));
    EXPECT_FALSE(arrow->setSpriteFrame("missing.png"));
    EXPECT_EQ(arrow->getSpriteFrame(), cache.getSpriteFrameByName("dot.png"))
        << "a missing name keeps the frame";
}

// Where the texture's name is written differs between packers' writers; a GPU-compressed texture is
// refused with a line that says so rather than losing the sheet without a word.
TEST_F(SpriteSheetTest, TextureNameUnderTargetAndCompressedTexturesRefusedByName) {
    // Keeps kSheet up to its metadata and puts the given keys there instead. The closing tags end
    // the metadata, the root dict and the plist, so the argument must be complete key and value
    // pairs.
    auto withMetadata = [](const std::string& metadata) {
        std::string text = kSheet;
        const size_t from = text.find("<key>metadata</key>");
        return text.substr(0, from) + "<key>metadata</key><dict><key>format</key><integer>2</integer>" +
               metadata + "</dict>\n</dict>\n</plist>\n";
    };
    auto& cache = SpriteFrameCache::getInstance();
    // The name under "target" is the writer's export setting; when no such picture is beside the sheet,
    // the picture named as the sheet is the texture.
    canvas.writePngRects("sheets/lanterns.png", 32, 16, {{0, 0, 10, 10, kRed}});
    const struct {
        const char* sheet;
        const char* targetName;
        const char* texture;
    } targets[] = {
        {"sheets/target.plist", "sheet", "sheets/sheet.png"},
        {"sheets/lanterns.plist", "export-{n}", "sheets/lanterns.png"},
    };
    for (const auto& t : targets) {
        SCOPED_TRACE(t.sheet);
        // Both sheets define arrow.png, so without this the lookup below could find the frame of
        // the sheet before.
        cache.removeSpriteFrames();
        canvas.writeText(
            t.sheet, withMetadata(std::string("<key>target</key><dict><key>textureFileName</key><string>") +
                                  t.targetName +
                                  "</string><key>textureFileExtension</key><string>.png</string></dict>"));
        ASSERT_TRUE(cache.addSpriteFramesWithFile(t.sheet));
        ASSERT_TRUE(cache.getSpriteFrameByName("arrow.png"));
        EXPECT_NE(cache.getSpriteFrameByName("arrow.png")->getTexture()->sourcePath().find(t.texture),
                  std::string::npos);
    }

    cache.removeSpriteFrames();
    std::vector<std::string> lines;
    // The sink gets a raw pointer to the local vector, so it must be cleared before the vector
    // goes out of scope. The check in between is an EXPECT for that reason: a failed ASSERT would
    // return with the sink still set.
    setLogSink([](std::string_view line,
                  void* out) { static_cast<std::vector<std::string>*>(out)->emplace_back(line); },
               &lines);
    canvas.writeText("sheets/compressed.plist",
                     withMetadata("<key>textureFileName</key><string>sheet.pvr.ccz</string>"));
    EXPECT_FALSE(cache.addSpriteFramesWithFile("sheets/compressed.plist"));
    setLogSink(nullptr, nullptr);
    // The cache was emptied above, so zero shows that the refused sheet left no frames behind.
    EXPECT_EQ(cache.size(), 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("sheet.pvr.ccz"), std::string::npos) << lines[0];
}

TEST(PlistTest, BraceNotationAndBrokenInput) {
    struct Case {
        const char* text;
        bool ok;
    } rects[] = {{"{{1,2},{3,4}}", true},
                 {"{{1.5, -2},{3,4}}", true},
                 {"{{1,2},{3}}", false},
                 {"{{1,2},{3,4}}x", false},
                 {"", false},
                 {"{{a,2},{3,4}}", false}};
    // Spaces after a comma are accepted, but a missing number, a letter or anything after the last
    // brace gives no value at all, not a partly filled rectangle.
    for (const Case& c : rects) EXPECT_EQ(parsePlistRect(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(*parsePlistRect("{{1.5, -2},{3,4}}"), Rect(1.5f, -2, 3, 4));
    EXPECT_EQ(*parsePlistPoint("{-3,2}"), Vec2(-3, 2));

    EXPECT_FALSE(parsePlist("<plist><dict><key>a</key></dict></plist>")) << "a key without a value";
    EXPECT_FALSE(parsePlist("<plist><dict><key>a</key><string>b</string>"));
    EXPECT_FALSE(parsePlist("<plist><string>x</string></plist>")) << "the root must be a dict or array";
    // The 200 arrays are properly closed and an array is an allowed root, so depth is the one
    // reason left to refuse this text.
    std::string deep = "<plist>";
    for (int i = 0; i < 200; ++i) deep += "<array>";
    for (int i = 0; i < 200; ++i) deep += "</array>";
    EXPECT_FALSE(parsePlist(deep + "</plist>")) << "nesting is capped";

    auto ok = parsePlist("<plist><dict><key>n</key><real>2.5</real><key>t</key><true/></dict></plist>");
    ASSERT_TRUE(ok);
    EXPECT_DOUBLE_EQ(ok->numberFor("n"), 2.5);
    EXPECT_TRUE(ok->boolFor("t"));
    // A missing key gives the caller's fallback.
    EXPECT_EQ(ok->numberFor("missing", 7), 7);
}

// The sheets the launch loads, as the art build writes them.
TEST(RealSheetsTest, LaunchSheetsLoadWithEveryFrameInsideItsTexture) {
    lhtest::HeadlessCanvas canvas(8, 8);
    const char* sheets[] = {"artwork/GUIIcon.plist", "artwork/floorshop.plist", "artwork/lvupBG.plist",
                            "artwork/zoomBG.plist", "artwork/storeItem.plist"};
    // Only the first sheet is looked for. Once it exists, the art counts as built, and another
    // sheet that is missing fails the test instead of skipping it.
    if (!std::filesystem::exists(std::string(LH_GENERATED_ASSETS_DIR) + "/" + sheets[0])) {
        GTEST_SKIP() << "art not built yet (build the generated assets first)";
    }
    auto& cache = SpriteFrameCache::getInstance();
    bool sawRotated = false;
    for (const char* sheet : sheets) {
        // The cache is not emptied and fills up from sheet to sheet, so each sheet is judged by
        // the growth it causes.
        size_t before = cache.size();
        ASSERT_TRUE(cache.addSpriteFramesWithFile(sheet)) << sheet;
        // Reads the sheet a second time, apart from the cache, to learn how many frames it lists.
        // A refused frame makes the growth smaller than that number.
        auto plist = loadPlistFile(sheet);
        ASSERT_TRUE(plist);
        EXPECT_EQ(cache.size() - before, plist->find("frames")->dict().size())
            << sheet << ": a frame was refused";
        for (const auto& [name, entry] : plist->find("frames")->dict())
            sawRotated |= entry.boolFor("rotated");
    }
    EXPECT_TRUE(cache.getSpriteFrameByName("cmn_btn_close_normal.png"));
    EXPECT_TRUE(cache.getSpriteFrameByName("cmn_finger_01.png"));
    // Whether a frame ends up rotated depends on the art build, so its absence is only noted. The
    // arrow in kSheet covers rotation in any case.
    if (!sawRotated) std::printf("note: no rotated frame in the real sheets this build\n");
}

}  // namespace
