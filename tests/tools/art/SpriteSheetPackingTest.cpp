/*
 * Checks the shelf packer alone and then the sprite-sheet builder with its written files. Source
 * images are made in memory from clear margins and one opaque block, so the right trim, offset and
 * rotation can be worked out by hand. The round trip saves a PNG and a plist in a temporary folder
 * and reads them back through the arttest readers, so the checks see what was really written. Both
 * routes end in expectSeparated, which holds the areas to the padding and the sheet's edges.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/tools/art/SheetFiles.h"
#include "tools/artbuild/ShelfPacker.h"
#include "tools/artbuild/SpriteSheet.h"

namespace fs = std::filesystem;
using namespace artbuild;
using arttest::IntRect;

namespace {

void setPixel(Image& image, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* p = image.pixel(x, y);
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = 255;
}

// An opaque block inside clear margins, with a marker pixel at the block's top-left corner.
Image block(int width, int height, Rect inner) {
    // Pixels outside the inner box are not written here, so the margins are clear only because a
    // new Image starts transparent.
    Image image(width, height);
    for (int y = inner.y; y < inner.y + inner.height; ++y)
        for (int x = inner.x; x < inner.x + inner.width; ++x) setPixel(image, x, y, 40, 40, 200);
    // Drawn after the fill, which would otherwise cover it. Red 255 and blue 0 tell it from the
    // block's 40 and 200.
    setPixel(image, inner.x, inner.y, 255, 0, 0);
    return image;
}

// The gap applies to the sheet's border as well as between areas: with gap 2, an area 70 wide at x
// 2 needs a sheet at least 74 wide. The inner loop starts at i + 1, so a pair is compared once and
// an area is not compared with itself.
void expectSeparated(const std::vector<IntRect>& areas, int sheetW, int sheetH, int gap) {
    for (size_t i = 0; i < areas.size(); ++i) {
        const IntRect& a = areas[i];
        EXPECT_GE(a.x, gap);
        EXPECT_GE(a.y, gap);
        EXPECT_LE(a.x + a.width + gap, sheetW);
        EXPECT_LE(a.y + a.height + gap, sheetH);
        for (size_t j = i + 1; j < areas.size(); ++j) {
            EXPECT_FALSE(arttest::tooClose(a, areas[j], gap)) << "frames " << i << " and " << j;
        }
    }
}

}  // namespace

TEST(ShelfPacker, KeepsPaddingAndBoundsForManyShapes) {
    // The fixed seed makes a failure repeatable. The generator lives outside the loop, so the
    // second pass goes on with new shapes instead of repeating the first.
    std::mt19937 random(7);
    for (const bool rotation : {true, false}) {
        std::vector<PackSize> sizes;
        std::uniform_int_distribution<int> side(1, 90);
        for (int i = 0; i < 60; ++i) sizes.push_back({side(random), side(random)});
        sizes.push_back({300, 1});  // wider than everything else: sets the minimum sheet width

        PackOptions options;
        options.allowRotation = rotation;
        const std::optional<PackResult> packed = packShelves(sizes, options);
        ASSERT_TRUE(packed);
        std::vector<IntRect> areas;
        for (size_t i = 0; i < sizes.size(); ++i) {
            // Placements are matched to sizes by index, so the packer has to return them in input
            // order even if it places them in another.
            const PackPlacement& p = packed->placements[i];
            EXPECT_TRUE(!p.rotated || rotation);
            // A turned piece swaps its sides: 300 by 1 takes up 1 by 300 in the sheet.
            const int w = p.rotated ? sizes[i].height : sizes[i].width;
            const int h = p.rotated ? sizes[i].width : sizes[i].height;
            areas.push_back({p.x, p.y, w, h});
        }
        expectSeparated(areas, packed->width, packed->height, options.padding);
    }
}

TEST(ShelfPacker, ReportsFramesThatCannotFit) {
    PackOptions options;
    options.maxSize = 64;
    // 70 is over the limit of 64 whichever way the piece is turned.
    EXPECT_FALSE(packShelves({{70, 10}}, options));
    // One 30 by 30 piece fits, but forty need 36000 pixels and a 64 by 64 sheet has 4096.
    EXPECT_FALSE(packShelves(std::vector<PackSize>(40, PackSize{30, 30}), options));
    // A zero side is a caller's error and throws, unlike pieces that merely do not fit, which give
    // an empty result.
    EXPECT_THROW(packShelves({{0, 10}}, options), std::invalid_argument);
}

TEST(SpriteSheet, WritesTrimmedRotatedFramesThatReadBack) {
    const fs::path dir = fs::temp_directory_path() / ("lh_art_sheet_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);

    std::vector<SourceFrame> sources;
    sources.push_back(
        {"tall.png", block(40, 100, {5, 10, 20, 70})});  // margins: 5 left, 15 right, 10 top, 20 bottom
    sources.push_back({"wide.png", block(90, 30, {0, 0, 90, 30})});
    sources.push_back({"a&b.png", block(16, 16, {4, 4, 8, 8})});
    const SpriteSheet sheet = buildSpriteSheet(sources, PackOptions{});
    sheet.texture.savePng((dir / "test.png").string());
    { std::ofstream((dir / "test.plist").string()) << sheetPlist(sheet, "test.png"); }

    const arttest::SheetPlist plist = arttest::readSheetPlist((dir / "test.plist").string());
    EXPECT_EQ(plist.format, 2);
    EXPECT_EQ(plist.textureFileName, "test.png");
    ASSERT_EQ(plist.frames.size(), 3u);
    const Image texture = Image::loadPng((dir / "test.png").string());
    EXPECT_EQ(texture.width(), plist.width);
    EXPECT_EQ(texture.height(), plist.height);

    std::vector<IntRect> areas;
    for (const arttest::PlistFrame& f : plist.frames) areas.push_back(f.textureArea());
    expectSeparated(areas, plist.width, plist.height, 2);

    // Returns a copy. An unknown name adds a failure and gives a default frame, so the checks
    // after it fail on plain values.
    const auto find = [&](const std::string& name) {
        for (const arttest::PlistFrame& f : plist.frames)
            if (f.name == name) return f;
        ADD_FAILURE() << "no frame " << name;
        return arttest::PlistFrame{};
    };
    const arttest::PlistFrame tall = find("tall.png");
    // The 20 by 70 block lies on its side in the texture. The plist keeps the unturned size, and
    // textureArea swaps it to 70 by 20.
    EXPECT_TRUE(tall.rotated);
    EXPECT_EQ(tall.frame.width, 20);
    EXPECT_EQ(tall.frame.height, 70);
    EXPECT_EQ(tall.textureArea().width, 70);
    EXPECT_EQ(tall.sourceWidth, 40);
    EXPECT_EQ(tall.sourceHeight, 100);
    EXPECT_EQ(tall.sourceColorRect.x, 5);
    EXPECT_EQ(tall.sourceColorRect.y, 10);
    EXPECT_DOUBLE_EQ(tall.offsetX, -5.0);  // kept centre x 15 vs source centre 20
    EXPECT_DOUBLE_EQ(tall.offsetY, 5.0);   // kept centre y 45 vs 50, y up
    // A quarter turn clockwise puts the source's top-left corner at the area's top-right.
    const std::uint8_t* marker = texture.pixel(tall.frame.x + tall.frame.height - 1, tall.frame.y);
    EXPECT_EQ(marker[0], 255);
    EXPECT_EQ(marker[2], 0);

    const arttest::PlistFrame wide = find("wide.png");
    EXPECT_FALSE(wide.rotated);
    EXPECT_EQ(wide.sourceColorRect.width, 90);
    EXPECT_DOUBLE_EQ(wide.offsetX, 0.0);
    EXPECT_EQ(find("a&b.png").frame.width, 8);  // names are escaped in the XML
    fs::remove_all(dir);
}

TEST(SpriteSheet, RejectsDuplicateAndInvisibleFrames) {
    // Names are the keys of the plist's frames, so two equal ones could not be told apart on
    // reading.
    std::vector<SourceFrame> duplicate{{"x.png", block(4, 4, {0, 0, 4, 4})},
                                       {"x.png", block(4, 4, {0, 0, 4, 4})}};
    EXPECT_THROW(buildSpriteSheet(duplicate, PackOptions{}), std::runtime_error);
    // Nothing is drawn into this image, so trimming leaves no pixels to pack.
    std::vector<SourceFrame> clear{{"clear.png", Image(8, 8)}};
    EXPECT_THROW(buildSpriteSheet(clear, PackOptions{}), std::runtime_error);
}
