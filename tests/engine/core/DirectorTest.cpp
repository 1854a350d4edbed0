/*
 * Checks how the director changes scenes and keeps time. Test scenes write their lifecycle hooks
 * into a shared log, and the order of its entries shows when one scene leaves and the next enters.
 * Replacing, pushing and popping only request a change that the next step carries out, so the
 * tests step before they look. The remaining tests cover the mapping from window pixels to design
 * units and the effect of stepping and stopping on the clock.
 */
#include <string>
#include <vector>

#include "engine/core/EventListenerTouch.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionFade.h"
#include "tests/engine/core/CoreTestFixture.h"

using namespace engine;

namespace {

// Each hook runs the base version first and logs afterwards, so an entry means that the base class
// has finished that stage.
class HookScene : public Scene {
  public:
    using Scene::init;
    // The using-declaration above keeps the inherited init() visible, which this overload would
    // otherwise hide. The log is borrowed and has to outlive the scene.
    bool init(std::string tag, std::vector<std::string>* log) {
        tag_ = std::move(tag);
        log_ = log;
        return Scene::init();
    }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(tag_ + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log_->push_back(tag_ + ":didFinish");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        log_->push_back(tag_ + ":willExit");
    }
    void onExit() override {
        Scene::onExit();
        log_->push_back(tag_ + ":exit");
    }
    void cleanup() override {
        Scene::cleanup();
        log_->push_back(tag_ + ":cleanup");
    }

  private:
    std::string tag_;
    std::vector<std::string>* log_ = nullptr;
};

using Log = std::vector<std::string>;

// The log outlives the director's teardown, which still reports the scenes' exits into it.
class DirectorTest : public CoreTest {
  protected:
    Log log;
};

}  // namespace

TEST_F(DirectorTest, FadeTransitionCompletesAndOldSceneExits) {
    auto a = create<HookScene>("a", &log);
    auto b = create<HookScene>("b", &log);
    director->runWithScene(a);
    log.clear();

    director->replaceScene(TransitionFade::create(0.5f, b));
    director->step(1.0f / 60.0f);  // the transition starts: b enters, a is told it will leave
    EXPECT_EQ(log, (Log{"a:willExit", "b:enter"}));
    // During the fade the running scene is the transition itself, neither a nor b. Input stays
    // disabled until b has taken over.
    EXPECT_TRUE(director->getRunningScene()->isTransition());
    EXPECT_FALSE(dispatcher().isInputEnabled());

    log.clear();
    // A fade of 0.5 s takes about 30 frames at 1/60 s. The limit of 40 leaves some slack and ends
    // the loop if the transition does not finish.
    for (int i = 0; i < 40 && director->getRunningScene() != b.get(); ++i) director->step(1.0f / 60.0f);
    EXPECT_EQ(director->getRunningScene(), b.get());
    EXPECT_EQ(log, (Log{"a:exit", "a:cleanup", "b:didFinish"}));
    EXPECT_FALSE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    EXPECT_TRUE(dispatcher().isInputEnabled());
    // The transition and the old scene have both left the stack; only b remains.
    EXPECT_EQ(director->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, PushAndPopKeepTheSceneBelowAlive) {
    auto a = create<HookScene>("a", &log);
    auto b = create<HookScene>("b", &log);
    director->runWithScene(a);
    director->pushScene(b);
    EXPECT_EQ(director->getRunningScene(), a.get());  // changes wait for the next step
    director->step(0.016f);
    EXPECT_EQ(director->getRunningScene(), b.get());
    director->popScene();
    director->step(0.016f);
    EXPECT_EQ(director->getRunningScene(), a.get());
    // Covering a makes it exit without a cleanup, so it can enter again later. b is popped for
    // good and is cleaned up after its exit, before a returns.
    EXPECT_EQ(log, (Log{"a:enter", "a:didFinish", "a:willExit", "a:exit", "b:enter", "b:didFinish",
                        "b:willExit", "b:exit", "b:cleanup", "a:enter", "a:didFinish"}));
    director->popScene();  // nothing beneath: ignored
    director->step(0.016f);
    EXPECT_EQ(director->getRunningScene(), a.get());
}

TEST_F(DirectorTest, ReplaceFromInsideTheOldScenesOwnTouchIsDeferred) {
    auto a = create<HookScene>("a", &log);
    auto b = create<HookScene>("b", &log);
    director->runWithScene(a);
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        // Requested while a is still handling the touch. The scene has to keep running until the
        // callback returns and the next step makes the change.
        director->replaceScene(b);
        EXPECT_TRUE(a->isRunning());
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, a.get());
    dispatcher().dispatchTouchBegan(1, {1, 1});
    director->step(0.016f);
    EXPECT_EQ(director->getRunningScene(), b.get());
    EXPECT_FALSE(listener->isRegistered());  // went with a's cleanup
}

TEST_F(DirectorTest, FixedWidthVisibleSizeFollowsTheWindow) {
    struct Case {
        float w, h;
        Size visible;
    };
    // The visible width stays at 640 units and the height is 640 * h / w. A window of 1080 by 1920
    // gives 640 * 1920 / 1080 = 1137.78, and 320 by 480 gives 960.
    for (const Case& c : {Case{640, 1136, {640, 1136}}, Case{1080, 1920, {640, 1137.7778f}},
                          Case{1536, 2048, {640, 853.3333f}}, Case{320, 480, {640, 960}}}) {
        director->setFrameSize(c.w, c.h);
        EXPECT_FLOAT_EQ(director->getVisibleSize().width, c.visible.width);
        EXPECT_NEAR(director->getVisibleSize().height, c.visible.height, 1e-3);
    }
    director->setFrameSize(320, 480);
    // Window pixels (Y down) to design units (Y up).
    EXPECT_TRUE(director->convertFramePointToDesign(0, 0).fuzzyEquals({0, 960}, 1e-3f));
    // One pixel is two units here. The bottom centre of the window, (160, 480), becomes x = 320
    // and y = 960 - 960 = 0.
    EXPECT_TRUE(director->convertFramePointToDesign(160, 480).fuzzyEquals({320, 0}, 1e-3f));
}

TEST_F(DirectorTest, StepAdvancesTheVirtualClockAndStoppedAnimationSkipsFrames) {
    const double start = engine::clock().nowPrecise();
    director->step(0.25f);
    director->mainLoop();  // one animation interval
    EXPECT_NEAR(engine::clock().nowPrecise() - start, 0.25 + 1.0 / 60.0, 1e-6);
    director->stopAnimation();
    // While animation is stopped this call neither counts a frame nor adds time. The frame count
    // stays at 2, and the total at the end has no share for it.
    director->mainLoop();
    EXPECT_EQ(director->getTotalFrames(), 2u);
    director->startAnimation();
    director->setAnimationInterval(1.0 / 30.0);
    director->mainLoop();
    EXPECT_NEAR(director->getTotalTime(), 0.25 + 1.0 / 60.0 + 1.0 / 30.0, 1e-6);
}
