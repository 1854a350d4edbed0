/*
 * Keeps one process-wide callback, which a later one replaces, and runs it on each reported
 * commit; an empty one is skipped.
 */
#include "engine/base/Durability.h"

#include <utility>

namespace engine {

namespace {

std::function<void()>& listenerSlot() {
    static std::function<void()> listener;
    return listener;
}

}  // namespace

void setCommitListener(std::function<void()> listener) {
    listenerSlot() = std::move(listener);
}

void committed() {
    if (const auto& listener = listenerSlot()) listener();
}

}  // namespace engine
