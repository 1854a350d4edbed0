/*
 * Value types for 2D layout and drawing: points, sizes, rectangles, affine transforms and colours,
 * with no state shared between them. A node's placement becomes an AffineTransform; multiply
 * chains such transforms from child to ancestor, invert turns the chain round, and apply carries
 * points or boxes through it. Default construction gives the neutral value of a type: zero for
 * geometry, identity for transforms, opaque white for colours.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine {

// Design-space math. Y points up and the origin is the bottom-left corner, as in most 2D engines.

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { return *this = *this + o; }
    Vec2& operator-=(const Vec2& o) { return *this = *this - o; }
    // Exact comparison, component by component; for results of arithmetic, fuzzyEquals allows for
    // rounding.
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::hypot(x, y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // The tolerance applies to each axis separately, so the accepted area is a square: (0,0) and
    // (1,1) match with tolerance 1 although they are about 1.41 apart.
    bool fuzzyEquals(const Vec2& o, float tolerance) const {
        return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
    }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
};

// The origin is the bottom-left corner and the far edges are derived from the size. Sizes are
// expected to be non-negative: with a negative width getMaxX lies left of getMinX and
// containsPoint rejects every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }

    // Edges count as inside, so a tap on the border of a button still hits it.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Tests for a gap on either axis and negates it. Shared edges count as overlap, in line with
    // containsPoint: boxes spanning x 0..10 and 10..20 intersect if their y ranges meet.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // An empty rectangle still contributes its origin: a default Rect joined with (5,5,10,10)
    // gives (0,0,15,15). Start an accumulation from a real box, not from a default one.
    constexpr Rect unionWithRect(const Rect& r) const {
        const float minX = std::min(getMinX(), r.getMinX());
        const float minY = std::min(getMinY(), r.getMinY());
        const float maxX = std::max(getMaxX(), r.getMaxX());
        const float maxY = std::max(getMaxY(), r.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // (a, b) is where the x axis goes and (c, d) where the y axis goes; tx and ty are added last.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise by the given degrees, the way node rotation turns with Y up.
    static AffineTransform rotationClockwise(float degrees) {
        const float r = degrees * std::numbers::pi_v<float> / 180.0f;
        // At 90 degrees cs is 0 and sn is 1, so (1,0) maps to (0,-1): right turns to down, which
        // is clockwise with Y up.
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, -sn, sn, cs, 0, 0};
    }

    // Matrix product: (this * other) applies `other` first, then `this`.
    // World transform of a child: parentToWorld.multiply(childToParent).
    constexpr AffineTransform multiply(const AffineTransform& o) const {
        // The other's translation passes through this one's linear part before this translation is
        // added, so order matters: scaling by 2 times translation by 3 gives tx 6, the reverse
        // gives tx 3.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr AffineTransform operator*(const AffineTransform& o) const { return multiply(o); }

    // A degenerate transform (zero scale) has no inverse; identity is returned so that callers
    // converting touches into a collapsed node get a harmless answer instead of NaNs.
    constexpr AffineTransform invert() const {
        const float det = a * d - b * c;
        if (det == 0.0f) return identity();
        const float inv = 1.0f / det;
        // The translation is undone through the inverted linear part. With scale 2 and tx 6, det
        // is 4, the new a is 0.5 and the new tx is -3, so 10 goes to 26 and back to 10.
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }

    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The axis-aligned box around the transformed rectangle.
    constexpr Rect apply(const Rect& r) const {
        // All four corners are needed because after a rotation or a flip any of them can be the
        // extreme one. A 10 by 10 square turned 45 degrees gets a box about 14.1 wide.
        const Vec2 p1 = apply(Vec2{r.getMinX(), r.getMinY()});
        const Vec2 p2 = apply(Vec2{r.getMaxX(), r.getMinY()});
        const Vec2 p3 = apply(Vec2{r.getMinX(), r.getMaxY()});
        const Vec2 p4 = apply(Vec2{r.getMaxX(), r.getMaxY()});
        const float minX = std::min({p1.x, p2.x, p3.x, p4.x});
        const float maxX = std::max({p1.x, p2.x, p3.x, p4.x});
        const float minY = std::min({p1.y, p2.y, p3.y, p4.y});
        const float maxY = std::max({p1.y, p2.y, p3.y, p4.y});
        return {minX, minY, maxX - minX, maxY - minY};
    }
    constexpr bool operator==(const AffineTransform&) const = default;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
    static constexpr Color3B red() { return {255, 0, 0}; }
    static constexpr Color3B green() { return {0, 255, 0}; }
    static constexpr Color3B blue() { return {0, 0, 255}; }
    static constexpr Color3B yellow() { return {255, 255, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
    constexpr Color4B(const Color3B& c, uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
    constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr Color4F() = default;
    constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    // Maps 0..255 to 0..1, so 255 becomes exactly 1. Explicit, so the change of range shows at the
    // call.
    constexpr explicit Color4F(const Color4B& c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    // Only the colour channels are divided by 255; pa is already expected in the 0..1 range.
    constexpr explicit Color4F(const Color3B& c, float pa = 1.0f)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(pa) {}
    constexpr bool operator==(const Color4F&) const = default;
};

}  // namespace engine
