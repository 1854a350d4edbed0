#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/actions/Action.h"
#include "engine/layout/TimelineData.h"

namespace engine {

// Plays a layout's key frames on the node it runs on (the layout's root) and its named descendants.
//
// Time: the timeline counts 60 frames per second whatever the app's frame rate. A play runs from a
// start frame to an end frame; frames in between are blended. Reaching the end frame calls the
// last-frame callback exactly once per pass, also when a long app frame jumps past it; a looping play
// then carries the leftover time into the next pass, a play-once stops on the end frame (the timeline
// stays on the node, paused, ready to be played again). A callback that starts another play on this
// timeline wins: nothing of the finished pass is written over it.
class Timeline : public Action {
  public:
    static RefPtr<Timeline> create(std::shared_ptr<const TimelineData> data);

    void gotoFrameAndPlay(int startFrame, bool loop = true);
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    void gotoFrameAndPlay(int startFrame, int endFrame, int currentFrame, bool loop);
    void gotoFrameAndPause(int frame);
    // Plays a named range of the file. False (and nothing changes) when there is no such range.
    bool play(const std::string& animationName, bool loop);
    void pause() { playing_ = false; }
    void resume() { playing_ = true; }
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }

    int getCurrentFrame() const;
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    int getDuration() const { return data_->duration; }
    void setTimeSpeed(float speed) { speed_ = speed > 0 ? speed : speed_; }
    float getTimeSpeed() const { return speed_; }
    bool hasAnimation(const std::string& name) const;

    void setLastFrameCallFunc(std::function<void()> callback) { lastFrameCallback_ = std::move(callback); }
    void clearLastFrameCallFunc() { lastFrameCallback_ = nullptr; }

    // Action
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RefPtr<Action> clone() const override;

    // Applies the key frames at a (fractional) frame to the bound nodes; used by previews.
    void applyFrame(float frame);

  private:
    Timeline() = default;
    void bindTracks();

    std::shared_ptr<const TimelineData> data_;
    std::vector<RefPtr<Node>> trackNodes_;  // one per track; null when the layout lacks the node
    int start_ = 0;
    int end_ = 0;
    double position_ = 0;  // current frame, fractional
    bool playing_ = false;
    bool loop_ = false;
    bool pendingApply_ = false;
    float speed_ = 1.0f;
    unsigned playGeneration_ = 0;
    std::function<void()> lastFrameCallback_;
};

}  // namespace engine
