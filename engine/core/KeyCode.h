#pragma once

namespace engine {

// The keys the game cares about. Hosts map Android's back key to Back and the desktop's Esc to Escape;
// isBackKey accepts either.
enum class KeyCode { None, Back, Escape, Enter, Space, Menu, Left, Right, Up, Down, Other };

inline bool isBackKey(KeyCode key) {
    return key == KeyCode::Back || key == KeyCode::Escape;
}

}  // namespace engine
