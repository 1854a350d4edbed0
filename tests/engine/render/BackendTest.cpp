/*
 * Checks the SDL backend from frame timing and input to image files and render textures, without a
 * visible window. The pacer, input mapper and window-size tests feed in made-up times, events and
 * sizes, so their results do not depend on a real clock or device. The image tests load SVG from
 * disk and from memory, and save a rendered scene as PNG to read it back pixel by pixel. Design
 * coordinates have y growing upwards while window and image rows grow downwards, so several
 * expected values are flipped.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backends/sdl/video/FramePacer.h"
#include "engine/backends/sdl/video/InputMapper.h"
#include "engine/backends/sdl/video/PngFile.h"
#include "engine/backends/sdl/video/WindowVideo.h"
#include "engine/base/Log.h"
#include "engine/render/LayerColor.h"
#include "engine/render/RenderTexture.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

using namespace engine;
using engine::sdl::InputEvent;
using lhtest::rgba;

namespace {

// Times are passed in as seconds, so nothing sleeps. The calls build on one another: each
// beginFrame moves the schedule that the next timeUntilNextFrame is measured against.
TEST(FramePacerTest, KeepsTheBeatAndDoesNotCatchUpAfterAStall) {
    sdl::FramePacer pacer(60.0);
    const double f = 1.0 / 60.0;
    EXPECT_DOUBLE_EQ(pacer.beginFrame(10.0), f);
    // The next deadline is 10.0 + f, about 10.0167, so 4 ms into the frame some 12.7 ms remain.
    EXPECT_NEAR(pacer.timeUntilNextFrame(10.004), f - 0.004, 1e-9);
    // Woken a little late: the next deadline still sits on the original beat.
    EXPECT_NEAR(pacer.beginFrame(10.0 + f + 0.002), f + 0.002, 1e-9);
    // The deadline is now 10.0 + 2f. Waking 2 ms late shortens this wait to about 14.7 ms instead
    // of shifting later frames.
    EXPECT_NEAR(pacer.timeUntilNextFrame(10.0 + f + 0.002), f - 0.002, 1e-9);
    // A half-second stall: dt is clamped and the schedule restarts from now, no burst of frames.
    EXPECT_DOUBLE_EQ(pacer.beginFrame(10.6), sdl::FramePacer::kMaxDt);
    // A full frame is left, counted from 10.6; keeping the old beat would have left several
    // deadlines already in the past.
    EXPECT_NEAR(pacer.timeUntilNextFrame(10.6), f, 1e-9);
}

// Builds a left-button event with all other fields zero. Passing SDL_TOUCH_MOUSEID as which marks
// it as a mouse event that SDL made from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The mapper remembers whether the button is down, so the order of these events matters: the same
// motion is a drag before the release and nothing after it.
TEST(InputMapperTest, MouseAndFingersBecomeDesignSpaceTouches) {
    sdl::InputMapper mapper;
    // A design width of 640 over 320 points gives a scale of 2, hence a design height of 568 * 2 =
    // 1136.
    mapper.setWindowSize(320, 568);  // half the design size in points
    EXPECT_FLOAT_EQ(mapper.designHeight(), 1136.0f);

    auto began = mapper.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 568));
    ASSERT_TRUE(began);
    EXPECT_EQ(began->kind, InputEvent::Kind::TouchBegan);
    EXPECT_FLOAT_EQ(began->x, 20.0f);
    EXPECT_FLOAT_EQ(began->y, 0.0f) << "window bottom is design y 0";

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // x becomes 160 * 2 = 320, and the top edge of the window, y 0, becomes the design height.
    motion.motion.x = 160;
    motion.motion.y = 0;
    auto moved = mapper.translate(motion);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->kind, InputEvent::Kind::TouchMoved);
    EXPECT_FLOAT_EQ(moved->x, 320.0f);
    EXPECT_FLOAT_EQ(moved->y, 1136.0f);

    EXPECT_EQ(mapper.translate(mouseButton(SDL_MOUSEBUTTONUP, 160, 0))->kind, InputEvent::Kind::TouchEnded);
    EXPECT_FALSE(mapper.translate(motion)) << "no drag without a held button";
    EXPECT_FALSE(mapper.translate(mouseButton(SDL_MOUSEBUTTONUP, 1, 1))) << "a stray release is not a touch";
    EXPECT_FALSE(mapper.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID)))
        << "SDL's mouse copy of a finger is dropped";

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window from its top left: 0.5 * 640 = 320
    // across, and (1 - 0.25) * 1136 = 852 up.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    auto touch = mapper.translate(finger);
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->kind, InputEvent::Kind::TouchBegan);
    EXPECT_NE(touch->touchId, 0) << "fingers never share the mouse's id";
    EXPECT_FLOAT_EQ(touch->x, 320.0f);
    EXPECT_FLOAT_EQ(touch->y, 852.0f);
}

TEST(InputMapperTest, EscapeAndTheAndroidBackKeyAreTheBackKey) {
    sdl::InputMapper mapper;
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        SDL_Event e{};
        // The back key is reported on release of the key.
        e.type = SDL_KEYUP;
        e.key.keysym.sym = key;
        auto out = mapper.translate(e);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->kind, InputEvent::Kind::BackKey);
    }
    SDL_Event other{};
    other.type = SDL_KEYUP;
    other.key.keysym.sym = SDLK_a;
    EXPECT_FALSE(mapper.translate(other));
}

TEST(WindowSizeTest, DesignAspectFitsTheDisplay) {
    // Height is the limit here: 1080 * 0.9 = 972, and 972 * 640 / 1136 = 547.6, rounded to 548.
    auto tall = sdl::fitWindowToDisplay(640, 1136, 1920, 1080, 0.9f);
    EXPECT_EQ(tall.height, 972);
    EXPECT_EQ(tall.width, 548);
    // Width is the limit here: 400 * 1136 / 640 = 710, well within the 3000 available.
    auto narrow = sdl::fitWindowToDisplay(640, 1136, 400, 3000, 1.0f);
    EXPECT_EQ(narrow.width, 400);
    EXPECT_EQ(narrow.height, 710);
}

TEST(ImageFileTest, RunTimeSvgIsDrawnWholeOrRefusedWithOneLine) {
    // The run-time reader draws shapes; text, <use>, masks and the rest it would drop without a word.
    lhtest::HeadlessCanvas canvas(8, 8);
    const std::string open = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)";
    // The square fills the whole picture, so a refused case that contains it shows that a drawable
    // shape does not save the file.
    const std::string square = R"(<rect x="0" y="0" width="8" height="8" fill="#ff0000"/>)";
    struct Case {
        const char* what;
        std::string svg;
        const char* refusedFor;  // null: drawn
    } cases[] = {
        {"shapes", open + square + "</svg>", nullptr},
        {"text", open + square + R"(<text x="0" y="8">塔</text></svg>)", "<text>"},
        {"use", open + R"(<defs><rect id="r" width="8" height="8"/></defs><use href="#r"/></svg>)", "<use>"},
        {"mask", open + R"(<mask id="m"><rect width="4" height="8" fill="#fff"/></mask>)" + square + "</svg>",
         "<mask>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = canvas.writeText(std::string(c.what) + ".svg", c.svg);
        std::vector<std::string> lines;
        // The sink is a plain function with a context pointer, so the lambda captures nothing and
        // reaches the vector through out.
        setLogSink([](std::string_view line,
                      void* out) { static_cast<std::vector<std::string>*>(out)->emplace_back(line); },
                   &lines);
        SDL_Surface* fromFile = sdl::loadImageRgba(file);
        SDL_Surface* fromMemory = sdl::loadImageRgba(c.svg.data(), c.svg.size(), c.what);
        // The sink must be removed before lines goes out of scope, and before the assertions,
        // which can leave the test early.
        setLogSink(nullptr, nullptr);
        if (!c.refusedFor) {
            ASSERT_TRUE(fromFile && fromMemory);
            EXPECT_EQ(sdl::readPixelRgba(fromFile, 4, 4), rgba(255, 0, 0));
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_FALSE(fromFile);
            EXPECT_FALSE(fromMemory);
            ASSERT_EQ(lines.size(), 2u);  // one for each load
            // The first line belongs to the load from disk, so it must name the file as well as
            // the element that was refused.
            EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(c.refusedFor), std::string::npos) << lines[0];
        }
        // SDL_FreeSurface ignores null, so the refused cases need no branch of their own.
        SDL_FreeSurface(fromFile);
        SDL_FreeSurface(fromMemory);
    }
}

TEST(RenderTextureTest, SavedPngKeepsAlphaAndCallsBackWithItsPath) {
    lhtest::HeadlessCanvas canvas(64, 64);
    auto scene = Node::create();
    auto square = LayerColor::create({0, 255, 0, 255}, 16, 16);
    // The green square covers 8 to 24 on both axes and the blue one 40 to 48, so (10, 10) and (42,
    // 42) fall inside them and (30, 30) in neither.
    square->setPosition(8, 8);
    auto halfTransparent = LayerColor::create({0, 0, 255, 128}, 8, 8);
    halfTransparent->setPosition(40, 40);
    scene->addChild(square);
    scene->addChild(halfTransparent);

    auto rt = RenderTexture::create(64, 64);
    ASSERT_TRUE(rt->renderNode(canvas.renderer(), *scene));
    std::string reported;
    int calls = 0;
    ASSERT_TRUE(rt->saveToFile("shots/frame.png", [&](RenderTexture*, const std::string& path) {
        reported = path;
        ++calls;
    }));
    // The callback has already run, once, by the time saveToFile returns.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reported, (canvas.dir() / "writable" / "shots/frame.png").string());

    SDL_Surface* png = sdl::loadImageRgba(reported);
    ASSERT_TRUE(png);
    // Image rows count from the top and scene y from the bottom, so in a picture 64 high y 10 is
    // row 53.
    auto at = [&](int x, int y) { return sdl::readPixelRgba(png, x, 63 - y); };
    EXPECT_EQ(at(10, 10), rgba(0, 255, 0));
    EXPECT_EQ(at(30, 30) & 0xff, 0u) << "untouched pixels stay transparent";
    // The lowest byte of a pixel is its alpha; a difference of 2 is allowed for rounding.
    EXPECT_NEAR(int(at(42, 42) & 0xff), 128, 2);
    SDL_FreeSurface(png);

    EXPECT_FALSE(rt->saveToFile("../escape.png")) << "the file stays inside the writable directory";
    EXPECT_FALSE(rt->saveToFile("/tmp/abs.png"));

    // Shown on screen through its sprite, the same picture appears where the node is placed.
    auto screen = Node::create();
    // Placed at the middle of the 64 by 64 canvas, the texture covers it exactly, so scene and
    // screen coordinates agree.
    rt->setPosition(32, 32);
    screen->addChild(rt);
    canvas.draw(*screen);
    EXPECT_EQ(canvas.pixel(10, 10), rgba(0, 255, 0));
}

}  // namespace
