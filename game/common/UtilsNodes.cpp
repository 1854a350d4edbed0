// The node factories of Utils: they need the renderer, the widgets and the layouts, which the
// non-visual helpers must not pull in.
#include "engine/core/Director.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/Label.h"
#include "game/common/Utils.h"

using namespace engine;

// Covers the visible area with an invisible layer that claims any touch beginning inside it and
// keeps it from the listeners below. Touches that begin outside its rectangle pass through.
RefPtr<Node> Utils::getTransparentLayer() {
    Size size = getVisibleSize();
    auto layer = LayerColor::create({0, 0, 0, 0}, size.width, size.height);
    layer->setAnchorPoint({0, 0});
    auto listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    Node* owner = layer.get();
    // The capture is a plain pointer, so the listener does not keep the layer alive by itself. The
    // touch is converted to the layer's own space before the test, so the covered area follows the
    // layer when it is moved or scaled.
    listener->onTouchBegan = [owner](Touch* touch, Event*) {
        const Size& s = owner->getContentSize();
        return Rect(0, 0, s.width, s.height).containsPoint(owner->convertTouchToNodeSpace(touch));
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          layer.get());
    return layer;
}

// Null when the layout cannot be loaded, so callers must check. A missing timeline is no failure:
// the finger is still returned, without its looping animation.
RefPtr<Node> Utils::getFingerIconNode() {
    RefPtr<Node> finger = LayoutLoader::createNode("icon_finger.csb");
    if (!finger) return nullptr;
    finger->setName("finger");
    finger->setAnchorPoint({0.5f, 0.5f});
    if (RefPtr<Timeline> timeline = LayoutLoader::createTimeline("icon_finger.csb")) {
        finger->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }
    return finger;
}

// Any alignment value other than 1 or 2 falls back to left or top. Null when the label cannot be
// created.
RefPtr<Node> Utils::createDefaultLabel(const std::string& text, float fontSize, float width, float height,
                                       int horizontalAlignment, int verticalAlignment) {
    auto h = horizontalAlignment == 1   ? TextHAlignment::CENTER
             : horizontalAlignment == 2 ? TextHAlignment::RIGHT
                                        : TextHAlignment::LEFT;
    auto v = verticalAlignment == 1   ? TextVAlignment::CENTER
             : verticalAlignment == 2 ? TextVAlignment::BOTTOM
                                      : TextVAlignment::TOP;
    auto label = Label::createWithTTF(text, "FOT-AraletStd-DB.otf", fontSize, {width, height}, h, v);
    if (!label) return nullptr;
    // The height is read before the line height changes: a label 60 high gets lines of 30.
    label->setLineHeight(label->getContentSize().height * 0.5f);
    return label;
}

// Each axis is multiplied by 1.2 and then by 1/1.2, so a pass ends at the scale it began with and
// repeats do not drift. The vertical half takes 0.15 + 0.2 + 0.1 = 0.45 s and the horizontal one
// 0.1 + 0.15 + 0.1 = 0.35 s, so a pass lasts 0.45 s.
RefPtr<Action> Utils::swellAction(bool repeatForever) {
    // ScaleBy on each axis alone, so the two halves can run together without undoing each other.
    auto vertical = Sequence::create({ScaleBy::create(0.15f, 1.0f, 1.2f),
                                      EaseOut::create(ScaleBy::create(0.2f, 1.0f, 1.0f / 1.2f), 2.0f),
                                      DelayTime::create(0.1f)});
    auto horizontal = Sequence::create({DelayTime::create(0.1f), ScaleBy::create(0.15f, 1.2f, 1.0f),
                                        EaseOut::create(ScaleBy::create(0.1f, 1.0f / 1.2f, 1.0f), 2.0f)});
    RefPtr<FiniteTimeAction> effect = Spawn::create({vertical, horizontal});
    if (!repeatForever) return effect;
    // With the pauses of 1.5 s before and 0.5 s after, one cycle takes 2.45 s. The single pass
    // returned above has neither pause.
    return RepeatForever::create(
        Sequence::create({DelayTime::create(1.5f), effect, DelayTime::create(0.5f)}));
}
