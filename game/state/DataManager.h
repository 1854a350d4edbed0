#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/state/ChangeFeed.h"
#include "game/state/ConfigRecords.h"
#include "game/state/GameConfig.h"
#include "game/state/Shop.h"
#include "game/state/TutorialStage.h"

namespace engine {
class SettingsStore;
}
class FloorStore;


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
    static engine::SettingsStore* getDefaltUD();

    // What changed, as typed values: the screens listen to what they show.
    ChangeFeed& changes() { return changes_; }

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
    void setTicketPulusTicket(int n);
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
    void setAddFloorStartTime(long t);
    long getAddFoolrStartTime();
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
    void setIsShoLevelUpFingerNode();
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
    int getLoginBunusTicketCount();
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
    // Slot t−1 holds shop type t; slots the document did not fill are empty.
    const std::array<ShopInfo, kShopTypeCount>& getShopInfos() const { return shopInfos_; }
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

    // --- Shop transitions (the caller has paid) ---
    void buildShop(Shop shop, ShopType type);
    void finalizeShop(Shop shop);
    void setShopOrderStock(Shop shop, StockingType line);
    void setShopWaitStock(Shop shop);
    void setShopStock(Shop shop);
    void deleteStocking(Shop shop);
    void setShopLevelUpStart(Shop shop);
    void setShopLevelUpPlusOne(Shop shop);
    void breakShop(Shop shop);
    void callCellReload(int floor);
    void callcellShopLevelUp(int floor);
    void buildingCheck(Shop shop);
    void orderingCheck(Shop shop);
    void levelUpCheck(Shop shop);
    void stockingCheck(Shop shop);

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
    // A shop on an empty floor: pays its price and starts its construction. False (nothing paid) when
    // the player cannot pay, the floor is not empty or the record could not be written.
    bool purchaseShop(Shop shop, ShopType type);
    // Pays for the shop's next level and starts it; false (nothing paid) as for purchaseShop.
    bool purchaseLevelUp(Shop shop);
    // Pays tickets to end the floor's construction, level-up or delivery now; false (nothing paid) when
    // the floor is in none of those or the player cannot pay.
    bool skipWaitWithTickets(int tickets, Shop shop);
    // Pays and replaces the floor's record `before` by `after`. False (nothing paid) when the player
    // cannot pay or the record could not be written.
    bool payAndWriteShop(const Payment& payment, const Shop& before, const Shop& after,
                         int shopCountChange = 0);
    // Pays and makes the settings-store writes of `writes` in the same commit.
    bool payTogetherWith(const Payment& payment, const std::function<void()>& writes);
    // At launch: finishes a purchase that a killed run had paid for but not yet written, and removes
    // the temporary files of writes that never finished.
    void finishInterruptedWrites();

    // --- Sales clock, fever, news, delayed reload ---
    void updateTotalSales(float dt);
    void setIsFeaverMode(bool on);
    bool getIsFeaverMode() const { return isFeaverMode_; }
    int getFeverTimeNowCount() const { return feverTimeNowCount_; }
    void addNewsString(std::string text);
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

    // --- Floors, ranks, share texts, story gating ---
    bool addFloor(bool isStartingFloor);
    std::string getRankName();
    std::string getShareString();
    void setShareLocalType(ShareLocalType type) { shareLocalType_ = type; }
    ShareLocalType getShareLocalType() const { return shareLocalType_; }
    bool isPlayStoryCheck(int floor);

  private:
    friend class SaveUnit;
    DataManager();

    // What one sales tick adds up before it touches the store once.
    struct TickTotals {
        double salesMoney = 0;  // coins for the lifetime statistic
        int items = 0;
        bool caughtUp = false;     // a floor's absence was paid in one sum
        bool clockBehind = false;  // now is before the last credited second: those were paid already
    };

    engine::SettingsStore& store();
    // Flushes the store unless a sales tick is collecting its writes (it flushes once at its end).
    void commit();
    void stockingCheck(const Shop& shop, int64_t now, TickTotals& totals);
    void applyConfig(GameConfig config);
    void takePayment(const Payment& payment, double sign);
    Shop constructionRecord(int floor, ShopType type);
    void announceConstruction(const Shop& built);
    const ShopInfo* shopInfo(ShopType type) const;
    const Stocking* stocking(ShopType type, StockingType line) const;
    std::string shopName(ShopType type) const;
    std::string stockName(const Shop& shop) const;
    void notify(const std::string& text, double fireTime, int floor);
    void track(const char* category, const char* action, const std::string& label);
    void dispatchFloorEvent(const char* name, int floor);

    engine::TargetId timerTarget_;
    GameConfig config_;
    std::array<ShopInfo, kShopTypeCount> shopInfos_{};
    double totalSales_ = 0;
    bool isFeaverMode_ = false;
    int feverTimeNowCount_ = 0;
    std::string rankNameCache_;
    bool reloadPending_ = false;
    ShareLocalType shareLocalType_ = ShareLocalTypeHeight;
    int tickDepth_ = 0;
    std::vector<Shop> tickFloors_;
    std::unique_ptr<FloorStore> floors_;
    std::function<void(int)> soundEffectPlayer_;
    std::optional<AwaySales> awaySales_;
    ChangeFeed changes_;
};
