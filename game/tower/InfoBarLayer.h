#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/LayerColor.h"
#include "engine/ui/Widget.h"
#include "game/common/PressButton.h"
#include "game/state/ChangeFeed.h"

namespace engine {
class Label;
class ParticleSystem;
namespace ui {
class Text;
}
}  // namespace engine

// The header's four buttons.
enum class HeaderButton { CoinStore, TicketStore, Settings, PageDown };

// The header bar over the tower: rolling coin and ticket counters with their coin bursts, the four
// header buttons and the news ticker. It never changes game state; it reads DataManager every frame,
// shows the news the state publishes, and hands a pressed button to whoever set the handler (the main
// scene).
class InfoBarLayer : public engine::LayerColor {
  public:
    static engine::RefPtr<InfoBarLayer> createInfoBarLayer();

    void setButtonHandler(std::function<void(HeaderButton)> handler) { buttonHandler = std::move(handler); }

    using engine::LayerColor::init;
    bool init() override;
    void update(float dt) override;

    // Dims the bar while another view is open.
    void setBlackLayerVisible(bool visible);

    void moneyInHandUpdate(float dt);
    void ticketUpdate(float dt);

    void headerMoneyButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void headerTicketButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void headerSettingButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void headerPagedownButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void pressButton(HeaderButton button);

    void addNewsText(std::string text);
    void checkNewsList();

    // Read-only views for the screens' tests.
    long double getShownMoney() const { return shownMoney; }
    int getShownTickets() const { return shownTickets; }
    const std::vector<std::string>& getNewsQueue() const { return newsQueue; }
    bool isNewsShowing() const { return newsShowing; }
    engine::Label* getMoneyLabel() const { return moneyLabel; }
    engine::Label* getTicketLabel() const { return ticketLabel; }
    engine::ParticleSystem* getMoneyEmitter() const { return moneyEmitter; }
    engine::ParticleSystem* getTicketEmitter() const { return ticketEmitter; }
    engine::Node* getNewsBar() const { return newsBar; }
    engine::ui::Text* getNewsText() const { return newsText; }
    engine::LayerColor* getDimLayer() const { return dimLayer; }

  private:
    void pushButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type, PressButton::Phase phase,
                    HeaderButton button);

    engine::LayerColor* dimLayer = nullptr;
    engine::Label* moneyLabel = nullptr;
    engine::Label* ticketLabel = nullptr;
    long double shownMoney = 0;
    int shownTickets = 0;
    engine::ParticleSystem* moneyEmitter = nullptr;
    engine::ParticleSystem* ticketEmitter = nullptr;
    engine::Node* newsBar = nullptr;
    engine::ui::Text* newsText = nullptr;
    std::vector<std::string> newsQueue;
    bool newsShowing = false;
    ChangeFeed::Subscription newsFeed;
    std::function<void(HeaderButton)> buttonHandler;
};
