// The software rasteriser's costs of what artists' files ask for: sprites turned by any angle
// (resampled at pixel centres) beside the same quads through SDL's own triangle filler, and one
// particle-sized quad per blend mode, the premultiplied ones built from two standard passes.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/backends/sdl/video/HeadlessVideo.h"
#include "engine/base/Random.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// The turned scenes cover 100 x 100 x 100 = 1,000,000 pixels of quad area a frame, the particle
// scenes 400 x 32 x 32 = 409,600, so their times don't compare directly.
constexpr int kTurned = 100;
constexpr int kQuads = 400;

SDL_Surface* makeDisc(int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    auto* p = static_cast<Uint8*>(s->pixels);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Rows step by pitch, which counts bytes and may exceed size * 4. RGBA32 names the
            // byte order, so px[0] is red and px[3] alpha on either endianness.
            Uint8* px = p + y * s->pitch + x * 4;
            // Distance from the disc's centre to the pixel's centre, as a fraction of the radius.
            // At size 100, pixel (50, 50) gives 0.014 and alpha 251; the corner (0, 0) gives 1.4
            // and alpha 0.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            px[0] = 240;
            px[1] = Uint8(100 + x % 120);
            px[2] = 60;
            px[3] = Uint8(d >= 1 ? 0 : 255 - 230 * d);
        }
    }
    return s;
}

struct Scene {
    explicit Scene(int spriteSize, int count, bool turned, BlendMode blend = BlendMode::Alpha) {
        // A fixed seed gives equal arguments equal scenes, so the two turned benchmarks draw the
        // same quads. Unturned scenes draw no angle and so get other positions, but those are the
        // same for each blend mode.
        engine::random().seed(11);
        for (int i = 0; i < count; ++i) {
            auto sprite = Sprite::createWithTexture(texture.get());
            sprite->setPosition(float(engine::random().nextInt(60, 580)),
                                float(engine::random().nextInt(60, 1076)));
            if (turned) sprite->setRotation(float(engine::random().nextInt(1, 359)));
            sprite->setBlendMode(blend);
            // The texture is 100 pixels wide, so a spriteSize of 32 becomes a scale of 0.32.
            sprite->setScale(float(spriteSize) / 100.0f);
            sprites.push_back(sprite.get());
            root->addChild(sprite);
        }
    }
    // SDL may queue draw commands; the flush makes them run inside the timed iteration instead of
    // a later one.
    void frame() {
        renderer->clear({20, 18, 51, 255});
        root->visit(*renderer, AffineTransform{});
        SDL_RenderFlush(renderer->sdl());
    }
    // Declaration order matters: the renderer is built on the video's SDL renderer, and the
    // constructor body needs the texture and root. The raw pointers in sprites stay valid because
    // root holds the children.
    std::unique_ptr<sdl::HeadlessVideo> video = sdl::HeadlessVideo::create(640, 1136);
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>(video->renderer());
    RefPtr<Texture> texture = Texture::createWithSurface(makeDisc(100));
    RefPtr<Node> root = Node::create();
    std::vector<Sprite*> sprites;
};

void BM_TurnedSpritesEngine(benchmark::State& state) {
    Scene s(100, kTurned, true);
    for (auto _ : state) s.frame();
}

// The same turned quads straight through SDL_RenderGeometry (what the engine did before).
void BM_TurnedSpritesSdlTriangles(benchmark::State& state) {
    Scene s(100, kTurned, true);
    SDL_Renderer* r = s.renderer->sdl();
    SDL_Texture* tex = s.texture->sdlTexture(r);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 20, 18, 51, 255);
        SDL_RenderClear(r);
        for (Sprite* sprite : s.sprites) {
            const float a = -sprite->getRotation() * std::numbers::pi_v<float> / 180.0f;
            // Engine y grows upwards from the bottom, SDL's downwards from the top: a y of 60
            // becomes 1076.
            const float cx = sprite->getPositionX(), cy = 1136 - sprite->getPositionY();
            SDL_Vertex v[4];
            // Half of the 100-pixel sprite on each side of its centre, so these numbers must
            // follow the spriteSize passed to Scene above. Corners and uv share one order.
            const float corner[4][2] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
            const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 4; ++i) {
                const float x = corner[i][0], y = corner[i][1];
                v[i] = {{cx + x * std::cos(a) - y * std::sin(a), cy + x * std::sin(a) + y * std::cos(a)},
                        {255, 255, 255, 255},
                        uv[i]};
            }
            // Two triangles that share the diagonal from corner 0 to corner 2.
            static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(r, tex, v, 4, kIndices, 6);
        }
        SDL_RenderFlush(r);
    }
}

void BM_ParticleQuads(benchmark::State& state) {
    // The argument is a BlendMode cast to int at registration, since benchmark arguments are
    // integers.
    const auto blend = BlendMode(state.range(0));
    Scene s(32, kQuads, false, blend);
    for (auto _ : state) s.frame();
}

}  // namespace

BENCHMARK(BM_TurnedSpritesSdlTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnedSpritesEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticleQuads)
    ->ArgName("blend")
    ->Arg(int(BlendMode::Alpha))
    ->Arg(int(BlendMode::Additive))
    ->Arg(int(BlendMode::Premultiplied))
    ->Arg(int(BlendMode::PremultipliedAdditive))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
