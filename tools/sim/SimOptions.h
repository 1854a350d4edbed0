#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How the scripted player plays and what the simulator writes.
struct SimOptions {
    int days = 90;
    std::string documentPath;  // default: the shipped game-configuration document
    std::string csvPath;
    std::string chartPath;  // .svg
    uint64_t seed = 1;

    // Check-in pattern: a session of sessionMinutes every sessionEveryMinutes, starting at wakeHour,
    // the last one starting before sleepHour (local time).
    int wakeHour = 8;
    int sleepHour = 24;
    int sessionEveryMinutes = 60;
    int sessionMinutes = 5;
    int actEverySeconds = 10;  // how often the player looks at the tower during a session

    // PerSecond ticks through every second of a session; EventDriven jumps between the looks that can
    // change anything and lets the game's offline catch-up pay the seconds in between.
    enum class Stepping { EventDriven, PerSecond };
    Stepping stepping = Stepping::EventDriven;
    int secondsTickedAfterSale = 1;  // event-driven: ticks one by one after a look that starts a sale

    // Tickets and visitors.
    int catchesPerSession = 3;
    int feverCatches = 8;  // extra visitors caught while fever fills the lobby
    int moviesPerDay = 1;
    int zoomSharesPerDay = 0;
    bool milestoneShare = true;
    int skipMaxTickets = 24;  // most tickets spent to finish one floor construction

    // Memory keeps the settings and floors in the stores' memory implementations; Files runs the
    // game's own database and building files in a throw-away folder (the reference, much slower).
    enum class Storage { Memory, Files };
    Storage storage = Storage::Memory;

    bool quiet = false;
};

struct ParsedOptions {
    std::optional<SimOptions> options;  // empty: usage error (message in error) or help (help = true)
    std::string error;
    bool help = false;
};

ParsedOptions parseSimOptions(const std::vector<std::string>& args);
const char* simUsage();
std::string defaultDocumentPath();
