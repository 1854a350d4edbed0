#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/backends/sdl/video/HeadlessVideo.h"
#include "engine/backends/sdl/video/PngFile.h"
#include "engine/render/Renderer.h"
#include "tests/game/tower/floorcell/FloorCellFixture.h"

using namespace engine;

namespace floorcell_test {
namespace {

// Every state of a floor in one picture (two columns of cells), saved beside the test binary for a look
// by eye: floorcell-states.png.
TEST_F(FloorCellTest, ScreenshotOfEveryState) {
    constexpr int kWidth = 1280, kRowHeight = 270, kRows = 5;
    constexpr int kHeight = kRows * kRowHeight;
    const struct {
        ShopType type;
        ShopState state;
        int level;
        StockingType line;
    } floors[] = {
        {ShopTypeNone, Empty, 0, StockingTypeNone},  {Izakaya, Building, 0, StockingTypeNone},
        {CabaretClub, Built, 0, StockingTypeNone},   {Massage, Open, 1, StockingTypeNone},
        {DartsBar, LevelingUp, 1, StockingTypeNone}, {GirlsBar, Ordering, 0, Stocking2},
        {Casino, OrderArrived, 2, Stocking1},        {Club, Selling, 2, Stocking3},
        {DanceHall, Selling, 1, Stocking1},          {HostClub, Selling, 0, Stocking2},
    };
    auto video = sdl::HeadlessVideo::create(kWidth, kHeight);
    ASSERT_TRUE(video);
    Renderer renderer(video->renderer(), float(kWidth));
    int index = 0;
    for (const auto& f : floors) {
        writeFloor(index + 1, f.type, f.state, f.level, f.line);
        const int column = index % 2, row = index / 2;
        addCell(index + 1, {float(13 + column * 640), float(kHeight - (row + 1) * kRowHeight + 6)});
        ++index;
    }
    advanceSeconds(5);  // countdowns and bars move
    frames(40);         // and the stages are mid-animation

    renderer.clear({20, 18, 51, 255});
    director()->drawScene(renderer);
    const std::string path = std::string(LH_FLOORCELL_SHOT_DIR) + "/floorcell-states.png";
    ASSERT_TRUE(video->saveFrame(path));
    SDL_Surface* frame = video->captureFrame();
    ASSERT_TRUE(frame);
    // Every cell drew something of its own in the middle of its picture area.
    for (int i = 0; i < index; ++i) {
        const int x = 13 + (i % 2) * 640 + 24 + 275, y = (i / 2) * kRowHeight + kRowHeight - 100;
        EXPECT_NE(sdl::readPixelRgba(frame, x, y) >> 8, 0x141233u) << "cell " << i;
    }
    SDL_FreeSurface(frame);
}

}  // namespace
}  // namespace floorcell_test
