#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/state/Shop.h"

// One stock line of a shop type ("stock1".."stock3").
struct Stocking {
    std::string name;
    double orderTime = 0;     // seconds from order to delivery
    double consumedTime = 0;  // seconds the stock sells; one item a second
    double revenueValue = 0;  // coins per second at level 1
    double price = 0;         // nominal; ordering is free
    StockingType stockingType = StockingTypeNone;
    ShopType shopType = ShopTypeNone;
};

struct ShopInfo {
    std::string name;
    ShopType type = ShopTypeNone;
    double price = 0;
    double buildingTime = 0;
    std::vector<double> magnification;  // levels 1..3
    std::vector<double> levelUpPrice;   // leaving level index 0, 1
    std::vector<double> levelUpTime;
    std::array<Stocking, 3> stockings;
    double timePerTicket = 0;
};

struct LobbyBalance {
    double salesUnder = 0;
    double makeMoney = 0;
    int time = 0;
    int maxCharaCount = 0;
    int feverPer = 0;
    int feverTime = 0;
    int ticketPer = 0;
    int ticketCountMax = 0;
};

// The name is the game's own (kept as the screens know it).
struct TicketGiveBalace {
    int Under = 0;
    int MovieAd = 0;
    int zoomShare = 0;
    int MiddleShare = 0;
    std::vector<int> loginBonus;  // grants 0..4
};

struct PurchaseCoin {
    int ticket = 0;
    double coin = 0;
};
