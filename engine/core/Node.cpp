/*
 * Implements the scene tree: linking children, passing opacity and colour down, moving subtrees on
 * and off the stage, and computing transforms and drawing order. insertChild and detachChild keep
 * the parent's owning list and the child's plain parent pointer in step. Actions, timers and
 * listeners are held by the director's managers, so pausing, cleanup and destruction are calls to
 * those managers. Stage hooks may change the tree, so the walks that call them go over a copy of
 * the child list. Transforms are not cached; each request recomputes them up to the root.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/core/actions/Action.h"

namespace engine {
namespace {

// One counter serves all parents, so no two insertions or reorderings share a number and ties in
// z-order always resolve.
uint64_t nextOrderOfArrival() {
    static uint64_t next = 1;
    return next++;
}

// Treats 255 as 1.0 and rounds to nearest by adding 127: 3 times 128 is 384, which gives 2 where
// plain division would give 1. Multiplying by 255 leaves a value unchanged, which makes 255 the
// neutral factor.
uint8_t multiplyOpacity(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

Color3B multiplyColor(const Color3B& a, const Color3B& b) {
    return {multiplyOpacity(a.r, b.r), multiplyOpacity(a.g, b.g), multiplyOpacity(a.b, b.b)};
}

}  // namespace

RefPtr<Node> Node::create() {
    return engine::create<Node>();
}

Node::Node() = default;

Node::~Node() {
    // Children can outlive the node through other references, so their parent pointers must not
    // keep pointing here.
    for (auto& child : children_) child->parent_ = nullptr;
    // The managers know this node by its id or a plain pointer, and its timer callbacks capture a
    // plain this, so the entries must go before the memory does. Without a director there is
    // nothing to leave.
    if (Director* director = Director::peekInstance()) {
        director->getScheduler()->forgetTarget(targetId());
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getEventDispatcher()->removeEventListenersForNode(this);
    }
}

bool Node::isEffectivelyVisible() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

// --- appearance

void Node::setOpacity(uint8_t opacity) {
    // The node's own value is kept apart from the displayed one, so the latter can be recomputed
    // whenever an ancestor changes. Own 128 under a cascading parent displayed at 128 shows as 64.
    realOpacity_ = opacity;
    updateDisplayedOpacity(parent_ ? parent_->opacityForChildren() : 255);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    // The switch leaves this node's displayed value as it was; the call is made for the children,
    // whose factor has just changed.
    updateDisplayedOpacity(parent_ ? parent_->opacityForChildren() : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Must be set before the loop, because opacityForChildren reads it. The walk covers the
    // subtree even with cascading off, handing down 255.
    displayedOpacity_ = multiplyOpacity(realOpacity_, parentOpacity);
    for (auto& child : children_) child->updateDisplayedOpacity(opacityForChildren());
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    updateDisplayedColor(parent_ ? parent_->colorForChildren() : Color3B::white());
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    updateDisplayedColor(parent_ ? parent_->colorForChildren() : Color3B::white());
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = multiplyColor(realColor_, parentColor);
    for (auto& child : children_) child->updateDisplayedColor(colorForChildren());
}

// --- tree

void Node::addChild(RefPtr<Node> child) {
    // Read before the call: the order in which arguments are evaluated is not fixed, so child
    // could already be emptied by the move. Null passes through and is refused by insertChild.
    const int z = child ? child->localZOrder_ : 0;
    insertChild(std::move(child), z);
}

void Node::addChild(RefPtr<Node> child, int localZOrder) {
    insertChild(std::move(child), localZOrder);
}

void Node::addChild(RefPtr<Node> child, int localZOrder, int tag) {
    // Set before insertion so that enter hooks can already see the tag. It sticks even when the
    // insertion is then refused.
    if (child) child->tag_ = tag;
    insertChild(std::move(child), localZOrder);
}

void Node::addChild(RefPtr<Node> child, int localZOrder, std::string name) {
    if (child) child->name_ = std::move(name);
    insertChild(std::move(child), localZOrder);
}

void Node::insertChild(RefPtr<Node> child, int localZOrder) {
    // A node has one parent; adding it twice (or to itself) is a caller bug we refuse quietly.
    if (!child || child->parent_ || child.get() == this) {
        if (child)
            log("Node: addChild refused for \"" + child->getName() +
                "\": it already has a parent or is the parent");
        return;
    }
    // Taken before the move into the list empties child.
    Node* c = child.get();
    c->parent_ = this;
    c->localZOrder_ = localZOrder;
    c->orderOfArrival_ = nextOrderOfArrival();
    children_.push_back(std::move(child));
    reorderDirty_ = true;
    // Displayed values are brought up to date before the enter hooks run, so the hooks see the
    // inherited opacity and colour.
    c->updateDisplayedOpacity(opacityForChildren());
    c->updateDisplayedColor(colorForChildren());
    // A child joining a running parent catches up on the stages it missed. If the parent's
    // transition is still going on, the child gets its finish call later, from the parent's own
    // walk.
    if (running_) {
        c->onEnter();
        if (transitionFinished_ && c->parent_ == this) c->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    // Null and nodes with another parent are ignored; the lookups by tag and by name rely on this
    // when they find nothing.
    if (!child || child->parent_ != this) return;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::detachChild(size_t index, bool cleanup) {
    // Held until the end: exit hooks and cleanup may run code that drops other references.
    RefPtr<Node> child = children_[index];
    // Exit hooks and cleanup run while the child is still linked, so they can still reach the
    // parent.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // Erased by value, not by index, since the hooks above may have shifted the list.
    std::erase(children_, child);
    // With no parent the factors are neutral, so the displayed values return to the node's own.
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::white());
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // The copy keeps the loop valid while removeChild erases from the real list. A child already
    // taken out by a hook fails the parent check, and one added by a hook stays.
    const auto children = children_;
    for (const auto& child : children) removeChild(child.get(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so the node may be gone when this returns; callers
    // must not use it afterwards without a reference of their own.
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByName(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

// Untagged children all carry kInvalidTag, so asking for that value returns the first of them
// instead of null.
Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

// Each child is tested before its descendants, and its whole subtree before the next sibling. A
// deep match under the first child therefore wins over a direct second child.
Node* Node::findChildByName(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
        if (Node* found = child->findChildByName(name)) return found;
    }
    return nullptr;
}

Node* Node::seekByName(Node* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->name_ == name) return root;
    return root->findChildByName(name);
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        // Without a parent the value is only stored; addChild without a z argument picks it up
        // later.
        localZOrder_ = z;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A fresh number is given even when z stays the same, so the call also brings a child in front
    // of its equal-z siblings.
    child->orderOfArrival_ = nextOrderOfArrival();
    reorderDirty_ = true;
}

void Node::sortAllChildren() {
    if (!reorderDirty_) return;
    // std::sort is not stable, so the arrival number settles equal z. Children with (z, arrival)
    // of (1,7), (0,9), (1,4) end up as 9, 4, 7.
    std::sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderDirty_ = false;
}

// --- stage

void Node::onEnter() {
    // onExit leaves this flag set, so it is cleared here; otherwise a child added during a second
    // entry would be told at once that the transition had finished.
    transitionFinished_ = false;
    // Set before the walk: a child added by a hook is then entered by insertChild, and since it is
    // not in the copy below it is not entered twice.
    running_ = true;
    const auto children = children_;
    for (const auto& child : children) {
        if (child->parent_ == this) child->onEnter();
    }
    // Releases the timers and actions that were registered paused while the node was off the
    // stage.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    const auto children = children_;
    for (const auto& child : children) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    const auto children = children_;
    for (const auto& child : children) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // Work is paused here, not dropped, so a node removed without cleanup picks it up again at its
    // next onEnter.
    pause();
    running_ = false;
    const auto children = children_;
    for (const auto& child : children) {
        if (child->parent_ == this) child->onExit();
    }
}

// Unlike pause, this deregisters the work for good, first for this node and then down the subtree.
// The children stay attached.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (Director* director = Director::peekInstance())
        director->getEventDispatcher()->removeEventListenersForNode(this);
    const auto children = children_;
    for (const auto& child : children) child->cleanup();
}

// Timers are addressed by targetId, actions and listeners by the node itself. Descendants pause
// because onExit reaches each of them, not through this call.
void Node::pause() {
    if (Director* director = Director::peekInstance()) {
        director->getScheduler()->pauseTarget(targetId());
        director->getActionManager()->pauseTarget(this);
        director->getEventDispatcher()->pauseEventListenersForTarget(this);
    }
}

void Node::resume() {
    if (Director* director = Director::peekInstance()) {
        director->getScheduler()->resumeTarget(targetId());
        director->getActionManager()->resumeTarget(this);
        director->getEventDispatcher()->resumeEventListenersForTarget(this);
    }
}

// --- transforms

AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    const float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
    const float cs = rotation_ == 0.0f ? 1.0f : std::cos(radians);
    const float sn = rotation_ == 0.0f ? 0.0f : std::sin(radians);
    // Scale is applied first and the clockwise rotation second, the same as rotationClockwise
    // times scaling.
    AffineTransform t{scaleX_ * cs, -scaleX_ * sn, scaleY_ * sn, scaleY_ * cs, 0.0f, 0.0f};
    Vec2 place = position_;
    // Shifting by the unscaled anchor puts the bottom-left corner on the position at scale 1
    // without rotation; scale and rotation still pivot on the anchor.
    if (ignoreAnchorPointForPosition_) place += anchor;
    // The anchor point lands on the position.
    t.tx = place.x - (t.a * anchor.x + t.c * anchor.y);
    // Size 100 by 50, anchor (0.5,0.5), position (200,100) and scale 2 give an anchor of (50,25)
    // and a translation of (100,50); the anchor then maps to 2*50+100 = 200 and 2*25+50 = 100.
    t.ty = place.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, so the nearest parent acts first and the root last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().multiply(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    // If any node in the chain has zero scale, the inverse is identity and the world point comes
    // back unchanged.
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Subtracted after the conversion, because the anchor is measured in the node's own unscaled
    // units.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    // A null touch yields (0,0), which containsPoint accepts for a rectangle starting there, so
    // rule out null before hit-testing.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2{};
}

Rect Node::getBoundingBox() const {
    // Covers this node's content size only; children reaching beyond it do not enlarge the box.
    return getNodeToParentTransform().apply(Rect{0.0f, 0.0f, contentSize_.width, contentSize_.height});
}

// --- actions

Action* Node::runAction(RefPtr<Action> action) {
    if (!action) return nullptr;
    Action* raw = action.get();
    // Added paused when the node is not running; the resume in onEnter starts it. The returned
    // pointer does not own the action.
    Director::getInstance()->getActionManager()->addAction(std::move(action), this, !running_);
    return raw;
}

void Node::stopAllActions() {
    if (Director* director = Director::peekInstance())
        director->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (Director* director = Director::peekInstance()) director->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (Director* director = Director::peekInstance())
        director->getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (Director* director = Director::peekInstance())
        director->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    Director* director = Director::peekInstance();
    return director ? director->getActionManager()->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    Director* director = Director::peekInstance();
    return director ? director->getActionManager()->getNumberOfRunningActionsInTarget(this) : 0;
}

// --- timers

void Node::schedule(SchedulerFunc callback, float interval, std::string_view key) {
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay,
                    std::string_view key) {
    // The node stays alive for the whole call, so a timer may remove its own node.
    auto guarded = [this, cb = std::move(callback)](float dt) {
        RefPtr<Node> keep(this);
        cb(dt);
    };
    // The callback holds a plain this, since a stored reference would keep the node alive as long
    // as its timer. Off the stage the timer starts paused, as actions do.
    Director::getInstance()->getScheduler()->schedule(std::move(guarded), targetId(), interval, repeat, delay,
                                                      !running_, key);
}

void Node::scheduleOnce(SchedulerFunc callback, float delay, std::string_view key) {
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(std::string_view key) {
    if (Director* director = Director::peekInstance()) director->getScheduler()->unschedule(key, targetId());
}

void Node::unscheduleAllCallbacks() {
    if (Director* director = Director::peekInstance())
        director->getScheduler()->unscheduleAllForTarget(targetId());
}

bool Node::isScheduled(std::string_view key) const {
    Director* director = Director::peekInstance();
    return director && director->getScheduler()->isScheduled(key, targetId());
}

void Node::scheduleUpdate(int priority) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->scheduleUpdate(targetId(), priority, [this](float dt) {
        RefPtr<Node> keep(this);
        update(dt);
    });
    // scheduleUpdate is given no paused flag here, so the whole target is paused afterwards; for a
    // node off the stage that is the expected state anyway.
    if (!running_) scheduler->pauseTarget(targetId());
}

void Node::unscheduleUpdate() {
    if (Director* director = Director::peekInstance()) director->getScheduler()->unscheduleUpdate(targetId());
}

// --- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hides the whole subtree and also skips the sort, so a stale order waits until the node is
    // drawn again.
    if (!visible_) return;
    // Must come before the loops: the first one stops at the first non-negative z, which splits
    // the list properly only when it is sorted.
    sortAllChildren();
    const AffineTransform world = parentToWorld.multiply(getNodeToParentTransform());
    // Indices, not iterators: a draw hook must not change the tree, but a stale index is harmless.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, world);
    draw(renderer, world);
    // Continues from the same index, so with z values -1, 0 and 2 the first child is drawn, then
    // this node, then the other two on top.
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

}  // namespace engine
