#pragma once

#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/common/BaseScene.h"
#include "game/common/CountdownView.h"
#include "game/state/ChangeFeed.h"
#include "game/state/ConfigRecords.h"
#include "game/state/Shop.h"

namespace engine {
class FiniteTimeAction;
class LabelBMFont;
namespace ui {
class Button;
class LoadingBar;
}  // namespace ui
}  // namespace engine

// The management screen of one shop: its three stock lines (order, skip the delivery with tickets,
// start selling, finish the sale with tickets), the level-up button and demolition. It always works on
// the floor's stored record and rebuilds the lines after every action and whenever an order or a sale
// ends while it is open.
class StockingListLayer : public BaseScene {
  public:
    // Tag of line index i's node in the "stock" node: kLineTagBase + i.
    static constexpr int kLineTagBase = 9999;

    static engine::RefPtr<StockingListLayer> create(Shop shop);
    // The tutorial's overlay handed the lesson to the player: the line it is about shows its finger.
    void showLessonFinger();
    using BaseScene::init;
    virtual bool init(Shop shop);
    void onExit() override;
    void update(float dt) override;

    void checkStockingType();
    void buttonsDelete();
    void setNormalButtonValue(int index);
    void setDisabledButtonValue(int index);
    void setNotUseButtonValue(int index);
    void setOrderButtonValue(int index);
    void setWaitButtonValue(int index);
    void setStockingButtonValue(int index);
    void setButtonStarImage(engine::Node* button, int index);
    void ticketLabelLengthCheck();
    void checkLevelUpButton();
    void levelUpStart();

    void closeAnimation(bool openStore);
    void closeLayer();
    void openPurchase();

    void normalCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void orderingCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void waitCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void stockingCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void levelUpButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void breakButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void closeButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // Read-only views for the tower screen and tests.
    const Shop& getShop() const { return shop; }
    int getTicketCost() const { return ticketCost; }
    float getTicketLabelScaleX() const { return ticketLabelScaleX; }
    float getTicketLabelScaleY() const { return ticketLabelScaleY; }
    bool isClosing() const { return closing; }
    engine::ui::Button* getLevelUpButton() const { return levelUpButton; }
    // The button of line index i (0..2), null while the lines are being rebuilt.
    engine::ui::Button* getLineButton(int index) const;

  private:
    // The countdown parts of the ordering or selling line, which the clock tick redraws.
    struct ActiveLine {
        engine::ui::Button* button = nullptr;
        engine::LabelBMFont* timeLabel = nullptr;
        engine::LabelBMFont* ticketLabel = nullptr;
        CountdownView countdown;
    };

    engine::ui::Button* loadLine(int index, const char* layout, bool tagWithLine);
    engine::LabelBMFont* replaceText(engine::Node* button, const char* textName, const std::string& value,
                                     float dx, float dy, float scaleX, float scaleY);
    engine::LabelBMFont* addTicketLabel(engine::Node* button);
    // Lights the line's item icon; a running line also pulses it with the given action.
    void lightItemIcon(int index, engine::RefPtr<engine::FiniteTimeAction> pulse = nullptr);
    // The ticket price of finishing the remaining wait now, and the wait's progress bar.
    void showSkipCost(engine::ui::Button* button, double remaining, const char* barName, double total,
                      engine::Node* timeText);
    void placeTicketLabel(engine::Node* button, engine::LabelBMFont* label);
    void showTextAnimation(const char* nodeName, const char* timelineName, int index, float dx);
    void addScreenFinger(engine::Node* line, float dy);
    void onOrderingTick();
    void onSellingTick();
    void showOneButtonAlert(const std::string& text);
    void showTicketShortageAlert();
    double remainingOrderTime() const;
    double remainingSaleTime() const;
    void rereadShop();
    void track(const char* action, int line);
    ShopInfo shopInfo() const;

    float width = 0;
    float height = 0;
    Shop shop;
    engine::Node* stockNode = nullptr;
    engine::ui::Button* levelUpButton = nullptr;
    int ticketCost = 0;
    float ticketLabelScaleX = 0.51f;
    float ticketLabelScaleY = 0.55f;
    int ticketLabelOffsetY = 13;
    bool closing = false;
    // Closing has begun (animation or close()); a second close would answer the opener twice.
    bool leaving = false;
    ActiveLine activeLine;
    // What each line shows when the lesson's overlay hands the lesson to the player.
    std::vector<std::function<void()>> lessonFingers;
    // What the running line does on each second of the sales clock.
    std::function<void()> onSecond;
    ChangeFeed::Subscription clock;
};
