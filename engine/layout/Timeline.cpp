/*
 * While playing, moves a fractional frame position forward on each step and writes the key-frame
 * values at that position to the bound nodes. The goto calls set range and position,
 * startWithTarget() binds tracks to nodes, and step() handles the end frame. A goto made without a
 * target is applied once a target is set. Each goto also raises a generation count, which tells
 * step() that a callback has taken over.
 */
#include "engine/layout/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"

namespace engine {

namespace {

// Rounding tolerance so that 60 steps of 1/60 s land exactly on frame 60.
constexpr double kFrameEpsilon = 1e-3;

void applyTrack(const TimelineTrack& track, Node& node, float frame) {
    const auto& keys = track.frames;
    if (keys.empty()) return;
    // Ends as the index of the first key after the frame, which relies on sorted keys. Before the
    // first key and after the last one, b is null and the nearest key's value is held.
    size_t next = 0;
    while (next < keys.size() && keys[next].frame <= frame) ++next;
    const TimelineKeyFrame& a = keys[next == 0 ? 0 : next - 1];
    const TimelineKeyFrame* b = next < keys.size() && next > 0 ? &keys[next] : nullptr;
    float t = 0.0f;
    // Keys at frames 10 and 20 with x 0 and 50 give t = 0.4 at frame 14, so x = 20. Without tween,
    // t stays 0.
    if (b && a.tween && b->frame > a.frame) t = (frame - float(a.frame)) / float(b->frame - a.frame);
    auto mix = [&](float va, float vb) { return b ? va + (vb - va) * t : va; };
    using P = TimelineTrack::Property;
    switch (track.property) {
        case P::Position:
            node.setPosition(mix(a.x, b ? b->x : 0), mix(a.y, b ? b->y : 0));
            break;
        case P::Scale:
            node.setScale(mix(a.x, b ? b->x : 0), mix(a.y, b ? b->y : 0));
            break;
        case P::Rotation:
            node.setRotation(mix(a.x, b ? b->x : 0));
            break;
        case P::Opacity:
            // Clamped before the cast, since 256 would wrap to 0 in a uint8_t.
            node.setOpacity(uint8_t(std::clamp(std::lround(mix(a.x, b ? b->x : 0)), 0L, 255L)));
            break;
        case P::Visible:
            node.setVisible(a.flag);
            break;
        case P::SpriteFrame:
            if (auto* sprite = dynamic_cast<Sprite*>(&node); sprite && !a.text.empty())
                sprite->setSpriteFrame(a.text);
            break;
    }
}

}  // namespace

RefPtr<Timeline> Timeline::create(std::shared_ptr<const TimelineData> data) {
    if (!data) return nullptr;
    RefPtr<Timeline> timeline(new Timeline());
    timeline->data_ = std::move(data);
    timeline->end_ = timeline->data_->duration;
    timeline->speed_ = timeline->data_->speed > 0 ? timeline->data_->speed : 1.0f;
    return timeline;
}

// Carries over only the shared data and the speed: the copy is not playing, stands at frame 0 and
// has no callback.
RefPtr<Action> Timeline::clone() const {
    auto copy = create(data_);
    copy->setTimeSpeed(speed_);
    return copy;
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bindTracks();
    if (pendingApply_) applyFrame(float(position_));
    pendingApply_ = false;
}

void Timeline::stop() {
    trackNodes_.clear();
    Action::stop();
}

void Timeline::bindTracks() {
    trackNodes_.clear();
    if (!target_) return;
    for (const TimelineTrack& track : data_->tracks) {
        // Null entries are stored too, because applyFrame() pairs nodes and tracks by index.
        Node* node = track.nodeName.empty() ? target_ : Node::seekByName(target_, track.nodeName);
        trackNodes_.emplace_back(node);
    }
}

void Timeline::gotoFrameAndPlay(int startFrame, bool loop) {
    gotoFrameAndPlay(startFrame, data_->duration, loop);
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    gotoFrameAndPlay(startFrame, endFrame, startFrame, loop);
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, int currentFrame, bool loop) {
    start_ = std::max(0, startFrame);
    end_ = std::max(start_, endFrame);
    position_ = std::clamp(currentFrame, start_, end_);
    loop_ = loop;
    playing_ = true;
    ++playGeneration_;
    if (target_) {
        applyFrame(float(position_));
    } else {
        pendingApply_ = true;
    }
}

// Range and loop flag are left alone, so resume() runs on towards the earlier end frame.
void Timeline::gotoFrameAndPause(int frame) {
    position_ = std::clamp(frame, 0, std::max(0, data_->duration));
    playing_ = false;
    ++playGeneration_;
    if (target_) {
        applyFrame(float(position_));
    } else {
        pendingApply_ = true;
    }
}

bool Timeline::hasAnimation(const std::string& name) const {
    return std::any_of(data_->animations.begin(), data_->animations.end(),
                       [&](const TimelineAnimation& a) { return a.name == name; });
}

bool Timeline::play(const std::string& animationName, bool loop) {
    for (const TimelineAnimation& a : data_->animations) {
        if (a.name == animationName) {
            gotoFrameAndPlay(a.start, a.end, loop);
            return true;
        }
    }
    return false;
}

int Timeline::getCurrentFrame() const {
    // Summed steps can fall just short of a frame: 59.9995 reads as 60, not 59.
    return int(std::floor(position_ + kFrameEpsilon));
}

void Timeline::applyFrame(float frame) {
    if (trackNodes_.size() != data_->tracks.size()) bindTracks();
    for (size_t i = 0; i < data_->tracks.size() && i < trackNodes_.size(); ++i) {
        if (trackNodes_[i]) applyTrack(data_->tracks[i], *trackNodes_[i], frame);
    }
}

void Timeline::step(float dt) {
    if (!playing_ || !target_) return;
    // The callback may drop the last outside reference, and members are still read after it
    // returns.
    RefPtr<Timeline> keep(this);
    position_ += double(dt) * TimelineData::kFramesPerSecond * speed_;
    if (position_ + kFrameEpsilon < end_) {
        applyFrame(float(position_));
        return;
    }
    const unsigned generation = playGeneration_;
    if (loop_) {
        // With a range of 0 to 60, reaching 64 overshoots by 4 and restarts at 4. The minimum of 1
        // keeps fmod defined when start equals end.
        double period = std::max(1, end_ - start_);
        double overshoot = std::max(0.0, position_ - end_);
        position_ = start_ + std::fmod(overshoot, period);
        applyFrame(float(end_));
    } else {
        position_ = end_;
        playing_ = false;
        applyFrame(float(end_));
    }
    if (lastFrameCallback_) {
        // Called through a copy, so the callback may clear or replace lastFrameCallback_ while it
        // runs.
        auto callback = lastFrameCallback_;
        callback();
    }
    // The end frame was shown for the callback; the carried-over position follows only if the
    // callback neither paused the timeline nor started another play.
    if (generation == playGeneration_ && loop_ && playing_ && target_) applyFrame(float(position_));
}

}  // namespace engine
