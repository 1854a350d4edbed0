#include "game/common/ModalGuard.h"

namespace ModalGuard {

namespace {

// The mark: a user-data pointer no other code hands out.
char mark;

}  // namespace

bool isOpen(const engine::Node& host) {
    for (const auto& child : host.getChildren())
        if (child->getUserData() == &mark) return true;
    return false;
}

void markOpen(engine::Node& screen) {
    screen.setUserData(&mark);
}

}  // namespace ModalGuard
