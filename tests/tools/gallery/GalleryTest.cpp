#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "engine/backends/sdl/video/PngFile.h"
#include "engine/base/Clock.h"
#include "tools/gallery/GalleryScene.h"
#include "tools/gallery/HeadlessShot.h"

namespace {

// The gallery renders headless to a PNG with real art and Japanese text in it.
TEST(GalleryTest, RendersEveryWidgetToAPng) {
    engine::setClock(std::make_unique<engine::VirtualClock>());
    if (!gallery::loadArt()) GTEST_SKIP() << "art not built yet";
    auto path = (std::filesystem::temp_directory_path() / "lh-gallery-test.png").string();
    ASSERT_TRUE(gallery::renderSceneToPng(gallery::createGalleryScene(), path, 10));
    SDL_Surface* png = engine::sdl::loadImageRgba(path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->w, 640);
    EXPECT_EQ(png->h, 1136);
    // Sample a grid: a finished screen has many distinct colours, not a flat background.
    std::set<unsigned> colours;
    for (int y = 0; y < png->h; y += 8) {
        for (int x = 0; x < png->w; x += 8) colours.insert(engine::sdl::readPixelRgba(png, x, y) >> 8);
    }
    EXPECT_GT(colours.size(), 500u);
    SDL_FreeSurface(png);
    std::filesystem::remove(path);
    engine::setClock(std::make_unique<engine::SystemClock>());
}

}  // namespace
