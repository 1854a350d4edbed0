#pragma once

#include "engine/core/EventCustom.h"
#include "game/state/VerbResult.h"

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

// Tells the player through the main screen's alert what a share reward's verb did: the tickets it
// paid, or that it could not be saved. A refusal says nothing.
void tell(const VerbResult& result, int tickets);

}  // namespace ShareReward
