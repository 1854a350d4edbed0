#pragma once

#include <cstdint>

namespace engine {
class Node;
namespace ui {
class LoadingBar;
}  // namespace ui
}  // namespace engine

// The face of a wait that tickets can cut short: the time left as hh:mm:ss, the bar of what is left, and
// the ticket price of finishing now. The floor cell, the roof and the stocking list each show one (the
// stocking badge only its bar); each works out its own price and names the nodes of its own layout. A
// missing node is skipped; the nodes belong to the screen, which must drop the view when it removes them.
class CountdownView {
  public:
    CountdownView() = default;
    CountdownView(engine::Node* time, engine::ui::LoadingBar* progress, engine::Node* ticket)
        : timeText(time), bar(progress), ticketText(ticket) {}

    // Seconds from now until a wait of `duration` begun at `start` ends, the end cut to whole seconds as
    // the clock counts them (negative once it has passed).
    static double remainingSeconds(int64_t start, double duration);

    void show(double remaining, double total, int ticketCost) const;
    // remaining ÷ total; a wait without length shows an empty bar.
    void showBar(double remaining, double total) const;
    void showTicketCost(int ticketCost) const;

  private:
    void showTime(double remaining) const;

    engine::Node* timeText = nullptr;
    engine::ui::LoadingBar* bar = nullptr;
    engine::Node* ticketText = nullptr;
};
