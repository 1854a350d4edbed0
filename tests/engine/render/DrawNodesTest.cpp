/*
 * Draws small node trees on a 100 × 100 off-screen canvas and reads pixels back to check
 * placement, flipping, clipping, opacity, stacking order and visibility. Most tests build nodes
 * under a shared root, draw it, and probe points just inside and outside the expected edges, with
 * y counted upwards. Pictures must be written to the canvas before a sprite is created from them.
 * The last test instead redraws only what changed since the previous frame and compares the result
 * with the same tree drawn whole on a second canvas, so there the order of draws matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

using namespace engine;
using lhtest::channel;
using lhtest::rgba;

namespace {

constexpr unsigned kBlack = rgba(0, 0, 0);
constexpr unsigned kRed = rgba(255, 0, 0);
constexpr unsigned kBlue = rgba(0, 0, 255);
constexpr unsigned kGreen = rgba(0, 255, 0);

// A new fixture is built for each test, so the canvas and the root start out fresh.
class DrawNodesTest : public ::testing::Test {
  protected:
    lhtest::HeadlessCanvas canvas{100, 100};
    RefPtr<Node> root = Node::create();
};

TEST_F(DrawNodesTest, SpriteCoversItsBoxAndNothingElse) {
    canvas.writePng("red.png", 20, 10, kRed);
    auto sprite = Sprite::create("red.png");
    ASSERT_TRUE(sprite);
    sprite->setPosition(50, 50);  // centred anchor: covers x 40..60, y 45..55
    root->addChild(sprite);
    canvas.draw(*root);

    // Edges are half open: a box over x 40..60 fills the pixels 40 to 59, and pixel 60 is already
    // background. The same goes for y, with 54 in and 55 out.
    EXPECT_EQ(canvas.pixel(40, 45), kRed);
    EXPECT_EQ(canvas.pixel(59, 54), kRed);
    EXPECT_EQ(canvas.pixel(39, 50), kBlack);
    EXPECT_EQ(canvas.pixel(60, 50), kBlack);
    EXPECT_EQ(canvas.pixel(50, 44), kBlack);
    EXPECT_EQ(canvas.pixel(50, 55), kBlack);

    // Scaled about the anchor, then rotated a quarter turn: the box becomes 20 wide x 40 tall.
    sprite->setScale(2.0f);
    // The 20 × 10 picture grows to 40 × 20 and the turn swaps its sides, giving x 40..60 and y
    // 30..70. The probes keep at least a pixel away from those edges.
    sprite->setRotation(90);
    canvas.draw(*root);
    EXPECT_EQ(canvas.pixel(41, 31), kRed);
    EXPECT_EQ(canvas.pixel(58, 68), kRed);
    EXPECT_EQ(canvas.pixel(38, 50), kBlack);
    EXPECT_EQ(canvas.pixel(50, 72), kBlack);
}

TEST_F(DrawNodesTest, FlipsAndRotationKeepTheImageTheRightWayRound) {
    canvas.writePng("halves.png", 20, 20, kRed, kBlue);  // blue left, red right
    auto sprite = Sprite::create("halves.png");
    sprite->setPosition(50, 50);
    root->addChild(sprite);

    struct Case {
        bool flipX;
        float rotation;
        unsigned left, right;
    } cases[] = {
        {false, 0, kBlue, kRed},
        {true, 0, kRed, kBlue},
        {false, 180, kRed, kBlue},  // the general (geometry) path
        {true, 180, kBlue, kRed},
    };
    for (const Case& c : cases) {
        // Flip and rotation are both set each time, so no case depends on the one before. A half
        // turn swaps left and right just as a flip does, which is why the two together give the
        // unflipped order.
        sprite->setFlippedX(c.flipX);
        sprite->setRotation(c.rotation);
        canvas.draw(*root);
        // Pixels 43 and 56 have their centres 6.5 to either side of x 50, well inside the two
        // halves.
        EXPECT_EQ(canvas.pixel(43, 50), c.left) << "flip " << c.flipX << " rotation " << c.rotation;
        EXPECT_EQ(canvas.pixel(56, 50), c.right) << "flip " << c.flipX << " rotation " << c.rotation;
    }
}

TEST_F(DrawNodesTest, NestedClippingIntersects) {
    // The outer clip spans x 10..60 and y 10..60, the inner one x 30..90 and y 0..20. The fill is
    // larger than both, so the clips alone decide what shows.
    auto outer = ClippingRectangleNode::create({10, 10, 50, 50});
    auto inner = ClippingRectangleNode::create({30, 0, 60, 20});  // in outer's space
    auto fill = LayerColor::create({0, 255, 0, 255}, 100, 100);
    inner->addChild(fill);
    outer->addChild(inner);
    root->addChild(outer);
    canvas.draw(*root);

    // Visible: x 30..60, y 10..20 (outer's bottom edge, inner's top edge).
    EXPECT_EQ(canvas.pixel(30, 10), kGreen);
    EXPECT_EQ(canvas.pixel(59, 19), kGreen);
    // Each of these four points lies inside exactly one of the clips. If the inner clip replaced
    // the outer one, (60, 15) and (45, 9) would be green.
    EXPECT_EQ(canvas.pixel(29, 15), kBlack);
    EXPECT_EQ(canvas.pixel(60, 15), kBlack);
    EXPECT_EQ(canvas.pixel(45, 20), kBlack);
    EXPECT_EQ(canvas.pixel(45, 9), kBlack);

    // Drawing after the clips were popped is not clipped any more.
    auto after = LayerColor::create({0, 0, 255, 255}, 5, 5);
    // The square lies outside both clips and is drawn after them in the same pass, so a clip still
    // in force would hide it.
    after->setPosition(90, 90);
    root->addChild(after);
    canvas.draw(*root);
    EXPECT_EQ(canvas.pixel(92, 92), kBlue);
}

TEST_F(DrawNodesTest, NodesOutOfAllProportionDrawNothing) {
    // Numbers no layout may hold any more, set from code: each such node is left out of the frame (no
    // overflow on its way to pixels), and a sane sprite beside it is drawn as ever.
    canvas.writePng("red.png", 10, 10, kRed);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        // A factory rather than a node, so the picture is loaded and the bad value set inside the
        // loop, under that case's trace.
        std::function<RefPtr<Node>()> make;
    } cases[] = {
        {"position 1e30",
         [] {
             auto s = Sprite::create("red.png");
             s->setPosition(1e30f, 50);
             return RefPtr<Node>(s);
         }},
        {"position NaN",
         [&] {
             auto s = Sprite::create("red.png");
             s->setPosition(nan, 50);
             return RefPtr<Node>(s);
         }},
        {"scale 1e30",
         [] {
             auto s = Sprite::create("red.png");
             // The sprite stays at the origin, so a size merely cut down to the canvas would paint
             // pixels red instead of leaving the frame black.
             s->setScale(1e30f);
             return RefPtr<Node>(s);
         }},
        {"turned and 1e30 away",
         [] {
             auto s = Sprite::create("red.png");
             s->setPosition(50, -1e30f);
             s->setRotation(30);
             return RefPtr<Node>(s);
         }},
        {"rotation NaN",
         [&] {
             auto s = Sprite::create("red.png");
             s->setRotation(nan);
             return RefPtr<Node>(s);
         }},
        {"fill under a NaN clip",
         [&] {
             // Only the clip's width is bad. The fill below it is sound and covers the canvas, so
             // a clip that was ignored would turn everything red.
             auto clip = ClippingRectangleNode::create({0, 0, nan, 100});
             clip->addChild(LayerColor::create({255, 0, 0, 255}, 100, 100));
             return RefPtr<Node>(clip);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the previous case's nodes, so the black frame checked below is due to this
        // case alone.
        root->removeAllChildren();
        root->addChild(c.make());
        canvas.draw(*root);
        EXPECT_EQ(canvas.countDifferent({0, 0, 100, 100}, kBlack), 0);

        auto sane = Sprite::create("red.png");
        sane->setPosition(50, 50);
        // The bad node is still in the tree and comes first, so this also shows that it does not
        // spoil what is drawn after it.
        root->addChild(sane);
        canvas.draw(*root);
        EXPECT_EQ(canvas.pixel(50, 50), kRed);
    }
}

TEST_F(DrawNodesTest, OpacityCascadesOnlyWhenEnabled) {
    canvas.writePng("white.png", 10, 10, rgba(255, 255, 255));
    auto parent = Node::create();
    auto child = Sprite::create("white.png");
    child->setPosition(50, 50);
    parent->addChild(child);
    root->addChild(parent);

    parent->setOpacity(128);
    canvas.draw(*root);
    EXPECT_EQ(channel(canvas.pixel(50, 50), 0), 255u)
        << "a translucent parent alone does not fade its children";

    parent->setCascadeOpacityEnabled(true);
    canvas.draw(*root);
    // White at opacity 128 over black gives 255 × 128 / 255 = 128; the tolerance of 2 leaves room
    // for rounding.
    EXPECT_NEAR(channel(canvas.pixel(50, 50), 0), 128, 2);

    child->setOpacity(128);  // 128 x 128 / 255
    canvas.draw(*root);
    EXPECT_NEAR(channel(canvas.pixel(50, 50), 0), 64, 2);

    // The colour multiplies the white picture: red stays at about 64 and green drops to exactly 0.
    child->setColor({255, 0, 0});
    canvas.draw(*root);
    EXPECT_NEAR(channel(canvas.pixel(50, 50), 0), 64, 2);
    EXPECT_EQ(channel(canvas.pixel(50, 50), 1), 0u);
}

TEST_F(DrawNodesTest, ZOrderAndTiesDecideWhatIsOnTop) {
    auto parent = LayerColor::create({255, 0, 0, 255}, 40, 40);
    // In canvas coordinates the parent covers 30..70 both ways, the blue bar x 20..80 and y
    // 30..40, the green square x 45..55 and the yellow one x 50..60, both at y 45..55.
    parent->setPosition(30, 30);
    auto behind = LayerColor::create({0, 0, 255, 255}, 60, 10);  // negative z: under the parent
    behind->setPosition(-10, 0);
    auto first = LayerColor::create({0, 255, 0, 255}, 10, 10);
    auto second = LayerColor::create({255, 255, 0, 255}, 10, 10);  // same z, added later: on top
    first->setPosition(15, 15);
    second->setPosition(20, 15);
    parent->addChild(behind, -1);
    parent->addChild(first, 2);
    parent->addChild(second, 2);
    root->addChild(parent);
    canvas.draw(*root);

    EXPECT_EQ(canvas.pixel(35, 35), kRed) << "negative z draws below its parent";
    EXPECT_EQ(canvas.pixel(22, 35), kBlue) << "but is still drawn outside the parent";
    // Only the green square and the parent cover this point; the next one, at x 52, lies where
    // green and yellow overlap.
    EXPECT_EQ(canvas.pixel(47, 47), kGreen);
    EXPECT_EQ(canvas.pixel(52, 47), rgba(255, 255, 0)) << "a tie keeps insertion order";

    // Raising green from 2 to 3 breaks the tie, so it now covers yellow although it was added
    // earlier.
    parent->reorderChild(first.get(), 3);
    canvas.draw(*root);
    EXPECT_EQ(canvas.pixel(52, 47), kGreen);
}

TEST_F(DrawNodesTest, HiddenNodesAndTheirChildrenAreNotDrawn) {
    auto parent = LayerColor::create({255, 0, 0, 255}, 20, 20);
    auto child = LayerColor::create({0, 255, 0, 255}, 10, 10);
    // Placed outside the parent's 20 × 20 box, so the child would be seen if only the parent
    // itself were skipped.
    child->setPosition(50, 50);
    parent->addChild(child);
    root->addChild(parent);
    parent->setVisible(false);
    canvas.draw(*root);
    EXPECT_EQ(canvas.countDifferent({0, 0, 100, 100}, kBlack), 0);
}

// The desktop window draws a frame again only where it changed, over the last one; what it shows must
// be what a whole frame would.
TEST_F(DrawNodesTest, AFrameDrawnOnlyWhereItChangedLooksLikeAWholeFrame) {
    // The reference: the same tree drawn whole. (The newest canvas holds the pictures.)
    lhtest::HeadlessCanvas whole{100, 100};
    whole.writePng("red.png", 60, 60, kRed);
    whole.writePng("blue.png", 10, 10, kBlue);
    whole.writePng("green.png", 10, 10, kGreen);
    auto back = Sprite::create("red.png");
    back->setPosition(50, 50);
    auto moving = Sprite::create("blue.png");
    moving->setPosition(30, 30);
    auto still = Sprite::create("green.png");
    still->setPosition(75, 75);
    auto far = Sprite::create("blue.png");
    far->setPosition(92, 8);
    for (auto* node : {back.get(), moving.get(), still.get(), far.get()}) root->addChild(node);

    // The first frame has to be drawn whole, as there is no earlier one to draw over. The returned
    // fingerprint is the base for the comparisons that follow.
    const uint64_t first = canvas.drawChanges(*root, true);
    EXPECT_EQ(canvas.drawChanges(*root, false), first) << "an unchanged frame has the same fingerprint";
    EXPECT_EQ(canvas.renderer().changedArea().size.width, 0.0f);

    auto inRegion = [&](const Vec2& point) {
        for (const Rect& region : canvas.renderer().changedRegions())
            if (region.containsPoint(point)) return true;
        return false;
    };
    const struct {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"moved across the edge of the red square", [&] { moving->setPosition(22, 64); }},
        {"faded", [&] { moving->setOpacity(128); }},
        {"another picture of the same size", [&] { moving->initWithFile("green.png"); }},
        {"turned", [&] { moving->setRotation(30); }},
        {"hidden", [&] { moving->setVisible(false); }},
        {"shown", [&] { moving->setVisible(true); }},
        {"brought in front of the green square, over it", [&] {
             // The turn from an earlier change is undone first. The square then covers 67..77 both
             // ways and overlaps the green one at 70..80, so the new z order shows in the pixels.
             moving->setRotation(0);
             moving->setPosition(72, 72);
             moving->setLocalZOrder(5);
         }},
        {"sent behind the red square", [&] { moving->setLocalZOrder(-5); }},
        {"two at once, far apart", [&] {
             moving->setLocalZOrder(0);
             moving->setPosition(20, 20);
             far->setPosition(90, 10);
         }},
        {"one gone, one come", [&] {
             far->setVisible(false);
             still->setOpacity(200);
         }},
    };
    uint64_t previous = first;
    // The changes build on each other: each starts from the tree and the frame the one before it
    // left, so reordering them changes what is tested.
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        const uint64_t now = canvas.drawChanges(*root, false);
        // Compared with the frame just before, not the first one: a fingerprint that missed a
        // change would leave the old picture standing.
        EXPECT_NE(now, previous);
        previous = now;
        std::vector<unsigned> partial;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) partial.push_back(canvas.pixel(x, y));
        // The reference goes to the second canvas, so the first keeps its partly redrawn frame as
        // the ground for the next change.
        whole.draw(*root);
        int differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) differing += partial[size_t(y * 100 + x)] != whole.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
    // Only what changed was drawn again: the regions are the moved squares', not the box around both.
    ASSERT_TRUE(canvas.renderer().changedArea().containsPoint({80, 80}));
    // Nothing has changed since the loop's last frame; the next draw is therefore compared with a
    // settled one, and its regions come from the two edits below alone.
    canvas.drawChanges(*root, false);
    moving->setPosition(15, 15);
    far->setVisible(true);
    canvas.drawChanges(*root, false);
    // The moved square went from 15..25 to 10..20 both ways, and the shown one covers x 85..95 and
    // y 5..15. Both points lie in places that had to be redrawn.
    EXPECT_TRUE(inRegion({15, 15}));
    EXPECT_TRUE(inRegion({90, 10}));
    EXPECT_FALSE(inRegion({75, 75})) << "the still green square";
    EXPECT_FALSE(inRegion({50, 50})) << "the middle of the red square";
}

}  // namespace
