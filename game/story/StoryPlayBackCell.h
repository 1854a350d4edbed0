#pragma once

#include <string>

#include "engine/core/Node.h"

// One row of the replay list: "序章" or "第%d話", greyed out until the player has reached it.
class StoryPlayBackCell : public engine::Node {
  public:
    static engine::RefPtr<StoryPlayBackCell> create(int index);
    static std::string getLabelString(int index);
    // Row i is open once the played-episode counter has reached i.
    static bool isReached(int index);

    using engine::Node::init;
    bool init(int index);
};
