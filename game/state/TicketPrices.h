#pragma once

#include "game/state/Shop.h"

// What it costs in tickets to skip the rest of a wait. The screens ask through Utils; the simulator and
// the state code ask here, so that neither needs the screens' helpers.
namespace TicketPrices {

// ⌈remaining ÷ secondsPerTicket⌉, at least 1 (also when the price per ticket is unset).
int ticketsForWait(double remainingSeconds, double secondsPerTicket);
// The rest of a delivery or level-up wait of a shop of this type, at its configured seconds per ticket.
int shopWait(ShopType type, double remainingSeconds);
// The rest of the new floor's construction.
int floorConstruction(double remainingSeconds);

}  // namespace TicketPrices
