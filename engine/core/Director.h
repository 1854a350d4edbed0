#pragma once

#include <memory>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/actions/ActionManager.h"

namespace engine {

class Renderer;
class TransitionScene;

// The game only uses a fixed width; the enum keeps the call sites saying what they mean.
enum class ResolutionPolicy { FixedWidth };

// Owns the scheduler, the action manager, the event dispatcher and the scene stack, and runs frames.
//
// A frame, step(dt): the clock service advances by dt, a pending scene change is applied, then the
// scheduler runs (main-thread queue, per-frame updates, timers), then the actions.
// Scene changes requested with replaceScene / pushScene / popScene take effect at the start of the
// next step, so a screen can replace itself from its own button callback. runWithScene, used when
// nothing runs yet, takes effect at once.
//
// Design resolution: 640 x 1136 with a fixed width. Whatever the window, the visible width is 640
// units; the visible height follows the window's aspect ratio.
class Director {
  public:
    static Director* getInstance();
    // Tears the director down (scenes exit and are cleaned up, services are destroyed); the next
    // getInstance() builds a fresh one. Tests call it between cases.
    static void resetInstance();
    // The director if it exists (and is not being torn down), else null. Never creates one.
    static Director* peekInstance();

    Scheduler* getScheduler() { return scheduler_.get(); }
    EventDispatcher* getEventDispatcher() { return dispatcher_.get(); }
    ActionManager* getActionManager() { return actionManager_.get(); }

    // --- frames
    void step(float dt);
    // One host frame: steps by the animation interval unless the animation is stopped.
    void mainLoop();
    // One host frame with a measured dt.
    void mainLoop(float dt);
    void setAnimationInterval(double seconds) { animationInterval_ = seconds > 0.0 ? seconds : 1.0 / 60.0; }
    double getAnimationInterval() const { return animationInterval_; }
    // The app going to the background / coming back. While stopped, mainLoop does nothing.
    void stopAnimation() { animationStopped_ = true; }
    void startAnimation() { animationStopped_ = false; }
    bool isAnimationStopped() const { return animationStopped_; }
    uint64_t getTotalFrames() const { return totalFrames_; }
    // Virtual time stepped so far, in seconds.
    double getTotalTime() const { return totalTime_; }

    // --- scenes
    void runWithScene(RefPtr<Scene> scene);
    void replaceScene(RefPtr<Scene> scene);
    void pushScene(RefPtr<Scene> scene);
    void popScene();
    Scene* getRunningScene() const { return running_.get(); }
    size_t getSceneStackSize() const { return stack_.size(); }
    // True while a scene change is waiting for the next step.
    bool hasPendingScene() const { return static_cast<bool>(next_); }

    // --- drawing
    // Visits the running scene (a transition draws the scenes it holds and its colour layer).
    void drawScene(Renderer& renderer);

    // --- design resolution
    void setDesignResolutionSize(float width, float height,
                                 ResolutionPolicy policy = ResolutionPolicy::FixedWidth);
    ResolutionPolicy getResolutionPolicy() const { return ResolutionPolicy::FixedWidth; }
    Size getDesignResolutionSize() const { return designSize_; }
    // The window in pixels; the visible size follows from it.
    void setFrameSize(float widthPixels, float heightPixels);
    Size getFrameSize() const { return frameSize_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return {0.0f, 0.0f}; }
    Size getWinSize() const { return getVisibleSize(); }
    // Pixels per design unit.
    float getContentScale() const;
    // A window point in pixels (origin top-left, Y down) to design space (origin bottom-left, Y up).
    Vec2 convertFramePointToDesign(float xPixels, float yPixels) const;

    // Used by transitions when they are done: the scene they brought in becomes the running scene
    // without entering the stage again.
    void finishTransition(TransitionScene* transition, RefPtr<Scene> incoming);

    ~Director();

  private:
    Director();
    void applyNextScene();
    void setNextScene(RefPtr<Scene> scene, bool cleanupOutgoing);

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> dispatcher_;

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool cleanupOutgoing_ = false;
    bool nextAlreadyOnStage_ = false;

    double animationInterval_ = 1.0 / 60.0;
    bool animationStopped_ = false;
    uint64_t totalFrames_ = 0;
    double totalTime_ = 0.0;

    Size designSize_{640.0f, 1136.0f};
    Size frameSize_{640.0f, 1136.0f};
};

}  // namespace engine
