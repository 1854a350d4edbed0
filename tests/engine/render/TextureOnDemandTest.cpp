#include <gtest/gtest.h>

#include <fstream>

#include "engine/backends/sdl/video/PngFile.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

using namespace engine;
using lhtest::rgba;

namespace {

constexpr unsigned kRed = rgba(255, 0, 0);
constexpr unsigned kBlue = rgba(0, 0, 255);
constexpr unsigned kGreen = rgba(0, 255, 0);

// Every pixel of an upright copy, as RGBA.
std::vector<unsigned> pixelsOf(Texture* texture) {
    std::vector<unsigned> out;
    if (!texture || !texture->surface()) return out;
    for (int y = 0; y < texture->pixelHeight(); ++y)
        for (int x = 0; x < texture->pixelWidth(); ++x)
            out.push_back(sdl::readPixelRgba(texture->surface(), x, y));
    return out;
}

class TextureOnDemandTest : public ::testing::Test {
  protected:
    lhtest::HeadlessCanvas canvas{40, 40};
    RefPtr<Node> root = Node::create();
};

TEST_F(TextureOnDemandTest, DecodesOnFirstDrawAndThenKeepsOnlyTheRenderersCopy) {
    // 12 x 8: a red 6 x 8 left half, a blue 4 x 4 block top-right, the rest transparent.
    const std::string path =
        canvas.writePngRects("sheet.png", 12, 8, {{0, 0, 6, 8, kRed}, {8, 0, 4, 4, kBlue}});
    RefPtr<Texture> texture = Texture::createOnDemand(path);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixelWidth(), 12);
    EXPECT_EQ(texture->pixelHeight(), 8);
    EXPECT_EQ(texture->surface(), nullptr);

    auto sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(20, 20);  // covers x 14..26, y 16..24
    root->addChild(sprite);
    canvas.draw(*root);
    EXPECT_EQ(canvas.pixel(14, 16), kRed);
    EXPECT_EQ(canvas.pixel(25, 23), kBlue);
    EXPECT_EQ(texture->surface(), nullptr) << "the decoded copy outlived the upload";

    // Pixel reads come from the renderer's copy and agree with a texture that keeps its pixels.
    RefPtr<Texture> kept = Texture::createWithFile(path);
    struct Box {
        int x, y, w, h;
    };
    for (Box b : {Box{0, 0, 6, 8}, Box{8, 0, 4, 4}, Box{0, 0, 12, 8}, Box{6, 4, 6, 4}}) {
        EXPECT_EQ(texture->isOpaque(b.x, b.y, b.w, b.h), kept->isOpaque(b.x, b.y, b.w, b.h))
            << b.x << "," << b.y;
    }
    EXPECT_TRUE(texture->isOpaque(8, 0, 4, 4));
    EXPECT_FALSE(texture->isOpaque(6, 4, 6, 4));
    for (int flags = 0; flags < 8; ++flags) {
        const bool turned = flags & 4, mirrorX = flags & 2, mirrorY = flags & 1;
        auto fromUpload = pixelsOf(texture->uprightCopy(4, 0, 8, 6, turned, mirrorX, mirrorY));
        ASSERT_EQ(fromUpload.size(), 48u) << flags;
        EXPECT_EQ(fromUpload, pixelsOf(kept->uprightCopy(4, 0, 8, 6, turned, mirrorX, mirrorY))) << flags;
    }
}

TEST_F(TextureOnDemandTest, AnotherRendererDecodesTheFileAgain) {
    const std::string path = canvas.writePng("green.png", 6, 6, kGreen);
    RefPtr<Texture> texture = Texture::createOnDemand(path);
    {
        lhtest::HeadlessCanvas first(10, 10);
        ASSERT_TRUE(texture->sdlTexture(first.renderer().sdl()));
        EXPECT_EQ(texture->surface(), nullptr);
    }  // its renderer is gone, and with it the only pixels
    auto sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(20, 20);
    root->addChild(sprite);
    canvas.draw(*root);
    EXPECT_EQ(canvas.pixel(18, 18), kGreen);
    EXPECT_TRUE(texture->isOpaque(0, 0, 6, 6));
}

TEST_F(TextureOnDemandTest, UnreadableFiles) {
    EXPECT_FALSE(Texture::createOnDemand((canvas.dir() / "missing.png").string()));
    EXPECT_FALSE(Texture::createOnDemand(canvas.writeText("notes.png", "not an image at all, long enough")));

    // A sound header over a broken body: the size is known, drawing and pixel reads fail quietly.
    std::string png = canvas.writePng("cut.png", 16, 16, kRed);
    std::string bytes;
    {
        std::ifstream in(png, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(png, std::ios::binary | std::ios::trunc) << bytes.substr(0, 40);
    RefPtr<Texture> cut = Texture::createOnDemand(png);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelWidth(), 16);
    EXPECT_EQ(cut->sdlTexture(canvas.renderer().sdl()), nullptr);
    EXPECT_EQ(cut->sdlTexture(canvas.renderer().sdl()), nullptr);
    EXPECT_FALSE(cut->isOpaque(0, 0, 16, 16));
    EXPECT_EQ(cut->uprightCopy(0, 0, 4, 4, true, false, false), nullptr);
}

}  // namespace

// A picture rasterised twice as fine keeps its size in design units, as a sprite and as an animation
// frame made from the texture, and shows its finer pixels when drawn enlarged.
TEST_F(TextureOnDemandTest, DoubleDensityPictureKeepsItsDesignSize) {
    canvas.writePngRects("coin.png", 5, 4, {{0, 0, 5, 4, kRed}});
    canvas.writePngRects("coin@2x.png", 10, 8, {{0, 0, 10, 8, kBlue}, {1, 1, 8, 6, kRed}});
    auto coin = Sprite::create("coin.png");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->getTexture()->pixelWidth(), 10);
    EXPECT_EQ(coin->getContentSize(), Size(5, 4));
    EXPECT_EQ(SpriteFrame::createWithTexture(RefPtr<Texture>(coin->getTexture()))->getOriginalSize(),
              Size(5, 4));
    coin->setAnchorPoint({0, 0});
    coin->setPosition(10, 10);
    coin->setScale(2);
    root->addChild(coin);
    canvas.draw(*root);
    EXPECT_EQ(canvas.pixel(10, 10), kBlue) << "the one-pixel rim of the fine picture";
    EXPECT_EQ(canvas.pixel(11, 11), kRed);
    EXPECT_EQ(canvas.pixel(19, 17), kBlue) << "the top-right corner of the 10 × 8 box";
    EXPECT_EQ(canvas.pixel(20, 10), rgba(0, 0, 0)) << "nothing past it";
}
