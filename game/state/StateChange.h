#pragma once

#include <string>
#include <variant>

#include "game/state/Shop.h"
#include "game/state/TutorialStage.h"

// What changed in the game, as the state tells the screens. Each screen listens to what it shows.
namespace change {

struct Second {};  // one second of the sales clock passed: every visible countdown redraws
struct Floor {     // a floor's record changed: its cell redraws
    int floor = 0;
};
struct ShopLeveledUp {  // the level-up finished: the cell celebrates
    int floor = 0;
};
struct FloorAdded {  // a construction finished: the tower has a new storey
    int floor = 0;
};
struct ConstructionStarted {};  // the roof's crane went to work
struct Wallet {};               // coins or tickets
struct Tutorial {               // the lesson moved on
    TutorialType stage = TutorialFresh;
};
struct Fever {
    bool on = false;
};
struct News {  // a line for the header's ticker
    std::string text;  // in the language in use when it was sent
    // What the line says, for DataManager::newsText to give it again in the language in use: its text
    // key (empty for a line sent as text alone), the floor as shown and the shop it names.
    std::string key;
    int floor = 0;
    ShopType shop = ShopTypeNone;
};
struct TowerReload {};  // the whole tower is redrawn (after a sub-screen closed, a delayed reload)
struct MilestoneStory {  // the height reached an episode's floor: its story plays over the tower
    int floor = 0;
};
struct PackCredited {  // a pack of the store was credited: the store says how much
    int tickets = 0;
    double coins = 0;
};
struct ShopOpened {  // a built shop opened its doors: the cell plays its opening
    int floor = 0;
};

struct Saving {  // the store stopped taking the game's commits (a full disk), or takes them again
    bool works = true;
};

}  // namespace change

using StateChange = std::variant<change::Second, change::Floor, change::ShopLeveledUp, change::FloorAdded,
                                 change::ConstructionStarted, change::Wallet, change::Tutorial, change::Fever,
                                 change::News, change::TowerReload, change::MilestoneStory,
                                 change::PackCredited, change::ShopOpened, change::Saving>;
