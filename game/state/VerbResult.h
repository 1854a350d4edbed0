#pragma once

#include <ostream>
#include <string>
#include <utility>

#include "game/text/Texts.h"

// Why the game said no to a player's action; the screen turns it into what it shows.
enum class Refusal {
    None,
    NotEnoughCoins,
    NotEnoughTickets,
    NotNow,         // the floor, shop or lesson is not in a state where this applies
    TowerComplete,  // no storey can be added above the highest one
    AlreadyTaken,   // a bonus or reward that was paid already
    MaxLevel,       // the shop has no further level
};

// What a verb of the game did. A verb checks, applies and saves everything it changes as one unit:
// done (saved whole), refused (nothing changed), or not saved (the store could not commit; the game is
// exactly as it was before the verb).
struct VerbResult {
    enum class Status { Done, Refused, NotSaved };

    Status status = Status::Done;
    Refusal refusal = Refusal::None;
    std::string cause;  // not saved: why the store could not commit (for the log)

    static VerbResult done() { return {}; }
    static VerbResult refused(Refusal why) { return {Status::Refused, why, {}}; }
    static VerbResult notSaved(std::string why) { return {Status::NotSaved, Refusal::None, std::move(why)}; }

    bool isDone() const { return status == Status::Done; }
    bool isRefused() const { return status == Status::Refused; }
    bool isNotSaved() const { return status == Status::NotSaved; }
};

// What the player is told when a verb could not be saved, in the language in use: the text is looked
// up each time it is shown, wherever a const char* or a std::string is asked for.
struct NotSavedText {
    const std::string& text() const { return Texts::get("state.not_saved"); }
    operator const char*() const { return text().c_str(); }
    operator std::string() const { return text(); }
    friend bool operator==(const std::string& shown, const NotSavedText& expected) {
        return shown == expected.text();
    }
    friend std::ostream& operator<<(std::ostream& out, const NotSavedText& t) { return out << t.text(); }
};
inline constexpr NotSavedText kNotSavedText{};
