#pragma once

#include "game/state/VerbResult.h"

class DataManager;

// Fever time in the lobby: started by catching the glowing visitor, it lasts the lobby row's fever
// seconds of the sales clock, and visitors pay double meanwhile. It lives in memory only (a restart
// ends it). Each change is published as change::Fever; the fever lesson of the tutorial ends with the
// fever, in the same unit.
class Fever {
  public:
    explicit Fever(DataManager& dm) : dm_(dm) {}

    bool isOn() const { return on_; }
    // Seconds of the sales clock since it started.
    int secondsCounted() const { return seconds_; }

    // Refused (NotNow) while a fever is on.
    VerbResult start();
    // Ends it now; refused (NotNow) when none is on.
    VerbResult end();
    // One second of the sales clock: counted, and the fever ends when its time is up.
    void secondPassed();

    // Switched without telling anyone (the simulator's scripted player, tests).
    void set(bool on);

  private:
    DataManager& dm_;
    bool on_ = false;
    int seconds_ = 0;
};
