/*
 * Stands in for a browser with a page colour, a top bar, the address, a close control and the host
 * name. loadURL updates the labels and schedules the finished callback, while navigate first
 * offers the address to the script and should-start callbacks. Calling loadURL directly skips both
 * of those checks. Layout runs from setContentSize, and the address is fitted again whenever it or
 * the size changes.
 */
#include "engine/ui/WebView.h"

#include <algorithm>

#include "engine/core/Director.h"

namespace engine::ui {

namespace {
constexpr float kBarHeight = 48.0f;

// "https://ads.example.com/icon?x=1" → "ads.example.com"; what is not an address stays as it is.
std::string hostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const size_t start = scheme + 3;
    // The host ends at the first slash, question mark or hash; without one it runs to the end. A
    // port stays part of the result.
    const size_t end = url.find_first_of("/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
}  // namespace

RefPtr<WebView> WebView::create() {
    return engine::create<WebView>();
}

bool WebView::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
    page_ = LayerColor::create({245, 238, 225, 255}, 0, 0);
    bar_ = LayerColor::create({32, 24, 64, 255}, 0, 0);
    address_ = Label::createWithSystemFont("", "HiraKakuProN-W3", 18, {}, TextHAlignment::LEFT,
                                           TextVAlignment::CENTER);
    close_ = Label::createWithSystemFont("×", "HiraKakuProN-W3", 28);
    host_ = Label::createWithSystemFont("", "HiraKakuProN-W3", 20, {}, TextHAlignment::CENTER,
                                        TextVAlignment::CENTER);
    if (!address_ || !close_ || !host_) return false;
    host_->setTextColor({32, 24, 64, 255});
    host_->setAnchorPoint({0.5f, 0.5f});
    address_->setAnchorPoint({0, 0.5f});
    addChild(page_);
    addChild(bar_);
    addChild(address_);
    addChild(close_);
    addChild(host_);
    // The bar's right-hand square of kBarHeight closes the view: at 600 by 800 that is x above 552
    // and y above 752. It just hides the view, which stays in its parent.
    addTouchEventListener([this](Ref*, TouchEventType type) {
        if (type != TouchEventType::ENDED) return;
        Vec2 local = convertToNodeSpace(getTouchEndPosition());
        const Size& size = getContentSize();
        if (local.y > size.height - kBarHeight && local.x > size.width - kBarHeight) setVisible(false);
    });
    // Comes after the parts are created, because layoutChrome needs them to place anything.
    setContentSize({600, 800});
    return true;
}

void WebView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    layoutChrome();
}

void WebView::layoutChrome() {
    // The size may be set before init has built the parts; the call at the end of init then does
    // the layout.
    if (!page_) return;
    const Size& size = getContentSize();
    page_->setContentSize(size);
    bar_->setContentSize({size.width, kBarHeight});
    bar_->setPosition(0, size.height - kBarHeight);
    address_->setPosition(12, size.height - kBarHeight * 0.5f);
    fitAddress();
    close_->setPosition(size.width - kBarHeight * 0.5f, size.height - kBarHeight * 0.5f);
    // The page itself is not drawn here: its body names the site, readable at any size of the view.
    const float body = std::max(1.0f, size.height - kBarHeight);
    host_->setDimensions(std::max(1.0f, size.width - 16), body - 16);
    host_->setPosition(size.width * 0.5f, body * 0.5f);
}

void WebView::fitAddress() {
    // One line; a long address shrinks to fit beside the close control instead of wrapping.
    float room = std::max(1.0f, getContentSize().width - kBarHeight - 16);
    float width = address_->getContentSize().width;
    address_->setScale(width > room ? room / width : 1.0f);
}

void WebView::loadURL(const std::string& url) {
    url_ = url;
    address_->setString(url);
    fitAddress();
    host_->setString(hostOf(url));
    // Two loads in one frame get generations 1 and 2; the first callback finds 2 stored and
    // returns, so one finish is reported, for the latest address.
    unsigned generation = ++loadGeneration_;
    // A real page finishes loading later; report it on the next frame, and only for the latest load.
    scheduleOnce(
        [this, generation](float) {
            if (generation != loadGeneration_ || !didFinish_) return;
            RefPtr<WebView> keep(this);
            didFinish_(this, url_);
        },
        0.0f, "webview.finished." + std::to_string(generation));
}

void WebView::navigate(const std::string& url) {
    // The callbacks below may release the view, which is still used after shouldStart_ returns.
    RefPtr<WebView> keep(this);
    if (!scheme_.empty() && url.rfind(scheme_ + "://", 0) == 0) {
        if (jsCallback_) jsCallback_(this, url);
        return;
    }
    if (shouldStart_ && !shouldStart_(this, url)) return;
    loadURL(url);
}

}  // namespace engine::ui
