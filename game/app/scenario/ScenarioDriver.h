#pragma once

// Drives the real game headless, for scenario tests and `lanternhill --headless --play`.
//
//   lh_test::GameTestFixture gives a fresh writable dir, a virtual clock and reset singletons; then:
//     ScenarioDriver driver;                         // headless video + renderer, sprite sheets loaded
//     driver.runScene(MainScene::createScene());     // or AppDelegate (game_app) for launch + splash
//     driver.stepSeconds(1.5);                       // frames of 1/60 s, the virtual clock follows
//     ASSERT_TRUE(driver.tap("baseNode/Button_ok")); // front-most visible match, real touch dispatcher
//     driver.tapAt({320, 568});  driver.drag({320, 300}, {320, 700});  driver.backKey();
//     driver.find<engine::ui::Text>("txt_alert")->getString();
//     driver.saveScreenshot("out/alert.png");  std::string json = driver.dumpTree();
// Link `game_scenario`. A name path "a/b/c" matches a node named c below a node named b below a; the
// steps need not be direct parents. The driver never touches the clock or the writable directory.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {
class Renderer;
namespace sdl {
class HeadlessVideo;
}
}  // namespace engine

class ScenarioDriver {
  public:
    struct Options {
        int pixelWidth = 640;
        int pixelHeight = 1136;
        // Resource roots, search paths as at launch, and the five launch sprite sheets.
        bool setUpResources = true;
        // Before each frame, wait (in real time, up to networkWaitSeconds) for the HTTP requests in
        // flight and deliver their answers, so that a scenario on virtual time sees the network
        // answer at once instead of whenever the real server happens to.
        bool settleNetwork = true;
        double networkWaitSeconds = 20.0;
    };

    static constexpr float kFrame = 1.0f / 60.0f;

    ScenarioDriver();
    explicit ScenarioDriver(const Options& options);
    ~ScenarioDriver();
    ScenarioDriver(const ScenarioDriver&) = delete;
    ScenarioDriver& operator=(const ScenarioDriver&) = delete;

    // Runs a scene as the first one (or replaces the running one) and steps one frame.
    void runScene(engine::RefPtr<engine::Scene> scene);
    void stepFrames(int frames);
    // Whole frames of 1/60 s covering `seconds`.
    void stepSeconds(double seconds);
    // Steps until pred() holds or `maxSeconds` have passed; true when it held.
    template <class Pred>
    bool stepUntil(Pred pred, double maxSeconds) {
        for (int i = 0, n = framesFor(maxSeconds); i <= n; ++i) {
            if (pred()) return true;
            stepFrames(1);
        }
        return false;
    }

    engine::Scene* runningScene() const;
    // The front-most effectively visible node matching the name path, else null.
    engine::Node* find(std::string_view namePath) const;
    template <class T>
    T* find(std::string_view namePath) const {
        return dynamic_cast<T*>(find(namePath));
    }
    // How many effectively visible nodes match.
    int countVisible(std::string_view namePath) const;

    // A touch that begins and ends at the centre of the node. False when there is no such node.
    bool tap(std::string_view namePath);
    void tapAt(const engine::Vec2& designPoint);
    void touchDown(const engine::Vec2& designPoint);
    void touchUp(const engine::Vec2& designPoint);
    // Moves the touch in `frames` steps, one frame each, and lifts it.
    void drag(const engine::Vec2& from, const engine::Vec2& to, int frames = 10);
    void backKey();

    // Draws the current frame and writes it as PNG (folders are created).
    bool saveScreenshot(const std::string& path);
    // Draws the current frame and returns its pixels, rows from the top, each 0xRRGGBBAA; empty when
    // it cannot be read.
    std::vector<uint32_t> framePixels();
    // The node tree of the running scene as JSON: name, type, visible, rect (world, design units), text.
    std::string dumpTree() const;

    engine::Renderer& renderer() { return *renderer_; }

    static int framesFor(double seconds);

    // Waits for the requests in flight and delivers their answers (also those they start).
    void settleNetwork();

  private:
    void drawFrame();

    Options options_;
    std::unique_ptr<engine::sdl::HeadlessVideo> video_;
    std::unique_ptr<engine::Renderer> renderer_;
    int nextTouchId_ = 100;
    int activeTouch_ = -1;
};
