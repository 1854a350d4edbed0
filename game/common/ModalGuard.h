#pragma once

#include "engine/core/Node.h"

// One modal screen over the tower at a time. The screen that opens is marked; while a marked screen
// is still on its host every other request to open one there is refused (six taps in one frame on
// the header's buttons used to stack the settings and two stores). The mark lives on the screen
// itself, so a screen that leaves takes it along.
namespace ModalGuard {

// True while a screen marked open is a child of `host`.
bool isOpen(const engine::Node& host);
// Marks `screen` as a modal screen.
void markOpen(engine::Node& screen);

}  // namespace ModalGuard
