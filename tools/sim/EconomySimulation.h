#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/state/Shop.h"
#include "tools/sim/ScriptedPlayer.h"
#include "tools/sim/SessionSchedule.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/TicketLedger.h"

class SessionClock;

// The tower at the end of one session.
struct SessionSample {
    double day = 0;  // days since the first launch
    int floors = 0;
    double money = 0;
    double totalSales = 0;
    double coinsPerSecond = 0;  // shop sales over the last 24 hours
    int tickets = 0;
};

struct SimResult {
    std::vector<SessionSample> samples;
    // Floors count -> day it was first reached, for 10, 20, ..., 90, 99.
    std::map<int, double> milestoneDays;
    std::map<int, double> milestoneIncome;  // coins per second when the milestone was reached
    std::array<ShopTypeStats, kShopTypeCount> shopStats{};
    std::array<std::string, kShopTypeCount> shopNames{};
    TicketLedger tickets;
    int finalFloors = 0;
    double finalMoney = 0;
    double totalSales = 0;
    int visitorsCaught = 0;
    int64_t ticks = 0;
    int64_t jumps = 0;  // ticks that came after a jump of the clock and paid its seconds by catch-up
};

// Plays the real game state (DataManager, its floors, its settings store and its sales clock on the
// director's scheduler) on a virtual clock, with both stores in memory (or, as a reference, the game's
// own files in a throw-away directory). Between sessions the clock
// jumps and the game's own offline catch-up pays the absence when the next session starts. Inside a
// session the clock jumps the same way from one look of the player to the next look that can change
// anything (or steps one second at a time with SimOptions::Stepping::PerSecond, the reference).
class EconomySimulation {
  public:
    explicit EconomySimulation(SimOptions options);
    ~EconomySimulation();
    EconomySimulation(const EconomySimulation&) = delete;
    EconomySimulation& operator=(const EconomySimulation&) = delete;

    // False (with the reason in error) when the document cannot be read or the game refuses it.
    bool run(SimResult& result, std::string& error);
    // Called with the number of simulated days done, each time another one is (progress).
    void onDayDone(std::function<void(int)> hook) { dayDone_ = std::move(hook); }

  private:
    bool setUpGame();
    void playSession(const SessionSchedule::Session& session, ScriptedPlayer& player, SessionClock& time);
    void tearDownGame();

    SimOptions options_;
    std::function<void(int)> dayDone_;
    std::string dir_;  // the folder of the durable stores (SimOptions::Storage::Files)
    bool setUp_ = false;
};

// The progression milestones the table reports.
const std::vector<int>& progressionMilestones();
