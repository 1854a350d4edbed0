// The store, the login bonus, the purchase sheet and the desktop ads read in English: the texts the
// code writes are the English ones and hold no Japanese, and the house-ad pages come in English from
// the content server. Screenshots go to <build>/store-shots/english/ for looking at by eye.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/WebView.h"
#include "game/common/Utils.h"
#include "game/monetisation/HouseAdPages.h"
#include "game/services/AppConfig.h"
#include "game/store/LoginBonusLayer.h"
#include "game/text/Texts.h"
#include "platform/desktop/ads/DesktopAdPresenter.h"
#include "platform/desktop/billing/DesktopPurchaseDialog.h"
#include "server/ContentServer.h"
#include "tests/game/store/StoreFixture.h"

using ::testing::ElementsAre;

namespace lh_test {
namespace {

// Switches the game to English once the store fixture is up and puts Japanese back before that
// fixture goes down. The language is chosen through a static call, so it would otherwise stay
// English for whatever test runs next in the process.
class StoreInEnglishTest : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test here compares
        // texts in the wrong language.
        ASSERT_TRUE(Texts::use(Language::English));
        // Missing parent folders are made too, and a folder left from an earlier run is no error.
        // A folder that cannot be made throws.
        std::filesystem::create_directories(std::string(LH_LOOP_SHOTS_DIR) + "/english");
    }
    void TearDown() override {
        // The presenter goes before the server whose pages it shows, and all three go before the
        // base fixture takes its own state down. Resetting a pointer the test never filled does
        // nothing.
        presenter.reset();
        sheet.reset();
        server.reset();
        // serveHouseAds loads static configuration holding the address of a server that has just
        // gone; a later test must not find it.
        AppConfig::reset();
        Texts::use(Language::Japanese);
        StoreFixture::TearDown();
    }
    // The coin packs of the shipped configuration, whose names and prices run widest.
    void adjustConfig(rapidjson::Document& config) override {
        // Values put into a rapidjson document must take their memory from that document's
        // allocator, so that it lives as long as the document does.
        auto& a = config.GetAllocator();
        rapidjson::Value packs(rapidjson::kArrayType);
        // Only the first element names std::pair; the bare braces after it take their type from
        // that one.
        for (auto [ticket, coin] : {std::pair{1, 1000}, {5, 6000}, {10, 13000}, {30, 45000}, {50, 80000}, {100, 180000}}) {
            rapidjson::Value pack(rapidjson::kObjectType);
            pack.AddMember("ticket", ticket, a);
            pack.AddMember("coin", coin, a);
            packs.PushBack(pack, a);
        }
        // The bracket lookup asserts that the member exists, so the base configuration must
        // already have a purchaseCoin entry. The assignment moves the array and leaves packs null.
        config["purchaseCoin"] = packs;
    }
    void englishShot(const std::string& name) { shot("english/" + name); }

    // Every visible text under `root` that holds Japanese, with its node's name.
    static std::vector<std::string> japaneseUnder(engine::Node* root) {
        // Each entry reads "node: text", so a failed comparison with the empty list prints which
        // node is at fault and what it says.
        std::vector<std::string> found;
        node_query::visitInDrawingOrder(root, [&](engine::Node* node) {
            const std::string text = node_query::textOf(*node);
            if (holdsJapaneseCharacters(text)) found.push_back(node->getName() + ": " + text);
        });
        return found;
    }
    std::string shownText(const char* namePath) const {
        engine::Node* node = driver->find(namePath);
        return node ? node_query::textOf(*node) : "<none>";
    }

    // The content server over the shipped house-ad pages, named as the icon-ad and wall server.
    void serveHouseAds() {
        content_server::Options options;
        options.root = std::string(LH_SOURCE_ASSETS_DIR) + "/server";
        server = std::make_unique<content_server::ContentServer>(options);
        ASSERT_TRUE(server->start());
        // The configuration is put together only after the server has started, because its text
        // carries the server's base URL, once for the icon ads and once for the wall. The wall id
        // given here is the one the wall page's address must carry after "ak=".
        ASSERT_TRUE(AppConfig::loadFromText(R"({"iconAdServer": ")" + server->baseUrl() +
                                            R"(", "adWallServer": ")" + server->baseUrl() +
                                            R"(", "appProWallAndroidId": "C5F8H1J4L7N0P3R6"})"));
    }
    // Steps the game until the full-screen ad's page holds the given phrase, and returns false if
    // that does not happen within the limit of 5. The page text is searched for a part, not
    // compared whole.
    bool showsPage(const std::string& text) {
        return driver->stepUntil(
            [&] {
                // Looked up again on each try, since the view may not exist yet when the waiting
                // starts.
                auto* view = driver->find<engine::ui::WebView>("DesktopAdFullScreen/adPage");
                return view && view->getPageText().find(text) != std::string::npos;
            },
            5);
    }

    // These three stay null until a test needs them: serveHouseAds makes the server, the ad tests
    // the presenter and the purchase test the sheet.
    std::unique_ptr<content_server::ContentServer> server;
    std::unique_ptr<DesktopAdPresenter> presenter;
    std::unique_ptr<DesktopPurchaseDialog> sheet;
};

TEST_F(StoreInEnglishTest, TheStoresTabsNameThePacksAndPricesInEnglish) {
    PurchaseListScene* coins = openStore(false);
    ASSERT_NE(coins, nullptr);
    const auto packs = dm().getPurchaseCoinList();
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(packs.empty());
    for (long i = 1; i <= long(packs.size()); ++i) {
        SCOPED_TRACE(i);
        PurchaseBuyCell* cell = row(coins, i);
        ASSERT_NE(cell, nullptr);
        // Rows count from 1 and the pack list from 0: row 3 shows packs[2], which adjustConfig
        // sets to 13000 coins for 10 tickets, so its price must read "×10".
        const PurchaseCoin& pack = packs[size_t(i - 1)];
        EXPECT_EQ(text(cell, "txt_itemName"), Utils::formatNumber(pack.coin) + " coins");
        EXPECT_EQ(text(cell, "txt_itemMoney"), "×" + std::to_string(pack.ticket));
    }
    englishShot("store_coin_tab");
    // The coin list is taken away before the ticket list opens, so that the two are not on the
    // scene together.
    coins->removeFromParent();

    PurchaseListScene* tickets = openStore(true);
    driver->stepFrames(2);
    struct Row {
        long index;
        const char* name;
        const char* price;
    };
    // One row with small numbers and one with large ones: "¥120" has no thousands comma, while
    // "1,400 tickets" and "¥12,000" each need one.
    for (const Row r : {Row{1, "10 tickets", "¥120"}, Row{6, "1,400 tickets", "¥12,000"}}) {
        SCOPED_TRACE(r.index);
        PurchaseBuyCell* cell = row(tickets, r.index);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(text(cell, "txt_itemName"), r.name);
        EXPECT_EQ(text(cell, "txt_itemMoney"), r.price);
    }
    englishShot("store_ticket_tab");
}

// Looks at the two halves of a purchase separately. The sheet is first opened by hand to read its
// texts and is cancelled; then the same product is bought through the item manager to read the
// thanks.
TEST_F(StoreInEnglishTest, APurchaseShowsItsSheetAndItsThanksInEnglish) {
    // The sheet the desktop store shows for the third pack.
    sheet = std::make_unique<DesktopPurchaseDialog>();
    openStore(true);
    driver->stepFrames(2);
    const ConsumableItem& pack = *ConsumableItemManager::getInstance()->getItems().at("com.lanternhill.store.3");
    EXPECT_EQ(pack.title, "120 Tickets");
    // The callback ignores the outcome, because only the sheet's texts matter in this half.
    sheet->confirm(pack, [](DesktopPurchaseOutcome) {});
    driver->stepFrames(2);
    EXPECT_EQ(shownText("DesktopPurchaseDialog/txt_productTitle"), "120 Tickets");
    EXPECT_EQ(shownText("DesktopPurchaseDialog/txt_productDescription"), "A pack of 120 tickets");
    EXPECT_EQ(shownText("DesktopPurchaseDialog/txt_productPrice"), "¥1,200");
    englishShot("purchase_sheet");
    // Ends the sheet opened by hand before the real purchase below begins.
    sheet->answer(DesktopPurchaseOutcome::Cancel);

    // Bought: the store thanks the player in English, with an English button.
    ConsumableItemManager::getInstance()->purchase("com.lanternhill.store.3");
    driver->stepFrames(2);
    // This is not the answer method of the sheet above: the purchase was started through the item
    // manager, not through that sheet.
    answer(DesktopPurchaseOutcome::Success);
    driver->stepSeconds(0.5);
    EXPECT_EQ(alertText(), "Thank you for your purchase!\nYou got 120 tickets!");
    auto* ok = driver->find<engine::ui::Button>("storeNotice/baseNode/Button_ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getTitleText(), "OK");
    englishShot("purchase_thanks");
}

TEST_F(StoreInEnglishTest, TooFewTicketsForACoinPackAsksInEnglishWithOkAndCancel) {
    // The second pack costs 5 tickets, the third 10; the player holds 5.
    PurchaseListScene* screen = openStore(false);
    // Index 2 is the third pack, the one on row 3 below. The check guards the test's premise: if
    // the pack cost 5 tickets or fewer, the tap would have nothing to ask about.
    ASSERT_EQ(dm().getPurchaseCoinList().at(2).ticket, 10);
    PurchaseBuyCell* cell = dynamic_cast<PurchaseBuyCell*>(visibleRow(screen, 3));
    ASSERT_NE(cell, nullptr);
    tapNode(cell->getBuyButton());
    driver->stepSeconds(0.5);
    EXPECT_EQ(alertText(), "Not enough tickets.\nGet more in the Store?");
    auto* cancel = driver->find<engine::ui::Button>("baseNode/Button_cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->getTitleText(), "Cancel");
    englishShot("ticket_shortage");
}

TEST_F(StoreInEnglishTest, TheLoginBonusCardCountsItsTicketsInEnglish) {
    // The test configuration pays 5, 1, 1, 2, 3 tickets: day 2 says "1 ticket".
    // A card pays when its stamp lands, so the next card is the next day's.
    for (const char* detail : {"Day 1 in a row: 5 tickets for you!", "Day 2 in a row: 1 ticket for you!"}) {
        auto card = LoginBonusLayer::create();
        ASSERT_NE(card, nullptr);
        // Taken before the move below empties card; from there on the layer is reached through
        // raw.
        LoginBonusLayer* raw = card.get();
        keepAlive.emplace_back(raw);
        scene->addChild(std::move(card), 5);
        raw->show();
        // Long enough for the stamp to land and pay. The second turn depends on it, as its card
        // says "Day 2" only if the first one paid.
        driver->stepSeconds(1.6);
        engine::Node* base = raw->getChildByName("baseLayer");
        EXPECT_EQ(node_query::textOf(*base->getChildByName("Text_detail")), detail);
        // Both amounts are expected on either day's card: the numbered texts show the configured
        // days, 5 and then 1, while Text_detail speaks of the current day.
        EXPECT_EQ(node_query::textOf(*base->getChildByName("Text_ticket_1")), "×5");
        EXPECT_EQ(node_query::textOf(*base->getChildByName("Text_ticket_2")), "×1");
        // Character 4 of "Day 1 in a row" is the day's digit, so only the first card is pictured.
        if (detail[4] == '1') englishShot("login_bonus");
        raw->removeFromParent();
    }
}

TEST_F(StoreInEnglishTest, TheDesktopAdsDrawInEnglishAndRedrawWhenTheLanguageChanges) {
    presenter = std::make_unique<DesktopAdPresenter>();
    presenter->showBanner("Nend");
    driver->stepFrames(1);
    EXPECT_EQ(shownText("DesktopAdBanner/txt_adTitle"), "Ticket packs on sale");
    // ElementsAre with no arguments matches an empty list and prints the entries found when it
    // fails.
    EXPECT_THAT(japaneseUnder(driver->find("DesktopAdBanner")), ElementsAre());
    englishShot("ad_banner");

    presenter->showFullScreen("Nend", "interstitial");
    driver->stepFrames(1);
    EXPECT_EQ(shownText("DesktopAdFullScreen/txt_adTitle"), "Ticket packs on sale in the Store");
    EXPECT_THAT(japaneseUnder(driver->find("DesktopAdFullScreen")), ElementsAre());
    englishShot("ad_interstitial");
    presenter->closeFullScreen();

    presenter->playMovie("AdColony", [](bool) {});
    driver->stepSeconds(2);
    // Two seconds have been played, so the countdown must stand two below the default length.
    EXPECT_EQ(shownText("DesktopAdMovie/txt_movieCountdown"),
              std::to_string(DesktopAdPresenter::kDefaultMovieSeconds - 2) + " s left");
    EXPECT_THAT(japaneseUnder(driver->find("DesktopAdMovie")), ElementsAre());
    englishShot("ad_movie");

    // Back to Japanese with the banner and the movie up: both are drawn again, the movie runs on.
    ASSERT_TRUE(Texts::use(Language::Japanese));
    driver->stepFrames(1);
    // One frame after the switch the banner must already carry the Japanese text, with no new call
    // to showBanner.
    EXPECT_EQ(shownText("DesktopAdBanner/txt_adTitle"), "チケットパック販売中");
    // Still two seconds below the full length: a redraw that began the movie again would show the
    // whole count.
    EXPECT_EQ(shownText("DesktopAdMovie/txt_movieCountdown"),
              "あと " + std::to_string(DesktopAdPresenter::kDefaultMovieSeconds - 2) + " 秒");
    EXPECT_TRUE(presenter->isMoviePlaying());
}

TEST_F(StoreInEnglishTest, TheWallAndTheBannersPageAreTheEnglishHouseAdPages) {
    // The server comes first, because the pages the presenter opens are found through the
    // configuration loaded here.
    serveHouseAds();
    presenter = std::make_unique<DesktopAdPresenter>();
    struct Page {
        // kind is what showFullScreen is asked for, address the path expected after the server's
        // base URL, and text a phrase that shows the page has loaded.
        const char* kind;
        const char* address;
        const char* text;
    };
    for (const Page p : {Page{"wall", "/en/v2h/wall?ak=C5F8H1J4L7N0P3R6&os=ios", "Apps we love"},
                         Page{"banner", "/en/gr_ads/banner/index.html", "Ticket packs on sale"}}) {
        SCOPED_TRACE(p.kind);
        presenter->showFullScreen("Nend", p.kind);
        // Being fatal, this check also ensures that the view looked up on the next line exists.
        ASSERT_TRUE(showsPage(p.text));
        auto* page = driver->find<engine::ui::WebView>("DesktopAdFullScreen/adPage");
        EXPECT_EQ(page->getURL(), server->baseUrl() + p.address);
        // The right address alone would not prove that the page came from the server, so the view
        // must also say it is not showing its fallback.
        EXPECT_FALSE(page->isShowingFallback());
        EXPECT_FALSE(holdsJapaneseCharacters(page->getPageText())) << page->getPageText();
        driver->stepFrames(2);
        englishShot(std::string("ad_") + p.kind + "_page");
        presenter->closeFullScreen();
    }
    // The icon ad's English page, in a tile of the panel's size.
    auto icon = engine::ui::WebView::create();
    icon->setName("iconAd");
    icon->setAnchorPoint({0, 0});
    icon->setPosition(243, 491);
    icon->setContentSize({154, 154});
    // Passed without a move, unlike the login card, because icon is used again below.
    scene->addChild(icon, 30);
    // This view is loaded by the test and not by the presenter, so the configured address is
    // turned into the English one here.
    icon->loadURL(HouseAdPages::inLanguage(AppConfig::getIconAdURL()));
    EXPECT_EQ(icon->getURL(), server->baseUrl() + "/en/gr_ads/icon_ads/sorano_lanternhill/mainicon.html");
    ASSERT_TRUE(driver->stepUntil([&] { return icon->getPageText().find("Lantern Alley") != std::string::npos; }, 5));
    driver->stepFrames(2);
    englishShot("icon_ad_page");
    icon->removeFromParent();

    // The Japanese pages keep their addresses.
    ASSERT_TRUE(Texts::use(Language::Japanese));
    // The same presenter is asked again after the switch, and the expected address is the English
    // one without its leading "/en".
    presenter->showFullScreen("Nend", "banner");
    ASSERT_TRUE(showsPage("チケットパック販売中"));
    EXPECT_EQ(driver->find<engine::ui::WebView>("DesktopAdFullScreen/adPage")->getURL(),
              server->baseUrl() + "/gr_ads/banner/index.html");
}

}  // namespace
}  // namespace lh_test
