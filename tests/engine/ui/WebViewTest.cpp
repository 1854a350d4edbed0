// The web view over litehtml: pages laid out with our fonts and drawn with our renderer, links and form
// buttons routed to the delegate, scrolling by drag, and pages and pictures from a real server of the
// test's own, including the ones that cannot be read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/HtmlPage.h"
#include "engine/ui/WebView.h"
#include "engine/ui/WebViewHtmlBackend.h"
#include "server/ContentServer.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

using namespace engine;

namespace {

constexpr unsigned kRed = lhtest::rgba(0xD2, 0x31, 0x3F);
constexpr unsigned kGold = lhtest::rgba(0xF5, 0xB8, 0x3D);
constexpr unsigned kIndigo = lhtest::rgba(0x14, 0x12, 0x33);

bool near(unsigned pixel, unsigned want) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(lhtest::channel(pixel, i)) - int(lhtest::channel(want, i))) > 8) return false;
    return true;
}

class WebViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::getInstance()->runWithScene(scene);
        setLogSink([](std::string_view line, void* self) {
            static_cast<WebViewTest*>(self)->log.emplace_back(line);
        }, this);
        web = ui::WebView::create();
        web->setAnchorPoint({0, 0});
        web->setPosition(20, 20);
        web->setContentSize({200, 300});
        web->setOnShouldStartLoading([this](ui::WebView*, const std::string& url) {
            asked.push_back(url);
            return false;
        });
        web->setJavascriptInterfaceScheme("lanternhill");
        web->setOnJSCallback([this](ui::WebView*, const std::string& url) { called.push_back(url); });
        web->setOnDidFinishLoading([this](ui::WebView*, const std::string& url) { finished.push_back(url); });
        web->setOnDidFailLoading([this](ui::WebView*, const std::string& url) { failed.push_back(url); });
        scene->addChild(web);
    }
    void TearDown() override {
        setLogSink(nullptr, nullptr);
        server.reset();
        Director::resetInstance();
        HttpClient::destroyInstance();
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) Director::getInstance()->step(1.0f / 60.0f);
    }
    // Steps frames until the page and everything it asked for have arrived (bounded in real time).
    void settle() {
        for (int i = 0; i < 2000 && (HttpClient::getInstance()->pendingCount() > 0 || i < 2); ++i) {
            frames();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        frames(2);
    }
    void serve(const std::string& path, const std::string& body) {
        const auto file = root / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << body;
    }
    std::string startServer() {
        content_server::Options options;
        std::filesystem::create_directories(root);
        options.root = root.string();
        server = std::make_unique<content_server::ContentServer>(options);
        EXPECT_TRUE(server->start());
        return server->baseUrl();
    }
    int linesContaining(const std::string& part) const {
        int n = 0;
        for (const auto& line : log) n += line.find(part) != std::string::npos;
        return n;
    }

    lhtest::HeadlessCanvas canvas{240, 340};
    RefPtr<Scene> scene = Scene::create();
    RefPtr<ui::WebView> web;
    std::vector<std::string> log, asked, called, finished, failed;
    std::filesystem::path root = canvas.dir() / "site";
    std::unique_ptr<content_server::ContentServer> server;
};

// A page of the house-ad kind: coloured boxes, a gold border, Japanese text that must wrap.
const char* kPage = R"(<html><head><title>ニュース</title><style>
  body { margin: 0; background: #141233; color: #fff2cc; }
  .top { height: 40px; background: #d2313f; }
  .card { margin: 10px; border: 4px solid #f5b83d; padding: 4px; }
  a { color: #f5b83d; }
</style></head><body>
<div class="top"></div>
<div class="card">今夜も街はにぎやか。チケットパックで待ち時間をスキップしよう！</div>
<p><a href="offers/pack1.html">くわしく</a> <a href="lanternhill://close">とじる</a></p>
<form action="/buy"><input type="hidden" name="pack" value="チケット 10"><button name="go" value="1">買う</button></form>
<div style="height: 900px"></div>
<p id="end">おわり</p>
</body></html>)";

TEST_F(WebViewTest, APageIsLaidOutWithOurFontsDrawnAndClippedToTheView) {
    web->loadHTMLString(kPage, "http://ads.example/news/index.html");
    EXPECT_TRUE(finished.empty()) << "finished is reported on a later frame";
    frames();
    EXPECT_EQ(finished, (std::vector<std::string>{"http://ads.example/news/index.html"}));
    canvas.draw(*scene);

    // The red band across the top of the view (y up: the view's top is at 20 + 300).
    EXPECT_TRUE(near(canvas.pixel(100, 300), kRed)) << std::hex << canvas.pixel(100, 300);
    // The page's own background below it, and the card's gold border at the left edge of the card.
    EXPECT_TRUE(near(canvas.pixel(100, 200), kIndigo)) << std::hex << canvas.pixel(100, 200);
    EXPECT_TRUE(near(canvas.pixel(20 + 11, 300 - 40 - 10 - 10), kGold)) << std::hex;
    // Nothing of a page taller than the view is drawn outside it.
    EXPECT_GT(web->getPageSize().height, 900);
    EXPECT_EQ(canvas.countDifferent({0, 0, 240, 19}, lhtest::rgba(0, 0, 0)), 0);
    EXPECT_EQ(canvas.countDifferent({0, 321, 240, 19}, lhtest::rgba(0, 0, 0)), 0);
    // Text is drawn: the card holds light glyph pixels on the indigo, over more than one line.
    EXPECT_GT(canvas.countDifferent({36, 150, 170, 100}, kIndigo), 100);

    const std::string text = web->getPageText();
    EXPECT_NE(text.find("今夜も街はにぎやか。チケットパックで待ち時間をスキップしよう！"), std::string::npos) << text;
    EXPECT_NE(text.find("くわしく"), std::string::npos);
    EXPECT_EQ(text.find("ニュース"), std::string::npos) << "the title is not page text";
    EXPECT_EQ(text.find("body {"), std::string::npos) << "nor is the style sheet";
}

TEST_F(WebViewTest, JapaneseWrapsBetweenCharactersButNotBeforeClosingPunctuation) {
    web->setContentSize({100, 300});
    web->loadHTMLString(R"(<body style="margin:0;font-size:20px"><p id="p" style="margin:0">あいうえお、かきくけこ。</p></body>)");
    frames();
    // Twelve characters of 20 units in a 100-unit column: three lines, not one line overflowing.
    const float height = web->getPageSize().height;
    EXPECT_GT(height, 2.5f * 20) << height;
    EXPECT_LT(height, 4.5f * 30) << height;

    // One endless word, Latin or a run of punctuation that may not start a line, is cut into pieces
    // of 256 bytes that wrap: the page is at most one piece wide, not one picture 400 000 pixels across.
    for (const std::string& unit : {std::string("a"), std::string("、")}) {
        std::string endless;
        for (int i = 0; i < 20000; ++i) endless += unit;
        web->loadHTMLString("<body style=\"margin:0;font-size:20px\">" + endless + "</body>");
        frames();
        canvas.draw(*scene);
        EXPECT_LT(web->getPageSize().width, 100 + 256 * 20 + 1) << unit;
        EXPECT_GT(web->getPageSize().height, 20 * 20) << unit;
    }
}

TEST_F(WebViewTest, APageAskingForItsOwnWidthIsScaledToFillTheView) {
    web->loadHTMLString(R"(<html><head><meta name="viewport" content="width=100">
        </head><body style="margin:0"><div style="width:50px;height:50px;background:#d2313f"></div></body></html>)");
    frames();
    canvas.draw(*scene);
    // 50 page pixels of a 100-pixel page in a 200-unit view: 100 units.
    EXPECT_TRUE(near(canvas.pixel(20 + 95, 320 - 95), kRed));
    EXPECT_FALSE(near(canvas.pixel(20 + 105, 320 - 50), kRed));
}

TEST_F(WebViewTest, LinksAndFormButtonsGoToTheDelegateAndDragsScroll) {
    web->loadHTMLString(kPage, "http://ads.example/news/index.html");
    frames();
    canvas.draw(*scene);
    auto* backend = web->getBackend();
    ASSERT_NE(backend, nullptr);

    // Tap the page all over: every link and button on it navigates, and nothing else does.
    for (float y = 0; y < 300; y += 4)
        for (float x = 0; x < 200; x += 8) backend->tap({x, y});
    auto askedFor = [&](const std::string& url) { return std::count(asked.begin(), asked.end(), url) > 0; };
    EXPECT_TRUE(askedFor("http://ads.example/news/offers/pack1.html")) << "a relative link, made absolute";
    EXPECT_TRUE(askedFor("http://ads.example/buy?pack=%E3%83%81%E3%82%B1%E3%83%83%E3%83%88%2010&go=1"))
        << "the form's hidden field and the button pressed, as a GET";
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(), 2u);
    ASSERT_FALSE(called.empty());
    EXPECT_EQ(std::set<std::string>(called.begin(), called.end()), std::set<std::string>{"lanternhill://close"})
        << "the scheme goes to the script callback only";
    asked.clear();
    called.clear();
    EXPECT_EQ(web->getURL(), "http://ads.example/news/index.html") << "the delegate refused every load";

    // A real drag through the dispatcher moves the page up, as far as its end and no further.
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    auto drag = [&](float fromY, float toY) {
        dispatcher->dispatchTouchBegan(7, {100, fromY});
        for (int i = 1; i <= 10; ++i) dispatcher->dispatchTouchMoved(7, {100, fromY + (toY - fromY) * float(i) / 10});
        dispatcher->dispatchTouchEnded(7, {100, toY});
    };
    drag(60, 260);
    EXPECT_NEAR(web->getScrollY(), 200, 1);
    EXPECT_TRUE(asked.empty() && called.empty()) << "a drag is no tap";
    for (int i = 0; i < 10; ++i) drag(60, 260);
    EXPECT_NEAR(web->getScrollY(), web->getPageSize().height - 300, 1);
    drag(300, 40);
    EXPECT_NEAR(web->getScrollY(), web->getPageSize().height - 560, 1);

    web->setScrollEnabled(false);
    const float still = web->getScrollY();
    drag(60, 260);
    EXPECT_EQ(web->getScrollY(), still);
}

TEST_F(WebViewTest, ARevealedElementShowsAndLeadsToOurAddress) {
    web->loadHTMLString(R"(<body style="margin:0"><div id="window_close_button" style="display:none;height:40px;background:#d2313f">×</div></body>)");
    frames();
    canvas.draw(*scene);
    EXPECT_FALSE(near(canvas.pixel(100, 300), kRed));
    EXPECT_EQ(web->getPageText(), "");
    web->revealElementAsLink("window_close_button", "lanternhill://close");
    canvas.draw(*scene);
    EXPECT_TRUE(near(canvas.pixel(100, 300), kRed));
    web->getBackend()->tap({100, 20});
    EXPECT_EQ(called, (std::vector<std::string>{"lanternhill://close"}));
}

TEST_F(WebViewTest, APageFromTheServerBringsItsStylesheetAndPicturesAndAMissingOneLeavesAnEmptyBox) {
    serve("house/index.html", R"(<html><head><link rel="stylesheet" href="style.css"></head>
        <body><div class="band"></div><img src="/art/lantern.svg"><img src="gone.png" width="30" height="30"><img src="/art/huge.svg">
        <p>お知らせ</p></body></html>)");
    serve("house/style.css", "body { margin: 0; background: #141233; color: #fff2cc; } .band { height: 30px; background: #d2313f; }");
    serve("art/lantern.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="40"><rect width="60" height="40" fill="#f5b83d"/></svg>)");
    // A few bytes that would decode to a picture of a hundred megabytes.
    serve("art/huge.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="5000" height="5000"><rect width="5000" height="5000"/></svg>)");
    const std::string base = startServer();
    web->loadURL(base + "/house/index.html");
    settle();
    canvas.draw(*scene);

    EXPECT_EQ(finished.size(), 1u);
    EXPECT_TRUE(failed.empty());
    EXPECT_FALSE(web->isShowingFallback());
    EXPECT_TRUE(near(canvas.pixel(100, 305), kRed)) << "the stylesheet's band";
    EXPECT_TRUE(near(canvas.pixel(40, 320 - 30 - 20), kGold)) << "the picture below it" << std::hex << canvas.pixel(40, 270);
    EXPECT_NE(web->getPageText().find("お知らせ"), std::string::npos);
    EXPECT_EQ(linesContaining("gone.png"), 1) << "the missing picture, logged once";
    EXPECT_EQ(linesContaining("huge.svg not read (larger than 4096"), 1);
    EXPECT_EQ(linesContaining("lantern.svg"), 0);
}

struct BadPage {
    const char* name;
    std::string body;  // empty: nothing at that address
    const char* logged;
};

TEST_F(WebViewTest, APageThatCannotBeReadIsLoggedOnceAndShowsThePlainFallback) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<div>";
    std::string huge = "<html><body>";
    while (huge.size() < 3 * 1024 * 1024) huge += "<p>ページいっぱいの文字</p>\n";
    const BadPage pages[] = {
        {"missing.html", "", "404"},
        {"huge.html", huge, "larger than"},
        {"deep.html", deep, "nested deeper than"},
    };
    const std::string base = startServer();
    for (const BadPage& page : pages) {
        SCOPED_TRACE(page.name);
        if (!page.body.empty()) serve(page.name, page.body);
        log.clear();
        failed.clear();
        web->loadURL(base + "/" + page.name);
        settle();
        canvas.draw(*scene);
        EXPECT_TRUE(web->isShowingFallback());
        EXPECT_EQ(failed, (std::vector<std::string>{base + "/" + page.name}));
        const std::string line = "WebView: " + base + "/" + page.name + " not shown";
        EXPECT_EQ(linesContaining(line), 1);
        for (const auto& logged : log) {
            if (logged.find(line) != std::string::npos) {
                EXPECT_NE(logged.find(page.logged), std::string::npos) << logged;
            }
        }
        EXPECT_EQ(web->getPageText(), "ページを読み込めませんでした");
    }
    // Bad markup is still a page: whatever text it has shows.
    web->loadHTMLString("<p><b>割れた<i>タグ</p></b><<>>&bogus;<div");
    frames();
    canvas.draw(*scene);
    EXPECT_FALSE(web->isShowingFallback());
    EXPECT_NE(web->getPageText().find("割れた"), std::string::npos);
    // A style sheet's comment left open after a line break (litehtml's reader would never return).
    web->loadHTMLString("<p>まだ読める</p><style>\n/* never closed");
    frames();
    EXPECT_EQ(web->getPageText(), "まだ読める");
}

TEST(HtmlPageUrls, RelativeAddressesResolveAsABrowserResolvesThem) {
    const std::string base = "http://ads.example/a/b/page.html?x=1";
    const std::pair<const char*, const char*> cases[] = {
        {"pic.png", "http://ads.example/a/b/pic.png"},
        {"../pic.png", "http://ads.example/a/pic.png"},
        {"../../../pic.png", "http://ads.example/pic.png"},
        {"./c/pic.png?v=2", "http://ads.example/a/b/c/pic.png?v=2"},
        {"/top.css", "http://ads.example/top.css"},
        {"//cdn.example/x.png", "http://cdn.example/x.png"},
        {"?y=2", "http://ads.example/a/b/page.html?y=2"},
        {"https://other.example/", "https://other.example/"},
        {"lanternhill://close", "lanternhill://close"},
    };
    for (const auto& [ref, want] : cases) EXPECT_EQ(ui::HtmlPage::resolveUrl(base, ref), want) << ref;
    EXPECT_EQ(ui::HtmlPage::resolveUrl("http://ads.example", "pic.png"), "http://ads.example/pic.png");
}

}  // namespace
