/*
 * Turns a remaining wait into a ticket price by rounding up; the two configured prices fetch their
 * seconds per ticket from DataManager and share one formula.
 */
#include "game/state/TicketPrices.h"

#include <cmath>
#include <limits>

#include "game/state/DataManager.h"

namespace TicketPrices {

int ticketsForWait(double remainingSeconds, double secondsPerTicket) {
    // Written as negations so that NaN also ends here. 61 seconds at 60 per ticket go on and cost
    // 2.
    if (!(secondsPerTicket > 0) || !(remainingSeconds > 0)) return 1;
    const double count = std::ceil(remainingSeconds / secondsPerTicket);
    // Converting a double beyond int's range is undefined, so huge or infinite counts stop at the
    // maximum.
    if (count >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return count < 1 ? 1 : static_cast<int>(count);
}

int shopWait(ShopType type, double remainingSeconds) {
    const auto& infos = DataManager::getInstance()->getShopInfos();
    // Types start at 1 and slots at 0. ShopTypeNone or an unknown value gets 0, which
    // ticketsForWait() prices at 1 ticket.
    const double perTicket = (type >= 1 && type <= kShopTypeCount) ? infos[type - 1].timePerTicket : 0;
    return ticketsForWait(remainingSeconds, perTicket);
}

int floorConstruction(double remainingSeconds) {
    return ticketsForWait(remainingSeconds, DataManager::getInstance()->getAddFloorTimePerTicket());
}

}  // namespace TicketPrices
