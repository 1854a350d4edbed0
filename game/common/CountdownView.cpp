/*
 * Works out the time left of a wait and writes it to whichever of the three nodes the view was
 * given.
 */
#include "game/common/CountdownView.h"

#include <string>

#include "engine/base/Clock.h"
#include "engine/ui/LoadingBar.h"
#include "game/common/GameText.h"
#include "game/common/Utils.h"

double CountdownView::remainingSeconds(int64_t start, double duration) {
    // Start 100 with duration 90.7 ends at 190, so at 150 there are 40 seconds left.
    const auto end = static_cast<int64_t>(static_cast<double>(start) + duration);
    return static_cast<double>(end - engine::clock().now());
}

void CountdownView::show(double remaining, double total, int ticketCost) const {
    showTime(remaining);
    showBar(remaining, total);
    showTicketCost(ticketCost);
}

void CountdownView::showTime(double remaining) const {
    GameText::setText(timeText, Utils::time00String(remaining));
}

void CountdownView::showBar(double remaining, double total) const {
    // 30 of 120 seconds left gives 25 percent; the check on total avoids dividing by zero.
    if (bar) bar->setPercent(total > 0 ? static_cast<float>(remaining / total * 100.0) : 0.0f);
}

void CountdownView::showTicketCost(int ticketCost) const {
    GameText::setText(ticketText, std::to_string(ticketCost));
}
