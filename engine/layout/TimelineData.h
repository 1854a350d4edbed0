#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

// The key frames of a layout's timeline, as read from the file. Frames count at 60 per second.
struct TimelineKeyFrame {
    int frame = 0;
    // Numeric properties use x (and y); "visible" uses flag; "frame" uses text (a sprite frame name).
    float x = 0, y = 0;
    bool flag = true;
    std::string text;
    // false: hold this value until the next key frame instead of blending towards it.
    bool tween = true;
};

struct TimelineTrack {
    enum class Property { Position, Scale, Rotation, Opacity, Visible, SpriteFrame };
    std::string nodeName;  // empty = the layout's root
    Property property = Property::Position;
    std::vector<TimelineKeyFrame> frames;  // sorted by frame
};

struct TimelineAnimation {
    std::string name;
    int start = 0;
    int end = 0;
};

struct TimelineData {
    static constexpr float kFramesPerSecond = 60.0f;
    int duration = 0;  // last frame
    float speed = 1.0f;
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineAnimation> animations;
};

}  // namespace engine
