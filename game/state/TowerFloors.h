#pragma once

#include <cstdint>
#include <string>

#include "game/state/VerbResult.h"

class DataManager;
class SaveUnit;

// The tower's height: a floor construction (paid, run on its own clock, finished by the sales tick),
// the floors themselves, the rank title of the height, the share texts and the story episodes that
// wait on a floor. The height never passes kMaxFloorCount.
class TowerFloors {
  public:
    explicit TowerFloors(DataManager& dm) : dm_(dm) {}

    // Pays the next floor's price and starts its construction now. Refused: NotNow while one is
    // running, TowerComplete at the top, NotEnoughCoins (nothing paid, nothing started).
    VerbResult startConstruction();
    // Pays tickets to end the running construction now; the next tick adds the floor. Refused: NotNow
    // when none is running (or it is already over), NotEnoughTickets.
    VerbResult skipConstruction();
    // What the skip costs now (the tickets of the seconds left, or of the whole time when idle).
    int skipTicketCost();
    // Seconds left of the running construction, negative once it is over; 0 when none runs.
    double constructionRemaining();
    bool isConstructing();
    // The notification of the running construction's end, when that end comes later than `after`.
    void notifyConstructionEnd(double after);

    // The sales tick: a construction whose time is over becomes a floor. The cleared construction
    // time, the new floor's file and the floor count are one unit.
    void finishDueConstruction();
    // Adds the floor above the highest one; a starting floor sends no analytics.
    bool addFloor(bool isStartingFloor);

    // The title of the height, as the player reads it.
    std::string rankName();
    // The same title as the analytics name it (the Japanese title, whatever the language in use).
    std::string rankLabel();
    std::string shareString(int shareType);
    bool isPlayStoryCheck(int floor);

  private:
    // The new storey, its count and what it reports, inside `unit`; the reports go once it is saved.
    VerbResult addFloorIn(SaveUnit& unit);

    DataManager& dm_;
};
