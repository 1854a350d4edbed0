#pragma once

#include "engine/core/Node.h"

namespace engine {

// The root of a screen. It covers the visible area: content size = the director's visible size,
// positioned by its bottom-left corner.
class Scene : public Node {
  public:
    static RefPtr<Scene> create();
    bool init() override;
    // Transition scenes say so, so that the director leaves the scenes they hold to them.
    virtual bool isTransition() const { return false; }
};

}  // namespace engine
