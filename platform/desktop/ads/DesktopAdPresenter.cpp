#include "platform/desktop/ads/DesktopAdPresenter.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/Scheduler.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/WebView.h"
#include "engine/ui/Widget.h"
#include "game/monetisation/HouseAdPages.h"
#include "game/services/AppConfig.h"
#include "game/services/NativeManager.h"
#include "game/text/Texts.h"

using namespace engine;

namespace {

// Above every layer of every screen (alerts included), so that an ad covers the game as on a phone.
constexpr int kBannerZ = 20000;
constexpr int kFullScreenZ = 20001;
constexpr int kMovieZ = 20002;

constexpr const char* kFont = "fonts/FOT-RodinNTLGPro-B.ttf";

// The palette of the game's UI kit.
constexpr Color4B kInk{0x1B, 0x0F, 0x24, 255};
constexpr Color4B kNightIndigo{0x14, 0x12, 0x33, 255};
constexpr Color4B kMidnight{0x22, 0x1D, 0x52, 255};
constexpr Color4B kDuskViolet{0x3B, 0x2E, 0x6E, 255};
constexpr Color4B kLanternRed{0xD2, 0x31, 0x3F, 255};
constexpr Color4B kLanternGold{0xF5, 0xB8, 0x3D, 255};
constexpr Color4B kCream{0xFF, 0xF2, 0xCC, 255};
constexpr Color4B kPaper{0xF8, 0xE7, 0xC2, 255};
constexpr Color4B kPaperShade{0xD9, 0xBE, 0x8C, 255};

// Anchored at the lower left corner, so x, y, w and h can be added up directly in the layouts
// below. Children are drawn in the order they are added, which is why outlines come before fills.
// A name is needed just where code looks the node up again.
RefPtr<LayerColor> rect(Node& parent, const Color4B& color, float x, float y, float w, float h,
                        const char* name = nullptr) {
    auto layer = LayerColor::create(color, w, h);
    layer->setAnchorPoint({0, 0});
    layer->setPosition(x, y);
    if (name) layer->setName(name);
    parent.addChild(layer);
    return layer;
}

// A framed panel as the kit draws them: an Ink outline, a Lantern Gold rim and a two-tone body that
// is lighter at the top.
void panel(Node& parent, float x, float y, float w, float h, const Color4B& top, const Color4B& bottom) {
    // Each layer covers the middle of the one before: the rim starts 4 units in and the body 7,
    // which leaves 4 units of outline and 3 of gold. The top half ends level with the body: for h
    // = 760 it runs from 380 to 753, which is 760 - 7.
    rect(parent, kInk, x, y, w, h);
    rect(parent, kLanternGold, x + 4, y + 4, w - 8, h - 8);
    rect(parent, bottom, x + 7, y + 7, w - 14, h - 14);
    rect(parent, top, x + 7, y + h / 2, w - 14, h / 2 - 7);
}

RefPtr<Label> text(Node& parent, const std::string& string, float size, const Color4B& color, float x,
                   float y, const Vec2& anchor = {0.5f, 0.5f}, const char* name = nullptr) {
    auto label = Label::createWithTTF(string, kFont, size);
    label->setTextColor(color);
    label->setAnchorPoint(anchor);
    label->setPosition(x, y);
    if (name) label->setName(name);
    parent.addChild(label);
    return label;
}

// Takes every touch that begins inside the node, so nothing under an ad hears it.
void swallowTouches(Node& node) {
    auto listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The listener keeps a bare pointer, so it must not be called once the node is gone; it is
    // registered against that same node.
    Node* owner = &node;
    listener->onTouchBegan = [owner](Touch* touch, Event*) {
        // The size is read at each touch and compared in the node's own coordinates. A banner
        // therefore takes touches in its 100-unit strip and leaves those above it to the game,
        // while a full-screen root takes them all.
        const Size& s = owner->getContentSize();
        return Rect(0, 0, s.width, s.height).containsPoint(owner->convertTouchToNodeSpace(touch));
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, &node);
}

// Returns null when the button cannot be created, and nothing is added to the parent then. The
// action is called directly on a click, so it must not be empty.
RefPtr<ui::Button> closeButton(Node& parent, const char* name, float x, float y,
                               std::function<void()> action) {
    auto button = ui::Button::create("cmn_btn_close_normal.png", "cmn_btn_close_pressed.png", "",
                                     ui::TextureResType::PLIST);
    if (!button) return nullptr;
    button->setName(name);
    button->setPosition(x, y);
    button->addClickEventListener([action = std::move(action)](Ref*) { action(); });
    // Order 10 keeps the button above the rectangles and labels, which are added without an order
    // of their own.
    parent.addChild(button, 10);
    return button;
}

// The back key runs `close` and reaches nothing under the node.
void backKeyCloses(Node& node, std::function<void()> close) {
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [close = std::move(close)](KeyCode key, Event* event) {
        if (!isBackKey(key)) return;
        if (event) event->stopPropagation();
        close();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, &node);
}

// The house-ad pages come from the ad server the icon ad comes from: <server>/gr_ads/banner/index.html,
// in the language in use.
std::string bannerPageURL() {
    const std::string icon = AppConfig::getIconAdURL();
    const size_t at = icon.find("/gr_ads/");
    return at == std::string::npos
               ? std::string()
               : HouseAdPages::inLanguage(icon.substr(0, at) + "/gr_ads/banner/index.html");
}

std::string wallPageURL() {
    std::string server = AppConfig::getAdWallServerURL();
    while (!server.empty() && server.back() == '/') server.pop_back();
    return HouseAdPages::inLanguage(server + "/v2h/wall?ak=" + AppConfig::getAppProWallAndroidID() +
                                    "&os=ios");
}

// Sized from the visible area at the time of the call; the builders read that size back from the
// root to centre their content.
RefPtr<Node> screenRoot(const char* name, const Color4B& dim) {
    const Size visible = Director::getInstance()->getVisibleSize();
    RefPtr<Node> root = LayerColor::create(dim, visible.width, visible.height);
    root->setAnchorPoint({0, 0});
    root->setName(name);
    swallowTouches(*root);
    return root;
}

}  // namespace

DesktopAdPresenter::DesktopAdPresenter() : tickTarget_(newTargetId()) {
    // What shows is drawn again in the new language: the banner stays up, a page or a movie goes on.
    languageListener_ = Texts::addListener([this](Language) {
        detach(banner_);
        detach(fullScreen_);
        detach(movie_);
        attach();
    });
}

DesktopAdPresenter::~DesktopAdPresenter() {
    Texts::removeListener(languageListener_);
    if (ticking_) Director::getInstance()->getScheduler()->unscheduleUpdate(tickTarget_);
    detach(banner_);
    detach(fullScreen_);
    detach(movie_);
}

void DesktopAdPresenter::showBanner(const std::string& network) {
    engine::logf("desktop ads: %s banner shown", network.c_str());
    // A repeated call for the same network keeps the strip as it is. With no strip built yet,
    // because no scene was running, the call goes on and tries again.
    if (bannerNetwork_ == network && banner_) return;
    bannerNetwork_ = network;
    detach(banner_);
    attach();
}

void DesktopAdPresenter::hideBanner(const std::string& network) {
    // Only the network that showed the banner last can hide it: after A shows and then B shows, a
    // late hide from A leaves B's strip in place.
    if (bannerNetwork_ != network) return;
    engine::logf("desktop ads: %s banner hidden", network.c_str());
    bannerNetwork_.clear();
    detach(banner_);
}

void DesktopAdPresenter::showFullScreen(const std::string& network, const std::string& kind) {
    engine::logf("desktop ads: %s %s shown", network.c_str(), kind.c_str());
    // The name doubles as the "shown" flag, so it must not be empty. The old page is dropped even
    // for the same network, because the kind decides what is drawn.
    fullScreenNetwork_ = network;
    fullScreenKind_ = kind;
    detach(fullScreen_);
    attach();
}

void DesktopAdPresenter::closeFullScreen() {
    if (!isFullScreenShown()) return;
    engine::logf("desktop ads: %s %s closed", fullScreenNetwork_.c_str(), fullScreenKind_.c_str());
    // Clearing the name is what really closes the page: were it still set, the next tick's
    // attach() would build the page again.
    fullScreenNetwork_.clear();
    fullScreenKind_.clear();
    detach(fullScreen_);
}

void DesktopAdPresenter::playMovie(const std::string& network, std::function<void(bool completed)> done) {
    // A second movie while one plays would strand the first one's callback: the first ends unwatched.
    if (isMoviePlaying()) finishMovie(false);
    engine::logf("desktop ads: %s movie started", network.c_str());
    movieNetwork_ = network;
    movieDone_ = done ? std::move(done) : [](bool) {};
    const int seconds = SettingsStore::getInstance().getIntegerForKey(kMovieSecondsKey, kDefaultMovieSeconds);
    // At least one second, so a setting of 0 or -5 gives 1 and updateMovieNodes() can divide by
    // the length.
    movieLength_ = float(std::max(1, seconds));
    movieElapsed_ = 0.0f;
    detach(movie_);
    attach();
}

void DesktopAdPresenter::closeMovie() {
    if (isMoviePlaying()) finishMovie(false);
}

int DesktopAdPresenter::movieSecondsLeft() const {
    if (!isMoviePlaying()) return 0;
    // Rounds up, so a 15-second movie starts at 15 and shows 1 during its last second. The small
    // allowance absorbs float error: about 3.00005 seconds left reads 3, not 4.
    return static_cast<int>(std::ceil(std::max(0.0f, movieLength_ - movieElapsed_) - 1e-4f));
}

// The one way a movie ends, whether watched, closed or replaced. Callers check isMoviePlaying()
// first, because the posted task calls the callback without testing it.
void DesktopAdPresenter::finishMovie(bool completed) {
    engine::logf("desktop ads: %s movie %s", movieNetwork_.c_str(), completed ? "watched" : "closed early");
    auto done = std::move(movieDone_);
    // A moved-from std::function may still hold something, so it is emptied explicitly;
    // isMoviePlaying() depends on that. With the state cleared before the callback runs, the
    // callback can start another movie.
    movieDone_ = nullptr;
    movieNetwork_.clear();
    detach(movie_);
    // The network's callbacks run on the next frame, as the SDKs report back on the game thread.
    Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [done = std::move(done), completed] { done(completed); });
}

void DesktopAdPresenter::ensureTicking() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // The scheduler is asked as well as the flag, so an update it has dropped is registered again.
    // The presenter itself cancels the update only in its destructor, so ticks go on after the
    // last overlay has closed.
    if (ticking_ && scheduler->isUpdateScheduled(tickTarget_)) return;
    ticking_ = true;
    scheduler->scheduleUpdate(tickTarget_, 0, [this](float dt) { tick(dt); });
}

void DesktopAdPresenter::tick(float dt) {
    if (isMoviePlaying()) {
        movieElapsed_ += dt;
        // The same allowance as in movieSecondsLeft(), so the movie ends exactly when the
        // countdown would reach 0, even if the summed frame times fall a hair short of the length.
        if (movieElapsed_ + 1e-4f >= movieLength_) {
            finishMovie(true);
        } else {
            updateMovieNodes();
        }
    }
    // Run on each frame, with or without a movie, since this is how a replaced scene is noticed.
    attach();
}

// Takes the member by reference and empties it, which tells attach() that the overlay has to be
// built again if it is still wanted. An overlay that is already null is fine.
void DesktopAdPresenter::detach(RefPtr<Node>& overlay) {
    if (overlay) overlay->removeFromParent();
    overlay = nullptr;
}

void DesktopAdPresenter::attach() {
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running) {
        // Nothing to draw on yet: try again on the next frame.
        if (isBannerShown() || isFullScreenShown() || isMoviePlaying()) ensureTicking();
        return;
    }
    // Overlays of the former scene are dropped, and those still wanted are rebuilt below. Names
    // and movie time live in the presenter, not in the nodes, so a movie goes on from where it
    // was. host_ holds a reference, so a new scene cannot turn up at the old one's address and be
    // taken for it.
    if (host_.get() != running) {
        detach(banner_);
        detach(fullScreen_);
        detach(movie_);
        host_ = running;
    }
    // Each overlay is built only when it is wanted and missing, so repeated calls add nothing
    // twice.
    if (isBannerShown() && !banner_) {
        banner_ = buildBanner();
        running->addChild(banner_, kBannerZ);
    }
    if (isFullScreenShown() && !fullScreen_) {
        fullScreen_ = buildFullScreen();
        running->addChild(fullScreen_, kFullScreenZ);
    }
    if (isMoviePlaying() && !movie_) {
        movie_ = buildMovie();
        running->addChild(movie_, kMovieZ);
        // A new movie overlay has an empty countdown and a bar of zero width; this sets both to
        // the current time at once instead of a frame later.
        updateMovieNodes();
    }
    if (banner_ || fullScreen_ || movie_) ensureTicking();
}

RefPtr<Node> DesktopAdPresenter::buildBanner() const {
    const float width = Director::getInstance()->getVisibleSize().width;
    RefPtr<Node> strip = LayerColor::create(kInk, width, kBannerHeight);
    strip->setAnchorPoint({0, 0});
    strip->setName("DesktopAdBanner");
    swallowTouches(*strip);
    rect(*strip, kLanternGold, 0, kBannerHeight - 7, width, 3);
    rect(*strip, kMidnight, 0, 0, width, kBannerHeight - 7);
    rect(*strip, kDuskViolet, 0, (kBannerHeight - 7) / 2, width, (kBannerHeight - 7) / 2);
    // The "AD" tag: a red capsule with a gold rim, as the kit's badges.
    rect(*strip, kInk, 18, 26, 76, 44);
    rect(*strip, kLanternGold, 21, 29, 70, 38);
    rect(*strip, kLanternRed, 24, 32, 64, 32);
    text(*strip, "AD", 24, kCream, 56, 48);
    // On the desktop the strip carries the game's own house banner: the ticket packs of the store.
    text(*strip, Texts::get("platform.ads.banner.title"), 26, kCream, 118, 62, {0, 0.5f}, "txt_adTitle");
    text(*strip, Texts::get("platform.ads.banner.tagline"), 20, kPaperShade, 118, 30, {0, 0.5f});
    // A paper "detail" sign on the right, the banner's call to action.
    rect(*strip, kInk, width - 168, 24, 150, 48);
    rect(*strip, kPaper, width - 165, 27, 144, 42);
    text(*strip, Texts::get("platform.ads.banner.detail"), 22, kInk, width - 93, 48);
    // A tap on the sign opens the banner's page, as a phone's banner opens its advertiser's.
    auto detail = engine::create<ui::Widget>();
    detail->setName("Button_detail");
    detail->setAnchorPoint({0, 0});
    detail->setPosition(width - 168, 24);
    detail->setContentSize({150, 48});
    detail->setTouchEnabled(true);
    detail->setSwallowTouches(true);
    detail->addClickEventListener([self = const_cast<DesktopAdPresenter*>(this)](Ref*) {
        self->showFullScreen(self->bannerNetwork_, "banner");
    });
    strip->addChild(detail, 5);
    return strip;
}

RefPtr<Node> DesktopAdPresenter::buildFullScreen() {
    RefPtr<Node> root =
        screenRoot("DesktopAdFullScreen", {kNightIndigo.r, kNightIndigo.g, kNightIndigo.b, 220});
    const Size visible = root->getContentSize();
    const float w = 560, h = 760;
    const float x = (visible.width - w) / 2, y = (visible.height - h) / 2;
    if (fullScreenKind_ == "wall" || fullScreenKind_ == "banner") {
        addPage(*root, fullScreenKind_ == "wall" ? wallPageURL() : bannerPageURL());
        // The wall's page leaves its close element to the app; the stand-in keeps a close control.
        if (fullScreenKind_ == "wall")
            closeButton(*root, "Button_adClose", visible.width - 52, visible.height - 52, [this] { closeFullScreen(); });
    } else {
        buildPoster(*root);
        closeButton(*root, "Button_adClose", x + w - 20, y + h - 20, [this] { closeFullScreen(); });
    }
    // The back key closes it like its close button, and goes no further.
    backKeyCloses(*root, [this] { closeFullScreen(); });
    return root;
}

void DesktopAdPresenter::addPage(Node& root, const std::string& url) {
    auto page = ui::WebView::create();
    page->setName("adPage");
    page->setAnchorPoint({0, 0});
    page->setPosition(0, 0);
    page->setContentSize(root.getContentSize());
    page->setJavascriptInterfaceScheme(kPageScheme);
    page->setOnJSCallback([this](ui::WebView*, const std::string& called) {
        if (called == std::string(kPageScheme) + "://close") closeFullScreen();
    });
    // The page's own links stay in the view; an install address leaves for the store, as on a phone.
    page->setOnShouldStartLoading([url](ui::WebView*, const std::string& address) {
        if (ui::WebView::hostOf(address) == ui::WebView::hostOf(url)) return true;
        NativeManager::getInstance()->openURL(address.c_str());
        return false;
    });
    page->loadURL(url);
    root.addChild(page);
}

void DesktopAdPresenter::buildPoster(Node& root) {
    const Size visible = root.getContentSize();
    const float w = 560, h = 760;
    const float x = (visible.width - w) / 2, y = (visible.height - h) / 2;
    panel(root, x, y, w, h, kMidnight, kNightIndigo);
    text(root, Texts::get("platform.ads.poster.heading"), 36, kCream, visible.width / 2, y + h - 60);
    text(root, Texts::get("platform.ads.poster.title"), 22, kLanternGold, visible.width / 2, y + h - 104,
         {0.5f, 0.5f}, "txt_adTitle");
    // A poster: a gold-framed night street with three lanterns.
    const float px = x + 50, py = y + 170, pw = w - 100, ph = 420;
    rect(root, kInk, px, py, pw, ph);
    rect(root, kLanternGold, px + 4, py + 4, pw - 8, ph - 8);
    rect(root, kDuskViolet, px + 8, py + 8, pw - 16, ph - 16);
    rect(root, kMidnight, px + 8, py + 8, pw - 16, ph / 2);
    for (int i = 0; i < 3; ++i) {
        const float lx = px + 70 + i * 150.0f;
        rect(root, kInk, lx + 27, py + ph - 120, 4, 60);
        rect(root, kInk, lx - 3, py + ph - 210, 64, 96);
        rect(root, kLanternRed, lx, py + ph - 207, 58, 90);
        rect(root, kLanternGold, lx, py + ph - 130, 58, 10);
        rect(root, kLanternGold, lx, py + ph - 207, 58, 10);
    }
    text(root, Texts::get("platform.ads.poster.tagline"), 30, kCream, visible.width / 2, py + 110);
    text(root, Texts::get("platform.ads.poster.note"), 18, kPaperShade, visible.width / 2, py + 56);
    rect(root, kInk, visible.width / 2 - 134, y + 50, 268, 84);
    rect(root, kLanternGold, visible.width / 2 - 130, y + 54, 260, 76);
    rect(root, kLanternRed, visible.width / 2 - 126, y + 58, 252, 68);
    text(root, Texts::get("platform.ads.poster.more"), 28, kCream, visible.width / 2, y + 92);
}

RefPtr<Node> DesktopAdPresenter::buildMovie() {
    RefPtr<Node> root = screenRoot("DesktopAdMovie", {0, 0, 0, 255});
    const Size visible = root->getContentSize();
    const float sw = 600, sh = 338;
    const float sx = (visible.width - sw) / 2, sy = visible.height / 2 - 60;
    // The "screen": a night street in the kit's colours, a lantern swinging across it as time runs.
    rect(*root, kDuskViolet, sx, sy, sw, sh);
    rect(*root, kMidnight, sx, sy, sw, sh / 2);
    rect(*root, kNightIndigo, sx, sy, sw, 40);
    auto lantern = rect(*root, kLanternRed, sx + 40, sy + sh - 150, 60, 90, "movieLantern");
    rect(*lantern, kLanternGold, 0, 80, 60, 10);
    rect(*lantern, kLanternGold, 0, 0, 60, 10);
    text(*root, Texts::get("platform.ads.movie.title"), 28, kCream, visible.width / 2, sy + sh + 40,
         {0.5f, 0.5f}, "txt_adTitle");
    // Progress: a Midnight trough with a Lantern Gold fill.
    rect(*root, kInk, sx, sy - 46, sw, 18);
    rect(*root, kMidnight, sx + 3, sy - 43, sw - 6, 12);
    rect(*root, kLanternGold, sx + 3, sy - 43, 0, 12, "movieProgress");
    text(*root, "", 30, kCream, visible.width / 2, sy - 100, {0.5f, 0.5f}, "txt_movieCountdown");
    text(*root, Texts::get("platform.ads.movie.hint"), 22, kPaperShade, visible.width / 2, sy - 150);
    text(*root, Texts::get("platform.ads.movie.early"), 20, kPaperShade, visible.width / 2, sy - 186);
    closeButton(*root, "Button_movieClose", visible.width - 64, visible.height - 64,
                [this] { closeMovie(); });
    // The back key closes it early like its close button (no reward), and goes no further.
    backKeyCloses(*root, [this] { closeMovie(); });
    return root;
}

void DesktopAdPresenter::updateMovieNodes() {
    if (!movie_) return;
    const float done = std::clamp(movieElapsed_ / movieLength_, 0.0f, 1.0f);
    if (auto* countdown = dynamic_cast<Label*>(movie_->getChildByName("txt_movieCountdown")))
        countdown->setString(
            Texts::format("platform.ads.movie.countdown", {{"seconds", std::to_string(movieSecondsLeft())}}));
    if (Node* bar = movie_->getChildByName("movieProgress"))
        bar->setContentSize({594.0f * done, bar->getContentSize().height});
    if (Node* lantern = movie_->getChildByName("movieLantern")) {
        const float sx = (movie_->getContentSize().width - 600) / 2;
        lantern->setPositionX(sx + 40 + 460 * done);
    }
}
