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
// The UTC offset (seconds) where the login bonus was last taken, beside its local-time stamp.
inline constexpr const char* kLoginBonusUtcOffset = "LoginBonusTimeUtcOffset";
inline constexpr const char* kRankingRank = "rankingRank";
inline constexpr const char* kEndStoryIndex = "endStoryIndex";
inline constexpr const char* kTutorialType = "tutorialType";
inline constexpr const char* kOpening = "openning";
inline constexpr const char* kOKForeGround = "OKForeGround";
inline constexpr const char* kSettingIsNoti = "SettingIsNoti";
inline constexpr const char* kSettingIsBGM = "SettingIsBGM";
inline constexpr const char* kSettingIsSE = "SettingIsSE";
inline constexpr const char* kSettingIsReview = "SettingIsReview";
inline constexpr const char* kIsReviewShowTicketAlert = "isReviewShowTicketAlert";
inline constexpr const char* kIsShowCraneFingerNode = "isShowCraneFingerNode";
inline constexpr const char* kIsShowLevelUpFingerNode = "isShowLevelUpFingerNode";
inline constexpr const char* kChangeBg1 = "changeBg1";
inline constexpr const char* kInitJson = "initJson";

inline constexpr StoredTimeKeys kAddFloorStartTime{"AddFloorStartTimeY",   "AddFloorStartTimeM",
                                                   "AddFloorStartTimeD",   "AddFloorStartTimeH",
                                                   "AddFloorStartTimeMIN", "AddFloorStartTimeS"};
inline constexpr StoredTimeKeys kUpdateSalesTime{"UpdateSalesTimeY",   "UpdateSalesTimeM",
                                                 "UpdateSalesTimeD",   "UpdateSalesTimeH",
                                                 "UpdateSalesTimeMIN", "UpdateSalesTimeS"};
inline constexpr StoredTimeKeys kBuildingStartTime{"BuildingStartTimeY",   "BuildingStartTimeM",
                                                   "BuildingStartTimeD",   "BuildingStartTimeH",
                                                   "BuildingStartTimeMIN", "BuildingStartTimeS"};
inline constexpr StoredTimeKeys kLoginBonusTime{"LoginBonusTimeY", "LoginBonusTimeM",   "LoginBonusTimeD",
                                                "LoginBonusTimeH", "LoginBonusTimeMin", "LoginBonusTimeS"};
inline constexpr StoredTimeKeys kZoomShareTime{"ZoomShareTimeY", "ZoomShareTimeM", "ZoomShareTimeD",
                                               "ZoomShareTimeH", nullptr,          nullptr};

}  // namespace store_keys
