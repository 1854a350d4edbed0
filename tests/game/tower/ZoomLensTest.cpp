/*
 * Feeds touches straight into a ZoomLens and checks the scale and offset that come out, with no
 * scene and no real clock: the finger ids, points and times in seconds are all made up by the
 * helpers. The lens maps a picture point to offset + point * scale, and the tests undo that
 * mapping to see which part of the picture lies under a finger. They cover the pinch, the
 * one-finger drag and the double tap, each with the limits that keep the picture covering the
 * view.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/tower/ZoomLens.h"

namespace {

using engine::Vec2;

// The zoom view's picture area at 640 × 1036, magnified up to 12.8 times, a double tap to 6.4.
ZoomLens lens() {
    return ZoomLens({640, 1036}, 12.8f, 6.4f);
}

// The picture's point under a view point.
Vec2 under(const ZoomLens& l, const Vec2& viewPoint) {
    return (viewPoint - l.offset()) / l.scale();
}

// Both fingers are down before either moves, and they move in turn, ten steps each. Within a step
// the pair is briefly lopsided, so only the state after the last step is compared.
void pinch(ZoomLens& l, Vec2 a, Vec2 b, Vec2 a2, Vec2 b2, double t = 0) {
    l.touchBegan(1, a, t);
    l.touchBegan(2, b, t);
    for (int step = 1; step <= 10; ++step) {
        const float f = step / 10.0f;
        l.touchMoved(1, a + (a2 - a) * f);
        l.touchMoved(2, b + (b2 - b) * f);
    }
    l.touchEnded(1, a2, t + 0.5);
    l.touchEnded(2, b2, t + 0.5);
}

void tap(ZoomLens& l, Vec2 at, double t) {
    l.touchBegan(7, at, t);
    l.touchEnded(7, at, t + 0.05);
}

TEST(ZoomLens, PinchMagnifiesAboutTheFingersAndStaysWithinItsBounds) {
    struct Case {
        const char* what;
        float spreadFrom, spreadTo;
        float scale;
    };
    // The scale is the ratio of the spreads, held between 1 and 12.8: 200 to 50 would give 0.25
    // and ends at 1, 10 to 600 would give 60 and ends at 12.8.
    const Case cases[] = {
        {"fingers twice as far apart: twice the size", 100, 200, 2.0f},
        {"four times", 50, 200, 4.0f},
        {"no smaller than the whole picture", 200, 50, 1.0f},
        {"no larger than the most", 10, 600, 12.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZoomLens l = lens();
        const Vec2 middle{320, 500};
        const Vec2 picturePoint = under(l, middle);
        pinch(l, middle - Vec2{c.spreadFrom / 2, 0}, middle + Vec2{c.spreadFrom / 2, 0},
              middle - Vec2{c.spreadTo / 2, 0}, middle + Vec2{c.spreadTo / 2, 0});
        EXPECT_FLOAT_EQ(l.scale(), c.scale);
        // For the twofold case the offset becomes (-320, -500), and (320 + 320) / 2 gives 320
        // again.
        if (c.scale > 1) {
            EXPECT_NEAR(under(l, middle).x, picturePoint.x, 0.01f) << "the point between the fingers stays put";
            EXPECT_NEAR(under(l, middle).y, picturePoint.y, 0.01f);
        }
        // Never a gap at the edges.
        EXPECT_LE(l.offset().x, 0);
        EXPECT_GE(l.offset().x + 640 * l.scale(), 640 - 0.01f);
        EXPECT_LE(l.offset().y, 0);
        EXPECT_GE(l.offset().y + 1036 * l.scale(), 1036 - 0.01f);
    }
}

TEST(ZoomLens, OneFingerDragsOnlyAMagnifiedPictureAndStopsAtItsEdges) {
    ZoomLens l = lens();
    auto drag = [&l](Vec2 from, Vec2 to) {
        l.touchBegan(3, from, 0);
        l.touchMoved(3, from + (to - from) * 0.5f);
        l.touchMoved(3, to);
        l.touchEnded(3, to, 0.3);
    };
    drag({300, 300}, {300, 600});
    EXPECT_EQ(l.offset(), (Vec2{0, 0})) << "the whole picture does not move";

    // The spread doubles about (320, 500), which leaves the offset at (-320, -500). The drag by
    // (-50, 100) then leads to (-370, -400), still inside the limits of -640 and -1036, so it is
    // followed in full. The next one would go up by 2700 and stops at 0.
    pinch(l, {270, 500}, {370, 500}, {220, 500}, {420, 500});
    ASSERT_FLOAT_EQ(l.scale(), 2.0f);
    const Vec2 before = l.offset();
    drag({300, 300}, {250, 400});
    EXPECT_NEAR(l.offset().x, before.x - 50, 0.01f);
    EXPECT_NEAR(l.offset().y, before.y + 100, 0.01f);
    drag({300, 300}, {300, 3000});
    EXPECT_EQ(l.offset().y, 0) << "up to the bottom edge and no further";
}

TEST(ZoomLens, ADoubleTapMagnifiesAboutItsPointAndASecondOneSetsBack) {
    ZoomLens l = lens();
    // The second tap lands about 11 units from the first, which still counts as the same place;
    // the picture grows about the second point, not the first.
    const Vec2 at{320, 200}, second = at + Vec2{10, 5};
    const Vec2 picturePoint = under(l, second);
    tap(l, at, 1.0);
    EXPECT_FLOAT_EQ(l.scale(), 1.0f) << "one tap is no double tap";
    tap(l, second, 1.2);
    EXPECT_FLOAT_EQ(l.scale(), 6.4f);
    EXPECT_NEAR(under(l, second).x, picturePoint.x, 0.01f) << "the tapped point stays under the finger";
    EXPECT_NEAR(under(l, second).y, picturePoint.y, 0.01f);

    tap(l, at, 3.0);
    tap(l, at, 3.2);
    EXPECT_FLOAT_EQ(l.scale(), 1.0f);
    EXPECT_EQ(l.offset(), (Vec2{0, 0}));

    // Too slow, too far apart, or after a pinch: no double tap.
    tap(l, at, 5.0);
    // The first pair is 0.5 s apart, where 0.2 s was accepted above. The second is quick enough at
    // 0.1 s but about 670 units apart. The 1.5 s between the pairs keeps them from mixing.
    tap(l, at, 5.5);
    tap(l, {100, 900}, 7.0);
    tap(l, {400, 300}, 7.1);
    EXPECT_FLOAT_EQ(l.scale(), 1.0f);
}

}  // namespace
