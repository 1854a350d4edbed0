/*
 * Runs the store screen: two tabs, tickets and coins, that share one table and one scroll
 * indicator. purchaseMode decides what the table's data source methods return, so a tab change
 * sets it first and then reloads the list. Ticket rows need the catalogue, which is requested when
 * the ticket tab is shown and may arrive later, causing another reload; coin rows come straight
 * from DataManager. Credited packs are announced through the game's change feed, and failed coin
 * purchases come back from the row's handler. Closing plays an animation, informs the opener and
 * removes the screen.
 */
#include "game/store/PurchaseListScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/common/ActionAnimation.h"
#include "game/common/PressButton.h"
#include "game/common/Utils.h"
#include "game/dialogs/AlertLayer.h"
#include "game/monetisation/ConsumableItemManager.h"
#include "game/services/AppConfig.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/store/PurchaseBuyCell.h"
#include "game/store/PurchaseMovieCell.h"
#include "game/text/Texts.h"

using engine::ui::Button;
using engine::ui::Widget;

namespace {

// Equal to PurchaseBuyCell::kWidth, so a pack row fills the width of the list.
constexpr float kListWidth = 506;
constexpr float kListHeight = 560;
// The store's height at scale 1; init() divides by it to fit the store to a low screen.
constexpr float kStoreHeight = 820;
// Indicator percent for the start of a list, and the base that scrollIndicatorPercent() adds to.
constexpr int kIndicatorStart = 18;

constexpr const char* kStoreDisabled = "store.alert.disabled";
constexpr const char* kCatalogueFailed = "store.alert.catalogue_failed";
constexpr const char* kInvalidIds = "store.alert.invalid_ids";
constexpr const char* kTicketShortage = "store.alert.ticket_shortage";

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

// The id of pack row i + 1: the ids the store was started with, which are the configured ones.
std::string productId(int i) {
    const auto& ids = ConsumableItemManager::getInstance()->getProductIds();
    // Index 0 belongs to row 1. The configured id steps in when the manager holds fewer ids than
    // there are rows.
    if (i >= 0 && i < int(ids.size())) return ids[size_t(i)];
    return AppConfig::getPurchaseItem(i);
}

}  // namespace

engine::RefPtr<PurchaseListScene> PurchaseListScene::create(bool ticketPage) {
    engine::RefPtr<PurchaseListScene> scene(new PurchaseListScene());
    if (!scene->init(ticketPage)) return nullptr;
    return scene;
}

// Builds the screen and opens it on the chosen tab. The order matters: the tab buttons and the
// indicator have to be found before changePurchaseMode(), which uses them unchecked.
bool PurchaseListScene::init(bool ticketPage) {
    const engine::Size window = engine::Director::getInstance()->getVisibleSize();
    if (!LayerColor::init({0, 0, 0, 180}, window.width, window.height)) return false;
    screenSize = window;
    // The height left after 68 and 100 are taken off; the scale of the store is worked out from it
    // below.
    setContentSize({window.width, window.height - 68 - 100});
    // The open and close animations scale the screen about its middle; the position still names the
    // bottom-left corner.
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);

    engine::RefPtr<engine::Node> store = engine::LayoutLoader::createNode("Layer_store.csb");
    if (!store) return false;
    store->setName("store");
    store->setAnchorPoint({0.5f, 0});
    store->setPosition(window.width * 0.5f, 102);
    engine::Node* storeNode = store.get();
    addChild(std::move(store));

    auto table = engine::TableView::create(this, {kListWidth, kListHeight});
    table->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
    table->setDelegate(this);
    table->setAnchorPoint({0, 0});
    table->setPosition((storeNode->getContentSize().width - kListWidth) * 0.5f, 70);
    tableView = table.get();
    storeNode->addChild(std::move(table));
    tableView->reloadData();

    const float contentHeight = getContentSize().height;
    // On a window 960 high the content height is 792, so the scale is (792 - 114) / 820, about
    // 0.83. From a content height of 924 upwards the store keeps its own scale.
    if (contentHeight < 924) storeNode->setScale((contentHeight - 20 - 84 - 10) / kStoreHeight);

    ticketTabButton = storeNode->getChildByName<Button>("Button_ticket");
    coinTabButton = storeNode->getChildByName<Button>("Button_coin");
    scrollIndicator = storeNode->getChildByName<engine::ui::Slider>("Slider_1");
    if (!ticketTabButton || !coinTabButton || !scrollIndicator) {
        engine::log("PurchaseListScene: Layer_store.csb lacks Button_ticket, Button_coin or Slider_1");
        return false;
    }
    ticketTabButton->setBright(true);
    coinTabButton->setBright(false);
    ticketTabButton->addTouchEventListener(
        [this](engine::Ref* sender, Widget::TouchEventType type) { ticketSwichCallback(sender, type); });
    coinTabButton->addTouchEventListener(
        [this](engine::Ref* sender, Widget::TouchEventType type) { coinSwichCallback(sender, type); });
    // It only shows where the list is; the finger moves the list, not the indicator.
    scrollIndicator->setTouchEnabled(false);
    scrollIndicator->setPercent(kIndicatorStart);

    // The close button is optional, unlike the tabs: without its layout the screen still opens and
    // the back key closes it.
    if (auto closeNode = engine::LayoutLoader::createNode("closeButton.csb")) {
        closeNode->setAnchorPoint({0, 0});
        closeNode->setPosition(window.width * 0.5f - closeNode->getContentSize().width * 0.5f, 18);
        if (auto* button = closeNode->getChildByName<Button>("Button_1")) {
            button->setTouchEnabled(true);
            button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                closeButtonCallback(sender, type);
            });
        }
        addChild(std::move(closeNode));
    }

    purchaseMode = ticketPage ? TicketMode : CoinMode;
    NativeManager::getInstance()->gaiScreenTracker(ticketPage ? "PurchaseTicket" : "PurchaseCoin");
    changePurchaseMode();

    // Nothing under the store hears a touch while it is open.
    auto swallow = engine::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    dispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);

    // This is where a bought coin pack is confirmed; the row itself reports failures and stays
    // quiet on success.
    credits = DataManager::getInstance()->changes().on<change::PackCredited>(
        [this](const change::PackCredited& c) { showCredited(c.tickets, c.coins); });

    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) closeLayer();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

// --- tabs and the catalogue

void PurchaseListScene::changePurchaseMode() {
    // The list is reloaded at once with whatever the catalogue holds. On a first visit to the
    // ticket tab that can be the movie row alone, until onCatalogue() reloads it.
    const bool ticketTab = purchaseMode == TicketMode;
    ticketTabButton->setBright(ticketTab);
    coinTabButton->setBright(!ticketTab);
    if (ticketTab) purchaseReady();
    reloadList();
}

void PurchaseListScene::reloadList() {
    tableView->reloadData();
    // Every list starts at its first row, also when the catalogue arrives after the tab was shown.
    tableView->setContentOffset({0, tableView->minContainerOffset().y}, false);
    // Needed for lists that fit the view: for those scrollViewDidScroll() leaves the indicator
    // alone, and it would keep the other tab's position.
    scrollIndicator->setPercent(kIndicatorStart);
    scrollViewDidScroll(tableView);
}

void PurchaseListScene::switchTo(PurchaseMode mode) {
    purchaseMode = mode;
    changePurchaseMode();
}

void PurchaseListScene::purchaseReady() {
    // A catalogue that has arrived is kept for the life of the screen. After a failure or an empty
    // answer it is still empty, so the next visit to the ticket tab asks again.
    if (!catalogue.empty()) return;
    ConsumableItemManager* store = ConsumableItemManager::getInstance();
    if (!store->isEnable()) {
        Utils::showMainSceneAlert(Texts::get(kStoreDisabled));
        return;
    }
    // The answers may come after the screen has been closed. The callbacks hold this weak pointer
    // and test it before they touch the screen or show an alert.
    std::weak_ptr<bool> screen = alive;
    store->requestConsumableItems(
        [this, screen](bool success, ConsumableItemMap& items) {
            if (!screen.expired()) onCatalogue(success, items);
        },
        [screen](std::vector<std::string>& invalidIds) {
            if (!screen.expired() && !invalidIds.empty()) Utils::showMainSceneAlert(Texts::get(kInvalidIds));
        });
}

void PurchaseListScene::onCatalogue(bool success, const ConsumableItemMap& items) {
    if (!success) {
        Utils::showMainSceneAlert(Texts::get(kCatalogueFailed));
        return;
    }
    catalogue = items;
    // If the player has moved to the coin tab meanwhile, the catalogue is just stored; reloading
    // would throw the coin list back to its first row. Switching to tickets shows it later.
    if (purchaseMode == TicketMode) reloadList();
}

void PurchaseListScene::ticketSwichCallback(engine::Ref* sender, Widget::TouchEventType type) {
    PressButton::press(sender, type, [this](Button&) { switchTo(TicketMode); }, {.owner = this});
}

void PurchaseListScene::coinSwichCallback(engine::Ref* sender, Widget::TouchEventType type) {
    PressButton::press(sender, type, [this](Button&) { switchTo(CoinMode); }, {.owner = this});
}

void PurchaseListScene::showCredited(int tickets, double coins) {
    // Picks the sentence by which amounts are above zero: 10 tickets with 0 coins gives the
    // tickets text, and both at zero gives the none text.
    const char* key = tickets > 0 ? (coins > 0 ? "store.credited.both" : "store.credited.tickets")
                                  : (coins > 0 ? "store.credited.coins" : "store.credited.none");
    showNotice(Texts::format(
        key, {{"tickets", Utils::formatNumber(tickets)}, {"coins", Utils::formatNumber(coins)}}));
}

void PurchaseListScene::showNotice(const std::string& text) {
    auto alert = AlertLayer::create(AlertLayerButtonCount::OneButton);
    if (!alert) return;
    AlertLayer* raw = alert.get();
    alert->setName("storeNotice");
    // The raised z-order puts the notice above the store, which was added with the default order.
    addChild(std::move(alert), 10);
    raw->showAlert(text, [](AlertLayerButtonType) {});
}

// Answers a coin row whose purchase did not go through. A refusal offers the way to the ticket
// tab; a failed save just says so, since nothing was changed.
void PurchaseListScene::onCoinPackNotBought(const VerbResult& result) {
    if (result.isRefused())
        showTicketAlert();
    else if (result.isNotSaved())
        showNotice(kNotSavedText);
}

void PurchaseListScene::showTicketAlert() {
    auto alert = AlertLayer::create(AlertLayerButtonCount::TwoButtons);
    if (!alert) return;
    AlertLayer* raw = alert.get();
    addChild(std::move(alert), 10);
    raw->showAlert(Texts::get(kTicketShortage), [this](AlertLayerButtonType answer) {
        // Accepting leads to the ticket tab, which also requests the catalogue if it has not
        // arrived yet. Another answer leaves the coin list as it was.
        if (answer == AlertLayerButtonType::OK) switchTo(TicketMode);
    });
}

// --- closing

void PurchaseListScene::closeButtonCallback(engine::Ref* sender, Widget::TouchEventType type) {
    PressButton::press(sender, type, [this](Button&) { closeLayer(); }, {.owner = this});
}

// Shared by the close button and the back key.
void PurchaseListScene::closeLayer() {
    // The back key during the close animation would answer the opener twice.
    if (leaving) return;
    leaving = true;
    runAction(ActionAnimation::closeAnimation([this] {
        // The opener is told while the screen is still in place, and only then is it removed. The
        // extra reference keeps the object alive until this callback ends.
        engine::RefPtr<PurchaseListScene> keep(this);
        callTopLayerNotReloadData();
        removeFromParent();
    }));
}

// --- the list

long PurchaseListScene::ticketRowCount() const {
    // Rows follow the product ids: a pack the store did not report keeps its place, greyed, so that
    // the packs after it are still sold.
    long rows = 0;
    // The last reported pack sets the count. If just the second and fifth ids are in the catalogue
    // the result is 5: rows 1, 3 and 4 are greyed and nothing after row 5 is listed. An empty
    // catalogue gives 0.
    for (int i = 0; i < AppConfig::kPurchaseItemCount; ++i) {
        if (catalogue.contains(productId(i))) rows = i + 1;
    }
    return rows;
}

long PurchaseListScene::numberOfCellsInTableView(engine::TableView*) {
    // The extra row on both tabs is the movie row at index 0. This count and the index arithmetic
    // in tableCellAtIndex() have to change together.
    if (purchaseMode == TicketMode) return ticketRowCount() + 1;
    return long(DataManager::getInstance()->getPurchaseCoinList().size()) + 1;
}

engine::Size PurchaseListScene::tableCellSizeForIndex(engine::TableView*, long) {
    return {kCellWidth, kCellHeight};
}

engine::RefPtr<engine::TableViewCell> PurchaseListScene::tableCellAtIndex(engine::TableView* table,
                                                                          long idx) {
    // Rows are rebuilt every time; a recycled row would keep the previous tab's pack.
    (void)table->dequeueCell();
    auto cell = engine::TableViewCell::create();
    engine::RefPtr<engine::Node> row;
    // Index 0 is the movie row, so pack n sits at table index n and at n - 1 in its list. The
    // table index is passed on as the row index, which counts from 1.
    if (idx == 0) {
        row = PurchaseMovieCell::create();
    } else if (purchaseMode == CoinMode) {
        const auto packs = DataManager::getInstance()->getPurchaseCoinList();
        // The list is fetched again for each cell, so the index is checked against its present
        // size and not against the count given to the table earlier.
        if (idx - 1 < long(packs.size())) {
            auto coinRow = PurchaseBuyCell::createWithPurcaseCoinItem(packs[size_t(idx - 1)], int(idx));
            if (coinRow)
                coinRow->setOnCoinPackNotBought(
                    [this](const VerbResult& result) { onCoinPackNotBought(result); });
            row = std::move(coinRow);
        }
    } else {
        // Index 3 looks up productId(2), the third pack. An id missing from the catalogue yields a
        // null item, which PurchaseBuyCell shows as an unavailable row.
        const auto found = catalogue.find(productId(int(idx - 1)));
        row = PurchaseBuyCell::createWithConsumableItem(found != catalogue.end() ? found->second : nullptr,
                                                        int(idx));
    }
    // If a row could not be built, the table still gets a valid, empty cell.
    if (row) cell->addChild(std::move(row));
    return cell;
}

// Touching a row does nothing by itself; buying goes through the button inside the row.
void PurchaseListScene::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}

// Turns the list's offset into an indicator percent, or -1 when the content fits the view. The
// offset is negative at the start of the list and rises to 0 at its end. With content 1000 and
// view 560 the range is 440 and the step 6.875: offset -440 gives 18, and offset 0 gives 64 + 18 =
// 82.
int PurchaseListScene::scrollIndicatorPercent(float contentHeight, float viewHeight, float offsetY) {
    if (contentHeight <= viewHeight) return -1;
    const float range = contentHeight - viewHeight;
    // Dividing the range into 64 steps makes lists of different length use the same stretch of the
    // indicator. The minimum of 1 means a range under 64 covers less of it: a range of 32 ends at
    // 50.
    const float step = std::max(range / 64.0f, 1.0f);
    float v = offsetY > 0 ? 0.0f : std::trunc(std::fabs(offsetY));
    if (offsetY < -480) v = 480;
    return static_cast<int>(std::trunc((range - v) / step + kIndicatorStart));
}

void PurchaseListScene::scrollViewDidScroll(engine::TableView* table) {
    // The table has its delegate and is first reloaded in init() before the slider is looked up,
    // so a scroll can be reported while there is no indicator.
    if (!scrollIndicator) return;
    const int percent = scrollIndicatorPercent(table->getInnerContainerSize().height,
                                               table->getContentSize().height, table->getContentOffset().y);
    if (percent >= 0) scrollIndicator->setPercent(percent);
}
