// Pictures of the lobby as the player sees it, saved beside the test binary for a look by eye:
// lobby-visitors.png, lobby-catch.png (a catch mid-jump with its pop-up), lobby-fever.png (fever time,
// the gauge half empty).
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backends/sdl/video/HeadlessVideo.h"
#include "engine/backends/sdl/video/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ProgressTimer.h"
#include "game/services/GameEvents.h"
#include "game/tower/FeverLayer.h"
#include "tests/game/tower/lobby/LobbyFixture.h"

using namespace engine;

namespace lobby_test {
namespace {

class LobbyScreenshotTest : public LobbyTest {
  protected:
    void shoot(const char* name) {
        renderer->clear({0, 0, 0, 255});
        director().drawScene(*renderer);
        EXPECT_TRUE(video->saveFrame(std::string(LH_LOBBY_SHOT_DIR) + "/" + name)) << name;
    }
    std::unique_ptr<sdl::HeadlessVideo> video;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(LobbyScreenshotTest, VisitorsACatchAndFeverTime) {
    video = sdl::HeadlessVideo::create(640, 1136);
    ASSERT_TRUE(video);
    renderer = std::make_unique<Renderer>(video->renderer(), 640.0f);
    boot({.maxCharaCount = 8, .time = 20, .feverTime = 30, .makeMoney = 120});
    seconds(9);
    ASSERT_EQ(visitors(), 8);
    shoot("lobby-visitors.png");

    // A catch in the middle of the street, a moment in: the catcher in the air beside the visitor.
    LobbyCharactorLayer* caught = lobby()->getCharactors().front();
    caught->stopAllActions();
    caught->setPosition(330, 40);
    ASSERT_TRUE(lobby()->touchPointCheck({370, 90}));
    frames(15);
    EXPECT_NE(caught->getChildByName("coinup"), nullptr);
    shoot("lobby-catch.png");

    ASSERT_TRUE(dm().fever().start().isDone());
    advanceSeconds(15);
    frames(20);
    shoot("lobby-fever.png");
    SDL_Surface* frame = video->captureFrame();
    ASSERT_TRUE(frame);
    // The veil darkens the floors above the lobby but leaves the lobby's street bright.
    const uint32_t veiled = sdl::readPixelRgba(frame, 300, 300);  // beside the ad panel
    const uint32_t street = sdl::readPixelRgba(frame, 20, 1136 - 120);
    SDL_FreeSurface(frame);
    auto brightness = [](uint32_t rgba) {
        return ((rgba >> 24) & 255) + ((rgba >> 16) & 255) + ((rgba >> 8) & 255);
    };
    EXPECT_LT(brightness(veiled), 200u);
    EXPECT_GT(brightness(street), brightness(veiled) / 2);
}

}  // namespace
}  // namespace lobby_test
