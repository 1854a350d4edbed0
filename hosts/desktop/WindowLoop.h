#pragma once

#include <chrono>

class GameSession;

// The desktop window: the game's frames at 60 per second, the mouse as a finger, Esc as the back
// key, and the window being minimised or hidden (or the OS sending the app away) as the background.
// Returns the process exit code.
enum class WindowExit {
    OnQuit,
    AfterFirstFrame,        // the splash's first frame is on screen
    AfterFirstSceneChange,  // the first frame of the scene after the splash (the tower) is on screen
};
// With an early exit the loop prints, on stderr, when each step of the start was done, counted in ms
// from `started` (the process start).
int runWindowLoop(GameSession& session, WindowExit exit = WindowExit::OnQuit,
                  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now());
