#pragma once

#include "game/state/StoredTime.h"

// The settings-store keys of the player's progress, spelled as saved games already hold them.
namespace store_keys {

inline constexpr const char* kMoneyInHand = "moneyInHand";
inline constexpr const char* kTicket = "ticket";
inline constexpr const char* kTotalSalesMoney = "totalSalesMoney";
inline constexpr const char* kUsedTotalMoney = "usedTotalMoney";
inline constexpr const char* kTotalItemNumber = "totalItemNumber";
inline constexpr const char* kCatchNumber = "CatchNumber";
inline constexpr const char* kTotalCatchMoney = "totalCatchMoney";
inline constexpr const char* kShopCount = "ShopCount";
inline constexpr const char* kBuildingMaxRank = "buildingMaxRank";
inline constexpr const char* kShopCellBuyEndIndex = "shopCellBuyEndIndex";
inline constexpr const char* kLoginBonusCount = "LoginBonusCount";
// The UTC offsets (seconds east) where the login bonus and the zoom-share reward were last taken.
inline constexpr const char* kLoginBonusUtcOffset = "LoginBonusUtcOffset";
inline constexpr const char* kZoomShareUtcOffset = "ZoomShareUtcOffset";
inline constexpr const char* kRankingRank = "rankingRank";
inline constexpr const char* kEndStoryIndex = "endStoryIndex";
inline constexpr const char* kTutorialType = "tutorialType";
// Set once the first order's lesson has given its tickets.
inline constexpr const char* kLessonTicketsGiven = "tutorialTicketsGiven";
inline constexpr const char* kOpening = "openning";
inline constexpr const char* kOKForeGround = "OKForeGround";
inline constexpr const char* kSettingIsNoti = "SettingIsNoti";
inline constexpr const char* kSettingIsBGM = "SettingIsBGM";
inline constexpr const char* kSettingIsSE = "SettingIsSE";
// The language the player reads: "ja" or "en" (languageCode).
inline constexpr const char* kLanguage = "language";
inline constexpr const char* kSettingIsReview = "SettingIsReview";
inline constexpr const char* kIsReviewShowTicketAlert = "isReviewShowTicketAlert";
inline constexpr const char* kIsShowCraneFingerNode = "isShowCraneFingerNode";
inline constexpr const char* kIsShowLevelUpFingerNode = "isShowLevelUpFingerNode";
inline constexpr const char* kChangeBg1 = "changeBg1";
inline constexpr const char* kInitJson = "initJson";
// Set once the starting floors and coins were given, so that a document without starting floors does
// not pay the starting coins again at every launch.
inline constexpr const char* kNewGameStarted = "newGameStarted";
// A spend-and-build step that was paid for but whose building file may not be written yet.
inline constexpr const char* kPendingPurchase = "pendingPurchase";
// The floor records of a saved unit of work whose building files may not be written yet.
inline constexpr const char* kPendingFloorWrites = "pendingFloorWrites";

inline constexpr StoredTimeKeys kAddFloorStartTime{
    "AddFloorStartTimeY",   "AddFloorStartTimeM", "AddFloorStartTimeD",   "AddFloorStartTimeH",
    "AddFloorStartTimeMIN", "AddFloorStartTimeS", "AddFloorStartTimeUnix"};
inline constexpr StoredTimeKeys kUpdateSalesTime{
    "UpdateSalesTimeY",   "UpdateSalesTimeM", "UpdateSalesTimeD",   "UpdateSalesTimeH",
    "UpdateSalesTimeMIN", "UpdateSalesTimeS", "UpdateSalesTimeUnix"};
inline constexpr StoredTimeKeys kBuildingStartTime{
    "BuildingStartTimeY",   "BuildingStartTimeM", "BuildingStartTimeD",   "BuildingStartTimeH",
    "BuildingStartTimeMIN", "BuildingStartTimeS", "BuildingStartTimeUnix"};
inline constexpr StoredTimeKeys kLoginBonusTime{"LoginBonusTimeY",   "LoginBonusTimeM",   "LoginBonusTimeD",
                                                "LoginBonusTimeH",   "LoginBonusTimeMin", "LoginBonusTimeS",
                                                "LoginBonusTimeUnix"};
inline constexpr StoredTimeKeys kZoomShareTime{"ZoomShareTimeY",   "ZoomShareTimeM", "ZoomShareTimeD",
                                               "ZoomShareTimeH",   nullptr,          nullptr,
                                               "ZoomShareTimeUnix"};

}  // namespace store_keys
