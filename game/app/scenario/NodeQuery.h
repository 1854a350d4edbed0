#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

// Looking at a live node tree the way a player sees it: what is visible, in front, and where.
namespace node_query {

// Effectively visible nodes matching a name path ("a/b/c": c below b below a, not necessarily
// direct children; a step "@Type" matches by class name), in drawing order: the last one is the front-most.
std::vector<engine::Node*> findVisible(engine::Node* root, std::string_view namePath);
// Calls `visit` for each node under `root` (root included) that is visible, as are the nodes between it
// and `root`, in drawing order.
void visitInDrawingOrder(engine::Node* root, const std::function<void(engine::Node*)>& visit);
// The node's content rectangle in world (design) coordinates, as the axis-aligned box of its corners.
engine::Rect worldRect(const engine::Node& node);
// The centre of that rectangle; the anchor's world position for a node without a size.
engine::Vec2 worldCentre(const engine::Node& node);
// The text a node shows (labels, text widgets, button titles), empty for the rest.
std::string textOf(const engine::Node& node);
// A readable class name ("engine::ui::Button", "AlertLayer").
std::string typeName(const engine::Node& node);
// {"name","type","visible","rect":[x,y,w,h],"text","children":[...]} for the whole subtree.
std::string treeJson(engine::Node* root);

}  // namespace node_query
