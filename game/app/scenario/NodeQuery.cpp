/*
 * Looks up nodes in a live scene tree by path and reports their place, text and type. A search
 * walks the visible nodes in drawing order, tests the last part of the path on each node and the
 * earlier parts on its ancestors. treeJson instead writes out the whole tree, hidden nodes
 * included. Both sort children as they go, so the tree must not be changed by others meanwhile.
 */
#include "game/app/scenario/NodeQuery.h"

#include <cxxabi.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/WebView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace node_query {

namespace {

// The parts are views into `path`, so its text must outlive them. Empty parts are dropped:
// "/a//b/" gives "a" and "b".
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// A step is a node name, or "@Type": the class name as the tree prints it, with or without its namespace
// ("@AlertLayer", "@Button", "@engine::ui::Button").
bool stepMatches(const engine::Node& node, std::string_view step) {
    // A lone "@" has no type after it and is compared as an ordinary name.
    if (step.size() < 2 || step.front() != '@') return node.getName() == step;
    step.remove_prefix(1);
    const std::string type = typeName(node);
    if (type == step) return true;
    // The short form is only what follows the last "::", so engine::ui::Button answers to
    // "@Button" but not to "@ui::Button".
    const size_t colons = type.rfind("::");
    return colons != std::string::npos && std::string_view(type).substr(colons + 2) == step;
}

// True when the ancestors of `node` (nearest first) contain the leading parts in order.
bool ancestorsMatch(const engine::Node& node, const std::vector<std::string_view>& parts) {
    if (parts.size() < 2) return true;
    // `want` counts the parts still to be found, and ancestors that match none are passed over.
    // For "a/b/c" it starts at 2, looks for "b" above the node, then for "a" above that, so a > x
    // > b > c matches.
    size_t want = parts.size() - 1;
    for (const engine::Node* p = node.getParent(); p && want > 0; p = p->getParent()) {
        if (stepMatches(*p, parts[want - 1])) --want;
    }
    return want == 0;
}

template <class Writer>
void writeNode(Writer& w, engine::Node& node) {
    w.StartObject();
    w.Key("name");
    w.String(node.getName().c_str());
    w.Key("type");
    const std::string type = typeName(node);
    w.String(type.c_str());
    w.Key("visible");
    w.Bool(node.isVisible());
    w.Key("rect");
    const engine::Rect r = worldRect(node);
    w.StartArray();
    // Rounded to one decimal: 12.34 becomes 123.4, then 123, then 12.3.
    for (float v : {r.origin.x, r.origin.y, r.size.width, r.size.height})
        w.Double(std::round(v * 10.0f) / 10.0);
    w.EndArray();
    const std::string text = textOf(node);
    if (!text.empty()) {
        w.Key("text");
        w.String(text.c_str());
    }
    if (node.getChildrenCount() > 0) {
        w.Key("children");
        w.StartArray();
        // Sorting first makes the output list children in z order. It may reorder the node's list,
        // which is why the node is not const.
        node.sortAllChildren();
        for (const auto& child : node.getChildren()) writeNode(w, *child);
        w.EndArray();
    }
    w.EndObject();
}

}  // namespace

// Drawing order: children with negative z, the node itself, then the others.
void visitInDrawingOrder(engine::Node* node, const std::function<void(engine::Node*)>& visit) {
    // A hidden node ends the walk for its whole subtree, even for children that are marked visible
    // themselves.
    if (!node || !node->isVisible()) return;
    node->sortAllChildren();
    const auto& children = node->getChildren();
    // Both loops share `i` and rely on the sort: with children at z -1, 0 and 2, the first loop
    // takes -1, then comes the node, then 0 and 2. `visit` must not add or remove children, since
    // `children` is a reference to the live list.
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        visitInDrawingOrder(children[i].get(), visit);
    visit(node);
    for (; i < children.size(); ++i) visitInDrawingOrder(children[i].get(), visit);
}

// Matches come in drawing order, so the last one is drawn on top of the others. A null root or a
// path without any parts gives an empty list.
std::vector<engine::Node*> findVisible(engine::Node* root, std::string_view namePath) {
    std::vector<engine::Node*> found;
    const auto parts = splitPath(namePath);
    if (!root || parts.empty()) return found;
    visitInDrawingOrder(root, [&](engine::Node* node) {
        if (stepMatches(*node, parts.back()) && ancestorsMatch(*node, parts)) found.push_back(node);
    });
    return found;
}

engine::Rect worldRect(const engine::Node& node) {
    const engine::Size& s = node.getContentSize();
    const engine::AffineTransform t = node.getNodeToWorldTransform();
    // All four corners are transformed because under rotation any of them can be the outermost: a
    // 100 by 50 node turned by 90 degrees gives a box 50 wide and 100 high. The start values lie
    // far outside, so the first corner replaces them.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{s.width, 0}, engine::Vec2{0, s.height},
                                      engine::Vec2{s.width, s.height}}) {
        const engine::Vec2 p = t.apply(corner);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

engine::Vec2 worldCentre(const engine::Node& node) {
    const engine::Rect r = worldRect(node);
    // A node with no size in either direction is placed by its anchor point. One that is flat in a
    // single direction still uses the middle of its box.
    if (r.size.width <= 0 && r.size.height <= 0)
        return node.convertToWorldSpace(node.getAnchorPointInPoints());
    return {r.getMidX(), r.getMidY()};
}

std::string textOf(const engine::Node& node) {
    // Widgets are tested before the parent check, so a Text placed inside another widget still
    // reports its own string, while a plain label directly under a widget reports none.
    if (auto* t = dynamic_cast<const engine::ui::Text*>(&node)) return t->getString();
    if (auto* t = dynamic_cast<const engine::ui::TextBMFont*>(&node)) return t->getString();
    if (auto* b = dynamic_cast<const engine::ui::Button*>(&node)) return b->getTitleText();
    if (auto* w = dynamic_cast<const engine::ui::WebView*>(&node)) return w->getPageText();
    // Labels inside the widgets above are reported by their owner.
    if (dynamic_cast<const engine::ui::Widget*>(node.getParent())) return {};
    if (auto* l = dynamic_cast<const engine::Label*>(&node)) return l->getString();
    if (auto* l = dynamic_cast<const engine::LabelBMFont*>(&node)) return l->getString();
    return {};
}

std::string typeName(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle allocates the name with malloc, hence std::free as the deleter. The returned
    // string is copied before that buffer is released; if demangling fails, the raw name is
    // returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

// A null root gives the JSON text "null", so the result can be parsed in either case.
std::string treeJson(engine::Node* root) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    if (root)
        writeNode(writer, *root);
    else
        writer.Null();
    return buffer.GetString();
}

}  // namespace node_query
