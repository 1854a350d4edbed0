#pragma once

#include <array>
#include <vector>

#include "game/state/ConfigRecords.h"

// Every balance value of the game, as read from one game-configuration document.
struct GameConfig {
    double addFloorTimePerTicket = 0;
    int tutorialEndGiveTicket = 0;
    int buildingDefaultRank = 0;
    double defaultMoney = 0;
    int defaultTicket = 0;
    int eventEndTicketGiveCount = 0;  // kept; nothing reads it yet
    std::vector<int> storyPlayRank;   // element k−1 = member "k"
    std::vector<double> buildingAddFloorPrice;
    std::vector<double> buildingAddFloorTime;
    std::vector<LobbyBalance> lobbyBalances;
    std::vector<ShopInfo> shopInfos;  // at most kShopTypeCount, in ShopType order
    std::vector<PurchaseCoin> purchaseCoins;
    std::vector<TicketGiveBalace> giveTicketBalances;
    int sellingPointTicket = 0;
    int sellingPointCoin = 0;
};

inline constexpr int kStoryPlayRankCount = 10;
inline constexpr int kFloorTableSize = 99;

// The largest amount of coins the game keeps: every coin counter stops here, and whole coins are still
// exact in a double. A configuration amount beyond it is refused.
inline constexpr double kCoinLimit = 9.0e15;
// Durations end up in the 32-bit times of the building files and in "hh:mm:ss" texts.
inline constexpr double kLongestDurationSeconds = 2147483647.0;
// Level multipliers; beyond this a single second's sales would already reach the coin limit.
inline constexpr double kLargestMagnification = 1.0e6;
