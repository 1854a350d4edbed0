/*
 * Runs the tower screen: a scrolling table with the lobby at the bottom, a cell for each shop and
 * the roof on top, between a header and a banner strip. init builds the parts and connects the
 * listeners; onEnter then schedules reloadData, which copies the shop list into shops, and the
 * table callbacks count their cells from that copy until the next reload. Taps on floors go to the
 * DataManager or open a screen through openSubScreen, whose closing comes back through
 * subScreenClosed. While the tutorial is unfinished, an overlay is told of the player's steps and
 * the header buttons do nothing.
 */
#include "game/tower/MainScene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/actions/Actions.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/WebView.h"
#include "game/common/ActionAnimation.h"
#include "game/common/AudioManager.h"
#include "game/common/ModalGuard.h"
#include "game/common/TowerPrompts.h"
#include "game/common/Utils.h"
#include "game/dialogs/AlertLayer.h"
#include "game/monetisation/AdManager.h"
#include "game/services/GameEvents.h"
#include "game/services/NativeManager.h"
#include "game/settings/SettingLayer.h"
#include "game/shops/ShopSelectScene.h"
#include "game/shops/StockingListLayer.h"
#include "game/state/DataManager.h"
#include "game/state/VerbResult.h"
#include "game/text/Texts.h"
#include "game/store/LoginBonusLayer.h"
#include "game/store/PurchaseListScene.h"
#include "game/story/UnderTutorialLayer.h"
#include "game/tower/CraneLayer.h"
#include "game/tower/FeverLayer.h"
#include "game/tower/InfoBarLayer.h"
#include "game/tower/ShareReward.h"
#include "game/tower/LobbyLayer.h"
#include "game/tower/ShopLayer.h"
#include "game/tower/WelcomeBack.h"

using namespace engine;

namespace {

constexpr Size kLobbyCell{614, 367};
constexpr Size kFloorCell{614, 259};
constexpr Size kRoofCell{640, 800};
constexpr float kHeaderHeight = 81;
constexpr float kBannerHeight = 100;

EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

DataManager* dm() {
    return DataManager::getInstance();
}

std::string eventText(const EventCustom& event) {
    if (event.text) return event.text;
    if (event.value) return event.value->asString();
    return {};
}

}  // namespace

RefPtr<Scene> MainScene::createScene() {
    auto scene = Scene::create();
    if (auto layer = MainScene::create()) scene->addChild(layer);
    return scene;
}

RefPtr<MainScene> MainScene::create() {
    return engine::create<MainScene>();
}

bool MainScene::init() {
    if (!Node::init()) return false;
    visibleSize = Director::getInstance()->getVisibleSize();
    setContentSize(visibleSize);

    RefPtr<Node> headerBackdrop = Utils::getTransparentLayer();
    headerBackdrop->setContentSize({visibleSize.width, 211});
    headerBackdrop->setAnchorPoint({0, 0});
    // On a screen 1136 high this is 925, so the 211 units end exactly at the top edge.
    headerBackdrop->setPosition(0, visibleSize.height - kHeaderHeight - 130);
    // Drawing order of the children added here: table 1, header 3, sub-screens 5, banner strip 8,
    // alerts 10, tutorial overlay 11.
    addChild(headerBackdrop, 3);

    auto bar = InfoBarLayer::createInfoBarLayer();
    if (!bar) return false;
    // The bar's own children sit in its top 81 units; the extra height leaves room for the news strip.
    bar->setContentSize({visibleSize.width, 211});
    bar->setPosition(0, 130);
    infoBar = bar.get();
    infoBar->setButtonHandler([this](HeaderButton button) { onHeaderButton(button); });
    headerBackdrop->addChild(bar);

    auto container = Node::create();
    container->setContentSize({visibleSize.width, visibleSize.height - kBannerHeight - kHeaderHeight});
    container->setAnchorPoint({0, 0});
    container->setPosition(0, 98);
    addChild(container, 1);

    // An empty list makes the table start with two blank cells; the shops come with the first
    // reloadData.
    shops.clear();

    auto table = TableView::create(this, container->getContentSize());
    table->setDirection(ui::ScrollView::Direction::VERTICAL);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::BOTTOM_UP);
    table->setDelegate(this);
    table->setAnchorPoint({0, 0});
    table->setPosition(0, 0);
    table->setBounceEnabled(true);
    table->setTouchEnabled(true);
    towerTable = table.get();
    container->addChild(table);
    towerTable->reloadData();

    // At this moment the content holds only the two empty cells, so the veil covers the screen above
    // the lobby however tall the tower grows (fever keeps the tower at the bottom).
    const float veilHeight = towerTable->getInnerContainerSize().height - FeverLayer::kBottom;
    if (RefPtr<FeverLayer> veil = FeverLayer::create(visibleSize.width, veilHeight)) {
        feverLayer = veil.get();
        feverGauge = veil->getGauge();
        towerTable->getInnerContainer()->addChild(std::move(veil), 5);
    }

    registerListeners();
    listenToFloorsAdded();
    milestoneStories = dm()->changes().on<change::MilestoneStory>(
        [this](const change::MilestoneStory&) { showMiddleStoryLayer(); });

    AudioManager::getInstance()->playBgm(AudioManager::Main, true);

    auto bannerStrip = LayerColor::create({0, 0, 0, 255}, visibleSize.width, kBannerHeight);
    bannerStrip->setAnchorPoint({0, 0});
    bannerStrip->setPosition(0, 0);
    addChild(bannerStrip, 8);

    // finishOpening runs in every other case, also when the opening is over and only the tutorial
    // is unfinished; the alert appears only if its save fails.
    if (dm()->getisOpeningEnd() && dm()->tutorial().isFinished()) {
        showLoginBonusLayer();
    } else if (dm()->playerSettings().finishOpening().isNotSaved()) {
        showAlert(kNotSavedText);
    }
    // Lessons only while the tutorial is unfinished, whatever the opening flag says; a lesson resumed
    // after a restart or a return first takes the tower as it finds it.
    if (!dm()->tutorial().isFinished()) {
        dm()->tutorial().catchUpWithTheTower();
        if (RefPtr<UnderTutorialLayer> overlay = UnderTutorialLayer::create()) {
            overlay->setPosition(0, 100);
            overlay->setOnHandOff([this] { showNextTutorial(); });
            tutorialLayer = overlay.get();
            addChild(overlay, 11);
        }
        if (RefPtr<Node> finger = Utils::getFingerIconNode()) {
            finger->setVisible(false);
            fingerIcon = finger.get();
            // A child of the scrolled content, so the finger moves along with the floors; 10 keeps
            // it above the fever veil at 5.
            towerTable->getInnerContainer()->addChild(finger, 10);
        }
    }

    showLayerAd();

    if (dm()->tutorial().isFinished()) {
        schedule([this](float dt) { showBanner(dt); }, 0.3f, 0, 0.1f, "showBanner");
    }
    return true;
}

void MainScene::registerListeners() {
    struct Entry {
        const char* name;
        std::function<void(EventCustom&)> reaction;
    };
    const Entry entries[] = {
        {GameEvents::MainTimer,
         [this](EventCustom&) {
             showWelcomeBack();
             // A construction that ended while the app was away: the waiting line moves on as soon as
             // it waits, not only when the cell happens to redraw.
             for (const Shop& shop : dm()->getShopList())
                 if (shop.state == Built) firstShopBuilt();
         }},
        {GameEvents::ShareEnd,
         [this](EventCustom& e) {
             if (dm()->getShareLocalType() != ShareLocalTypeRank) return;
             // Integer division: a maximum rank of 18 gives 1 and 19 gives 2, so the event name
             // steps up at every tenth rank.
             const int tens = (dm()->getNowBuildingMaxRank() + 1) / 10;
             const std::string action = "shareMiddleEnd" + std::to_string(tens);
             const bool twitter = eventText(e) == "0";
             NativeManager::getInstance()->gaiEventTracker("SNS", action.c_str(),
                                                           twitter ? "Twitter" : "FaceBook", 1);
             // The reward hangs on the prompt: when closePrompt returns false none is asked for,
             // although the tracker has already counted the share.
             if (!ShareReward::closePrompt(*this)) return;
             ShareReward::tell(dm()->rewards().rewardMilestoneShare(), dm()->getGiveTicketCountMiddleShare());
         }},
    };
    for (const Entry& entry : entries) {
        dispatcher()->addEventListenerWithSceneGraphPriority(
            EventListenerCustom::create(entry.name, entry.reaction), this);
    }
    // The reward movie's offer, while this tower lives.
    AdManager::getInstance()->setMovieOffer([this, alive = std::weak_ptr<bool>(movieOfferAlive)] {
        // The AdManager can keep this callback longer than the scene lives. The weak pointer
        // expires with movieOfferAlive, so the check has to come before the first use of the
        // scene.
        if (!alive.lock()) return;
        if (auto alert = AlertLayer::createWithMovieAlert()) {
            addChild(alert, 10);
            alert->showAlert();
        }
    });
    // A commit of the clock's that failed (a full disk): the player hears of it at once, not at the next
    // launch, while the screen still shows what the disk may not hold.
    savingChanges = dm()->changes().on<change::Saving>([this](const change::Saving& c) {
        if (!c.works) showAlert(kNotSavedText);
    });
    feverChanges = dm()->changes().on<change::Fever>([this](const change::Fever& c) {
        if (c.on)
            feverStart();
        else
            feverEnd();
    });
    towerReloads = dm()->changes().on<change::TowerReload>([this](const change::TowerReload&) { reloadData(0); });
    // ticketStore takes the way of the header button and so obeys its checks for the tutorial and
    // an open screen, while the other answers call their methods directly.
    prompts = TowerPrompts::answerWith({
        .alert = [this](std::string text) { showAlert(std::move(text)); },
        .ticketShortage = [this] { showTicketAlert(); },
        .ticketStore = [this] { onHeaderButton(HeaderButton::TicketStore); },
        .lessonRestart = [this] { tutorialReStart(); },
        .lessonReady = [this] { tutorialReady(); },
        .firstShopBuilt = [this] { firstShopBuilt(); },
    });
}

void MainScene::onEnter() {
    Node::onEnter();
    NativeManager::getInstance()->gaiScreenTracker("MainScene");
    // Until this runs, the table holds blank cells on a first visit; on a return it shows the list
    // as it was before.
    scheduleOnce([this](float dt) { reloadData(dt); }, 0.2f, "reloadData");
    towerTable->setTouchEnabled(true);
    // Tried on each entry. Any result other than done or not saved passes in silence, so a player
    // with no reward due sees nothing.
    if (const VerbResult thanks = dm()->rewards().rewardReview(); thanks.isDone())
        showAlert(Texts::get("tower.alert.review_thanks"));
    else if (thanks.isNotSaved())
        showAlert(kNotSavedText);
}

void MainScene::onExit() {
    Node::onExit();
}

void MainScene::reloadData(float) {
    // The order matters: scrollViewDidScroll places the background, so the new sprite must come
    // first, and the table asks for the number and sizes of its cells during its reload, so shops
    // must already be fresh.
    reloadBgSprite();
    shops = dm()->getShopList();
    towerTable->reloadData();
    // scrollViewDidScroll stores savedScrollY without its sign, while table offsets run from 0 at
    // the lobby to negative values further up, hence the minus: 500 goes back as -500.
    towerTable->setContentOffset({0, -savedScrollY}, false);
    // An offset that did not change reports no scroll; the new background still needs its place.
    scrollViewDidScroll(towerTable);
}

void MainScene::openIsOtherViewMode(bool open) {
    // Whoever passes true relies on subScreenClosed to pass false later, or the header stays
    // covered. During the tutorial the icon ad keeps whatever visibility it has.
    infoBar->setBlackLayerVisible(open);
    if (iconAdView && dm()->tutorial().isFinished()) iconAdView->setVisible(!open);
}

void MainScene::showPurchaseListScene(bool ticketPage) {
    if (!dm()->tutorial().isFinished()) return;
    auto store = PurchaseListScene::create(ticketPage);
    if (!store) {
        log("MainScene: the store could not be built");
        return;
    }
    openIsOtherViewMode(true);
    openSubScreen(std::move(store));
}

void MainScene::showLoginBonusLayer() {
    if (!dm()->getIsLoginBonus()) return;
    auto bonus = LoginBonusLayer::create();
    if (!bonus) {
        log("MainScene: the login bonus could not be built");
        return;
    }
    openIsOtherViewMode(true);
    LoginBonusLayer* card = bonus.get();
    // The card opens itself with show and does not pass through openSubScreen, so it is not marked
    // for ModalGuard here; closing still takes the usual path, with nothing to reload.
    card->setClosedHandler([this] { subScreenClosed(false); });
    addChild(std::move(bonus), 5);
    card->show();
}

void MainScene::showAlert(std::string text) {
    auto alert = AlertLayer::create(AlertLayerButtonCount::OneButton);
    if (!alert) {
        logf("MainScene: cannot show the alert \"%s\"", text.c_str());
        return;
    }
    addChild(alert, 10);
    alert->showAlert(std::move(text), [](AlertLayerButtonType) {});
}

void MainScene::showWelcomeBack() {
    // Asked before the tutorial check, so the sales are taken during lessons too, just without a
    // message.
    const auto away = dm()->takeAwaySales();
    if (!away || !dm()->tutorial().isFinished()) return;
    if (auto text = WelcomeBack::message(*away)) showAlert(std::move(*text));
}

void MainScene::showTicketAlert() {
    auto alert = AlertLayer::create(AlertLayerButtonCount::TwoButtons);
    if (!alert) return;
    addChild(alert, 10);
    alert->showAlert(Texts::get("tower.alert.no_tickets"),
                     [this](AlertLayerButtonType type) {
                         // Goes straight to the store: the check in onHeaderButton does not apply
                         // here, so a screen that is already open does not block it.
                         if (type == AlertLayerButtonType::OK) showPurchaseListScene(true);
                     });
}

void MainScene::increaseFloorCallback() {
    const VerbResult result = dm()->startFloorConstruction();
    if (result.isDone()) return;
    if (result.isNotSaved()) {
        showAlert(kNotSavedText);
        return;
    }
    switch (result.refusal) {
        case Refusal::NotNow:
            showAlert(Texts::get("tower.alert.under_construction"));
            break;
        case Refusal::TowerComplete:
            showAlert(Texts::get("tower.alert.tower_complete"));
            break;
        // Every refusal without a text of its own is reported as a lack of coins.
        default:
            showAlert(Texts::get("tower.alert.no_coins"));
            break;
    }
}

void MainScene::listenToFloorsAdded() {
    // The roof in view shows the new storey being built and reloads the tower once it is up; out of
    // view, nobody would.
    floorsAdded = dm()->changes().on<change::FloorAdded>([this](const change::FloorAdded&) {
        // shops still holds the list from before the new floor, so this is the index of the old
        // roof: 4 with three shops. A null cell means that it is out of view.
        if (!towerTable->cellAtIndex(long(shops.size()) + 1)) reloadData(0);
    });
}

void MainScene::showBanner(float) {
    AdManager::getInstance()->showBannerAd();
}

void MainScene::onHeaderButton(HeaderButton button) {
    if (!dm()->tutorial().isFinished()) return;
    // PageDown just scrolls the table, so it may work behind an open screen; the others would
    // stack a second one on it.
    if (button != HeaderButton::PageDown && ModalGuard::isOpen(*this)) return;
    switch (button) {
        case HeaderButton::CoinStore:
            showPurchaseListScene(false);
            break;
        case HeaderButton::TicketStore:
            showPurchaseListScene(true);
            break;
        case HeaderButton::Settings:
            if (RefPtr<SettingLayer> settings = SettingLayer::create()) {
                openIsOtherViewMode(true);
                openSubScreen(std::move(settings));
            }
            break;
        case HeaderButton::PageDown:
            towerTable->setContentOffset({0, 0}, false);
            break;
    }
}

void MainScene::firstShopBuilt() {
    // Only the line that waits for the construction may move on, or a scroll during the hint (every
    // redraw of a built floor asks this) would skip the next lesson.
    if (tutorialLayer && dm()->tutorial().isFirstConstruction() && tutorialLayer->isHeldForStep()) {
        tutorialSetIsTouch(true);
        tutorialNext();
    }
}

void MainScene::subScreenClosed(bool towerChanged) {
    if (towerChanged) reloadData(0);
    openIsOtherViewMode(false);
    // The first shop's purchase moved the lesson on; its next part starts once the list is closed.
    if (std::exchange(firstShopListOpen, false)) {
        tutorialSetIsTouch(false);
        tutorialReStart();
    }
}

BaseScene::ClosedHandler MainScene::subScreenClosedHandler() {
    return [this](bool towerChanged) { subScreenClosed(towerChanged); };
}

void MainScene::openSubScreen(RefPtr<BaseScene> screen) {
    if (!screen) return;
    screen->setClosedHandler(subScreenClosedHandler());
    ModalGuard::markOpen(*screen);
    screen->setPosition(0, 100);
    screen->setScale(0);
    screen->setOpacity(0);
    // addChild takes over the pointer, so the raw one is saved first for the animation, which
    // starts from the scale and opacity of 0 set above.
    Node* node = screen.get();
    addChild(std::move(screen), 5);
    node->runAction(ActionAnimation::openAnimation());
}

void MainScene::hideFingerIcon() {
    if (fingerIcon) fingerIcon->setVisible(false);
}

// --- the tower table

long MainScene::numberOfCellsInTableView(TableView*) {
    // Lobby and roof are the two extra cells. With three shops the indexes are 0, 1 to 3 and 4,
    // and the heights add up to 367 + 3 * 259 + 800 = 1944.
    return long(shops.size()) + 2;
}

Size MainScene::tableCellSizeForIndex(TableView*, long idx) {
    if (idx == 0) return kLobbyCell;
    if (idx == long(shops.size()) + 1) return kRoofCell;
    return kFloorCell;
}

RefPtr<TableViewCell> MainScene::tableCellAtIndex(TableView* table, long idx) {
    // Rows are rebuilt from their files every time; a recycled cell would show a stale floor.
    (void)table->dequeueCell();
    auto cell = TableViewCell::create();
    // Before the first reload the cells stay blank but keep their sizes, which is what init
    // measures the veil from.
    if (shops.empty()) return cell;
    const long roof = long(shops.size()) + 1;
    RefPtr<Node> content;
    if (idx == 0) {
        content = createLobbyContent();
        // The lobby makes itself as wide as the screen; floors and roof have fixed widths and are
        // set against the right edge, a floor at x 26 on a screen 640 wide.
        if (content) content->setPosition(0, 0);
    } else if (idx == roof) {
        content = createRoofContent();
        if (content) content->setPosition(visibleSize.width - kRoofCell.width, 0);
    } else {
        content = createFloorContent(int(idx));
        if (content) content->setPosition(visibleSize.width - kFloorCell.width, 0);
    }
    if (content) cell->addChild(content);
    return cell;
}

RefPtr<Node> MainScene::createLobbyContent() {
    return LobbyLayer::createLobbyLayer();
}

RefPtr<Node> MainScene::createRoofContent() {
    RefPtr<CraneLayer> roof = CraneLayer::createCraneLayer();
    if (roof) roof->setAddFloorHandler([this] { increaseFloorCallback(); });
    return roof;
}

RefPtr<Node> MainScene::createFloorContent(int floor) {
    return ShopLayer::createShopLayer(dm()->getBuildShops(floor));
}

void MainScene::tableCellTouched(TableView*, TableViewCell* cell) {
    const long i = cell->getIdx();
    // The stage before the tap; the branches below compare with it, since opening a shop or
    // selling stock can move the lesson on.
    const TutorialType t = dm()->tutorial().stage();
    if (!dm()->tutorial().isFinished()) {
        if (!dm()->tutorial().mayTapCell(int(i))) return;
        // At the second shop the finger stays until the opening has succeeded; a failed save
        // leaves it in place for another tap.
        if (t != TutorialSecondShopBuilt) hideFingerIcon();
    }

    const long roof = long(shops.size()) + 1;
    // Lobby and roof take their own input, through the lobby's touch listener and the crane's
    // add-floor handler.
    if (i == 0 || i == roof || shops.empty()) return;

    // Read anew from the DataManager, because shops may be older than the state of the floor.
    Shop shop = dm()->getBuildShops(int(i));
    if (shop.type == ShopTypeNone) {
        openIsOtherViewMode(true);
        firstShopListOpen = !dm()->tutorial().mayCloseTheShopList();
        openSubScreen(ShopSelectScene::createShopSelectScene(shop));
        return;
    }
    switch (shop.state) {
        case Building:
        case LevelingUp:
            return;
        case Built: {
            // The cell plays its opening as the change comes in.
            const VerbResult opened = dm()->openShop(shop);
            if (opened.isNotSaved()) {
                showAlert(kNotSavedText);
                return;
            }
            if (!opened.isDone()) return;
            if (t == TutorialStarted) {
                tutorialReady();
            } else if (t == TutorialSecondShopBuilt) {
                // The opening moved the lesson on.
                hideFingerIcon();
                tutorialReStart();
            }
            if (!dm()->isPlayStoryCheck(shop.floor))
                AudioManager::getInstance()->playSe(AudioManager::Shutter);
            return;
        }
        case OrderArrived:
            if (const VerbResult sold = dm()->startSelling(shop); !sold.isDone()) {
                if (sold.isNotSaved()) showAlert(kNotSavedText);
                return;
            }
            // Putting the stock on sale moved the lesson on when it asked for it.
            if (dm()->tutorial().stage() != t) tutorialReStart();
            return;
        default:
            openIsOtherViewMode(true);
            openSubScreen(StockingListLayer::create(shop));
            return;
    }
}

void MainScene::scrollViewDidScroll(TableView* table) {
    const float range = table->getInnerContainerSize().height - table->getContentSize().height;
    const float y = table->getContentOffset().y;
    // Standing exactly at the top is not recorded, so reloadData goes back to the last offset
    // before it.
    if (std::abs(y) != range) savedScrollY = std::abs(y);
    // The background drifts more slowly than the tower. With a sprite 1400 high, a screen of 1136
    // and a range of 1000, it sits at 568 beside the lobby and at 436 at the top. The range test
    // avoids a division by zero when the tower just fits the view.
    if (background && range > 0) {
        const float height = background->getContentSize().height;
        background->setPositionY(visibleSize.height / 2 + ((height - visibleSize.height) / 2 / range) * y);
    }
    // Offsets above 0 would lift the lobby off the bottom edge, so the bounce is cut there at
    // once.
    if (y > 0) table->setContentOffset({0, 0}, false);
}

// --- the tutorial overlay's steps

void MainScene::tutorialSetIsTouch(bool touch) {
    // tutorialLayer is not set when init finds the tutorial finished, so these four helpers do
    // nothing in ordinary play.
    if (tutorialLayer) tutorialLayer->setIsTouch(touch);
}

void MainScene::tutorialReStart() {
    if (tutorialLayer) tutorialLayer->reStart();
}

void MainScene::tutorialReady() {
    if (tutorialLayer) tutorialLayer->ready();
}

void MainScene::tutorialNext() {
    if (tutorialLayer) tutorialLayer->next();
}
