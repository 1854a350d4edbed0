/*
 * Shows one floor's shop on a full-screen layer where the player orders stock for one of three
 * lines, pays tickets to end a wait, puts arrived stock on sale, levels the shop up or demolishes
 * it. The layer works on its own copy of the floor's record, and checkStockingType rereads that
 * copy and rebuilds the three lines to match its state. Button callbacks send the change to
 * DataManager, reread the record, rebuild and then close or alert as the result requires. While an
 * order or a sale runs, the rebuilt line installs a tick that the one-second clock calls, and the
 * tick rebuilds the lines when the time is up. The raw pointers to a line's nodes hold until the
 * next rebuild, which clears them first.
 */
#include "game/shops/StockingListLayer.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "game/common/ActionAnimation.h"
#include "game/common/AudioManager.h"
#include "game/common/CountdownView.h"
#include "game/common/GameText.h"
#include "game/common/PressButton.h"
#include "game/common/Utils.h"
#include "game/dialogs/AlertLayer.h"
#include "game/monetisation/AdManager.h"
#include "game/services/GameEvents.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"

using engine::ui::Button;
using engine::ui::Widget;

namespace {

constexpr const char* kFont = "bitmapfont2-export.fnt";
// The level-up price: its own gold while it can be paid, the grey of the disabled button while not.
constexpr engine::Color4B kPriceInReach{255, 224, 138, 255};
constexpr engine::Color4B kPriceOutOfReach{167, 163, 191, 255};

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

DataManager& data() {
    return *DataManager::getInstance();
}

bool tutorialFinished() {
    return data().tutorial().isFinished();
}

// Accepts a null parent and gives null for a missing text, so callers need a single check for both
// cases.
engine::ui::Text* textChild(engine::Node* parent, const char* name) {
    return parent ? parent->findChildByName<engine::ui::Text>(name) : nullptr;
}

// A layout without the named text is left as it is, so a line layout may lack some of the fields.
void setShadowedText(engine::Node* parent, const char* name, const std::string& value) {
    if (auto* text = textChild(parent, name)) {
        text->setString(value);
        GameText::addShadow(text);
    }
}

}  // namespace

// Gives null when init fails, for instance because Layer_stock.csb cannot be loaded, so the caller
// has to check the result.
engine::RefPtr<StockingListLayer> StockingListLayer::create(Shop shop) {
    engine::RefPtr<StockingListLayer> layer(new StockingListLayer());
    if (!layer->init(shop)) return nullptr;
    return layer;
}

// The order of steps matters: the shop copy and stockNode must be set before checkStockingType,
// which finds the record by the copy's floor and looks its nodes up under stockNode.
bool StockingListLayer::init(Shop floorShop) {
    const engine::Size window = engine::Director::getInstance()->getVisibleSize();
    if (!LayerColor::init({0, 0, 0, 180}, window.width, window.height)) return false;
    width = window.width;
    height = window.height;
    screenSize = window;

    // Nothing under the screen may react while it is open, the banner strip below it included.
    auto blocker = engine::LayerColor::create({0, 0, 0, 0}, width, height);
    blocker->setPosition(0, -100);
    auto swallow = engine::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // The listener claims a touch wherever it lands, because it does not compare the position with
    // the blocker's area. The blocker is added before the buttons, so they lie above it and still
    // get their own touches.
    swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    dispatcher()->addEventListenerWithSceneGraphPriority(swallow, blocker.get());
    addChild(blocker);

    shop = floorShop;
    closing = false;
    // The width and height members keep the whole window while the content size is 168 shorter: a
    // window 1136 high leaves 968. The fitting of the layout below measures against this shorter
    // height.
    setContentSize({width, height - 68 - 100});
    // The open and close animations scale the screen about its middle; the position still names the
    // bottom-left corner.
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);

    engine::RefPtr<engine::Node> layout = engine::LayoutLoader::createNode("Layer_stock.csb");
    if (!layout) return false;
    layout->setName("stock");
    layout->setAnchorPoint({0.5f, 0});
    layout->setPosition(width * 0.5f, 102);
    // The layout keeps its size while the content height has 104 to spare beyond it, and is shrunk
    // otherwise. With a content height of 800 and a layout of 750, 854 is needed, so the scale
    // becomes (800 - 114) / 750, about 0.91. The test for a positive layout height also keeps the
    // division from dividing by zero.
    const float contentHeight = getContentSize().height;
    const float layoutHeight = layout->getContentSize().height;
    if (layoutHeight > 0 && contentHeight < layoutHeight + 104)
        layout->setScale((contentHeight - 20 - 84 - 10) / layoutHeight);
    // A borrowed pointer: the layer's child list keeps the layout alive, and the later lookups of
    // icons, lines and animations start from here.
    stockNode = layout.get();
    addChild(layout);

    // The picture name is made from the shop type and the line number, so type 2 gives
    // ic_item_l_02_1.png up to ic_item_l_02_3.png.
    for (int n = 1; n <= 3; ++n) {
        char frame[48];
        std::snprintf(frame, sizeof frame, "ic_item_l_%02d_%d.png", static_cast<int>(shop.type), n);
        const std::string item = "item" + std::to_string(n);
        if (auto* icon = stockNode->findChildByName<engine::Sprite>(item)) icon->setSpriteFrame(frame);
    }

    // This also replaces the caller's record with the stored one, so the title, the stars and the
    // price below are taken from the stored level.
    checkStockingType();

    const ShopInfo info = shopInfo();
    setShadowedText(
        stockNode, "txt_floorname",
        Texts::format("shops.stock.title", {{"shop", info.name}, {"level", std::to_string(shop.level + 1)}}));
    // The level counts from 0 and the stars from 1: level 0 lights one star and level 2 lights all
    // three, in step with the level number in the title.
    for (int k = 1; k <= 3; ++k) {
        if (engine::Node* star = stockNode->findChildByName("level_star" + std::to_string(k)))
            star->setVisible(k <= shop.level + 1);
    }

    if (auto* breakButton = stockNode->findChildByName<Button>("btn_break")) {
        breakButton->setTouchEnabled(true);
        breakButton->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { breakButtonCallback(sender, type); });
    }
    // Kept in a member because checkLevelUpButton works on it in every frame. It stays null if the
    // layout has no such button, and that check then returns at once.
    levelUpButton = stockNode->findChildByName<Button>("btn_levelup");
    if (levelUpButton) {
        levelUpButton->setTouchEnabled(true);
        levelUpButton->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
            levelUpButtonCallback(sender, type);
        });
        if (auto* price = textChild(levelUpButton, "txt_lvup")) {
            GameText::addShadow(price);
            // There is a next level to buy at levels 0 and 1 only. At level 2 the text keeps its
            // layout value, and checkLevelUpButton hides it.
            if (shop.level < 2)
                price->setString(Utils::formatNumber(data().getShopLevelUpPrice(shop.level, shop.type)));
            // The per-frame check greys the price while the level-up is out of reach.
            price->setTextColor(kPriceOutOfReach);
        }
    }

    if (auto closeNode = engine::LayoutLoader::createNode("closeButton.csb")) {
        closeNode->setAnchorPoint({0, 0});
        closeNode->setPosition(width * 0.5f - closeNode->getContentSize().width * 0.5f, 18);
        if (auto* button = closeNode->getChildByName<Button>("Button_1")) {
            button->setTouchEnabled(true);
            button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                closeButtonCallback(sender, type);
            });
        }
        addChild(closeNode);
    }

    NativeManager::getInstance()->gaiScreenTracker("StockingList");
    // One subscription serves the whole life of the screen. A rebuild swaps onSecond instead of
    // subscribing again, and an empty onSecond means that no line has a time to count.
    clock = data().changes().on<change::Second>([this](const change::Second&) {
        if (onSecond) onSecond();
    });
    scheduleUpdate();
    auto keys = engine::EventListenerKeyboard::create();
    // Back is ignored during the tutorial, as the close button is, so that a lesson cannot be left
    // halfway.
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back && tutorialFinished() && !closing) closeLayer();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void StockingListLayer::onExit() {
    unscheduleUpdate();
    BaseScene::onExit();
}

// Checked per frame because the money in hand can change while the screen is open, and the button
// has to follow it.
void StockingListLayer::update(float) {
    checkLevelUpButton();
}

// Shop types count from 1 and the list from 0, so type 1 reads slot 0. Type 0 gives slot -1, which
// like a type beyond the end yields an empty ShopInfo instead of reading outside the list.
ShopInfo StockingListLayer::shopInfo() const {
    const auto& infos = data().getShopInfos();
    const int slot = static_cast<int>(shop.type) - 1;
    if (slot < 0 || slot >= static_cast<int>(infos.size())) return {};
    return infos[static_cast<size_t>(slot)];
}

// The member is a copy and does not follow the store by itself. The floor is the key for the
// lookup, so it must be valid before the call.
void StockingListLayer::rereadShop() {
    shop = data().getBuildShops(shop.floor);
}

// The line is the number from 1 to 3, not the index from 0 to 2. A very long shop name is cut by
// snprintf to fit the buffer, ending included.
void StockingListLayer::track(const char* action, int line) {
    char label[200];
    std::snprintf(label, sizeof label, "%s stockType = %d", shopInfo().name.c_str(), line);
    NativeManager::getInstance()->gaiEventTracker("stocking", action, label, 1);
}

// Takes the index from 0 to 2 and gives null for a line that could not be built. The tag belongs
// to the line's root node, and the button is searched for inside it.
Button* StockingListLayer::getLineButton(int index) const {
    engine::Node* node = stockNode ? stockNode->getChildByTag(kLineTagBase + index) : nullptr;
    return node ? node->findChildByName<Button>("Button_1") : nullptr;
}

// --- the lines

void StockingListLayer::checkStockingType() {
    // These three hold raw pointers to the buttons and labels of the old lines, or act on them, so
    // they are emptied before buttonsDelete removes those nodes. The line in use fills them again
    // further down.
    lessonFingers.clear();
    onSecond = nullptr;
    activeLine = {};
    rereadShop();
    buttonsDelete();
    // Both animations belong to the layout and outlive the lines, so they are switched off here.
    // The ordering or selling line turns its own back on through showTextAnimation.
    for (const char* name : {"ProjectNode_stocking", "ProjectNode_salling"}) {
        if (engine::Node* node = stockNode->findChildByName(name)) {
            node->stopAllActions();
            node->setVisible(false);
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int n = i + 1;
        const bool inUse = n == static_cast<int>(shop.stockingType);
        if (shop.state == Selling && inUse)
            setStockingButtonValue(i);
        else if (shop.state == Ordering && inUse)
            setOrderButtonValue(i);
        else if (shop.state == OrderArrived && inUse)
            setWaitButtonValue(i);
        else if (shop.level < n - 1)
            setDisabledButtonValue(i);
        else if (shop.state > LevelingUp)
            setNotUseButtonValue(i);
        else
            setNormalButtonValue(i);
    }
}

void StockingListLayer::buttonsDelete() {
    // Removal goes by tag, so this works for a line of any look. The item icons are not part of
    // the lines and stay, with the opacity and actions they had.
    for (int i = 0; i < 3; ++i) stockNode->removeChildByTag(kLineTagBase + i);
}

// Builds what the five line looks share: position, name and stars. The returned button is owned by
// the tree under stockNode. On null nothing was added, and the caller stops there, leaving that
// line empty.
Button* StockingListLayer::loadLine(int index, const char* layout, bool tagWithLine) {
    const int n = index + 1;
    engine::Node* placeholder = stockNode->findChildByName("shop_btnbase_selling" + std::to_string(n));
    // The placeholder from the main layout serves only as a position for the button, so it is
    // hidden even when the line's own layout then fails to load.
    if (placeholder) placeholder->setVisible(false);
    engine::RefPtr<engine::Node> node = engine::LayoutLoader::createNode(layout);
    if (!node) return nullptr;
    node->setTag(kLineTagBase + index);
    auto* button = node->findChildByName<Button>("Button_1");
    if (!button) {
        engine::logf("StockingListLayer: %s has no Button_1", layout);
        return nullptr;
    }
    if (placeholder) button->setPosition(placeholder->getPosition());
    // normalCallback reads the chosen line back from this tag. The running lines go without it,
    // since their callbacks take the line from shop.stockingType.
    if (tagWithLine) button->setTag(n);
    stockNode->addChild(std::move(node));
    const Stocking stocking = data().getStocking(shop.type, static_cast<StockingType>(n));
    setShadowedText(button, "txt_name", stocking.name);
    setButtonStarImage(button, index);
    return button;
}

// The number of stars is the line number: index 0 shows one and index 2 shows three.
void StockingListLayer::setButtonStarImage(engine::Node* button, int index) {
    for (int k = 1; k <= 3; ++k) {
        if (engine::Node* star = button->findChildByName("star" + std::to_string(k)))
            star->setVisible(k <= index + 1);
    }
}

// Hides the layout's text and puts a bitmap-font label near its position, moved by dx and dy. The
// label goes to the text's own parent, so both positions are in the same space. The result is null
// if the text or the font label is missing, and callers that keep it must allow for that.
engine::LabelBMFont* StockingListLayer::replaceText(engine::Node* button, const char* textName,
                                                    const std::string& value, float dx, float dy,
                                                    float scaleX, float scaleY) {
    auto* text = textChild(button, textName);
    if (!text) return nullptr;
    text->setVisible(false);
    auto label = engine::LabelBMFont::create("000", kFont, engine::TextHAlignment::LEFT);
    if (!label) return nullptr;
    label->setAnchorPoint({0, 0});
    label->setPosition(text->getPositionX() + dx, text->getPositionY() + dy);
    label->setScale(scaleX, scaleY);
    label->setString(value);
    // Taken before the move below, which leaves the RefPtr empty. From then on the parent owns the
    // label.
    engine::LabelBMFont* raw = label.get();
    text->getParent()->addChild(std::move(label));
    return raw;
}

// Picks the scale by the number of digits, so 999 is drawn at 0.51 by 0.55 and 1000 at 0.44 by
// 0.47. It reads ticketCost, so it has to run after the cost is set and before placeTicketLabel
// uses the result.
void StockingListLayer::ticketLabelLengthCheck() {
    if (std::to_string(ticketCost).size() > 3) {
        ticketLabelScaleX = 0.44f;
        ticketLabelScaleY = 0.47f;
    } else {
        ticketLabelScaleX = 0.51f;
        ticketLabelScaleY = 0.55f;
    }
    ticketLabelOffsetY = 13;
}

// The hidden layout text remains the reference for anchor and position. Since the position is
// computed from that text and not from the label, repeated calls do not make the label drift.
void StockingListLayer::placeTicketLabel(engine::Node* button, engine::LabelBMFont* label) {
    auto* text = textChild(button, "txt_tiket");
    if (!text || !label) return;
    label->setAnchorPoint(text->getAnchorPoint());
    label->setPosition(text->getPositionX(), text->getPositionY() + static_cast<float>(ticketLabelOffsetY));
    label->setScale(ticketLabelScaleX, ticketLabelScaleY);
}

// The label starts with a dummy text; showSkipCost writes the real cost through the countdown once
// the label is in place.
engine::LabelBMFont* StockingListLayer::addTicketLabel(engine::Node* button) {
    auto* text = textChild(button, "txt_tiket");
    if (!text) return nullptr;
    text->setVisible(false);
    auto label = engine::LabelBMFont::create("000", kFont, engine::TextHAlignment::CENTER);
    if (!label) return nullptr;
    label->setColor(engine::Color3B::white());
    engine::LabelBMFont* raw = label.get();
    text->getParent()->addChild(std::move(label));
    placeTicketLabel(button, raw);
    return raw;
}

void StockingListLayer::showTextAnimation(const char* nodeName, const char* timelineName, int index,
                                          float dx) {
    engine::Node* node = stockNode->findChildByName(nodeName);
    auto* icon = stockNode->findChildByName("item" + std::to_string(index + 1));
    if (!node || !icon) return;
    node->setVisible(true);
    // Placed half an icon's height below the icon's position, so one animation node can serve
    // whichever of the three lines is in use.
    node->setPosition(icon->getPositionX() + dx, icon->getPositionY() - icon->getContentSize().height * 0.5f);
    node->stopAllActions();
    if (auto timeline = engine::LayoutLoader::createTimeline(timelineName)) {
        // The raw pointer is taken before the move, because the timeline is started after the node
        // has taken it over.
        engine::Timeline* raw = timeline.get();
        node->runAction(std::move(timeline));
        raw->gotoFrameAndPlay(0, true);
    }
}

void StockingListLayer::showLessonFinger() {
    // A finger may rebuild the lines (it never does today); the copy keeps the loop safe.
    const std::vector<std::function<void()>> fingers = lessonFingers;
    // The stored functions test the tutorial stage when they run, not when the line was built, so
    // this may be called in any stage.
    for (const auto& finger : fingers) finger();
}

void StockingListLayer::addScreenFinger(engine::Node* line, float dy) {
    // The name guards against a second finger. When several lines ask for one, the first keeps it
    // until a callback removes it by that name.
    if (getChildByName("finger")) return;
    auto finger = Utils::getFingerIconNode();
    if (!finger) return;
    finger->setName("finger");
    // Over the right of the line it points at, in the screen's own space (the screen may still be
    // scaled to nothing by its opening animation).
    engine::AffineTransform toScreen = line->getNodeToParentTransform();
    // Multiplies the transforms from the line's parents up to this layer but leaves out the
    // layer's own, so its opening scale has no effect on the result.
    for (const engine::Node* p = line->getParent(); p && p != this; p = p->getParent())
        toScreen = p->getNodeToParentTransform().multiply(toScreen);
    const engine::Size size = line->getContentSize();
    // On a button 500 by 100 with dy at -15 the point is (410, 35) in the button's space, which
    // the transform then carries into the layer's.
    finger->setPosition(toScreen.apply(engine::Vec2{size.width - 90, size.height * 0.5f + dy}));
    addChild(finger, 10);
}

// The look of a line the shop's level has not opened yet. The question marks also overwrite the
// name that loadLine has just filled in.
void StockingListLayer::setDisabledButtonValue(int index) {
    Button* button = loadLine(index, "stock-node/Node_btn_item_normal.csb", true);
    if (!button) return;
    if (engine::Node* icon = stockNode->findChildByName("item" + std::to_string(index + 1)))
        icon->setOpacity(102);
    setShadowedText(button, "txt_name", "?????");
    setShadowedText(button, "txt_qty", "???");
    setShadowedText(button, "txt_money", "???");
    setShadowedText(button, "txt_orderTime", "???");
    button->setEnabled(false);
    button->setOpacity(102);
}

// The look of an open line that cannot be ordered from now. It shows the real figures, but dimmed,
// and it stops the icon's pulse, which may still run from the time when the line was normal.
void StockingListLayer::setNotUseButtonValue(int index) {
    Button* button = loadLine(index, "stock-node/Node_btn_item_normal.csb", true);
    if (!button) return;
    if (engine::Node* icon = stockNode->findChildByName("item" + std::to_string(index + 1))) {
        icon->setOpacity(102);
        icon->stopAllActions();
    }
    const Stocking stocking = data().getStocking(shop.type, static_cast<StockingType>(index + 1));
    // The quantity is consumedTime, because a sale lasts that many seconds and the selling line
    // counts the same figure down as items left.
    setShadowedText(button, "txt_qty", Utils::formatAmount(stocking.consumedTime));
    setShadowedText(button, "txt_money", Utils::formatAmount(stocking.revenueValue));
    setShadowedText(button, "txt_orderTime", Utils::time00String(stocking.orderTime));
    button->setEnabled(false);
    button->setOpacity(102);
}

// The look of a line that can be ordered from, the only one of the five whose button leads to
// normalCallback.
void StockingListLayer::setNormalButtonValue(int index) {
    Button* button = loadLine(index, "stock-node/Node_btn_item_normal.csb", true);
    if (!button) return;
    engine::Node* icon = stockNode->findChildByName("item" + std::to_string(index + 1));
    if (icon) {
        icon->setOpacity(255);
        icon->stopAllActions();
        // The icon outlives the line, so its old actions are stopped just above; otherwise each
        // rebuild would add one more pulse to those still running.
        icon->runAction(engine::RepeatForever::create(ActionAnimation::slowBigSmallAnimation()));
        button->setAnchorPoint(icon->getAnchorPoint());
    }
    const Stocking stocking = data().getStocking(shop.type, static_cast<StockingType>(index + 1));
    replaceText(button, "txt_qty", Utils::formatAmount(stocking.consumedTime), 2, -1, 0.56f, 0.6f);
    replaceText(button, "txt_money", Utils::formatAmount(stocking.revenueValue), 2, 1, 0.6f, 0.6f);
    replaceText(button, "txt_orderTime", Utils::time00String(stocking.orderTime), 2, 0, 0.56f, 0.6f);
    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [this](engine::Ref* sender, Widget::TouchEventType type) { normalCallback(sender, type); });
    // Lines are built from the first to the last and addScreenFinger refuses a second finger, so
    // in these two lessons it points at the first normal line.
    const TutorialType stage = data().getTutorialType();
    if (stage == TutorialFirstShopOpened || stage == TutorialSecondShopOpened) addScreenFinger(button, -15);
}

// Uses the start time and the stock type of the shop copy, so the copy must have been reread since
// the order was placed. The value drops below zero once the order is overdue, which is what
// onOrderingTick tests.
double StockingListLayer::remainingOrderTime() const {
    return CountdownView::remainingSeconds(shop.orderStartTime, data().getStocking(shop).orderTime);
}

double StockingListLayer::remainingSaleTime() const {
    return CountdownView::remainingSeconds(shop.salesStartTime, data().getStocking(shop).consumedTime);
}

// Without a pulse the icon is only brought to full opacity, and an action it already runs goes on.
// With one, the old action is stopped first so that two pulses do not add up.
void StockingListLayer::lightItemIcon(int index, engine::RefPtr<engine::FiniteTimeAction> pulse) {
    engine::Node* icon = stockNode->findChildByName("item" + std::to_string(index + 1));
    if (!icon) return;
    icon->setOpacity(255);
    if (!pulse) return;
    icon->stopAllActions();
    icon->runAction(engine::RepeatForever::create(pulse));
}

// The order counts: the cost decides the scale, the scale is used when the label is placed, and
// the countdown needs the finished label. timeText may be null for a line that does not show its
// time.
void StockingListLayer::showSkipCost(Button* button, double remaining, const char* barName, double total,
                                     engine::Node* timeText) {
    ticketCost = Utils::getShopTicketCountForTime(shop.type, remaining);
    ticketLabelLengthCheck();
    activeLine.ticketLabel = addTicketLabel(button);
    activeLine.countdown = CountdownView(timeText, button->findChildByName<engine::ui::LoadingBar>(barName),
                                         activeLine.ticketLabel);
    activeLine.countdown.showBar(remaining, total);
    activeLine.countdown.showTicketCost(ticketCost);
}

void StockingListLayer::setOrderButtonValue(int index) {
    Button* button = loadLine(index, "stock-node/Node_btn_item_ordering.csb", false);
    if (!button) return;
    lightItemIcon(index, ActionAnimation::slowBigSmallAnimation());
    const double remaining = remainingOrderTime();
    activeLine.button = button;
    // Kept in activeLine and handed to the countdown, which updates time, bar and cost together on
    // each tick.
    activeLine.timeLabel =
        replaceText(button, "txt_orderTime", Utils::time00String(remaining), -8, 4, 0.54f, 0.58f);
    showSkipCost(button, remaining, "LoadingBar_1", data().getStocking(shop).orderTime, activeLine.timeLabel);
    showTextAnimation("ProjectNode_stocking", "stock-node/txt_animation_shiiretyuu.csb", index, 8);

    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [this](engine::Ref* sender, Widget::TouchEventType type) { orderingCallback(sender, type); });
    onSecond = [this] { onOrderingTick(); };
    // This finger is a child of the button and goes away with it at the next rebuild, unlike the
    // one from addScreenFinger. The captured button is valid until then, and the rebuild empties
    // lessonFingers before removing it.
    auto fingerOnButton = [button] {
        if (auto finger = Utils::getFingerIconNode()) {
            const engine::Size size = button->getContentSize();
            finger->setPosition(size.width - 90, size.height * 0.5f - 15);
            button->addChild(finger, 10);
        }
    };
    // Left for showLessonFinger to run in the first lesson, while in the second lesson the finger
    // is put up at once below.
    lessonFingers.push_back([fingerOnButton] {
        if (data().getTutorialType() == TutorialFirstOrder) fingerOnButton();
    });
    if (data().getTutorialType() == TutorialSecondShopOpened) fingerOnButton();
}

// Arrived stock waits for the player with no time limit, so this line sets neither a countdown nor
// onSecond.
void StockingListLayer::setWaitButtonValue(int index) {
    Button* button = loadLine(index, "stock-node/Node_btn_item_sellstart.csb", false);
    if (!button) return;
    lightItemIcon(index);
    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [this](engine::Ref* sender, Widget::TouchEventType type) { waitCallback(sender, type); });
    lessonFingers.push_back([this, button] {
        const TutorialType stage = data().getTutorialType();
        if (stage == TutorialFirstOrder || stage == TutorialFirstArrival || stage == TutorialSecondArrival)
            addScreenFinger(button, -15);
    });
    if (data().getTutorialType() == TutorialSecondArrival) addScreenFinger(button, -15);
}

void StockingListLayer::setStockingButtonValue(int index) {
    Button* button = loadLine(index, "stock-node/Node_btn_item_selling.csb", false);
    if (!button) return;
    lightItemIcon(index, ActionAnimation::hiBigSmallAnimation());
    const double remaining = remainingSaleTime();
    const std::string left = Utils::formatAmount(remaining);
    activeLine.button = button;
    // Five characters or more get the smaller scale. It is chosen once here, as the ticks change
    // only the text.
    const float scale = left.size() > 4 ? 0.53f : 0.57f;
    activeLine.timeLabel = replaceText(button, "txt_lastqty", left, 4, 1, scale, scale);
    if (activeLine.timeLabel) activeLine.timeLabel->setColor(engine::Color3B::white());
    // The selling line counts the items left, not the time: its label is not the countdown's.
    showSkipCost(button, remaining, "LoadingBar_2", data().getStocking(shop).consumedTime, nullptr);
    showTextAnimation("ProjectNode_salling", "stock-node/txt_animation_hanbaityuu.csb", index, 1);

    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [this](engine::Ref* sender, Widget::TouchEventType type) { stockingCallback(sender, type); });
    onSecond = [this] { onSellingTick(); };
}

// --- the clock

void StockingListLayer::onOrderingTick() {
    const double remaining = remainingOrderTime();
    // The sales clock marks an order as arrived on the second it is due; follow the stored record then
    // rather than show 00:00:00 for a second.
    const bool arrived = remaining < 0 || data().getBuildShops(shop.floor).state != Ordering;
    if (!arrived) {
        // The cost is worked out again from the time left, so the button shows what skipping costs
        // now.
        ticketCost = Utils::getShopTicketCountForTime(shop.type, remaining);
        activeLine.countdown.show(remaining, data().getStocking(shop).orderTime, ticketCost);
        return;
    }
    // The lesson is moved on before the lines are rebuilt, because setWaitButtonValue reads the
    // stage to decide on its finger.
    if (data().tutorial().deliveryArrived().isDone()) Utils::underTutorialRestart();
    checkStockingType();
}

void StockingListLayer::onSellingTick() {
    const double remaining = remainingSaleTime();
    // The sale ends on screen when its time has run out or when the stored record has left
    // Selling. At exactly 0 left the line is still shown.
    if (remaining < 0 || data().getBuildShops(shop.floor).state != Selling) {
        checkStockingType();
        return;
    }
    if (activeLine.timeLabel) activeLine.timeLabel->setString(Utils::formatAmount(remaining));
    ticketCost = Utils::getShopTicketCountForTime(shop.type, remaining);
    // The label is sized again on each tick, because a cost that falls from 1000 to 999 moves back
    // to the larger scale.
    ticketLabelLengthCheck();
    if (activeLine.button) placeTicketLabel(activeLine.button, activeLine.ticketLabel);
    activeLine.countdown.showTicketCost(ticketCost);
    activeLine.countdown.showBar(remaining, data().getStocking(shop).consumedTime);
}

// --- the line buttons

void StockingListLayer::normalCallback(engine::Ref* sender, Widget::TouchEventType type) {
    if (closing) return;
    const auto work = [this](Button& button) {
        const int line = button.getTag();
        // The order itself moves the lesson on; the stage before it says which lesson that was.
        const TutorialType stage = data().tutorial().stage();
        if (!closing) {
            const VerbResult ordered = data().orderStock(shop, static_cast<StockingType>(line));
            // Reread whatever the result, so the copy matches the store before anything is shown.
            // Without this the copy would still say that nothing is ordered.
            rereadShop();
            if (ordered.isNotSaved()) {
                showOneButtonAlert(kNotSavedText);
                return;
            }
        }
        if (stage == TutorialFirstShopOpened) {
            // The finger hangs on this layer and not on the line, so the rebuild below would leave
            // it pointing at an order already placed.
            removeChildByName("finger");
            Utils::underTutorialRestart();
        } else if (stage == TutorialSecondShopOpened) {
            removeChildByName("finger");
        }
        checkStockingType();
        AudioManager::getInstance()->playSe(AudioManager::StockStart);
        track("OrderStart", line);
        // After the tutorial an order closes the screen, while in a lesson it stays open for the
        // next step.
        if (stage == TutorialEnd) closeLayer();
    };
    PressButton::press(sender, type, work, {.owner = this});
}

void StockingListLayer::orderingCallback(engine::Ref* sender, Widget::TouchEventType type) {
    if (closing) return;
    const auto work = [this](Button&) {
        // Stage and line are read before the tickets are spent, because the skip can move the
        // lesson on and the reread replaces the shop copy.
        const TutorialType stage = data().tutorial().stage();
        const int line = static_cast<int>(shop.stockingType);
        // The delivery may have come in since the line was drawn: then there is nothing to pay for.
        rereadShop();
        if (shop.state != Ordering) {
            checkStockingType();
            return;
        }
        // Four outcomes are told apart: done, not saved, too few tickets, and any other refusal,
        // which means that the order is no longer waiting and the lines are simply redrawn.
        const VerbResult skipped = data().skipWaitWithTickets(shop);
        if (skipped.isDone()) {
            AudioManager::getInstance()->playSe(AudioManager::TicketUse);
            rereadShop();
            checkStockingType();
            track("OrderUseTicket", line);
            if (stage == TutorialEnd) {
                closeLayer();
                return;
            }
        } else if (skipped.isNotSaved()) {
            showOneButtonAlert(kNotSavedText);
            return;
        } else if (skipped.refusal != Refusal::NotEnoughTickets) {
            // The delivery came in on this very second.
            rereadShop();
            checkStockingType();
            return;
        } else {
            showTicketShortageAlert();
            AudioManager::getInstance()->playSe(AudioManager::Button);
            track("OrderNotTicket", line);
        }
        // The skip moved the lesson on with the delivery.
        if (!skipped.isDone()) return;
        if (stage == TutorialFirstOrder) {
            Utils::underTutorialRestart();
        } else if (stage == TutorialSecondShopOpened) {
            removeChildByName("finger");
            Utils::underTutorialRestart();
        }
    };
    PressButton::press(sender, type, work, {.phase = PressButton::Phase::Began, .owner = this});
}

void StockingListLayer::waitCallback(engine::Ref* sender, Widget::TouchEventType type) {
    if (closing) return;
    const auto work = [this](Button&) {
        // Tracked before the sale is tried, so the count includes attempts that are refused or not
        // saved.
        track("SailStart", static_cast<int>(shop.stockingType));
        // Putting the stock on sale moves the lesson on; the stage before it says which lesson that was.
        const TutorialType stage = data().tutorial().stage();
        const VerbResult started = data().startSelling(shop);
        rereadShop();
        // The lines are redrawn before the result is looked at, so they match the store after a
        // failure too.
        checkStockingType();
        if (started.isNotSaved()) {
            showOneButtonAlert(kNotSavedText);
            return;
        }
        // A changed stage means that this sale completed a lesson step. The screen then closes
        // through closeAnimation directly, which does not go on to an advert as closeLayer can.
        if (data().tutorial().stage() != stage) {
            removeChildByName("finger");
            Utils::underTutorialRestart();
            closeAnimation(false);
        } else if (stage == TutorialEnd) {
            closeLayer();
        }
    };
    PressButton::press(sender, type, work, {.phase = PressButton::Phase::Began, .owner = this});
}

void StockingListLayer::stockingCallback(engine::Ref* sender, Widget::TouchEventType type) {
    if (closing) return;
    const auto work = [this](Button&) {
        if (closing) return;
        const int line = static_cast<int>(shop.stockingType);
        // A sale the clock has settled in the meantime is not paid twice.
        rereadShop();
        // The tick may not have redrawn the line yet, so the button can still be there after the
        // sale has ended. In that case the lines are rebuilt and no tickets are spent.
        if (shop.state != Selling) {
            checkStockingType();
            return;
        }
        const VerbResult soldOut = data().sellOutWithTickets(shop);
        if (soldOut.isDone()) {
            AudioManager::getInstance()->playSe(AudioManager::TicketUse);
            rereadShop();
            checkStockingType();
            track("stockingUseTicket", line);
            // In a lesson the screen stays open after the sell-out and shows the rebuilt lines.
            if (tutorialFinished()) closeLayer();
        } else if (soldOut.isNotSaved()) {
            showOneButtonAlert(kNotSavedText);
        } else if (soldOut.refusal != Refusal::NotEnoughTickets) {
            // The last item sold on this very second.
            rereadShop();
            checkStockingType();
        } else {
            AudioManager::getInstance()->playSe(AudioManager::Button);
            showTicketShortageAlert();
            track("stockingNotUseTicket", line);
        }
    };
    PressButton::press(sender, type, work, {.phase = PressButton::Phase::Began, .owner = this});
}

// --- level-up and demolition

void StockingListLayer::checkLevelUpButton() {
    if (!levelUpButton) return;
    auto* price = textChild(levelUpButton, "txt_lvup");
    if (shop.level >= 2) {
        // The button is disabled at the end of this block, so the images are loaded once and not
        // again in every frame.
        if (levelUpButton->isEnabled()) {
            // The max-level look replaces both images: a disabled button would otherwise show the grey one.
            levelUpButton->loadTextureNormal("stock_btn_lvup_off.png", engine::ui::TextureResType::PLIST);
            levelUpButton->loadTextureDisabled("stock_btn_lvup_off.png", engine::ui::TextureResType::PLIST);
            levelUpButton->setEnabled(false);
        }
        if (price) price->setVisible(false);
        return;
    }
    levelUpButton->setEnabled(true);
    const bool affordable = data().isMoney(data().getShopLevelUpPrice(shop.level, shop.type));
    // Acts only when the look disagrees with what the player can pay, so the pulse is not started
    // again while the button is already bright.
    if (affordable && !levelUpButton->isBright()) {
        levelUpButton->setBright(true);
        levelUpButton->resume();
        if (price) price->setTextColor(kPriceInReach);
        levelUpButton->runAction(engine::RepeatForever::create(ActionAnimation::vSlowBigSmallAnimaion()));
        // The hint finger appears after the tutorial only, and not while an earlier one is still
        // on the layer.
        if (tutorialFinished() && !data().getIsShowLevelUpFingerNode() && !getChildByName("fingerNode")) {
            if (auto finger = engine::LayoutLoader::createNode("icon_finger.csb")) {
                if (auto timeline = engine::LayoutLoader::createTimeline("icon_finger.csb")) {
                    engine::Timeline* raw = timeline.get();
                    finger->runAction(std::move(timeline));
                    raw->gotoFrameAndPlay(0, true);
                }
                finger->setName("fingerNode");
                finger->setAnchorPoint({0.5f, 0.5f});
                finger->setPosition(width * 0.5f - 70, height * 0.5f + 130);
                addChild(finger, 9);
            }
        }
    } else if (!affordable && levelUpButton->isBright()) {
        // Only the look is dimmed. The button still takes a press, and levelUpStart then tells the
        // player how many coins are missing.
        levelUpButton->setBright(false);
        levelUpButton->stopAllActions();
        // Stopping the pulse can leave the button at any size between its extremes, so the scale
        // is set back by hand.
        levelUpButton->setScale(1.0f);
        if (price) price->setTextColor(kPriceOutOfReach);
    }
}

void StockingListLayer::showOneButtonAlert(const std::string& text) {
    if (auto alert = AlertLayer::create(AlertLayerButtonCount::OneButton)) {
        AlertLayer* raw = alert.get();
        addChild(std::move(alert), 10);
        raw->showAlert(text, nullptr);
    }
}

void StockingListLayer::showTicketShortageAlert() {
    if (auto alert = AlertLayer::create(AlertLayerButtonCount::TwoButtons)) {
        AlertLayer* raw = alert.get();
        addChild(std::move(alert), 10);
        // OK closes this screen and opens the ticket store afterwards; any other answer leaves the
        // player here with the line still running.
        raw->showAlert(Texts::get("common.alert.ticket_shortage"), [this](AlertLayerButtonType answer) {
            if (answer == AlertLayerButtonType::OK) closeAnimation(true);
        });
    }
}

void StockingListLayer::levelUpButtonCallback(engine::Ref* sender, Widget::TouchEventType type) {
    if (!tutorialFinished() || closing) return;
    const auto work = [this](Button&) {
        if (closing) return;
        levelUpStart();
    };
    const bool pressed = PressButton::press(sender, type, work, {.takeTouch = false});
    if (pressed) AudioManager::getInstance()->playSe(AudioManager::Button);
}

void StockingListLayer::levelUpStart() {
    rereadShop();
    // Read before the purchase, while the copy still has the old level, because the shortfall is
    // measured against this price. At a price of 500 with 320 in hand the alert names 180, and a
    // shortfall shown as 1 has a wording of its own.
    const double price = data().getShopLevelUpPrice(shop.level, shop.type);
    const VerbResult result = data().purchaseLevelUp(shop);
    if (result.isNotSaved()) {
        showOneButtonAlert(kNotSavedText);
    } else if (result.refusal == Refusal::NotEnoughCoins) {
        const std::string shortfall = Utils::formatAmount(price - data().getMoneyInHand());
        showOneButtonAlert(
            Texts::format(shortfall == "1" ? "shops.stock.levelup_short_one" : "shops.stock.levelup_short",
                          {{"coins", shortfall}}));
    } else if (result.refusal == Refusal::MaxLevel) {
        // The refusals with their own message are tested before isRefused, which would catch them
        // as well.
        showOneButtonAlert(Texts::get("shops.stock.max_level"));
    } else if (result.isRefused()) {
        // What is left depends on the state just reread: a level-up already under way or stock
        // still in the shop.
        showOneButtonAlert(
            Texts::get(shop.state == LevelingUp ? "shops.stock.leveling_up" : "shops.stock.stock_in"));
    } else {
        removeChildByName("fingerNode");
        closeAnimation(false);
    }
}

void StockingListLayer::breakButtonCallback(engine::Ref* sender, Widget::TouchEventType type) {
    if (!tutorialFinished() || closing) return;
    const auto work = [this](Button&) {
        if (auto alert = AlertLayer::create(AlertLayerButtonCount::TwoButtons)) {
            AlertLayer* raw = alert.get();
            addChild(std::move(alert), 10);
            raw->showAlert(Texts::get("shops.stock.demolish"), [this](AlertLayerButtonType answer) {
                char label[200];
                std::snprintf(label, sizeof label, "%s rank=%d", shopInfo().name.c_str(), shop.floor);
                // Any answer but OK counts as a cancelled demolition and is tracked as such, with
                // the shop left as it was.
                if (answer != AlertLayerButtonType::OK) {
                    NativeManager::getInstance()->gaiEventTracker("shopBreak", "NotFinish", label, 1);
                    return;
                }
                if (closing) return;
                const VerbResult torn = data().demolishShop(shop);
                if (torn.isNotSaved()) {
                    showOneButtonAlert(kNotSavedText);
                    return;
                }
                NativeManager::getInstance()->gaiEventTracker("shopBreak", "Finish", label, 1);
                // closing makes the buttons and the Back key refuse further input, and leaving
                // blocks closeAnimation, so the close started here is the only one.
                closing = true;
                if (!leaving) {
                    leaving = true;
                    close(true);
                }
            });
        }
    };
    const bool pressed = PressButton::press(sender, type, work, {.phase = PressButton::Phase::Began});
    if (pressed) AudioManager::getInstance()->playSe(AudioManager::Button);
}

// --- closing

void StockingListLayer::closeAnimation(bool openStore) {
    // The first request wins: a later one is dropped together with its openStore value.
    if (leaving) return;
    leaving = true;
    runAction(ActionAnimation::closeAnimation([this, openStore] {
        // Taking the layer out of its parent may release the last reference to it, and
        // openPurchase is still called on it afterwards.
        engine::RefPtr<StockingListLayer> keepSelf(this);
        callTopLayerNotReloadData();
        // Gone first: the tower opens one screen at a time.
        removeFromParent();
        if (openStore) openPurchase();
    }));
}

void StockingListLayer::closeLayer() {
    // Tested here as well as in closeAnimation, because a second call would otherwise skip the
    // animation but still show an advert.
    if (leaving) return;
    closeAnimation(false);
    if (AdManager::getInstance()->getIsAdVisible() && tutorialFinished())
        AdManager::getInstance()->showInterstitial();
}

void StockingListLayer::openPurchase() {
    Utils::openMainSceneTicketStore();
}

void StockingListLayer::closeButtonCallback(engine::Ref* sender, Widget::TouchEventType type) {
    // The button does nothing during the tutorial. A lesson closes the screen itself, from
    // waitCallback.
    if (!tutorialFinished() || closing) return;
    if (PressButton::press(sender, type, [this](Button&) { closeLayer(); },
                           {.phase = PressButton::Phase::Began}))
        AudioManager::getInstance()->playSe(AudioManager::Button);
}
