/*
 * Writes emitter plists and small pictures through a headless canvas, loads them as ParticleSystem
 * nodes, and checks the emitters' settings and the pixels they leave. The helpers at the top build
 * embedded texture data (compressed, base64-coded, PNG or TIFF) and a shared emitter description
 * that the tests extend. In the fixture, place loads a file and adds the emitter to the scene, and
 * run steps the Director so that particles are born before canvas.draw shows them. Emitters to be
 * compared sit at the same spot, so each is removed before the next is placed.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

#include "engine/base/Base64.h"
#include "engine/core/Director.h"
#include "engine/ui/ParticleSystem.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

using namespace engine;
using lhtest::channel;
using lhtest::rgba;

namespace {

std::vector<uint8_t> gzip(const std::vector<uint8_t>& data) {
    z_stream s{};
    // Adding 16 to the 15 window bits asks zlib for a gzip header and trailer in place of its own.
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // A buffer of at least deflateBound bytes lets the single Z_FINISH call below complete, so no
    // loop for further output is needed.
    std::vector<uint8_t> out(deflateBound(&s, uLong(data.size())) + 32);
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = uInt(data.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

std::string base64(const std::vector<uint8_t>& data) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        // Three bytes form a 24-bit number, written as four 6-bit digits. Missing bytes count as
        // zero bits and their digits become '=': the single byte 255 gives digits 63 and 48, so
        // "/w==".
        uint32_t n = uint32_t(data[i]) << 16;
        if (i + 1 < data.size()) n |= uint32_t(data[i + 1]) << 8;
        if (i + 2 < data.size()) n |= data[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < data.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? kAlphabet[n & 63] : '=';
        // The length includes earlier newlines, so a full line takes 77: breaks come at lengths
        // 76, 153 and 230. Groups of four meet 76 exactly, after 19 groups.
        if (out.size() % 77 == 76) out += '\n';  // editors wrap their data
    }
    return out;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A baseline TIFF: one strip of uncompressed 8-bit RGBA, w × h of one colour.
std::vector<uint8_t> tiff(int w, int h, unsigned color) {
    std::vector<uint8_t> out = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto u16 = [&](unsigned v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto u32 = [&](unsigned v) {
        out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    };
    // The directory is a 2-byte count, 12 bytes an entry and a 4-byte link: 2 + 132 + 4 = 138. The
    // bit depths therefore start at 8 + 138 = 146 and the pixels at 154. Adding an entry below
    // without raising the count would put both offsets wrong.
    const unsigned entries = 11, ifdSize = 2 + entries * 12 + 4;
    const unsigned bitsAt = 8 + ifdSize, pixelsAt = bitsAt + 8;
    u16(entries);
    // A 16-bit value (type 3) can be written as 32 bits because little-endian order puts its low
    // bytes first, where a reader looks. Calls must stay in ascending tag order, as TIFF requires.
    auto entry = [&](unsigned tag, unsigned type, unsigned count, unsigned value) {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);
    };
    entry(256, 4, 1, unsigned(w));          // width
    entry(257, 4, 1, unsigned(h));          // height
    // Four 16-bit depths need 8 bytes and the value field has 4, so this entry holds their offset.
    entry(258, 3, 4, bitsAt);               // 8 bits a sample
    entry(259, 3, 1, 1);                    // no compression
    entry(262, 3, 1, 2);                    // RGB
    entry(273, 4, 1, pixelsAt);             // strip offset
    entry(277, 3, 1, 4);                    // samples a pixel
    entry(278, 4, 1, unsigned(h));          // rows a strip
    entry(279, 4, 1, unsigned(w * h * 4));  // strip bytes
    entry(284, 3, 1, 1);                    // chunky
    entry(338, 3, 1, 2);                    // the fourth sample is straight alpha
    u32(0);
    for (int i = 0; i < 4; ++i) u16(8);
    for (int i = 0; i < w * h; ++i)
        for (int c = 0; c < 4; ++c) out.push_back(uint8_t(channel(color, c)));
    return out;
}

// The extra keys follow the defaults in the same dict, so a test can also repeat one: the comet
// test gives particleLifespan again and relies on the later value winning. With speed 0, centres
// at most 2 units off and size 16, each particle covers the emitter's own position, which is why
// the tests probe there.
std::string emitterPlist(const std::string& extra) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><real>30</real>
  <key>duration</key><real>-1</real>
  <key>particleLifespan</key><real>2</real>
  <key>angle</key><real>90</real><key>speed</key><real>0</real>
  <key>sourcePositionVariancex</key><real>2</real><key>sourcePositionVariancey</key><real>2</real>
  <key>startParticleSize</key><real>16</real><key>finishParticleSize</key><real>16</real>
  <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>
  <key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>
  <key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>
  <key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>
)" + extra +
           "\n</dict></plist>";
}

class ParticleFileTest : public ::testing::Test {
  protected:
    void SetUp() override { Director::getInstance()->runWithScene(scene); }
    void TearDown() override { Director::resetInstance(); }
    void run(float seconds) {
        // Rounding keeps the step count right when the product falls just under a whole number:
        // 0.3 gives 18 steps, 0.5 gives 30.
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) Director::getInstance()->step(1.0f / 60.0f);
    }
    // Returns null and leaves the scene untouched when no emitter can be made, so callers assert
    // the result first. The scene gets the emitter as a child, so dropping the returned pointer is
    // no substitute for removeFromParent.
    RefPtr<ParticleSystem> place(const std::string& name, const std::string& extra) {
        canvas.writeText(name, emitterPlist(extra));
        auto emitter = ParticleSystem::create(name);
        if (emitter) {
            emitter->setPosition(20, 20);
            scene->addChild(emitter);
        }
        return emitter;
    }
    lhtest::HeadlessCanvas canvas{40, 40};
    RefPtr<Scene> scene = Scene::create();
};

TEST_F(ParticleFileTest, EmbeddedTextureIsDecodedWhenNoTextureFileIsFound) {
    const std::vector<uint8_t> png = readFile(canvas.writePng("red.png", 8, 8, rgba(230, 30, 30)));
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    // One red 8 x 8 picture in three wrappings. The texture file named in the plist is never
    // written, so the picture can come from the embedded bytes alone.
    const Case cases[] = {
        {"gzip'd PNG", gzip(png)}, {"plain PNG", png}, {"gzip'd TIFF", gzip(tiff(8, 8, rgba(230, 30, 30)))}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "plist/embedded" + std::to_string(n++) + ".plist";
        auto emitter = place(name,
                             "<key>textureFileName</key><string>not_shipped.png</string>\n"
                             "<key>textureImageData</key><string>" +
                                 base64(c.data) + "</string>");
        ASSERT_TRUE(emitter) << c.what;
        ASSERT_TRUE(emitter->getTexture()) << c.what;
        EXPECT_EQ(emitter->getTexture()->pixelWidth(), 8) << c.what;
        run(0.3f);
        canvas.draw(*scene);
        const unsigned centre = canvas.pixel(20, 20);
        EXPECT_GT(channel(centre, 0), 200u) << c.what << ": the texture's red, not a white square";
        // White would pass the red check as well; low green is what tells the texture from a plain
        // square.
        EXPECT_LT(channel(centre, 1), 60u) << c.what;
        emitter->removeFromParent();
    }

    // A texture file that is there wins over the embedded copy.
    canvas.writePng("plist/blue.png", 8, 8, rgba(30, 30, 230));
    auto withFile = place("plist/both.plist",
                          "<key>textureFileName</key><string>blue.png</string>\n"
                          "<key>textureImageData</key><string>" +
                              base64(gzip(png)) + "</string>");
    ASSERT_TRUE(withFile && withFile->getTexture());
    EXPECT_NE(withFile->getTexture()->sourcePath().find("blue.png"), std::string::npos);
    withFile->removeFromParent();

    // Damaged data: the emitter still runs, with plain squares.
    for (const char* bad : {"@@not base64@@", "H4sIAAAAAAAAA2NgYGBgAAAA"}) {
        auto broken = place("plist/broken.plist",
                            std::string("<key>textureImageData</key><string>") + bad + "</string>");
        ASSERT_TRUE(broken) << bad;
        EXPECT_FALSE(broken->getTexture()) << bad;
        broken->removeFromParent();
    }
}

TEST_F(ParticleFileTest, TranslucentTiffDrawsAsBrightAsTheSamePng) {
    // The TIFF reader hands back texels multiplied by their alpha; drawn as straight alpha such an
    // emitter came out about half as bright as the same picture saved as PNG.
    const unsigned colour = rgba(230, 120, 40, 128);
    const std::vector<uint8_t> png = readFile(canvas.writePng("half.png", 8, 8, colour));
    unsigned drawn[2] = {};
    int n = 0;
    for (const auto& data : {gzip(png), gzip(tiff(8, 8, colour))}) {
        auto emitter = place("plist/half" + std::to_string(n) + ".plist",
                             "<key>textureImageData</key><string>" + base64(data) + "</string>");
        ASSERT_TRUE(emitter && emitter->getTexture());
        run(0.3f);
        canvas.draw(*scene);
        drawn[n++] = canvas.pixel(20, 20);
        emitter->removeFromParent();
    }
    // Over black, one layer at alpha 128 gives red about 230 * 128 / 255 = 115 and two give about
    // 173, so passing 150 takes at least two overlapping particles.
    EXPECT_GT(channel(drawn[0], 0), 150u) << "the PNG's particles pile up towards its red";
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(double(channel(drawn[1], c)), double(channel(drawn[0], c)), 4) << c;
}

TEST_F(ParticleFileTest, ZeroLifespanWithVarianceEmitsAtTheRateOfItsMeanLife) {
    struct Case {
        float life, variance, mean;
    };
    // The means take lives as spread evenly over life ± variance, with the low ones raised to
    // kShortestLife. For 0.5 ± 1.5 the range is -1 to 2: two thirds of the lives average 1, hence
    // 2/3.
    const Case cases[] = {{1.0f, 0.2f, 1.0f},
                          {0.0f, 0.8f, 0.2f},  // half the lives at the floor, the other half 0.4 on average
                          {0.5f, 1.5f, 2.0f / 3.0f},  // a third below zero, the rest 1 on average
                          {0.0f, 0.0f, ParticleSystem::kShortestLife},
                          {-1.0f, 0.5f, ParticleSystem::kShortestLife}};
    for (const Case& c : cases) {
        EXPECT_NEAR(ParticleSystem::meanLife(c.life, c.variance), c.mean, 0.002f)
            << c.life << " ± " << c.variance;
    }
    auto comet = place("plist/comet.plist",
                       "<key>particleLifespan</key><real>0</real>"
                       "<key>particleLifespanVariance</key><real>0.8</real>");
    ASSERT_TRUE(comet);
    // The rate is maxParticles over the mean life, 150 a second here. The default lifespan of 2
    // would give only 15.
    EXPECT_NEAR(comet->getEmissionRate(), 30 / 0.2f, 1.0f);
    run(0.5f);
    EXPECT_GT(comet->getParticleCount(), 5);
    canvas.draw(*scene);
    EXPECT_GT(canvas.countDifferent({0, 0, 40, 40}, rgba(0, 0, 0)), 0) << "the particles are drawn";
}

// A dim blue glow over grey: drawn additively it brightens every channel, drawn with straight alpha it
// covers the grey. Premultiplying factors take the texture multiplied by its alpha.
TEST_F(ParticleFileTest, BlendFactorsOfTheFileDecideHowParticlesMeetTheScene) {
    // At alpha 160 the glow's red of 40 counts as about 25. One additive particle lifts the grey's
    // red from 120 to 145; one drawn with straight alpha pulls it down to about 70.
    canvas.writePng("plist/glow.png", 8, 8, rgba(40, 60, 200, 160));
    const std::string texture = "<key>textureFileName</key><string>glow.png</string>";
    const Color4B grey{120, 120, 120, 255};
    struct Case {
        const char* factors;
        BlendMode mode;
    };
    // Keep the order: results are stored by index, and below 0 is compared with 3 and 1 with 2.
    // The empty first case covers a file that names no factors.
    const Case cases[] = {{"", BlendMode::Alpha},
                          {"<key>blendFuncSource</key><integer>770</integer>"
                           "<key>blendFuncDestination</key><integer>1</integer>",
                           BlendMode::Additive},
                          {"<key>blendFuncSource</key><integer>1</integer>"
                           "<key>blendFuncDestination</key><integer>1</integer>",
                           BlendMode::PremultipliedAdditive},
                          {"<key>blendFuncSource</key><integer>1</integer>"
                           "<key>blendFuncDestination</key><integer>771</integer>",
                           BlendMode::Premultiplied}};
    unsigned drawn[4] = {};
    for (int i = 0; i < 4; ++i) {
        auto emitter = place("plist/blend" + std::to_string(i) + ".plist", texture + cases[i].factors);
        ASSERT_TRUE(emitter);
        EXPECT_EQ(emitter->getBlendMode(), cases[i].mode) << i;
        run(0.3f);
        canvas.draw(*scene, grey);
        drawn[i] = canvas.pixel(20, 20);
        emitter->removeFromParent();
    }
    for (int c = 0; c < 3; ++c) {
        EXPECT_GT(channel(drawn[1], c), 120u) << "additive brightens channel " << c;
        // This also proves the texels were multiplied: left as they are, each particle would add
        // 40 red, not 25, and miss the tolerance.
        EXPECT_NEAR(double(channel(drawn[2], c)), double(channel(drawn[1], c)), 3.0)
            << "1/1 over a premultiplied texture is the same glow, channel " << c;
        EXPECT_NEAR(double(channel(drawn[3], c)), double(channel(drawn[0], c)), 3.0)
            << "1/771 over a premultiplied texture is the ordinary blend, channel " << c;
    }
    EXPECT_LT(channel(drawn[0], 0), 120u) << "straight alpha covers the grey with blue";
}

}  // namespace
