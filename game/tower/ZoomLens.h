#pragma once

#include <map>
#include <optional>

#include "engine/core/Geometry.h"

// How the zoom view's picture is looked at: pinched with two fingers (about the point between them),
// dragged with one once it is magnified, and magnified about a point or set back by a double tap. The
// picture is `view` big at scale 1 and always covers the view; a point p of the picture shows at
// offset + p * scale, view coordinates.
class ZoomLens {
  public:
    // Two taps this close in time and place are a double tap.
    static constexpr double kDoubleTapSeconds = 0.35;
    static constexpr float kDoubleTapDistance = 40;
    // A touch that moves further than this is a drag, never a tap.
    static constexpr float kTapSlop = 12;

    ZoomLens(const engine::Size& view, float maxScale, float doubleTapScale);

    void touchBegan(int id, const engine::Vec2& at, double seconds);
    void touchMoved(int id, const engine::Vec2& at);
    void touchEnded(int id, const engine::Vec2& at, double seconds);
    void touchCancelled(int id);

    float scale() const { return scale_; }
    engine::Vec2 offset() const { return offset_; }
    float maxScale() const { return maxScale_; }

  private:
    struct Finger {
        engine::Vec2 start, at;
        bool moved = false;
    };
    void startPinch();
    void zoomAbout(const engine::Vec2& viewPoint, float scale);
    void clamp();

    engine::Size view_;
    float maxScale_, doubleTapScale_;
    float scale_ = 1;
    engine::Vec2 offset_;
    std::map<int, Finger> fingers_;
    // The pinch in progress: the fingers' distance and the scale when it began, and the picture's
    // point under the middle of the fingers.
    float pinchDistance_ = 0, pinchScale_ = 1;
    engine::Vec2 pinchPoint_;
    // A touch that ended as a tap, waiting for a second one.
    std::optional<std::pair<engine::Vec2, double>> lastTap_;
    // A touch that joined a pinch is no tap.
    bool pinched_ = false;
};
