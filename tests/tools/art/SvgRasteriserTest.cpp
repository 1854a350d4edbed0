/*
 * Checks the size read from an SVG file and the pixels drawn from it. Each test writes its
 * drawings into a folder named after the process, passes the path to SvgRasteriser and examines
 * the size or image that comes back. The fixture removes the folder and releases the rasteriser's
 * caches after every test, so neither carries over to the next.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/artbuild/SvgRasteriser.h"

namespace fs = std::filesystem;
using namespace artbuild;

namespace {

class SvgRasteriserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lh-svg-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        SvgRasteriser::releaseCaches();
    }
    std::string write(const std::string& name, const std::string& svg) {
        const fs::path path = dir / name;
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the path is returned. Writing to the same name again replaces the old text.
        std::ofstream(path) << svg;
        return path.string();
    }
    // Pixels of the box whose alpha is at least `alpha`.
    static int covered(const Image& image, int x0, int y0, int x1, int y1, int alpha = 128) {
        // x1 and y1 are outside the box: 0, 0, 10, 10 covers at most 100 pixels.
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += image.alpha(x, y) >= alpha;
        return count;
    }
    fs::path dir;
};

TEST_F(SvgRasteriserTest, SizeComesFromAnyUnitAndTheViewBoxAspect) {
    struct Case {
        const char* attributes;
        double width, height;
    };
    // At 96 pixels and 72 points to the inch, 30pt is 30 * 96 / 72 = 40. Percentages are taken of
    // the viewBox: 50% of 64 is 32.
    const Case cases[] = {
        {R"(width="40" height="20")", 40, 20},
        {R"(width="30pt" height="15pt")", 40, 20},
        {R"(height="30pt" viewBox="0 0 300 200")", 60, 40},  // height only: the box's aspect
        {R"(width="1in" viewBox="0 0 10 20")", 96, 192},
        {R"(viewBox="0 0 64 32")", 64, 32},
        {R"(width="50%" height="100%" viewBox="0 0 64 32")", 32, 32}};
    for (const Case& c : cases) {
        const std::string path = write(
            "size.svg", std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + c.attributes + "/>");
        const SvgSize size = SvgRasteriser::sizeOf(path);
        EXPECT_NEAR(size.width, c.width, 0.01) << c.attributes;
        EXPECT_NEAR(size.height, c.height, 0.01) << c.attributes;
    }
    // With neither a size nor a viewBox there is nothing to derive a size from.
    EXPECT_THROW(SvgRasteriser::sizeOf(write("none.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"/>)")),
                 std::runtime_error);
    EXPECT_THROW(SvgRasteriser::rasterise(write("broken.svg", "<svg")), std::runtime_error);
}

// What SDL2_image's built-in renderer dropped: text, <use>, masks, CSS classes. Each must put pixels
// where the drawing says, at the scale asked for.
TEST_F(SvgRasteriserTest, TextUseMasksAndStylesAreDrawnAtTheScaleAsked) {
    const std::string path = write("full.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg"
     xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="50">
  <style>.gold { fill: #F5B83D; }</style>
  <defs>
    <rect id="chip" width="20" height="20"/>
    <mask id="left"><rect width="50" height="50" fill="white"/></mask>
  </defs>
  <text x="2" y="20" font-family="DejaVu Sans" font-size="20" fill="#FFF2CC">Tower</text>
  <use xlink:href="#chip" x="70" y="0" class="gold"/>
  <rect x="0" y="30" width="100" height="20" fill="#D2313F" mask="url(#left)"/>
</svg>)svg");
    for (double scale : {1.0, 2.0}) {
        const Image image = SvgRasteriser::rasterise(path, scale);
        // Fatal, because the boxes below would reach outside a smaller image.
        ASSERT_EQ(image.width(), int(100 * scale));
        ASSERT_EQ(image.height(), int(50 * scale));
        const auto s = [&](int v) { return int(v * scale); };
        // A low bound, as the glyphs' shapes depend on the font: more than 60 of the box's 1386
        // pixels at scale 1.
        EXPECT_GT(covered(image, s(2), s(2), s(65), s(24)), s(1) * s(60))
            << "the word is drawn, scale " << scale;
        // The box lies one unit inside the chip, clear of its edges. At scale 1 it holds 324
        // pixels and at least 323 must be covered.
        EXPECT_GT(covered(image, s(71), s(1), s(89), s(19)), s(18) * s(18) - 2) << "the used chip";
        const std::uint8_t* chip = image.pixel(s(80), s(10));
        EXPECT_EQ(chip[0], 0xF5) << "the class's fill";
        EXPECT_GT(covered(image, s(2), s(32), s(48), s(48)), s(46) * s(16) - 2)
            << "the masked bar's kept half";
        // Alpha 1 is enough to count, so even a faint trace fails. The box starts two units past
        // the mask's edge at 50.
        EXPECT_EQ(covered(image, s(52), s(32), s(98), s(48), 1), 0) << "the masked-out half";
    }
}

}  // namespace
