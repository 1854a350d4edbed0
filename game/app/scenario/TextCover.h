#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

class ScenarioDriver;

// Whether the player can read a text: which nodes are painted over it. Boxes come from the node tree,
// the way the player sees them: a sprite by the inked part of its frame, a TrueType label by its text
// block (not its whole text area), a colour layer by its rectangle, each cut to the clipping nodes
// above it and to the screen. A node covers a text when it is drawn after it, at least half opaque,
// and its box overlaps the text's box by 3 units or more each way. Particles are not counted.
namespace onscreen {

// The box a node paints on screen, in world (design) units; nothing for nodes that paint nothing, are
// clipped away or lie off the screen.
std::optional<engine::Rect> paintedBox(const engine::Node& node);
// The union of the painted boxes of a node and its visible descendants.
std::optional<engine::Rect> paintedBounds(const engine::Node& node);
// The box of a text as it shows: the text block of a label, the label of a text widget or a button.
// Nothing for a text that is empty, clipped away or off the screen.
std::optional<engine::Rect> textBox(const engine::Node& text);
// True when the whole text shows: not cut by a clipping node or the edge of the screen.
bool textShownWhole(const engine::Node& text);
// True when `node` is `root` or lies below it.
bool isBelow(const engine::Node& node, const engine::Node& root);
// The effectively visible texts below `root` (labels, text widgets, button titles), in drawing order.
std::vector<engine::Node*> visibleTexts(engine::Node* root);

struct Covering {
    engine::Node* text;
    engine::Node* by;
};
// Every text below `texts` covered by a node of the tree under `scene`.
std::vector<Covering> coveredTexts(engine::Node* scene, engine::Node* texts);
// `txt_name "生ビール" (engine::ui::Text) [200,850 112x41] under finger_hand (engine::Sprite) [...]`, one
// line per covering.
std::string describe(const std::vector<Covering>& coverings);

// Buttons, the way the finger meets them. A button's touch area is its box on screen, cut to the
// clipping nodes above it. It lies under another node when a node drawn after it (not its own child
// or parent) takes touches over it by 3 units or more each way - a touch-enabled widget, the banner
// strip, a layer that swallows every touch - or when a node drawn after it, at least half opaque,
// hides the middle of the button and reaches beyond its area (an icon or a price on the button is
// part of it).
std::optional<engine::Rect> touchArea(const engine::Node& button);
// The visible buttons below `root` that take touches, in drawing order.
std::vector<engine::Node*> visibleButtons(engine::Node* root);
// Every such button below `buttons` under a node of the tree under `scene`.
std::vector<Covering> coveredButtons(engine::Node* scene, engine::Node* buttons);

// How much of a screen shows what lies beneath it: the share (0..1) of the pixels in `area` (design
// units) that change when everything drawn before `screen` (other than its parents) is hidden.
// Nothing when the frames cannot be drawn. The screen itself is left as it was.
std::optional<double> showThrough(ScenarioDriver& driver, engine::Node* screen, const engine::Rect& area);

}  // namespace onscreen
