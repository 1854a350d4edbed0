/*
 * Turns touches into a scale and an offset for a picture. Began, moved and ended calls for one
 * finger share its id; two fingers pinch, one drags, and two quick taps zoom. Each change of the
 * offset ends in clamp, which keeps the view covered.
 */
#include "game/tower/ZoomLens.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

// maxScale_ is declared before doubleTapScale_, so the corrected maximum, at least 1, already
// bounds the latter.
ZoomLens::ZoomLens(const engine::Size& view, float maxScale, float doubleTapScale)
    : view_(view), maxScale_(std::max(1.0f, maxScale)), doubleTapScale_(std::clamp(doubleTapScale, 1.0f, maxScale_)) {}

void ZoomLens::touchBegan(int id, const Vec2& at, double) {
    fingers_[id] = {at, at, false};
    if (fingers_.size() == 1) pinched_ = false;
    if (fingers_.size() == 2) startPinch();
}

// Records the reference the moves are measured against. The minimum distance of 1 avoids a
// division by zero when both fingers touch the same spot.
void ZoomLens::startPinch() {
    pinched_ = true;
    const Finger& a = fingers_.begin()->second;
    const Finger& b = std::next(fingers_.begin())->second;
    pinchDistance_ = std::max(1.0f, a.at.distance(b.at));
    pinchScale_ = scale_;
    const Vec2 middle = (a.at + b.at) * 0.5f;
    pinchPoint_ = (middle - offset_) / scale_;
}

void ZoomLens::touchMoved(int id, const Vec2& at) {
    auto finger = fingers_.find(id);
    if (finger == fingers_.end()) return;
    const Vec2 before = finger->second.at;
    finger->second.at = at;
    if (at.distance(finger->second.start) > kTapSlop) finger->second.moved = true;
    if (fingers_.size() >= 2) {
        const Finger& a = fingers_.begin()->second;
        const Finger& b = std::next(fingers_.begin())->second;
        // Only the two lowest ids steer the pinch; further fingers are just tracked.
        if (&finger->second != &a && &finger->second != &b) return;
        const Vec2 middle = (a.at + b.at) * 0.5f;
        // A pinch begun at scale 1 with fingers 100 apart gives 1.5 at 150.
        scale_ = std::clamp(pinchScale_ * a.at.distance(b.at) / pinchDistance_, 1.0f, maxScale_);
        offset_ = middle - pinchPoint_ * scale_;
        clamp();
        return;
    }
    // One finger drags the magnified picture.
    if (finger->second.moved) {
        offset_ += at - before;
        clamp();
    }
}

void ZoomLens::touchEnded(int id, const Vec2& at, double seconds) {
    auto finger = fingers_.find(id);
    if (finger == fingers_.end()) return;
    const bool tap = !finger->second.moved && !pinched_ && at.distance(finger->second.start) <= kTapSlop;
    fingers_.erase(finger);
    // The finger left on the picture carries on as a drag or a new pinch.
    if (fingers_.size() == 2) startPinch();
    if (!tap) {
        lastTap_.reset();
        return;
    }
    if (lastTap_ && seconds - lastTap_->second <= kDoubleTapSeconds &&
        at.distance(lastTap_->first) <= kDoubleTapDistance) {
        lastTap_.reset();
        zoomAbout(at, scale_ > 1.01f ? 1.0f : doubleTapScale_);
        return;
    }
    lastTap_ = std::make_pair(at, seconds);
}

void ZoomLens::touchCancelled(int id) {
    fingers_.erase(id);
    lastTap_.reset();
}

// Solves offset + p * scale for the touched point and keeps it in place, unless clamp has to shift
// the picture.
void ZoomLens::zoomAbout(const Vec2& viewPoint, float scale) {
    const Vec2 picturePoint = (viewPoint - offset_) / scale_;
    scale_ = std::clamp(scale, 1.0f, maxScale_);
    offset_ = viewPoint - picturePoint * scale_;
    clamp();
}

// For a view 300 wide at scale 2, x stays within -300 and 0. The scale must be at least 1, or the
// bounds would cross.
void ZoomLens::clamp() {
    // The picture always covers the view.
    offset_.x = std::clamp(offset_.x, view_.width * (1 - scale_), 0.0f);
    offset_.y = std::clamp(offset_.y, view_.height * (1 - scale_), 0.0f);
}
