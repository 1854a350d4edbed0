#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define LH_LEAK_CHECKS 1
#endif
#endif

using namespace engine;
using lhtest::channel;
using lhtest::rgba;

namespace {

// The GL driver keeps allocations of its own until the process ends; the leak checker is told to
// look away from what is allocated inside the driver's calls.
struct DriverAllocations {
#ifdef LH_LEAK_CHECKS
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
#endif
};

// An OpenGL renderer on a hidden off-screen window (Mesa's software GL here): the hardware path, for
// comparing with the software rasteriser. Empty where no GL context can be had.
class GlCanvas {
  public:
    static std::unique_ptr<GlCanvas> create(int width, int height) {
        [[maybe_unused]] DriverAllocations driver;
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
        std::unique_ptr<GlCanvas> canvas(new GlCanvas());
        canvas->window_ = SDL_CreateWindow("gl", 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (canvas->window_) canvas->sdl_ = SDL_CreateRenderer(canvas->window_, -1, SDL_RENDERER_ACCELERATED);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
        SDL_RendererInfo info{};
        if (!canvas->sdl_ || SDL_GetRendererInfo(canvas->sdl_, &info) != 0 ||
            (info.flags & SDL_RENDERER_SOFTWARE))
            return nullptr;
        canvas->height_ = height;
        canvas->renderer_ = std::make_unique<Renderer>(canvas->sdl_, float(width));
        return canvas;
    }
    ~GlCanvas() {
        [[maybe_unused]] DriverAllocations driver;
        if (frame_) SDL_FreeSurface(frame_);
        renderer_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void draw(Node& root, const Color4B& clear) {
        [[maybe_unused]] DriverAllocations driver;
        renderer_->clear(clear);
        root.visit(*renderer_, AffineTransform{});
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl_, &w, &h);
        if (frame_) SDL_FreeSurface(frame_);
        frame_ = sdl::readRendererPixels(sdl_, w, h);
    }
    // As the window does: fingerprints, then draws whole or only the changed regions over the last
    // frame (the back buffer keeps it here: nothing is presented).
    void drawChanges(Node& root, bool whole) {
        [[maybe_unused]] DriverAllocations driver;
        renderer_->beginFingerprint();
        root.visit(*renderer_, AffineTransform{});
        renderer_->endFingerprint();
        renderer_->drawFingerprinted([&] { root.visit(*renderer_, AffineTransform{}); }, whole, {0, 0, 0, 255});
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl_, &w, &h);
        if (frame_) SDL_FreeSurface(frame_);
        frame_ = sdl::readRendererPixels(sdl_, w, h);
    }
    unsigned pixel(int x, int y) const { return sdl::readPixelRgba(frame_, x, height_ - 1 - y); }
    Renderer& renderer() { return *renderer_; }

  private:
    GlCanvas() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    SDL_Surface* frame_ = nullptr;
    int height_ = 0;
};

int channelDistance(unsigned a, unsigned b) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(channel(a, c)) - int(channel(b, c))));
    return worst;
}

// What the blend factors give for one texel over one background at one opacity. The texel is taken
// as stored: straight for the first two modes, already multiplied by its alpha for the others.
unsigned blended(BlendMode mode, unsigned texel, unsigned background, int opacity) {
    const int a = int(channel(texel, 3)) * opacity / 255;
    unsigned out = 0;
    for (int c = 0; c < 3; ++c) {
        const int src = int(channel(texel, c)), dst = int(channel(background, c));
        int v = 0;
        switch (mode) {
            case BlendMode::Alpha:
                v = (src * a + dst * (255 - a)) / 255;
                break;
            case BlendMode::Additive:
                v = src * a / 255 + dst;
                break;
            case BlendMode::Premultiplied:
                v = src * opacity / 255 + dst * (255 - a) / 255;
                break;
            case BlendMode::PremultipliedAdditive:
                v = src * opacity / 255 + dst;
                break;
        }
        out |= unsigned(std::min(v, 255)) << (24 - 8 * c);
    }
    return out | 0xff;
}

const char* name(BlendMode mode) {
    switch (mode) {
        case BlendMode::Alpha:
            return "alpha";
        case BlendMode::Additive:
            return "additive";
        case BlendMode::Premultiplied:
            return "premultiplied";
        case BlendMode::PremultipliedAdditive:
            return "premultiplied-additive";
    }
    return "?";
}

constexpr BlendMode kModes[] = {BlendMode::Alpha, BlendMode::Additive, BlendMode::Premultiplied,
                                BlendMode::PremultipliedAdditive};

}  // namespace

TEST(BlendModeTest, ReadsTheFactorPairsParticleEditorsWrite) {
    EXPECT_EQ(blendModeFromFactors(770, 771), BlendMode::Alpha);
    EXPECT_EQ(blendModeFromFactors(770, 1), BlendMode::Additive);
    EXPECT_EQ(blendModeFromFactors(1, 771), BlendMode::Premultiplied);
    EXPECT_EQ(blendModeFromFactors(1, 1), BlendMode::PremultipliedAdditive);
    EXPECT_EQ(blendModeFromFactors(774, 0), std::nullopt);
}

// Every mode, upright (copied) and turned (resampled on the software path), at full and half opacity,
// over a dark and a bright background: the factors' arithmetic, on both renderers.
TEST(BlendModeTest, EveryModeBlendsByItsFactorsOnBothRenderers) {
    lhtest::HeadlessCanvas canvas(40, 40);
    auto gl = GlCanvas::create(40, 40);
    const unsigned texel = rgba(200, 120, 40, 200);
    canvas.writePng("glow.png", 16, 16, texel);
    for (BlendMode mode : kModes) {
        for (float turn : {0.0f, 90.0f, 30.0f}) {
            for (int opacity : {255, 128}) {
                for (unsigned background : {rgba(20, 40, 60), rgba(180, 200, 220)}) {
                    auto sprite = Sprite::create("glow.png");
                    ASSERT_TRUE(sprite);
                    sprite->setBlendMode(mode);
                    sprite->setPosition(20, 20);
                    sprite->setRotation(turn);
                    sprite->setOpacity(uint8_t(opacity));
                    const Color4B clear{uint8_t(channel(background, 0)), uint8_t(channel(background, 1)),
                                        uint8_t(channel(background, 2)), 255};
                    const unsigned want = blended(mode, texel, background, opacity);
                    std::string what = std::string(name(mode)) + " turned " + std::to_string(int(turn)) +
                                       " opacity " + std::to_string(opacity);
                    canvas.draw(*sprite, clear);
                    EXPECT_LE(channelDistance(canvas.pixel(20, 20), want), 3) << what << " (software)";
                    EXPECT_EQ(canvas.pixel(2, 2), background | 0xff) << what << ": nothing outside the quad";
                    if (gl) {
                        gl->draw(*sprite, clear);
                        EXPECT_LE(channelDistance(gl->pixel(20, 20), want), 3) << what << " (OpenGL)";
                    }
                }
            }
        }
    }
    if (!gl) GTEST_SKIP() << "no OpenGL renderer here; only the software path was checked";
}

// The software rasteriser's own triangle filler put turned pictures up to a pixel off. A sprite turned
// a quarter, a half and three quarters must match the same picture turned beforehand, pixel for pixel.
TEST(BlendModeTest, TurnedSpritesMatchThePictureTurnedBeforehand) {
    lhtest::HeadlessCanvas canvas(40, 40);
    // 6 × 4 texels, each its own colour.
    auto texelColor = [](int x, int y) { return rgba(unsigned(40 * x + 20), unsigned(60 * y + 10), 90); };
    std::vector<lhtest::HeadlessCanvas::Fill> fills;
    SDL_Surface* upright = SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* turned[3] = {SDL_CreateRGBSurfaceWithFormat(0, 4, 6, 32, SDL_PIXELFORMAT_RGBA32),
                              SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_RGBA32),
                              SDL_CreateRGBSurfaceWithFormat(0, 4, 6, 32, SDL_PIXELFORMAT_RGBA32)};
    auto put = [](SDL_Surface* s, int x, int y, unsigned c) {
        static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(
            s->format, uint8_t(channel(c, 0)), uint8_t(channel(c, 1)), uint8_t(channel(c, 2)), 255);
    };
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            put(upright, x, y, texelColor(x, y));
            put(turned[0], 3 - y, x, texelColor(x, y));      // a quarter clockwise
            put(turned[1], 5 - x, 3 - y, texelColor(x, y));  // a half
            put(turned[2], y, 5 - x, texelColor(x, y));      // three quarters
        }
    }
    sdl::savePng(upright, (canvas.dir() / "upright.png").string());
    for (int i = 0; i < 3; ++i)
        sdl::savePng(turned[i], (canvas.dir() / ("turned" + std::to_string(i) + ".png")).string());
    SDL_FreeSurface(upright);
    for (SDL_Surface* s : turned) SDL_FreeSurface(s);

    for (int i = 0; i < 3; ++i) {
        auto sprite = Sprite::create("upright.png");
        auto reference = Sprite::create("turned" + std::to_string(i) + ".png");
        ASSERT_TRUE(sprite && reference);
        for (Sprite* s : {sprite.get(), reference.get()}) s->setPosition(20, 20);
        sprite->setRotation(90.0f * float(i + 1));
        canvas.draw(*reference);
        std::vector<unsigned> want;
        for (int y = 14; y < 26; ++y)
            for (int x = 14; x < 26; ++x) want.push_back(canvas.pixel(x, y));
        canvas.draw(*sprite);
        int off = 0;
        size_t k = 0;
        for (int y = 14; y < 26; ++y)
            for (int x = 14; x < 26; ++x) off += canvas.pixel(x, y) != want[k++];
        EXPECT_EQ(off, 0) << "turned by " << 90 * (i + 1);
    }
}

// A freely rotated picture: each pixel whose centre lies clearly on one side of the line between the
// picture's two halves shows that half's colour, and the software path agrees with OpenGL.
TEST(BlendModeTest, RotatedPicturesSampleAtPixelCentres) {
    lhtest::HeadlessCanvas canvas(64, 64);
    canvas.writePng("halves.png", 32, 32, rgba(0, 0, 255), rgba(255, 0, 0));
    auto sprite = Sprite::create("halves.png");
    ASSERT_TRUE(sprite);
    sprite->setPosition(32.3f, 31.6f);
    sprite->setRotation(30);
    canvas.draw(*sprite);
    // Clockwise by 30° with Y up: the dividing line runs along (sin 30°, cos 30°)... its normal is the
    // turned x axis (cos 30°, −sin 30°).
    const float nx = std::cos(std::numbers::pi_v<float> / 6), ny = -std::sin(std::numbers::pi_v<float> / 6);
    int wrong = 0, checked = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float dx = float(x) + 0.5f - 32.3f, dy = float(y) + 0.5f - 31.6f;
            const float along = dx * nx + dy * ny, across = dx * -ny + dy * nx;
            if (std::fabs(along) < 0.75f || std::fabs(along) > 14.0f || std::fabs(across) > 14.0f) continue;
            ++checked;
            const unsigned want = along < 0 ? rgba(255, 0, 0) : rgba(0, 0, 255);
            wrong += canvas.pixel(x, y) != want;
        }
    }
    EXPECT_GT(checked, 500);
    EXPECT_EQ(wrong, 0);

    auto gl = GlCanvas::create(64, 64);
    if (!gl) GTEST_SKIP() << "no OpenGL renderer here";
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 24, 20, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            static_cast<Uint32*>(picture->pixels)[y * (picture->pitch / 4) + x] =
                SDL_MapRGBA(picture->format, uint8_t(x * 10), uint8_t(y * 12), uint8_t((x * y) % 256), 255);
    sdl::savePng(picture, (canvas.dir() / "detail.png").string());
    SDL_FreeSurface(picture);
    auto detail = Sprite::create("detail.png");
    ASSERT_TRUE(detail);
    detail->setPosition(31.4f, 32.7f);
    detail->setRotation(23);
    detail->setScale(1.7f, 1.3f);
    canvas.draw(*detail);
    gl->draw(*detail, {0, 0, 0, 255});
    int far = 0, inside = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (gl->pixel(x, y) == rgba(0, 0, 0)) continue;
            ++inside;
            far += channelDistance(canvas.pixel(x, y), gl->pixel(x, y)) > 24;
        }
    }
    EXPECT_GT(inside, 500);
    EXPECT_LT(far * 100, inside) << far << " of " << inside << " pixels off by more than 24";
}

// The window under OpenGL draws only the changed regions, each clipped to its rectangle by the GL
// scissor; what results must be the frame drawn whole.
TEST(BlendModeTest, AFrameDrawnOnlyWhereItChangedIsTheWholeFrameUnderOpenGL) {
    lhtest::HeadlessCanvas files(100, 100);
    auto gl = GlCanvas::create(100, 100);
    if (!gl) GTEST_SKIP() << "no OpenGL renderer here";
    files.writePng("red.png", 60, 60, rgba(255, 0, 0));
    files.writePng("glow.png", 16, 16, rgba(200, 120, 40, 200));
    RefPtr<Node> root = Node::create();
    auto back = Sprite::create("red.png");
    back->setPosition(50, 50);
    auto moving = Sprite::create("glow.png");
    moving->setPosition(30, 30);
    auto far = Sprite::create("glow.png");
    far->setPosition(90, 90);
    for (auto* node : {back.get(), moving.get(), far.get()}) root->addChild(node);
    gl->drawChanges(*root, true);
    const std::function<void()> changes[] = {
        [&] { moving->setPosition(24, 70); },
        [&] { moving->setRotation(30); },
        [&] { moving->setOpacity(120); },
        [&] { far->setPosition(12, 88); moving->setScale(1.7f); },
        [&] { moving->setVisible(false); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE("change " + std::to_string(i));
        changes[i]();
        gl->drawChanges(*root, false);
        ASSERT_FALSE(gl->renderer().changedArea().containsPoint({50, 50}) &&
                     gl->renderer().changedRegions().size() == 1 &&
                     gl->renderer().changedRegions()[0].size.width == 100)
            << "drawn whole: the test would prove nothing";
        std::vector<unsigned> partial;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) partial.push_back(gl->pixel(x, y));
        gl->draw(*root, {0, 0, 0, 255});
        int differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) differing += partial[size_t(y * 100 + x)] != gl->pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}
