#pragma once

#include <string>

#include "engine/core/Value.h"

namespace engine {

// A named game event. User data is either NUL-terminated text (for example a floor number as decimal
// text) or a Value (int, bool or string); at most one of the two is set.
struct EventCustom {
    std::string name;
    const char* text = nullptr;
    const Value* value = nullptr;
};

}  // namespace engine
