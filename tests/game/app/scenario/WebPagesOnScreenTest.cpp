// The web pages of the game over the real tower, from the test's own copy of the content server: the
// icon ad in its panel, the ad wall, the desktop wall stand-in and the banner's detail page. Each is
// checked by screenshot (<build>/scenario-shots/web/) and on the node tree; and the wall is read from a
// server that answers badly.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/ui/Label.h"
#include "engine/ui/WebView.h"
#include "game/monetisation/AdManager.h"
#include "game/tower/MainScene.h"
#include "game/tower/AdWallView.h"
#include "tests/game/app/scenario/support/BootedGame.h"

using namespace engine;

namespace {

const std::filesystem::path kShots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "web";

class WebPagesOnScreenTest : public lh_test::BootedGameFixture {
  protected:
    void SetUp() override {
        BootedGameFixture::SetUp();
        buildTower(12);
        writeServerFile("LanternHill/json/ad_manage_Android.json",
                        R"({"app_ver": 99, "interstitial": {"nend": 1}, "wall": {"ravbits": 1},
                            "Movie": {"adcolony": 1}, "Banner": {"adgene": 1}})");
    }
    void start() {
        ASSERT_TRUE(boot());
        ASSERT_TRUE(reachMainScene());
        driver->stepSeconds(1);
    }
    void shoot(const std::string& name) {
        EXPECT_TRUE(driver->saveScreenshot((kShots / name).string())) << name;
    }
    // Steps until the view shows a page with this text (its pictures fetched alongside).
    bool showsPage(const char* namePath, const std::string& text) {
        return driver->stepUntil(
            [&] {
                auto* view = driver->find<ui::WebView>(namePath);
                return view && view->getPageText().find(text) != std::string::npos;
            },
            5);
    }
    // Taps the view all over, through the real touch dispatcher, until `happened` holds: the page
    // decides where its links are, the test only knows what they lead to. `fromY` is in units from the
    // view's top.
    template <class Pred>
    bool tapPageUntil(ui::WebView& view, Pred happened, float fromY = 8) {
        RefPtr<ui::WebView> keep(&view);
        const Size size = view.getContentSize();
        for (float y = fromY; y < size.height; y += 12)
            for (float x = 8; x < size.width; x += 12) {
                if (!view.getParent()) return happened();
                driver->tapAt(view.convertToWorldSpace({x, size.height - y}));
                if (happened()) return true;
            }
        return false;
    }
    std::vector<std::string> openedUrls() const {
        std::vector<std::string> urls;
        const std::regex url(R"re("url":"([^"]*)")re");
        for (const std::string& line : readLines("urls.jsonl")) {
            std::smatch m;
            if (std::regex_search(line, m, url)) urls.push_back(m[1]);
        }
        return urls;
    }
    // Every floor's title ("12F バー Lv.2") on screen, in world rectangles.
    std::vector<std::pair<std::string, Rect>> floorTitles() const {
        std::vector<std::pair<std::string, Rect>> titles;
        const std::regex title(R"(^\d+F .*)");
        std::vector<Node*> stack{driver->runningScene()};
        while (!stack.empty()) {
            Node* node = stack.back();
            stack.pop_back();
            if (!node->isVisible()) continue;
            if (auto* label = dynamic_cast<Label*>(node); label && std::regex_match(label->getString(), title)) {
                const Size s = label->getContentSize();
                titles.emplace_back(label->getString(), node->getNodeToWorldTransform().apply(Rect{0, 0, s.width, s.height}));
            }
            for (const auto& child : node->getChildren()) stack.push_back(child.get());
        }
        return titles;
    }
};

TEST_F(WebPagesOnScreenTest, TheIconAdShowsItsPageInThePanelAndItsLinkLeavesForTheStore) {
    start();
    ASSERT_TRUE(showsPage("adPanel/iconAdView", "ちょうちん横丁"));
    driver->stepFrames(2);
    shoot("icon_ad_panel.png");
    auto* icon = driver->find<ui::WebView>("adPanel/iconAdView");
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->isShowingFallback());
    EXPECT_NE(driver->dumpTree().find("ちょうちん横丁"), std::string::npos) << "the page's text is on the node tree";

    // No floor's title lies under the panel, wherever the tower is scrolled.
    Node* panel = driver->find("adPanel");
    ASSERT_NE(panel, nullptr);
    const Rect box = panel->getParent()->getNodeToWorldTransform().apply(panel->getBoundingBox());
    for (int page = 0; page < 4; ++page) {
        const auto titles = floorTitles();
        EXPECT_FALSE(titles.empty());
        for (const auto& [text, rect] : titles) EXPECT_FALSE(rect.intersectsRect(box)) << text << " at page " << page;
        driver->drag({320, 900}, {320, 500});
        driver->stepSeconds(1);
    }

    // A tap on the icon opens its store page outside the game; the panel stays.
    ASSERT_TRUE(tapPageUntil(*icon, [&] { return !openedUrls().empty(); }));
    EXPECT_EQ(openedUrls().back(), "https://play.google.com/store/apps/details?id=jp.co.sorano.chochinyokocho");
    EXPECT_NE(driver->find("adPanel/iconAdView"), nullptr);

    // Its close mark closes the icon ad; the zoom and statistics buttons stay where they were.
    ASSERT_TRUE(driver->tap("adPanel/Button_iconAdClose"));
    driver->stepFrames(2);
    EXPECT_EQ(driver->find("adPanel/iconAdView"), nullptr);
    ASSERT_NE(driver->find("adPanel/Button_1"), nullptr);
    shoot("icon_ad_closed.png");
}

TEST_F(WebPagesOnScreenTest, TheAdWallShowsItsOffersAndClosesOnlyThroughItsCloseAddress) {
    start();
    mainScene()->showAppWebWall();
    ASSERT_TRUE(showsPage("adWallView", "おすすめアプリ"));
    driver->stepFrames(2);
    shoot("ad_wall.png");
    auto* wall = driver->find<AdWallView>("adWallView");
    ASSERT_NE(wall, nullptr);
    const std::string text = wall->getPageText();
    for (const char* offer : {"ちょうちん横丁", "小判どろぼう", "ネオン商店街", "夜市すごろく", "×"})
        EXPECT_NE(text.find(offer), std::string::npos) << offer << " in " << text;

    // Below the heading: the first offer's GET opens its store page outside the game, and the wall stays.
    RefPtr<AdWallView> keep(wall);
    ASSERT_TRUE(tapPageUntil(*wall, [&] { return !openedUrls().empty() || !wall->getParent(); }, 160));
    ASSERT_NE(wall->getParent(), nullptr) << "nothing but the close element closes the wall";
    EXPECT_EQ(openedUrls().back(), "https://play.google.com/store/apps/details?id=jp.co.sorano.chochinyokocho");
    EXPECT_TRUE(tapPageUntil(*wall, [&] { return !wall->getParent(); }));
    driver->stepFrames(1);
    EXPECT_EQ(driver->find("adWallView"), nullptr) << "the close element closes the wall";
}

TEST_F(WebPagesOnScreenTest, TheDesktopWallAndTheBannersDetailPageAreRealPages) {
    start();
    AdManager::getInstance()->showWall();
    ASSERT_TRUE(showsPage("DesktopAdFullScreen/adPage", "おすすめアプリ"));
    driver->stepFrames(2);
    shoot("desktop_wall.png");
    ASSERT_TRUE(driver->tap("DesktopAdFullScreen/Button_adClose"));
    driver->stepFrames(1);
    EXPECT_EQ(driver->find("DesktopAdFullScreen"), nullptr);

    ASSERT_TRUE(driver->tap("DesktopAdBanner/Button_detail"));
    ASSERT_TRUE(showsPage("DesktopAdFullScreen/adPage", "チケットパック販売中"));
    driver->stepFrames(2);
    shoot("banner_page.png");
    auto* page = driver->find<ui::WebView>("DesktopAdFullScreen/adPage");
    ASSERT_NE(page, nullptr);
    for (const char* offer : {"チケット 10枚", "120円", "チケット 55枚", "600円", "お知らせ"})
        EXPECT_NE(page->getPageText().find(offer), std::string::npos) << offer;
    // The page's own close mark closes it.
    ASSERT_TRUE(tapPageUntil(*page, [&] { return driver->find("DesktopAdFullScreen") == nullptr; }));
}

TEST_F(WebPagesOnScreenTest, AWallThatCannotBeReadShowsANoticeThatStillClosesAndBadMarkupIsStillAPage) {
    std::string huge = "<html><body>";
    while (huge.size() < 5 * 1024 * 1024) huge += "<p>おすすめアプリ おすすめアプリ おすすめアプリ</p>\n";
    struct BadWall {
        const char* name;
        int status;        // the server's answer to every request; 0: as it is
        std::string body;  // the wall's page
        const char* shows;
        bool fallback;
    };
    const BadWall walls[] = {
        {"error status", 500, "", "ページを読み込めませんでした", true},
        {"many megabytes", 0, huge, "ページを読み込めませんでした", true},
        {"bad markup and a missing picture", 0,
         "<html><body><h1>おすすめアプリ</h1><img src=\"/gr_ads/art/none.svg\" width=\"96\" height=\"96\">"
         "<p>割れた<<タグ</div></b><div id=\"window_close_button\" style=\"display:none;font-size:60px\">"
         "<a href=\"#\">×</a></div>",
         "割れた", false},
    };
    start();
    for (const BadWall& bad : walls) {
        SCOPED_TRACE(bad.name);
        if (!bad.body.empty()) writeServerFile("v2h/wall", bad.body);
        content_server::Faults faults;
        faults.status = bad.status;
        server().setFaults(faults);
        mainScene()->showAppWebWall();
        ASSERT_TRUE(showsPage("adWallView", bad.shows));
        driver->stepFrames(2);
        auto* wall = driver->find<AdWallView>("adWallView");
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(wall->isShowingFallback(), bad.fallback);
        if (bad.fallback && bad.status == 0) shoot("ad_wall_unreadable.png");
        RefPtr<AdWallView> keep(wall);
        ASSERT_TRUE(tapPageUntil(*wall, [&] { return !wall->getParent(); })) << "the player is never shut in";
        driver->stepFrames(1);
        EXPECT_EQ(driver->find("adWallView"), nullptr);
    }
    EXPECT_TRUE(logContains("none.svg")) << "the missing picture is logged";
}

}  // namespace
