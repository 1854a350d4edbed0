#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "game/common/BaseScene.h"
#include "game/common/TowerPrompts.h"
#include "game/state/ChangeFeed.h"
#include "game/state/Shop.h"
#include "game/tower/TowerText.h"

namespace engine {
class LayerColor;
class Sprite;
class ProgressTimer;
namespace ui {
class WebView;
}
}  // namespace engine

class InfoBarLayer;
enum class HeaderButton;
class UnderTutorialLayer;

// The game's one main screen: the tower as a bottom-up table (lobby, one row per floor, roof) under the
// header bar. Sub-screens open on top of it and answer it through the callbacks it gives them; it listens
// to the state's typed changes and to the custom events not yet replaced by them,
// and keeps only presentation state (all game state goes through DataManager).
class MainScene : public engine::Node, public engine::TableViewDataSource, public engine::TableViewDelegate {
  public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<MainScene> create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Runs only while fever time is on.
    void update(float dt) override;

    void reloadData(float dt);
    void openIsOtherViewMode(bool open);
    void showPurchaseListScene(bool ticketPage);
    void showLoginBonusLayer();
    void showAlert(std::string text);
    void increaseFloorCallback();
    void showBanner(float dt);

    // Fever time.
    void feverStart();
    void feverEnd();

    // The background picture that grows with the tower.
    void reloadBgSprite();
    void changeBgSprite(int level);
    void replaceBgSprite(std::string file, int level);
    void replaceImage(engine::Sprite* sprite, const char* file);
    static engine::Size getBgsize(int level);
    static int getBgLevel(int maxRank);

    // The ad panel and its two buttons, the ad wall.
    void showLayerAd();
    void zoomCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void myPageCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void showAppWebWall();

    // The milestone story and its share offer, the tutorial's steps.
    void showMiddleStoryLayer();
    void showMiddleAlert();
    void showNextTutorial();

    // Table view data source and delegate.
    long numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, long idx) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, long idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::TableView* table) override;

    // Read-only views for tests and the scenario player.
    engine::TableView* getTowerTable() const { return towerTable; }
    InfoBarLayer* getInfoBar() const { return infoBar; }
    engine::Sprite* getBackground() const { return background; }
    engine::Node* getFingerIcon() const { return fingerIcon; }
    UnderTutorialLayer* getTutorialLayer() const { return tutorialLayer; }
    float getSavedScrollY() const { return savedScrollY; }
    size_t getShopCount() const { return shops.size(); }

  private:
    void registerListeners();
    void onHeaderButton(HeaderButton button);
    void showTicketAlert();
    void showWelcomeBack();
    // A sub-screen opened over the tower answers here when it leaves.
    void subScreenClosed(bool towerChanged);
    // The first shop stands built: the lesson's line that waits for it moves on.
    void firstShopBuilt();
    BaseScene::ClosedHandler subScreenClosedHandler();
    void openSubScreen(engine::RefPtr<BaseScene> screen);
    void hideFingerIcon();
    engine::RefPtr<engine::Node> createLobbyContent();
    engine::RefPtr<engine::Node> createFloorContent(int floor);
    engine::RefPtr<engine::Node> createRoofContent();
    void listenToFloorsAdded();
    // The tutorial overlay's steps, when it is there.
    void tutorialSetIsTouch(bool touch);
    void tutorialReStart();
    void tutorialReady();
    void tutorialNext();

    engine::Size visibleSize;
    engine::TableView* towerTable = nullptr;
    engine::Sprite* background = nullptr;
    engine::ui::WebView* iconAdView = nullptr;
    // The icon ad's page follows a change of language (the panel itself stays).
    TowerText::LanguageWatch iconAdLanguage;
    InfoBarLayer* infoBar = nullptr;
    UnderTutorialLayer* tutorialLayer = nullptr;
    std::vector<Shop> shops;
    float savedScrollY = 0;
    int feverSeId = 0;
    ChangeFeed::Subscription feverChanges;
    ChangeFeed::Subscription savingChanges;
    std::shared_ptr<bool> movieOfferAlive = std::make_shared<bool>(true);
    engine::LayerColor* feverLayer = nullptr;
    engine::ProgressTimer* feverGauge = nullptr;
    engine::Node* fingerIcon = nullptr;
    bool middleStoryPlaying = false;
    // The shop list was opened for the first lesson's shop: its close starts the lesson's next part.
    bool firstShopListOpen = false;
    ChangeFeed::Subscription floorsAdded;
    ChangeFeed::Subscription towerReloads;
    TowerPrompts::Answering prompts;
    ChangeFeed::Subscription milestoneStories;
};
