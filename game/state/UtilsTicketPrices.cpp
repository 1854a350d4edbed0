// The two Utils ticket prices that depend on the configuration live with the state library.
#include "game/common/Utils.h"
#include "game/state/DataManager.h"

int Utils::getShopTicketCountForTime(ShopType type, double remainingSeconds) {
    const auto& infos = DataManager::getInstance()->getShopInfos();
    const double perTicket = (type >= 1 && type <= kShopTypeCount) ? infos[type - 1].timePerTicket : 0;
    return getTicketCountForTime(remainingSeconds, perTicket);
}

int Utils::getAddFloorTicketCountForTime(double remainingSeconds) {
    return getTicketCountForTime(remainingSeconds, DataManager::getInstance()->getAddFloorTimePerTicket());
}
