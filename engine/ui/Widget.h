#pragma once

#include <functional>

#include "engine/core/EventListenerTouch.h"
#include "engine/core/Node.h"

namespace engine::ui {

// Where a widget's image comes from: a file through the search paths, or a sprite frame by name.
enum class TextureResType { LOCAL, PLIST };

// Base of the touchable widgets. A widget hears touches only while it runs, is visible with all its
// ancestors, and the touch falls inside its content rectangle and inside every clipping ancestor.
// Touch events go to the listener as BEGAN / MOVED / ENDED, or CANCELED when the finger was released
// outside; a click is a touch that ended inside.
class Widget : public Node {
  public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    Widget();
    ~Widget() override;
    bool init() override;

    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // Disabled widgets ignore touches and show their disabled look.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Unbright widgets show their disabled look but still take touches when touch is enabled.
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    bool isHighlighted() const { return highlighted_; }
    void setSwallowTouches(bool swallow);

    // World point inside the content rectangle and every clipping ancestor.
    virtual bool hitTest(const Vec2& worldPoint) const;
    const Vec2& getTouchBeganPosition() const { return touchBegan_; }
    const Vec2& getTouchMovePosition() const { return touchMoved_; }
    const Vec2& getTouchEndPosition() const { return touchEnded_; }

    void onEnter() override;
    void onExit() override;

  protected:
    virtual void onPressStateChanged() {}
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    void setHighlighted(bool highlighted);
    void emit(TouchEventType type);
    // Scrolling ancestors see the touches of the widgets inside them. Returning true from MOVED takes
    // the touch over: the child reports CANCELED and the rest of the touch goes to the ancestor.
    virtual bool interceptTouchEvent(TouchEventType /*type*/, Widget* /*sender*/, Touch* /*touch*/) {
        return false;
    }

  private:
    RefPtr<EventListenerTouchOneByOne> listener_;
    bool listening_ = false;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
    Widget* takenOverBy_ = nullptr;
    void offerToAncestors(TouchEventType type, Touch* touch);
};

}  // namespace engine::ui
