#pragma once

#include <memory>
#include <string>

#include "engine/ui/Widget.h"
#include "game/app/scenario/ScenarioDriver.h"
#include "hosts/desktop/GameSession.h"
#include "server/ContentServer.h"
#include "testkit/GameTestFixture.h"

class MainScene;

namespace lh_test {

// The whole desktop game in the test's process: the fixture's fresh directory and virtual clock, the
// headless driver, a content server of the test's own (a copy of assets/server that a test may edit,
// its clock offset and faults) and a GameSession pointed at it. boot() runs the real launch.
class BootedGameFixture : public GameTestFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the server (with the time service `clockOffset` seconds off the game's clock, and the
    // faults given) and the game.
    bool boot(int64_t clockOffset = 0, const content_server::Faults& faults = {});
    // Steps frames until the splash has handed over to the main scene (or maxSeconds passed).
    bool reachMainScene(double maxSeconds = 10);
    // Ends the game as a killed process would (nothing more runs, every singleton goes) over the same
    // settings store and files; boot() starts it again.
    void killGame();

    // Before boot: the game document read, the opening and the tutorial finished and a tower of
    // `floors` storeys (the lobby not counted) cycling through every shop state, type and level. Unless
    // `loginBonusDue`, today's login bonus counts as taken, so that a later start shows the tower
    // without the card.
    void buildTower(int floors, bool loginBonusDue = false);

    // The main scene on screen, if it is.
    MainScene* mainScene() const;
    // A press of one of the ad panel's buttons, which are not on the tower: a tap that ends on a
    // button of the test's own, handed to the main scene's callback.
    void pressPanelButton(void (MainScene::*callback)(engine::Ref*, engine::ui::Widget::TouchEventType));

    // A document of the server's copy, "LanternHill/json/dev_init_test.json".
    void writeServerFile(const std::string& relativePath, const std::string& text);
    std::string shippedServerFile(const std::string& relativePath) const;
    content_server::ContentServer& server() { return *server_; }

    std::unique_ptr<ScenarioDriver> driver;
    std::unique_ptr<GameSession> session;

  private:
    std::string serverRoot_;
    int64_t clockOffset_ = 0;
    std::unique_ptr<content_server::ContentServer> server_;
};

}  // namespace lh_test
