#pragma once

// The names of the custom events the game's screens and its state talk through, in one place so that a
// sender and its listeners cannot drift apart by a typo. They are the names the event dispatcher carries.
namespace GameEvents {

inline constexpr const char* MainTimer = "MainTimer";  // every second of the sales clock
inline constexpr const char* ShareEnd = "shareEND";  // share target

}  // namespace GameEvents
