/*
 * Tells whether texts and buttons are hidden or blocked, by comparing boxes in world units. A
 * node's local rectangle is moved to world space and cut by the screen and its clipping ancestors;
 * an empty optional means that nothing of it shows. coveredTexts and coveredButtons list the scene
 * in drawing order, so whatever comes after a node in the list lies in front of it. showThrough
 * compares pixels instead, drawing one frame as it is and one with the nodes behind the screen
 * hidden. Results hold raw node pointers, so use them while the tree still has those nodes.
 */
#include "game/app/scenario/TextCover.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/app/scenario/ScenarioDriver.h"

namespace onscreen {

namespace {

// Less than half opaque reads as a tint over the text (the dimmed header, a fading tap ring).
constexpr uint8_t kHidingOpacity = 128;
// Boxes are a little larger than what they ink (a text block's line gap, a hand's rounded corners):
// boxes that meet by less than this in either direction hide nothing.
constexpr float kMinOverlap = 3.0f;

std::optional<engine::Rect> intersection(const engine::Rect& a, const engine::Rect& b) {
    const float minX = std::max(a.getMinX(), b.getMinX()), maxX = std::min(a.getMaxX(), b.getMaxX());
    const float minY = std::max(a.getMinY(), b.getMinY()), maxY = std::min(a.getMaxY(), b.getMaxY());
    if (maxX - minX < kMinOverlap || maxY - minY < kMinOverlap) return std::nullopt;
    return engine::Rect{minX, minY, maxX - minX, maxY - minY};
}

bool effectivelyVisible(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The screen, cut by every clipping ancestor.
std::optional<engine::Rect> visibleArea(const engine::Node& node) {
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    std::optional<engine::Rect> area = engine::Rect{0, 0, screen.width, screen.height};
    // Starts at the parent, so a clipping node is not cut by its own region, and ends early once
    // nothing is left.
    for (const engine::Node* p = node.getParent(); p && area; p = p->getParent()) {
        if (auto* clip = dynamic_cast<const engine::ClippingRectangleNode*>(p)) {
            if (clip->isClippingEnabled())
                area = intersection(*area, p->getNodeToWorldTransform().apply(clip->getClippingRegion()));
        } else if (auto* scroll = dynamic_cast<const engine::ui::ScrollView*>(p)) {
            if (scroll->isClippingEnabled()) area = intersection(*area, node_query::worldRect(*p));
        }
    }
    return area;
}

// Does not look at the visible flags: callers check those themselves.
std::optional<engine::Rect> onScreen(const engine::Node& node, const engine::Rect& local) {
    const std::optional<engine::Rect> area = visibleArea(node);
    if (!area) return std::nullopt;
    return intersection(*area, node.getNodeToWorldTransform().apply(local));
}

// Where the characters sit inside the label's box, so that a node over the empty part of a wide
// label does not count as covering it. A centred text 80 wide in a box of 200 starts at x = (200 -
// 80) / 2 = 60, a right-aligned one at 120.
engine::Rect alignedBlock(const engine::Label& label) {
    const engine::Size box = label.getContentSize();
    // The unbounded label below could not give the size of a wrapped text, so several lines take
    // the whole box.
    if (label.getLines().size() > 1) return {0, 0, box.width, box.height};
    // The text's own size, measured by an unbounded label of the same font.
    const auto measure =
        engine::Label::createWithTTF(label.getString(), label.getFontName(), label.getFontSize());
    const engine::Size text = measure ? measure->getContentSize() : box;
    // A text larger than its box is limited to it, which also keeps x and y from going negative.
    const float w = std::min(text.width, box.width), h = std::min(text.height, box.height);
    const float x = label.getHorizontalAlignment() == engine::TextHAlignment::LEFT ? 0
                    : label.getHorizontalAlignment() == engine::TextHAlignment::CENTER
                        ? (box.width - w) * 0.5f
                        : box.width - w;
    const float y = label.getVerticalAlignment() == engine::TextVAlignment::TOP      ? box.height - h
                    : label.getVerticalAlignment() == engine::TextVAlignment::CENTER ? (box.height - h) * 0.5f
                                                                                     : 0;
    return {x, y, w, h};
}

// The label that draws a text node's characters, if it shows any.
const engine::Node* drawnText(const engine::Node& node) {
    // Widgets are listed as themselves but measured by their inner label. The result can be null,
    // so callers test it.
    if (auto* text = dynamic_cast<const engine::ui::Text*>(&node)) return text->getVirtualRenderer();
    if (auto* button = dynamic_cast<const engine::ui::Button*>(&node)) return button->getTitleLabel();
    if (auto* label = dynamic_cast<const engine::Label*>(&node)) {
        // Labels inside text widgets and buttons are reported by their owner.
        if (dynamic_cast<const engine::ui::Text*>(node.getParent()) ||
            dynamic_cast<const engine::ui::Button*>(node.getParent()))
            return nullptr;
        return label;
    }
    if (dynamic_cast<const engine::LabelBMFont*>(&node)) {
        if (dynamic_cast<const engine::ui::TextBMFont*>(node.getParent())) return nullptr;
        return &node;
    }
    if (auto* bm = dynamic_cast<const engine::ui::TextBMFont*>(&node)) return bm->getVirtualRenderer();
    return nullptr;
}

// A label's text in its own space.
std::optional<engine::Rect> labelBlock(const engine::Node& node) {
    if (auto* label = dynamic_cast<const engine::Label*>(&node)) {
        if (label->getString().empty()) return std::nullopt;
        return alignedBlock(*label);
    }
    if (auto* bm = dynamic_cast<const engine::LabelBMFont*>(&node)) {
        if (bm->getString().empty()) return std::nullopt;
        // Alignment is not worked out for bitmap fonts: the whole content box counts as text.
        const engine::Size s = node.getContentSize();
        return engine::Rect{0, 0, s.width, s.height};
    }
    return std::nullopt;
}

std::optional<engine::Rect> labelBox(const engine::Node& node) {
    const std::optional<engine::Rect> block = labelBlock(node);
    return block ? onScreen(node, *block) : std::nullopt;
}

std::string rectText(const engine::Rect& r) {
    char text[80];
    std::snprintf(text, sizeof text, "[%.0f,%.0f %.0fx%.0f]", r.origin.x, r.origin.y, r.size.width,
                  r.size.height);
    return text;
}

// The box is optional because a node may no longer show when its line is written.
std::string nodeText(const engine::Node& node, const std::optional<engine::Rect>& box) {
    std::string text = node.getName().empty() ? "(unnamed)" : node.getName();
    const std::string shown = node_query::textOf(node);
    if (!shown.empty()) text += " \"" + shown + "\"";
    text += " (" + node_query::typeName(node) + ")";
    if (box) text += " " + rectText(*box);
    return text;
}

}  // namespace

// The walk begins with the node itself, so a node counts as below itself.
bool isBelow(const engine::Node& node, const engine::Node& root) {
    for (const engine::Node* n = &node; n; n = n->getParent())
        if (n == &root) return true;
    return false;
}

// A fully transparent node paints nothing, but a faint one still gets a box: the caller decides
// whether it is opaque enough to hide something.
std::optional<engine::Rect> paintedBox(const engine::Node& node) {
    if (!effectivelyVisible(node) || node.getDisplayedOpacity() == 0) return std::nullopt;
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
        const engine::SpriteFrame* frame = sprite->getSpriteFrame();
        if (!frame) return std::nullopt;
        // Packed frames are trimmed: the transparent margin of the picture paints nothing.
        engine::Rect ink = frame->trimmedRectInOriginal();
        const engine::Size original = frame->getOriginalSize(), size = node.getContentSize();
        // The ink is given in the picture's original size and scaled to the node's: a picture 100
        // wide shown at 200 has sx = 2, so ink starting at 10 starts at 20. With an original size
        // of zero the division is skipped and the ink is used unscaled.
        if (original.width > 0 && original.height > 0) {
            const float sx = size.width / original.width, sy = size.height / original.height;
            ink = {ink.origin.x * sx, ink.origin.y * sy, ink.size.width * sx, ink.size.height * sy};
        }
        return onScreen(node, ink);
    }
    // A progress timer counts with its whole content box, however much of it is filled.
    if (dynamic_cast<const engine::LayerColor*>(&node) || dynamic_cast<const engine::ProgressTimer*>(&node)) {
        const engine::Size s = node.getContentSize();
        return onScreen(node, {0, 0, s.width, s.height});
    }
    return labelBox(node);
}

std::optional<engine::Rect> paintedBounds(const engine::Node& node) {
    std::optional<engine::Rect> bounds;
    auto visit = [&](engine::Node* n) {
        // The first box starts the union; starting from an empty rectangle at 0,0 would stretch
        // the bounds to the screen's corner.
        if (const auto box = paintedBox(*n)) bounds = bounds ? bounds->unionWithRect(*box) : *box;
    };
    node_query::visitInDrawingOrder(const_cast<engine::Node*>(&node), visit);
    return bounds;
}

std::optional<engine::Rect> textBox(const engine::Node& text) {
    const engine::Node* drawn = drawnText(text);
    if (!drawn || !effectivelyVisible(*drawn)) return std::nullopt;
    return labelBox(*drawn);
}

// Cutting can only shrink the box, so comparing sizes is enough. A text 112 wide still counts as
// whole when 109 shows, but not when 108 does.
bool textShownWhole(const engine::Node& text) {
    const engine::Node* drawn = drawnText(text);
    const std::optional<engine::Rect> shown = textBox(text);
    const std::optional<engine::Rect> block = drawn ? labelBlock(*drawn) : std::nullopt;
    if (!shown || !block) return false;
    const engine::Rect whole = drawn->getNodeToWorldTransform().apply(*block);
    return shown->size.width >= whole.size.width - kMinOverlap &&
           shown->size.height >= whole.size.height - kMinOverlap;
}

std::vector<engine::Node*> visibleTexts(engine::Node* root) {
    std::vector<engine::Node*> texts;
    auto visit = [&](engine::Node* node) {
        // The list gets the owning widget or button, not the inner label, so callers that need the
        // label ask drawnText again.
        if (drawnText(*node) && textBox(*node)) texts.push_back(node);
    };
    node_query::visitInDrawingOrder(root, visit);
    return texts;
}

// Looks up each text's label in one list of painted nodes and tests those after it. A text under
// several nodes gives one entry for each.
std::vector<Covering> coveredTexts(engine::Node* scene, engine::Node* texts) {
    struct Painted {
        engine::Node* node;
        engine::Rect box;
        bool hides;
    };
    std::vector<Painted> painted;  // in drawing order
    auto visit = [&](engine::Node* node) {
        // Faint nodes are listed too, since a fading label must still be found as itself; the flag
        // keeps them from counting as a cover. Opacity 127 is a tint, 128 hides.
        if (const auto box = paintedBox(*node))
            painted.push_back({node, *box, node->getDisplayedOpacity() >= kHidingOpacity});
    };
    node_query::visitInDrawingOrder(scene, visit);

    std::vector<Covering> found;
    if (!texts) return found;
    for (engine::Node* text : visibleTexts(texts)) {
        const engine::Node* drawn = drawnText(*text);
        const std::optional<engine::Rect> box = textBox(*text);
        const auto self =
            std::find_if(painted.begin(), painted.end(), [&](const Painted& p) { return p.node == drawn; });
        // The label is not in the list when it lies outside the scene's tree or is fully
        // transparent.
        if (!box || self == painted.end()) continue;
        for (auto later = self + 1; later != painted.end(); ++later) {
            if (later->hides && !isBelow(*later->node, *drawn) && intersection(*box, later->box))
                found.push_back({text, later->node});
        }
    }
    return found;
}

// Boxes are worked out again here, so the lines show the tree as it is at this call, not when the
// coverings were found.
std::string describe(const std::vector<Covering>& coverings) {
    std::string text;
    for (const Covering& c : coverings)
        text += nodeText(*c.text, textBox(*c.text)) + " under " + nodeText(*c.by, paintedBox(*c.by)) + "\n";
    return text;
}

std::optional<engine::Rect> touchArea(const engine::Node& button) {
    if (!effectivelyVisible(button)) return std::nullopt;
    const engine::Size s = button.getContentSize();
    return onScreen(button, {0, 0, s.width, s.height});
}

namespace {

// Sees widgets only; coveredButtons gets other nodes that listen for touches from the event
// dispatcher.
bool takesTouches(const engine::Node& node) {
    auto* widget = dynamic_cast<const engine::ui::Widget*>(&node);
    return widget && widget->isTouchEnabled() && widget->isEnabled();
}

// The box over which a node takes touches: its content box on screen.
std::optional<engine::Rect> touchBox(const engine::Node& node) {
    // Visibility is not tested here: coveredButtons skips hidden nodes before asking.
    const engine::Size s = node.getContentSize();
    return onScreen(node, {0, 0, s.width, s.height});
}

}  // namespace

std::vector<engine::Node*> visibleButtons(engine::Node* root) {
    std::vector<engine::Node*> buttons;
    auto visit = [&](engine::Node* node) {
        if (dynamic_cast<engine::ui::Button*>(node) && takesTouches(*node) && touchArea(*node))
            buttons.push_back(node);
    };
    node_query::visitInDrawingOrder(root, visit);
    return buttons;
}

std::vector<Covering> coveredButtons(engine::Node* scene, engine::Node* buttons) {
    std::vector<Covering> found;
    if (!scene || !buttons) return found;
    const std::vector<engine::Node*> listening =
        engine::Director::getInstance()->getEventDispatcher()->nodesTakingTouches();
    const std::set<engine::Node*> touchTakers(listening.begin(), listening.end());
    std::vector<engine::Node*> order;  // drawing order
    // Unlike the list in coveredTexts, this one keeps nodes that paint nothing, as an empty layer
    // can still take the touch.
    node_query::visitInDrawingOrder(scene, [&](engine::Node* n) { order.push_back(n); });

    for (engine::Node* button : visibleButtons(buttons)) {
        const std::optional<engine::Rect> area = touchArea(*button);
        const auto self = std::find(order.begin(), order.end(), button);
        if (!area || self == order.end()) continue;
        // The middle of the part that shows: a button cut to half its width is judged by the half
        // that is left.
        const engine::Vec2 middle{area->getMidX(), area->getMidY()};
        for (auto later = self + 1; later != order.end(); ++later) {
            engine::Node* node = *later;
            if (isBelow(*node, *button) || isBelow(*button, *node) || !effectivelyVisible(*node)) continue;
            bool covers = false;
            if (touchTakers.count(node) || takesTouches(*node)) {
                const std::optional<engine::Rect> box = touchBox(*node);
                covers = box && intersection(*box, *area);
            }
            // Tried only when the touch test found nothing, so a node is reported once per button
            // even if it both takes touches and hides.
            if (!covers && node->getDisplayedOpacity() >= kHidingOpacity) {
                const std::optional<engine::Rect> box = paintedBox(*node);
                // A box inside the area, give or take 3 units a side, is an icon or a price on the
                // button. For an area from 0 to 100, a box from -2 to 60 belongs to it; one from
                // -10 to 60 reaches beyond and covers it, as it holds the middle, 50.
                const bool onTheButton = box && box->getMinX() >= area->getMinX() - kMinOverlap &&
                                         box->getMaxX() <= area->getMaxX() + kMinOverlap &&
                                         box->getMinY() >= area->getMinY() - kMinOverlap &&
                                         box->getMaxY() <= area->getMaxY() + kMinOverlap;
                covers = box && !onTheButton && box->containsPoint(middle);
            }
            if (covers) found.push_back({button, node});
        }
    }
    return found;
}

std::optional<double> showThrough(ScenarioDriver& driver, engine::Node* screen, const engine::Rect& area) {
    if (!screen) return std::nullopt;
    const std::vector<uint32_t> shown = driver.framePixels();
    // Everything drawn before the screen, other than its parents: the siblings in front of it stay.
    std::vector<engine::Node*> hidden;
    // Climbs to the root, taking at each level the children listed before the branch that leads to
    // the screen. Only visible ones are noted, so restoring them does not show a node that was
    // hidden before.
    for (engine::Node* n = screen; n->getParent(); n = n->getParent()) {
        for (const auto& sibling : n->getParent()->getChildren()) {
            if (sibling.get() == n) break;
            if (sibling->isVisible()) hidden.push_back(sibling.get());
        }
    }
    for (engine::Node* n : hidden) n->setVisible(false);
    const std::vector<uint32_t> alone = driver.framePixels();
    // Restored before the frames are checked, so an early return does not leave the scene hidden.
    for (engine::Node* n : hidden) n->setVisible(true);
    if (shown.empty() || shown.size() != alone.size()) return std::nullopt;

    const engine::Size design = engine::Director::getInstance()->getVisibleSize();
    // The driver gives pixels without dimensions, so the width follows from their count and the
    // design's proportions, which the frame must share. For a 640x960 design and 2,457,600 pixels
    // it is sqrt(2,457,600 * 640 / 960) = 1280, and the height is 2,457,600 / 1280 = 1920.
    const int width = int(std::lround(std::sqrt(double(shown.size()) * design.width / design.height)));
    const int height = width > 0 ? int(shown.size() / size_t(width)) : 0;
    const float sx = width / design.width, sy = height / design.height;
    // Clamped so that an area past the frame's edge does not read outside the pixels; the upper
    // ends are exclusive.
    const int x0 = std::max(0, int(area.getMinX() * sx)), x1 = std::min(width, int(area.getMaxX() * sx));
    // Pixel rows run from the top, design units from the bottom.
    const int y0 = std::max(0, int((design.height - area.getMaxY()) * sy));
    // At 2 pixels a unit and a design 960 high, an area from y 100 to 300 covers rows (960 - 300)
    // * 2 = 1320 up to (960 - 100) * 2 = 1720.
    const int y1 = std::min(height, int((design.height - area.getMinY()) * sy));
    size_t total = 0, changed = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            ++total;
            changed += shown[size_t(y) * size_t(width) + size_t(x)] != alone[size_t(y) * size_t(width) + size_t(x)];
        }
    }
    // An area without pixels in the frame gives 0 instead of dividing by zero.
    return total ? double(changed) / double(total) : 0.0;
}

}  // namespace onscreen
