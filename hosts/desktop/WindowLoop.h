#pragma once

class GameSession;

// The desktop window: the game's frames at 60 per second, the mouse as a finger, Esc as the back
// key, and the window being minimised or hidden (or the OS sending the app away) as the background.
// Returns the process exit code. firstFrameOnly ends the loop once the first frame is on screen.
int runWindowLoop(GameSession& session, bool firstFrameOnly = false);
