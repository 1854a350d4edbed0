#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Action;
class Renderer;
class Touch;

// A reference-counted scene-graph node. A parent keeps its children alive; every other holder uses
// RefPtr or a plain non-owning pointer.
//
// Geometry: position is in the parent's space and names the anchor point's place; the anchor is a
// fraction of the content size (0.5, 0.5 = centre). Scale and rotation pivot on the anchor; rotation is
// clockwise in degrees. Y points up.
//
// Children are kept sorted by local z-order; equal z keeps insertion order (reorderChild moves a child
// behind the siblings of its new z). Drawing order: children with negative z, the node itself, then
// the other children.
//
// Cascading: when a node has cascading opacity (colour) enabled, its children show their own opacity
// (colour) multiplied by the node's displayed one. Both are off by default, so a translucent backdrop
// does not make the dialog on it translucent; layouts and widgets that fade as a whole switch them on.
class Node : public Ref {
  public:
    static RefPtr<Node> create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // --- geometry
    void setPosition(const Vec2& position) { position_ = position; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    virtual void setContentSize(const Size& size) { contentSize_ = size; }
    const Size& getContentSize() const { return contentSize_; }
    // When set, position names the bottom-left corner instead of the anchor (scenes do this).
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorPointForPosition_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    void setScale(float scaleX, float scaleY) { scaleX_ = scaleX, scaleY_ = scaleY; }
    void setScaleX(float scaleX) { scaleX_ = scaleX; }
    void setScaleY(float scaleY) { scaleY_ = scaleY; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }

    // --- appearance
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // True when this node and every ancestor are visible.
    bool isEffectivelyVisible() const;

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return realOpacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- identity
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    static constexpr int kInvalidTag = -1;
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // An owned user object (kept alive by the node).
    void setUserObject(RefPtr<Ref> object) { userObject_ = std::move(object); }
    Ref* getUserObject() const { return userObject_.get(); }

    // --- tree
    void addChild(RefPtr<Node> child);
    void addChild(RefPtr<Node> child, int localZOrder);
    void addChild(RefPtr<Node> child, int localZOrder, int tag);
    void addChild(RefPtr<Node> child, int localZOrder, std::string name);
    // cleanup = stop the child's actions, timers and listeners (and its descendants').
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    Node* getParent() const { return parent_; }
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // Direct children only; the first match in child order.
    Node* getChildByName(std::string_view name) const;
    Node* getChildByTag(int tag) const;
    template <class T>
    T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    // Depth-first search of the whole subtree (not this node), for layouts with nested names.
    Node* findChildByName(std::string_view name) const;
    template <class T>
    T* findChildByName(std::string_view name) const {
        return dynamic_cast<T*>(findChildByName(name));
    }
    // Same search starting at root, root itself included.
    static Node* seekByName(Node* root, std::string_view name);

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void reorderChild(Node* child, int localZOrder);
    // Sorts the children now if the order is stale (drawing and touch order rely on it).
    void sortAllChildren();

    // --- stage
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, timers and scene-graph listeners of this node and its descendants.
    virtual void cleanup();

    // --- transforms
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().invert(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().invert(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- actions (stepped by the director's action manager)
    Action* runAction(RefPtr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- timers, keyed by this node's targetId
    void schedule(SchedulerFunc callback, float interval, std::string_view key);
    void schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay, std::string_view key);
    void scheduleOnce(SchedulerFunc callback, float delay, std::string_view key);
    void unschedule(std::string_view key);
    void unscheduleAllCallbacks();
    bool isScheduled(std::string_view key) const;
    // Calls update(dt) every frame while the node runs.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}

    // Pauses or resumes this node's timers, actions and listeners (not its children's).
    virtual void pause();
    virtual void resume();

    // --- drawing
    // Sorts children, skips invisible nodes, computes the world transform and calls draw in drawing
    // order. Nodes that clip or redirect drawing override it and call Node::visit inside.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*world*/) {}

    // --- sprite-frame animation hook: sprites show the frame object (a sprite frame) they are given.
    virtual void setDisplayFrame(Ref* /*frame*/) {}
    virtual Ref* getDisplayFrame() const { return nullptr; }

    // Order of arrival among siblings (for the stable sort).
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

  protected:
    void updateDisplayedOpacity(uint8_t parentOpacity);
    void updateDisplayedColor(const Color3B& parentColor);
    // What this node hands down: its displayed value when cascading, else neutral.
    uint8_t opacityForChildren() const { return cascadeOpacity_ ? displayedOpacity_ : 255; }
    Color3B colorForChildren() const { return cascadeColor_ ? displayedColor_ : Color3B::white(); }

  private:
    void insertChild(RefPtr<Node> child, int localZOrder);
    void detachChild(size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    bool ignoreAnchorPointForPosition_ = false;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    uint8_t realOpacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B realColor_;
    Color3B displayedColor_;
    bool cascadeColor_ = false;
    std::string name_;
    int tag_ = kInvalidTag;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    bool reorderDirty_ = false;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    bool running_ = false;
    bool transitionFinished_ = false;
};

}  // namespace engine
