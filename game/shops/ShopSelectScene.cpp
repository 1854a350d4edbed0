#include "game/shops/ShopSelectScene.h"

#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/Button.h"
#include "game/common/AudioManager.h"
#include "game/common/PressButton.h"
#include "game/common/Utils.h"
#include "game/dialogs/AlertLayer.h"
#include "game/services/NativeManager.h"
#include "game/shops/ShopSelectCellLayer.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"

using engine::ui::Widget;

namespace {

constexpr float kBottomMargin = 100;  // the close button's strip below the list
// The screen opens 100 up, over the banner strip; its top stops at the header bar so that the list's
// first row leaves the coin and ticket counters readable.
constexpr float kBannerHeight = 100;
constexpr float kHeaderHeight = 81;
// Night indigo, the panels' colour.
constexpr engine::Color4B kBacking{0x14, 0x12, 0x33, 255};

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

// The format must hold exactly one %d, filled with type. A label longer than 63 characters is cut
// short.
void trackBuy(const char* format, int type) {
    char label[64];
    std::snprintf(label, sizeof label, format, type);
    NativeManager::getInstance()->gaiEventTracker("ShopSelect", "Buy", label, 1);
}

}  // namespace

engine::RefPtr<ShopSelectScene> ShopSelectScene::createShopSelectScene(Shop shop) {
    engine::RefPtr<ShopSelectScene> layer(new ShopSelectScene());
    if (!layer->init(shop)) return nullptr;
    return layer;
}

// The scene is returned even when the layer cannot be built, so the caller then gets a scene
// without this layer and not null.
engine::RefPtr<engine::Scene> ShopSelectScene::createScene(Shop shop) {
    auto scene = engine::Scene::create();
    if (auto layer = createShopSelectScene(shop)) scene->addChild(layer);
    return scene;
}

bool ShopSelectScene::init(Shop floorShop) {
    const engine::Size window = engine::Director::getInstance()->getVisibleSize();
    if (!LayerColor::init({0, 0, 0, 200}, window.width, window.height)) return false;
    width = window.width;
    height = window.height;
    screenSize = window;
    setContentSize({width, height - kBannerHeight - kHeaderHeight});
    // The open and close animations scale the screen about its middle; the position still names the
    // bottom-left corner.
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    shop = floorShop;

    const engine::Size content = getContentSize();
    // The rows stand on an opaque backing: the tower must not show between them or through the
    // locked ones.
    auto backing = engine::LayerColor::create(kBacking, content.width, content.height - kBottomMargin);
    backing->setPosition(0, kBottomMargin);
    backing->setName("backing");
    addChild(backing, -1);
    auto table = engine::TableView::create(this, {content.width, content.height - kBottomMargin});
    table->setAnchorPoint({0, 0});
    table->setPosition(0, kBottomMargin);
    table->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
    table->setDelegate(this);
    tableView = table.get();
    addChild(table, 0);
    tableView->reloadData();

    // The hint sits in the scrolling content so that it moves with the row it points at.
    const int row = DataManager::getInstance()->tutorial().shopTypeRowPointedAt();
    if (row >= 0) {
        if (auto finger = Utils::getFingerIconNode()) {
            engine::Node* inner = tableView->getInnerContainer();
            const float top = inner->getContentSize().height;
            const float tableWidth = tableView->getContentSize().width;
            // Over the buy button of row 0 (the first shop) or of row 1 (the second), one row lower.
            if (row == 0) finger->setName("fingerIcon");
            finger->setPosition(tableWidth - 90, top - 120 - row * ShopSelectCellLayer::kHeight);
            inner->addChild(finger, 11);
        }
    }

    if (auto closeNode = engine::LayoutLoader::createNode("closeButton.csb")) {
        closeNode->setContentSize({264, 84});
        closeNode->setAnchorPoint({0, 0});
        closeNode->setPosition(content.width * 0.5f - closeNode->getContentSize().width * 0.5f, 18);
        auto* button = closeNode->getChildByName<engine::ui::Button>("Button_1");
        if (button) {
            // The strip is wider than the round button: keep the button in its middle.
            button->setPosition(132, 42);
            button->setTouchEnabled(true);
            button->addTouchEventListener(
                [this](engine::Ref* sender, Widget::TouchEventType type) { closeCallback(sender, type); });
        }
        addChild(closeNode);
    }

    auto swallow = engine::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    dispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);

    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) closeLayer();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void ShopSelectScene::onEnter() {
    BaseScene::onEnter();
    NativeManager::getInstance()->gaiScreenTracker("ShopSelect");
}

void ShopSelectScene::showAlert(const std::string& text) {
    if (auto alert = AlertLayer::create(AlertLayerButtonCount::OneButton)) {
        AlertLayer* shown = alert.get();
        addChild(alert, 10);
        shown->showAlert(text, nullptr);
    }
}

void ShopSelectScene::onShopChosen(ShopType type) {
    if (purchased) return;
    if (engine::Node* finger = tableView->getInnerContainer()->getChildByName("fingerIcon"))
        finger->removeFromParent();

    DataManager* dm = DataManager::getInstance();
    // The purchase moves the lesson on. The first lesson goes on when the list has closed (the tower
    // hears it); the second one at once.
    const TutorialType stage = dm->tutorial().stage();
    const bool firstLesson = !dm->tutorial().mayCloseTheShopList();
    const VerbResult result = dm->purchaseShop(shop, type);
    if (result.isDone()) {
        purchased = true;
        AudioManager::getInstance()->playSe(AudioManager::BuildStart);
        close(false);
        if (dm->tutorial().stage() != stage && !firstLesson) Utils::underTutorialRestart();
        trackBuy("StartType = %d", shop.type);
    } else if (result.isNotSaved()) {
        showAlert(kNotSavedText);
    } else if (result.refusal == Refusal::NotEnoughCoins) {
        showAlert(Texts::get("common.alert.no_coins"));
        trackBuy("NotType = %d", shop.type);
    }
}

void ShopSelectScene::closeLayer() {
    if (!DataManager::getInstance()->tutorial().mayCloseTheShopList()) return;
    close(false);
}

void ShopSelectScene::closeCallback(engine::Ref* sender, Widget::TouchEventType type) {
    if (!DataManager::getInstance()->tutorial().mayCloseTheShopList()) return;
    if (PressButton::press(sender, type, [this](engine::ui::Button&) { close(false); }))
        AudioManager::getInstance()->playSe(AudioManager::Button);
}

long ShopSelectScene::numberOfCellsInTableView(engine::TableView*) {
    return kRowCount;
}

engine::RefPtr<engine::TableViewCell> ShopSelectScene::tableCellAtIndex(engine::TableView*, long idx) {
    // Rows are cheap and their lock state may change between two requests: never reuse one.
    auto cell = engine::TableViewCell::create();
    if (auto row = ShopSelectCellLayer::create(static_cast<int>(idx), [this](ShopType type) { onShopChosen(type); })) {
        row->setContentSize({width, ShopSelectCellLayer::kHeight});
        cell->addChild(row);
    }
    return cell;
}

// Both size queries give the same answer, as the rows are uniform. The second tutorial hint in
// init() relies on this height to move down by one row.
engine::Size ShopSelectScene::tableCellSizeForIndex(engine::TableView*, long) {
    return {width, ShopSelectCellLayer::kHeight};
}

engine::Size ShopSelectScene::cellSizeForTable(engine::TableView*) {
    return {width, ShopSelectCellLayer::kHeight};
}

// Deliberately empty: a purchase starts from the button inside the row, not from a touch on the
// cell.
void ShopSelectScene::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}
