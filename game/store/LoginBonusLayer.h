#pragma once

#include <functional>
#include <utility>

#include "engine/render/LayerColor.h"
#include "engine/ui/Widget.h"

// The daily login bonus over the tower: a stamp card of five days with each day's tickets, the days
// already earned stamped, and today's field stamped a second after the card opens. Today's tickets are
// credited exactly once, by whichever comes first: the stamp landing or the OK button.
class LoginBonusLayer : public engine::LayerColor {
  public:
    static constexpr int kDays = 5;
    // The stamp timeline's last frame: an earned stamp starts there and shows finished at once.
    static constexpr int kStampedFrame = 30;

    static engine::RefPtr<LoginBonusLayer> create();
    using engine::LayerColor::init;
    bool init() override;

    void show();
    void showDelayStamp(float seconds);
    void showStamp(float dt);
    void giveTicket();
    void okButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void closeAnimation(std::function<void()> done);
    // What the card tells its opener when it has closed.
    void setClosedHandler(std::function<void()> handler) { closedHandler = std::move(handler); }

    bool isTicketGiven() const { return ticketGiven; }
    // The card's field stamped today, 1…5.
    int getStampDay() const { return stampDay; }

  private:
    bool ticketGiven = false;
    int stampDay = 1;
    engine::Node* baseLayer = nullptr;
    std::function<void()> closedHandler;
};
