#pragma once

#include <functional>
#include <string>

#include "engine/render/LayerColor.h"
#include "engine/ui/Widget.h"
#include "game/common/CountdownView.h"
#include "game/state/ChangeFeed.h"

namespace engine {
class ClippingRectangleNode;
class LabelBMFont;
class Timeline;
}  // namespace engine

// The roof on top of the tower, with its crane. Its signboard asks whoever opened it to add a floor;
// while one is being built a panel shows the countdown and a ticket skip. When the sales clock has
// finished the floor, the roof plays the shaking and building animation and asks the tower to reload.
class CraneLayer : public engine::LayerColor {
  public:
    static constexpr float kWidth = 640;
    static constexpr float kHeight = 800;

    static engine::RefPtr<CraneLayer> createCraneLayer();
    using engine::LayerColor::init;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // What a press of the signboard asks for (the main scene starts a construction).
    void setAddFloorHandler(std::function<void()> handler) { addFloorHandler = std::move(handler); }
    void signboardButtonCallBack();
    void ticketButtonCallBack();
    void sendScoreAndGetRank(float dt);
    void initRankingBorde(engine::Node* node);

    // Not wired to any control.
    void showRankingButtonCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    std::string getRankText();
    void openPurchase();

    // Read-only views for the tower screen and tests.
    int getSkipTicketCost() const { return skipTicketCost; }
    bool isBusy() const { return busy; }
    bool isSkipUsed() const { return skipUsed; }
    bool isCompleting() const { return completing; }
    int getAddFloorSeId() const { return addFloorSeId; }
    engine::LabelBMFont* getPriceLabel() const { return priceLabel; }
    engine::LabelBMFont* getCountdownLabel() const { return countdownLabel; }

  private:
    void onClockTick();
    void onFloorAdded();
    void onTouchEnded(engine::Touch* touch);
    void showConstruction(double remaining, double duration);
    void playCompletion();
    void showBuilding();
    // The signboard of an embedded roof inside the completion layouts: hidden ranking board, lifted
    // top, and the price at the given anchor.
    void dressEmbeddedRoof(engine::Node* roof);
    void showNextFloorOffer();
    engine::Node* roofNode() const;

    int skipTicketCost = 0;
    bool busy = false;
    int addFloorSeId = 0;
    bool skipUsed = false;
    // The completion animation is running. The sound id cannot tell: with sound effects off it is 0.
    bool completing = false;

    engine::ClippingRectangleNode* clip = nullptr;
    engine::Node* signboard = nullptr;
    engine::Node* constructionPanel = nullptr;
    engine::Node* wallAd = nullptr;
    engine::LabelBMFont* priceLabel = nullptr;
    engine::LabelBMFont* countdownLabel = nullptr;
    CountdownView countdown;
    engine::Node* shakingLayout = nullptr;
    engine::Timeline* shakingTimeline = nullptr;
    engine::Node* buildingLayout = nullptr;
    std::string priceText;
    std::function<void()> addFloorHandler;
    ChangeFeed::Subscription clockTicks;
    ChangeFeed::Subscription floorsAdded;
    ChangeFeed::Subscription constructionsStarted;

    // Whether the touch on the roof is still a tap; one for the whole program (one roof at a time).
    static bool isTap;
};
