#include "engine/core/Ref.h"

#include <atomic>

namespace engine {

TargetId newTargetId() {
    // Starts at 1 so that 0 can mean "no target"; 64 bits never wrap in the life of a process.
    static std::atomic<TargetId> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
