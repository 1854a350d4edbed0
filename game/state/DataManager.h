#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "game/state/ChangeFeed.h"
#include "game/state/ConfigRecords.h"
#include "game/state/Fever.h"
#include "game/state/GameConfig.h"
#include "game/state/Rewards.h"
#include "game/state/PlayerSettings.h"
#include "game/state/Shop.h"
#include "game/state/Tutorial.h"
#include "game/state/ShopBook.h"
#include "game/state/TutorialStage.h"
#include "game/state/VerbResult.h"
#include "game/text/Language.h"

namespace engine {
class SettingsStore;
}
class FloorStore;
class SalesClock;


// Which share text getShareString composes.
enum ShareLocalType : int {
    ShareLocalTypeHeight = 0,  // "今%d階だよ…"
    ShareLocalTypeRank = 1,    // "%d階まで建築完了！…"
};

// The one owner of the player's progress: the settings-store keys, the configuration, the floors'
// building files, the shop state machine, the one-second sales clock, floors, ranks and story gating.
// Implementation files are split by concern (DataManager_*.cpp).
class DataManager {
  public:
    static DataManager* getInstance();
    // Stops its timers and forgets the instance; the next getInstance() starts from the store (tests).
    static void destroyInstance();
    static engine::SettingsStore* getDefaultUD();

    // What changed, as typed values: the screens listen to what they show.
    ChangeFeed& changes() { return changes_; }
    // The result of a commit the clock made (no verb to answer for it): the first failure and the
    // first success after it are announced as change::Saving, so the player is told at once.
    void noteSaving(bool works);
    // The wallet's gains: login bonus, packs, rewards, a caught visitor (each one saved unit).
    Rewards& rewards() { return rewards_; }
    // The guided tutorial: its stage, the lesson the player is in and what that lesson allows.
    Tutorial& tutorial() { return tutorial_; }
    // Fever time in the lobby.
    Fever& fever() { return fever_; }
    // The player's switches and how far the opening and the story were seen.
    PlayerSettings playerSettings() { return PlayerSettings(*this); }

    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;
    ~DataManager();

    // The sound effect of a stock going on sale is played through this hook (the audio library sits
    // above the state library); the launch wires it to AudioManager.
    void setSoundEffectPlayer(std::function<void(int seType)> player) {
        soundEffectPlayer_ = std::move(player);
    }

    // --- Money (coins), tickets ---
    double getMoneyInHand();
    bool isMoney(long double amount);
    void setMoneyInHandPlusMoney(long double amount);
    bool setMoneyInHandReduceMoney(long double amount);
    int getNowTicket();
    void setTicketPlusTicket(int n);
    bool setTicketReduceTicket(int n);

    // --- Statistics ---
    double getTotalSalesMoney();
    void setTotalSalesMoneyPlus(double x);
    double getUsedTotalMoney();
    void setUsedTotalMoneyPlus(double x);
    int getTotalItemNumber();
    void setTotalItemNumberPlus(int n);
    int getCatchNumber();
    double getTotalCatchMoney();
    void setCatchNumberPlusOne();
    long getBuildingStartTime();
    void setBuildingStartTime();
    double getBusinessHours();
    int getRanking();
    void setRanking(int rank);
    double getTotalSales() const { return totalSales_; }

    // --- Tower counters ---
    int getShopCount();
    void addOneShopCount();
    void reduceOneShopCount();
    int getNowBuildingMaxRank();
    void setBuildingMaxRankPlusOne();
    int getSavedBuyEndIndex();
    void setSaveBuyEndIndex(int index);

    // --- Timestamps (0 / now when unset, see each) ---
    // The running floor construction's start (0: none). Written by the floor verbs below.
    void setAddFloorStartTime(long t);
    long getAddFloorStartTime();
    void setUpdateSalesTime(long t);
    long getUpdateSalesTime();

    // --- Switches and onboarding flags ---
    bool getIsNoti();
    void setIsNoti(bool on);
    bool getIsBGM();
    void setIsBGM(bool on);
    bool getIsSE();
    void setIsSE(bool on);
    bool getIsReview();
    void setIsReview();
    bool getIsReviewShowTicketAlert();
    void setIsReviewShowTicketAlert(bool on);
    bool getIsShowCraneFingerNode();
    void setIsShowCraneFingerNode();
    bool getIsShowLevelUpFingerNode();
    void setIsShowLevelUpFingerNode();
    bool getisOpeningEnd();
    void openingEnd();
    bool getOKForeGround();
    void setOKForeGround(bool on);
    TutorialType getTutorialType();
    void setTutorialType(TutorialType type);
    int getEndStoryIndex();
    void setEndStoryIndexPlusOne();

    // --- Login bonus and zoom share ---
    bool getIsLoginBonus();
    void setLoginBonusTimeNowTime();
    int getLoginBonusCount();
    void setLoginBonusCountPlusOne();
    int getLoginBonusTicketCount();
    void saveZoomShareTime(long t);
    bool getIsZoomShareOk();

    // Throws the player's progress away: building files, counters, stamps, tutorial.
    void deleteAllUserDefault();

    // Whole-file reads; empty (null) when the file cannot be read or is empty.
    std::vector<unsigned char> getData(const std::string& path, bool text);
    std::unique_ptr<char[]> getDataChar(const std::string& path, bool text);

    // --- Configuration document ---
    bool perseJsonData(std::string text);
    void saveJsonText(std::string text);
    std::string getJsonText();
    double getShopPrice(ShopType type);
    double getShopMagnification(int level, ShopType type);
    double getShopLevelUpPrice(int level, ShopType type);
    double getShopLevelUpTime(Shop shop);
    Stocking getStocking(ShopType type, StockingType line);
    Stocking getStocking(Shop shop);
    // Slot t−1 holds shop type t; slots the document did not fill are empty. The shops' and items' names
    // are in the language in use: the master data's own in Japanese, the game's table's in English (the
    // master data's where the table has none). Good until the language or the document changes.
    const std::array<ShopInfo, kShopTypeCount>& getShopInfos() const;
    double getAddFloorPrice();
    double getAddFloorTime();
    double getAddFloorTimePerTicket() const { return config_.addFloorTimePerTicket; }
    std::vector<PurchaseCoin> getPurchaseCoinList() const { return config_.purchaseCoins; }
    LobbyBalance getNowLobbyBalance();
    TicketGiveBalace getNowGiveTicketBalance();
    int getGiveTicketCountMovieAd();
    int getGiveTicketCountZoomShare();
    int getGiveTicketCountMiddleShare();
    int getDefaultTicketCount() const { return config_.defaultTicket; }
    int getTutorialEndGiveTicketCount() const { return config_.tutorialEndGiveTicket; }
    int getEventEndTicketGiveCount() const { return config_.eventEndTicketGiveCount; }
    int getSallingPointTicket() const { return config_.sellingPointTicket; }
    int getSallingPointCoin() const { return config_.sellingPointCoin; }

    // --- Floors' building files ---
    std::string getBuildingFilePath(int floor);
    // On disk when it returns true. Inside a sales tick the tick's writes are collected instead and
    // committed together when it ends (true means the record was taken).
    bool writeShop(Shop shop);
    // Several floors at once: every record is seen at once, and the files follow on a writer thread
    // as one batch, each file its old record or its new one should the app die meanwhile.
    void writeShops(const std::vector<Shop>& shops);
    // Returns once every batch is on disk (tests, benchmarks).
    void waitForFloorWrites();
    Shop getBuildShops(int floor);
    std::vector<Shop> getShopList();
    Shop getEmptyShop();

    // --- Shop transitions (ShopLifecycle; the caller has paid) ---
    void buildShop(Shop shop, ShopType type);
    void finalizeShop(Shop shop);
    void setShopOrderStock(Shop shop, StockingType line);
    void setShopWaitStock(Shop shop);
    void setShopStock(Shop shop);
    void deleteStocking(Shop shop);
    void setShopLevelUpStart(Shop shop);
    void breakShop(Shop shop);
    void callCellReload(int floor);
    void callcellShopLevelUp(int floor);
    void buildingCheck(Shop shop);
    void orderingCheck(Shop shop);
    void levelUpCheck(Shop shop);
    void stockingCheck(Shop shop);

    // --- The player's actions on a shop (ShopBook): each saved whole or not at all ---
    // The record passed names the floor; the verb works on the floor's stored record.
    ShopBook shops();
    // Empty → Building, for the shop type's price.
    VerbResult purchaseShop(Shop shop, ShopType type);
    // Built → Open.
    VerbResult openShop(Shop shop);
    // Open → Ordering of a stock line.
    VerbResult orderStock(Shop shop, StockingType line);
    // OrderArrived → Selling.
    VerbResult startSelling(Shop shop);
    // Open → LevelingUp, for the level's price.
    VerbResult purchaseLevelUp(Shop shop);
    // The shop torn down: the floor is empty again.
    VerbResult demolishShop(Shop shop);
    // Ends the floor's construction, level-up or delivery now, for the tickets the rest costs.
    VerbResult skipWaitWithTickets(Shop shop);
    // Sells the rest of the floor's stock at once, for the tickets the rest of the sale costs.
    VerbResult sellOutWithTickets(Shop shop);

    // --- Spending that builds something (DataManager_Purchases.cpp) ---
    // The payment and what it pays for reach the disk so that a kill at any moment leaves the old state
    // or the new one, never the coins gone and nothing built. During the tutorial a payment the player
    // cannot make is waived, as setMoneyInHandReduceMoney does.
    struct Payment {
        double coins = 0;
        int tickets = 0;
    };
    // The player can make the payment (or the tutorial waives it).
    bool canPay(const Payment& payment);
    // At launch: finishes a purchase that a killed run had paid for but not yet written, and removes
    // the temporary files of writes that never finished.
    void finishInterruptedWrites();

    // --- Sales clock, fever, news, delayed reload ---
    void updateTotalSales(float dt);
    void setIsFeaverMode(bool on) { fever_.set(on); }
    bool getIsFeaverMode() const { return fever_.isOn(); }
    int getFeverTimeNowCount() const { return fever_.secondsCounted(); }
    void addNewsString(std::string text);
    // A ticker line by text key, with the floor as shown ("5F") and the shop it names (ShopTypeNone:
    // none); newsText gives it in the language in use, so a line waiting to be shown can follow a
    // change of language.
    void addNews(std::string_view key, int floor, ShopType shop = ShopTypeNone);
    std::string newsText(const change::News& news) const;
    // Sends the notifications of every phase still running again, in the language in use (each under
    // its floor's tag, which replaces the one sent before).
    void resendNotifications();
    void setDelayReload(float delay);
    void cancelDelayReload() { reloadPending_ = false; }
    void delayReload(float dt);
    bool isSalesClockRunning() const;

    // What the selling floors earned while the app was away, gathered by the first tick after a return
    // (the absence is paid in one sum then). Taken once: the second call returns nothing.
    struct AwaySales {
        int64_t seconds = 0;  // from the last credited moment to the return
        double coins = 0;
        int64_t items = 0;
    };
    std::optional<AwaySales> takeAwaySales();
    // The app goes to the background: every selling floor is marked, so that the first tick after the
    // return pays the absence in one sum. One batch for the whole tower, never a sync per floor.
    void markSellingFloorsAway();

    // --- Floors, ranks, share texts, story gating (TowerFloors) ---
    // The roof's signboard: pays the next floor and starts its construction. Refused NotNow while one
    // runs, TowerComplete at kMaxFloorCount floors, NotEnoughCoins. The sales tick finishes it.
    VerbResult startFloorConstruction();
    // The roof's ticket button: pays getFloorSkipTicketCount() to end the construction now.
    VerbResult skipFloorConstruction();
    int getFloorSkipTicketCount();
    // Seconds left of the running construction (negative once over, 0 when none).
    double getFloorConstructionRemaining();
    // A floor above the highest one, saved with its count as one unit; false at the top or not saved.
    bool addFloor(bool isStartingFloor);
    std::string getRankName();
    std::string getShareString();
    void setShareLocalType(ShareLocalType type) { shareLocalType_ = type; }
    ShareLocalType getShareLocalType() const { return shareLocalType_; }
    bool isPlayStoryCheck(int floor);

  private:
    friend class SaveUnit;
    friend class Rewards;
    friend class SalesClock;
    friend class TowerFloors;
    friend class ShopBook;
    friend class ShopLifecycle;
    DataManager();

    engine::SettingsStore& store();
    // Flushes the store unless a sales tick is collecting its writes (it flushes once at its end).
    void commit();
    void applyConfig(GameConfig config);
    void takePayment(const Payment& payment, double sign);
    const ShopInfo* shopInfo(ShopType type) const;
    const Stocking* stocking(ShopType type, StockingType line) const;
    // The master data's names (Japanese): the analytics labels.
    std::string shopName(ShopType type) const;
    std::string stockName(const Shop& shop) const;
    // The shop's name as the player reads it.
    std::string shownShopName(ShopType type) const;
    void notify(const std::string& text, double fireTime, int floor);
    void track(const char* category, const char* action, const std::string& label);

    engine::TargetId timerTarget_;
    GameConfig config_;
    std::array<ShopInfo, kShopTypeCount> shopInfos_{};
    // shopInfos_ with the names of shownLanguage_ (not Japanese), made when first asked for.
    mutable std::array<ShopInfo, kShopTypeCount> shownInfos_{};
    mutable std::optional<Language> shownLanguage_;
    double totalSales_ = 0;
    std::string rankNameCache_;
    bool reloadPending_ = false;
    ShareLocalType shareLocalType_ = ShareLocalTypeHeight;
    int tickDepth_ = 0;
    std::unique_ptr<FloorStore> floors_;
    std::unique_ptr<SalesClock> salesClock_;
    std::function<void(int)> soundEffectPlayer_;
    std::optional<AwaySales> awaySales_;
    ChangeFeed changes_;
    bool savingWorks_ = true;
    Rewards rewards_{*this};
    Tutorial tutorial_{*this};
    Fever fever_{*this};
};
