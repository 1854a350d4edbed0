#pragma once

#include "engine/core/Ref.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/Widget.h"
#include "game/state/ChangeFeed.h"
#include "game/state/Shop.h"
#include "game/tower/TowerText.h"

namespace engine {
class ClippingRectangleNode;
class Label;
class Node;
class Sprite;
}  // namespace engine

class StockingInfoIcon;

// One floor of the tower: its title with the stars, and a 550 x 200 picture area that shows what the
// floor is doing (empty board, construction countdown, a front ready to open, the idle shop, the
// animated shop while it sells, a level-up countdown). It reads the floor through DataManager, changes
// it only through the game's verbs, and redraws as the changes of its floor come in.
class ShopLayer : public engine::LayerColor {
  public:
    static constexpr float kWidth = 614;
    static constexpr float kHeight = 259;

    static engine::RefPtr<ShopLayer> createShopLayer(Shop shop);
    using engine::LayerColor::init;
    virtual bool init(Shop shop);

    void reload();
    void starReload();

    void addBackNode();
    void addNotCharaNode();
    void addOpenNode();
    void addBuildingNode();

    void buildingValueUpdate();
    void lvUpLayerValueUpdate();

    void buildingTicketButtonCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void lvUpTicketButtonCallBack(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    void openNodeOpen();
    void showLevelUpAnimation();

    void draw(engine::Renderer& renderer, const engine::AffineTransform& world) override;

    // Read-only views for the tower screen and tests.
    const Shop& getShop() const { return shop; }
    engine::Label* getTitleLabel() const { return titleLabel; }
    engine::Node* getRateBadge() const { return rateBadge; }
    engine::Label* getRateLabel() const { return rateLabel; }
    engine::ClippingRectangleNode* getStageClip() const { return stageClip; }
    engine::Node* getStateNode() const { return stateNode; }
    engine::Node* getOpenNode() const { return openNode; }
    engine::Node* getLevelUpNode() const { return levelUpNode; }
    engine::Node* getEmptyNode() const { return emptyNode; }
    StockingInfoIcon* getStockingBadge() const { return stockingBadge; }
    int getSkipTicketCost() const { return skipTicketCost; }
    engine::Sprite* getStockIcon() const { return stockIcon; }

  private:
    enum class Countdown { Building, LevelUp };

    void addListeners();
    // "5F 居酒屋 Lv.2" in the language in use.
    void showTitle();
    void onClockTick();
    // Fills a countdown group ("nowp" or "bgNode"): time, ticket price, bar, skip button.
    void updateCountdown(engine::Node* group, double total, int32_t startTime, Countdown kind);
    void skipButtonPushed(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    engine::RefPtr<engine::Sprite> createIdlePicture() const;
    int displayedLevel() const { return shop.level + 1; }

    Shop shop;
    engine::Sprite* backgroundPicture = nullptr;
    engine::Label* titleLabel = nullptr;
    engine::Node* rateBadge = nullptr;
    engine::Label* rateLabel = nullptr;
    engine::ClippingRectangleNode* stageClip = nullptr;
    engine::Node* stateNode = nullptr;
    engine::Node* openNode = nullptr;
    engine::Node* levelUpNode = nullptr;
    engine::Node* emptyNode = nullptr;
    StockingInfoIcon* stockingBadge = nullptr;
    int skipTicketCost = 0;
    engine::Sprite* stockIcon = nullptr;
    ChangeFeed::Subscription changes;
    TowerText::LanguageWatch languageWatch;
};
