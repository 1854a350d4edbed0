#pragma once

#include <cstddef>
#include <cstdint>

// The shop on a floor; the value indexes the configuration's shop slots (type − 1).
enum ShopType : int32_t {
    ShopTypeNone = 0,
    Izakaya = 1,
    CabaretClub = 2,
    Massage = 3,
    DartsBar = 4,
    GirlsBar = 5,
    Casino = 6,
    Club = 7,
    Bar = 8,
    DanceHall = 9,
    HostClub = 10,
};

// 0 = no stock line chosen; 1..3 = the shop type's "stock1".."stock3".
enum StockingType : int32_t {
    StockingTypeNone = 0,
    Stocking1 = 1,
    Stocking2 = 2,
    Stocking3 = 3,
};

enum ShopState : int32_t {
    Empty = 0,
    Building = 1,
    Built = 2,
    Open = 3,
    LevelingUp = 4,
    Ordering = 5,
    OrderArrived = 6,
    Selling = 7,
};

inline constexpr int kShopTypeCount = 10;
// The most storeys above the lobby: the tower is at most kMaxFloorCount + 1 storeys high, the height
// the floor price and time tables are written for. Every floor rule reads this one number.
inline constexpr int kMaxFloorCount = 99;

// One floor. Its building file is the raw little-endian image of this struct, so the layout is fixed:
// 40 bytes, the flag at offset 32 followed by three zero bytes, the floor number at 36.
struct Shop {
    int32_t level = 0;
    ShopType type = ShopTypeNone;
    ShopState state = Empty;
    StockingType stockingType = StockingTypeNone;
    int32_t buildStartTime = 0;
    int32_t orderStartTime = 0;
    int32_t salesStartTime = 0;
    int32_t levelUpStartTime = 0;
    bool isNotNormalStocking = false;
    int32_t floor = 0;

    bool operator==(const Shop&) const = default;
};

static_assert(sizeof(Shop) == 40, "the building file format is 40 bytes");
static_assert(offsetof(Shop, isNotNormalStocking) == 32);
static_assert(offsetof(Shop, floor) == 36);
