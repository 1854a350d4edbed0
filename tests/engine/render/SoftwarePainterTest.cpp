// Turned and stretched sprites and translucent fills on the software renderer, which draws them through
// its own paths: probed against where the node's transform puts each part of the picture.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

using namespace engine;
using lhtest::channel;
using lhtest::rgba;

namespace {

constexpr unsigned kRed = rgba(255, 0, 0);
constexpr unsigned kGreen = rgba(0, 255, 0);
constexpr unsigned kBlue = rgba(0, 0, 255);
constexpr unsigned kYellow = rgba(255, 255, 0);
constexpr unsigned kBlack = rgba(0, 0, 0);
constexpr int kSide = 160;

class SoftwarePainterTest : public ::testing::Test {
  protected:
    // The same 40 x 40 picture twice: red top-left, green top-right, blue bottom-left, yellow
    // bottom-right; once as it is and once stored turned clockwise, as sheet packers do.
    void SetUp() override {
        canvas.writePngRects("sheets/quarters.png", 80, 40,
                             {{0, 0, 20, 20, kRed},
                              {20, 0, 20, 20, kGreen},
                              {0, 20, 20, 20, kBlue},
                              {20, 20, 20, 20, kYellow},
                              // turned clockwise: the left column becomes the top row
                              {40, 0, 20, 20, kBlue},
                              {60, 0, 20, 20, kRed},
                              {40, 20, 20, 20, kYellow},
                              {60, 20, 20, 20, kGreen}});
        canvas.writeSheet("sheets/quarters.plist", "quarters.png",
                          {{"plain.png", 0, 0, 40, 40}, {"turned.png", 40, 0, 40, 40, true}});
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheets/quarters.plist"));
    }

    // Puts the sprite alone under the root, its centre at `at`, turned and scaled.
    Sprite& show(RefPtr<Sprite> sprite, Vec2 at, float rotation, float scaleX, float scaleY) {
        root->removeAllChildren();
        sprite->setPosition(at);
        sprite->setRotation(rotation);
        sprite->setScaleX(scaleX);
        sprite->setScaleY(scaleY);
        root->addChild(sprite);
        return *sprite;
    }

    // The canvas pixel under a point of the sprite's own picture (units from its bottom-left).
    unsigned under(Sprite& sprite, Vec2 local) {
        const Vec2 world = sprite.convertToWorldSpace(local);
        return canvas.pixel(int(std::floor(world.x)), int(std::floor(world.y)));
    }

    lhtest::HeadlessCanvas canvas{kSide, kSide};
    RefPtr<Node> root = Node::create();
};

TEST_F(SoftwarePainterTest, TurnedStretchedAndMirroredSpritesShowEveryQuarterWhereTheNodePutsIt) {
    struct Case {
        float rotation, scaleX, scaleY;
        bool flipX;
    } cases[] = {
        {30, 1, 1, false},   {90, 1, 1, false},    {-45, 1.5f, 0.7f, false}, {200, 1, 1, true},
        {0, 2.5f, 1, false}, {0, -1.3f, 1, false}, {0, 0.6f, 0.8f, true},    {123.4f, 0.9f, 1.7f, true},
    };
    for (const char* frame : {"plain.png", "turned.png"}) {
        for (const Case& c : cases) {
            RefPtr<Sprite> made = Sprite::createWithSpriteFrameName(frame);
            ASSERT_TRUE(made);
            Sprite& sprite = show(made, {80.3f, 79.6f}, c.rotation, c.scaleX, c.scaleY);
            sprite.setFlippedX(c.flipX);
            canvas.draw(*root);

            const unsigned left[2] = {kRed, kBlue}, right[2] = {kGreen, kYellow};  // top, bottom
            const unsigned* west = c.flipX ? right : left;
            const unsigned* east = c.flipX ? left : right;
            const std::string where = std::string(frame) + " rotation " + std::to_string(c.rotation) +
                                      " scale " + std::to_string(c.scaleX) + " x " +
                                      std::to_string(c.scaleY) + (c.flipX ? " mirrored" : "");
            EXPECT_EQ(under(sprite, {10, 30}), west[0]) << where;
            EXPECT_EQ(under(sprite, {30, 30}), east[0]) << where;
            EXPECT_EQ(under(sprite, {10, 10}), west[1]) << where;
            EXPECT_EQ(under(sprite, {30, 10}), east[1]) << where;
            for (Vec2 outside : {Vec2{-6, 20}, Vec2{46, 20}, Vec2{20, -6}, Vec2{20, 46}})
                EXPECT_EQ(under(sprite, outside), kBlack) << where << " beside the picture";
        }
    }
}

TEST_F(SoftwarePainterTest, OpacityAndTintApplyOnceOnEveryPath) {
    canvas.writePng("white.png", 20, 20, rgba(255, 255, 255));
    struct Case {
        float rotation, scale;
    } cases[] = {{0, 1}, {0, 1.5f}, {37, 1}, {37, 2.2f}};
    for (const Case& c : cases) {
        Sprite& sprite = show(Sprite::create("white.png"), {60, 60}, c.rotation, c.scale, c.scale);
        sprite.setColor({255, 0, 0});
        sprite.setOpacity(128);
        canvas.draw(*root, {0, 0, 255, 255});
        const unsigned centre = canvas.pixel(60, 60);
        EXPECT_NEAR(channel(centre, 0), 128, 2) << "rotation " << c.rotation << " scale " << c.scale;
        EXPECT_EQ(channel(centre, 1), 0u) << "rotation " << c.rotation << " scale " << c.scale;
        EXPECT_NEAR(channel(centre, 2), 127, 2) << "rotation " << c.rotation << " scale " << c.scale;
    }
}

TEST_F(SoftwarePainterTest, ATurnedSpriteFillsItsClipAndNothingOutside) {
    canvas.writePng("white.png", 20, 20, rgba(255, 255, 255));
    RefPtr<ClippingRectangleNode> clip = ClippingRectangleNode::create({30, 35, 40, 30});
    RefPtr<Sprite> sprite = Sprite::create("white.png");
    sprite->setPosition(50, 50);
    sprite->setRotation(30);
    sprite->setScale(4);
    clip->addChild(sprite);
    root->addChild(clip);
    canvas.draw(*root);
    EXPECT_EQ(canvas.countDifferent({30, 35, 40, 30}, kBlack), 40 * 30);
    EXPECT_EQ(canvas.countDifferent({0, 0, kSide, kSide}, kBlack), 40 * 30);
}

TEST_F(SoftwarePainterTest, VanishingAndHugeQuadsDrawOnlyWhatTheyCover) {
    struct Case {
        float scaleX, scaleY, rotation;
        int covered;  // canvas pixels that change
    } cases[] = {
        {0, 1, 30, 0},                  // no area
        {1e-7f, 1, 10, 0},              // thinner than any pixel centre can fall in
        {800, 800, 10, kSide * kSide},  // each pixel well inside one quarter
        {1, 1, 0.001f, 40 * 40},        // turned by next to nothing: the general path, exactly 40 x 40
    };
    for (const Case& c : cases) {
        show(Sprite::createWithSpriteFrameName("turned.png"), {60, 60}, c.rotation, c.scaleX, c.scaleY);
        canvas.draw(*root);
        EXPECT_EQ(canvas.countDifferent({0, 0, kSide, kSide}, kBlack), c.covered)
            << "scale " << c.scaleX << " x " << c.scaleY << " rotation " << c.rotation;
    }
}

TEST_F(SoftwarePainterTest, TranslucentFillsBlendAsTheColourSays) {
    // Two colours in one frame: the second must not show the first's.
    RefPtr<LayerColor> veil = LayerColor::create({0, 0, 0, 178}, 100, 40);
    veil->setPosition(10, 10);
    RefPtr<LayerColor> glow = LayerColor::create({255, 0, 0, 100}, 100, 40);
    glow->setPosition(10, 70);
    root->addChild(veil);
    root->addChild(glow);
    canvas.draw(*root, {255, 255, 255, 255});
    const unsigned dark = canvas.pixel(50, 30), pink = canvas.pixel(50, 90);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(channel(dark, c), 77, 1) << "channel " << c;
    EXPECT_EQ(channel(pink, 0), 255u);
    EXPECT_NEAR(channel(pink, 1), 155, 1);
    EXPECT_NEAR(channel(pink, 2), 155, 1);
    EXPECT_EQ(canvas.pixel(50, 5), rgba(255, 255, 255)) << "nothing outside the layers";
    EXPECT_EQ(canvas.countDifferent({10, 10, 100, 40}, rgba(255, 255, 255)), 100 * 40);
}

}  // namespace
