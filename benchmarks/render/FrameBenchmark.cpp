// A headless frame of 500 alpha-blended 100 x 100 sprites and 30 Japanese labels, drawn by the engine
// and, beside it, by a raw SDL loop that copies the same textured quads.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/video/HeadlessVideo.h"
#include "engine/base/Random.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {

constexpr int kSprites = 500;
constexpr int kLabels = 30;

SDL_Surface* makeSpriteSurface() {
    // A soft disc: every pixel goes through alpha blending.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
    auto* p = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            Uint8* px = p + y * s->pitch + x * 4;
            float d = std::hypot(x - 49.5f, y - 49.5f) / 50.0f;
            px[0] = 230;
            // Stays within a byte: 120 at the left edge, 219 at the right.
            px[1] = Uint8(120 + x);
            px[2] = 60;
            // Alpha runs from 252 beside the centre to about 55 at the rim and 40 outside, so no
            // pixel is fully opaque or fully clear, and a blitter can't skip or plainly copy one.
            px[3] = Uint8(d >= 1 ? 40 : 255 - 200 * d);
        }
    }
    return s;
}

// Members are initialised in declaration order, so the renderer finds its video and the
// constructor body finds the texture and root. The raw label pointers stay valid for as long as
// root holds the labels.
struct Frame {
    std::unique_ptr<sdl::HeadlessVideo> video = sdl::HeadlessVideo::create(640, 1136);
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>(video->renderer());
    RefPtr<Texture> texture = Texture::createWithSurface(makeSpriteSurface());
    RefPtr<Node> root = Node::create();
    std::vector<Vec2> positions;
    std::vector<Label*> labels;

    Frame() {
        // The fixed seed gives each benchmark's own Frame the same sprite positions, so the engine
        // and the raw loop draw the same picture.
        engine::random().seed(7);
        for (int i = 0; i < kSprites; ++i) {
            Vec2 p{float(engine::random().nextInt(0, 590)), float(engine::random().nextInt(0, 1086))};
            positions.push_back(p);
            auto sprite = Sprite::createWithTexture(texture.get());
            // With this anchor the position is the lower left corner, which the raw loop relies on
            // when it computes its rectangles. A sprite near the right or top edge may hang over
            // it by up to about 50 pixels.
            sprite->setAnchorPoint({0, 0});
            sprite->setPosition(p);
            root->addChild(sprite);
        }
        for (int i = 0; i < kLabels; ++i) {
            auto label =
                Label::createWithTTF("所持金 " + std::to_string(1000 + i) + " 円", "HiraKakuProN-W3", 24);
            label->setAnchorPoint({0, 0});
            // Rows 36 apart put the last label, i = 29, at y = 1064, still on the 1136-high
            // screen.
            label->setPosition(20, 20 + 36.0f * i);
            labels.push_back(label.get());
            root->addChild(label);
        }
    }
};

void BM_EngineFrame(benchmark::State& state) {
    Frame f;
    for (auto _ : state) {
        f.renderer->clear({0, 0, 0, 255});
        f.root->visit(*f.renderer, AffineTransform{});
        // Runs whatever SDL has queued, so that the drawing is timed in the frame that asked for
        // it.
        SDL_RenderFlush(f.renderer->sdl());
    }
}

void BM_RawSdlFrame(benchmark::State& state) {
    Frame f;
    SDL_Renderer* r = f.renderer->sdl();
    SDL_Texture* sprite = f.texture->sdlTexture(r);
    // Collected once before timing: the texts don't change here, so the textures and rectangles
    // stay valid, and the loop measures copying alone.
    std::vector<std::pair<SDL_Texture*, SDL_FRect>> labelQuads;
    for (Label* label : f.labels) {
        Texture* t = label->getTexture();
        const Size& size = label->getContentSize();
        labelQuads.push_back(
            {t->sdlTexture(r),
             {label->getPositionX(), 1136 - label->getPositionY() - size.height, size.width, size.height}});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Vec2& p : f.positions) {
            // SDL measures y from the top to the quad's upper edge: p.y = 0 gives 1036, and the
            // 100-pixel quad ends at 1136, the bottom of the screen.
            SDL_FRect dst{p.x, 1136 - p.y - 100, 100, 100};
            SDL_RenderCopyF(r, sprite, nullptr, &dst);
        }
        // Labels go on after the sprites, in the order in which Frame added them to root.
        for (auto& [tex, dst] : labelQuads) SDL_RenderCopyF(r, tex, nullptr, &dst);
        SDL_RenderFlush(r);
    }
}

// Every label changes its text every frame: the cost the cache saves.
void BM_EngineFrameLabelsChanging(benchmark::State& state) {
    Frame f;
    int n = 0;
    for (auto _ : state) {
        // The number differs from the one in the frame before, so no label can keep its old text.
        // Within one frame all the labels share the same string.
        ++n;
        for (Label* label : f.labels) label->setString("所持金 " + std::to_string(n) + " 円");
        f.renderer->clear({0, 0, 0, 255});
        f.root->visit(*f.renderer, AffineTransform{});
        SDL_RenderFlush(f.renderer->sdl());
    }
}

}  // namespace

BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrameLabelsChanging)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
