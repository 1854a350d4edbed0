#pragma once

#include "engine/core/EventCustom.h"

namespace engine {
class Node;
}

// What the tower screen's two share offers (the milestone offer and the zoom view's screenshot) do with
// a finished post ("shareEND"). A prompt pays for its first finished post only: the prompt closes on it,
// and a second report (the same prompt posted twice, a late report after the prompt was closed) finds
// no prompt to close.
namespace ShareReward {

// The node name each screen gives its share prompt.
inline constexpr const char* kPromptName = "shareAlert";

// "Twitter" for the payload 0, "FaceBook" for any other network.
const char* networkLabel(const engine::EventCustom& event);

// Closes the screen's share prompt; true when it was still open.
bool closePrompt(engine::Node& screen);

// Adds the tickets and tells the player through the main screen's alert.
void pay(int tickets);

}  // namespace ShareReward
