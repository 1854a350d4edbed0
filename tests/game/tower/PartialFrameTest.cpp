// The desktop window draws each frame only where it changed since the last one, over it. On the real
// main scene (walkers in the lobby, the header's lamp, the badges' pulse, then fever time with its
// particles and sweeping lights) every such frame must be exactly the frame drawn whole.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>

#include "engine/backends/sdl/video/HeadlessVideo.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "tests/game/tower/TowerTestBase.h"

using namespace engine;

namespace {

class PartialFrameTest : public lh_test::TowerTestBase {
  protected:
    // The frame on the output now, as RGBA rows.
    std::vector<uint8_t> pixels() {
        SDL_Surface* frame = video->captureFrame();
        EXPECT_NE(frame, nullptr);
        std::vector<uint8_t> bytes;
        if (!frame) return bytes;
        for (int y = 0; y < frame->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(frame->pixels) + size_t(y) * size_t(frame->pitch);
            bytes.insert(bytes.end(), row, row + size_t(frame->w) * 4);
        }
        SDL_FreeSurface(frame);
        return bytes;
    }

    std::unique_ptr<sdl::HeadlessVideo> video = sdl::HeadlessVideo::create(640, 1136);
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>(video->renderer());
};

TEST_F(PartialFrameTest, EveryFrameDrawnWhereItChangedIsTheWholeFrame) {
    applyConfig();
    finishTutorial();
    growTo(6);
    for (int floor = 1; floor <= 6; ++floor)
        writeFloor(floor, static_cast<ShopType>(floor), floor % 2 ? Selling : OrderArrived);
    // The backgrounds' celebrations (a turning picture over the whole view) have been seen.
    for (int level = 2; level <= 3; ++level)
        SettingsStore::getInstance().setBoolForKey("changeBg" + std::to_string(level), true);
    startMainScene();
    auto visit = [&] { director().drawScene(*renderer); };

    constexpr int kFrames = 240;
    int partialBeforeFever = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame == kFrames / 2) {
            dm().fever().start();
        }
        director().step(1.0f / 60.0f);
        renderer->beginFingerprint();
        visit();
        renderer->endFingerprint();
        float share = 0;
        for (const Rect& region : renderer->changedRegions()) share += region.size.width * region.size.height;
        share /= 640.0f * 1136.0f;
        renderer->drawFingerprinted(visit, frame == 0, {0, 0, 0, 255});
        const std::vector<uint8_t> drawnWhereChanged = pixels();

        renderer->clear({0, 0, 0, 255});
        visit();
        const std::vector<uint8_t> drawnWhole = pixels();
        ASSERT_EQ(drawnWhereChanged.size(), drawnWhole.size());
        size_t differing = 0;
        for (size_t i = 0; i < drawnWhole.size(); i += 4)
            differing += std::memcmp(&drawnWhole[i], &drawnWhereChanged[i], 4) != 0;
        ASSERT_EQ(differing, 0u) << "frame " << frame << (frame >= kFrames / 2 ? " (fever)" : "");

        if (frame > 0 && frame < kFrames / 2 && share > 0 && share < 0.5f) ++partialBeforeFever;
    }
    // The proof is worth something only if the frames were in fact drawn in part. (Fever time's
    // sweeping lights change most of the view: those frames are drawn whole.)
    EXPECT_GE(partialBeforeFever, kFrames / 2 * 9 / 10);
}

}  // namespace
