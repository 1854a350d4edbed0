#pragma once

#include <functional>

// Java calls us on whatever thread it likes; game state is only touched on the game thread, so every
// callback from Java is handed over here and runs at the start of the next frame.
void runOnGameThread(std::function<void()> task);
