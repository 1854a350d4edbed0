#pragma once

// The names of the custom events the game's screens and its state talk through, in one place so that a
// sender and its listeners cannot drift apart by a typo. They are the names the event dispatcher carries.
namespace GameEvents {

inline constexpr const char* MainTimer = "MainTimer";  // every second of the sales clock
inline constexpr const char* CellReload = "cellReload";              // floor number
inline constexpr const char* ShopLevelUp = "shopLevelUp";            // floor number
inline constexpr const char* ShopOpen = "shopOpen";                  // floor number as text
inline constexpr const char* CraneSignboardButton = "craneSignboardButtonCallBack";
inline constexpr const char* StartFeverTime = "StartFeverTime";
inline constexpr const char* EndFeverTime = "EndFeverTime";
inline constexpr const char* MiddleStory = "middleStoryListener";
inline constexpr const char* ShowMovieAlert = "showMovieAlert";
inline constexpr const char* ShareEnd = "shareEND";  // share target
inline constexpr const char* ChangeTicketAlert = "changeTicketAlert";
inline constexpr const char* ShopSelectSceneClose = "ShopSelectSceneClose";  // shop type as text
inline constexpr const char* ShowNextTutorial = "showNextTutorialListener";
inline constexpr const char* ShowNextTutorialCall = "showNextTutorialCallListner";
inline constexpr const char* TutoListener = "tutoListener";
inline constexpr const char* UnderTutorialRestart = "underTutorialReStartListener";
inline constexpr const char* UnderTutorialReady = "underTutorialReadyListener";
inline constexpr const char* FingerIconVisible = "fingerIconVisibleListener";

}  // namespace GameEvents
