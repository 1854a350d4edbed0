/*
 * Puts a page inside a touchable widget by handing loads, drags and taps to a WebViewBackend and
 * its reports back to the delegate callbacks. init picks the backend, and the methods after it
 * call backend_ without a check, so a view has to come through init first. Load results arrive at
 * pageFinished and pageFailed and wait in the scheduler, while followed links reach the delegate
 * at once through navigate. loadGeneration_ ties each waiting report to its load.
 */
#include "engine/ui/WebView.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/render/Renderer.h"
#if LH_WEBVIEW_LITEHTML
#include "engine/ui/WebViewHtmlBackend.h"
#endif

namespace engine::ui {

namespace {
// A touch that moves less than this (design units) before it lifts is a tap.
constexpr float kTapSlop = 12.0f;

WebViewBackendFactory& backendFactory() {
    // A local static is built on first use, so a factory can be set during static start-up too.
    // While it is empty, init falls through to the default backend.
    static WebViewBackendFactory factory;
    return factory;
}

#if !LH_WEBVIEW_LITEHTML
// A build without litehtml and without a backend of its own: the view reports every load as shown
// and draws nothing, so that the screens around it still run.
class BlankBackend : public WebViewBackend {
  public:
    explicit BlankBackend(WebView& view) : view_(view) {}
    void load(const std::string& url) override { view_.pageFinished(url); }
    void loadHTMLString(const std::string&, const std::string& baseUrl) override { view_.pageFinished(baseUrl); }
    void setFallbackHTML(const std::string&) override {}
    void revealElementAsLink(const std::string&, const std::string&) override {}
    void evaluateJS(const std::string&) override {}

  private:
    WebView& view_;
};
#endif
}  // namespace

RefPtr<WebView> WebView::create() {
    return engine::create<WebView>();
}

WebView::~WebView() = default;

void WebView::setBackendFactory(WebViewBackendFactory factory) {
    backendFactory() = std::move(factory);
}

bool WebView::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
    setSwallowTouches(true);
    // A factory may also return null for a view; the default below then takes over.
    if (backendFactory()) backend_ = backendFactory()(*this);
#if LH_WEBVIEW_LITEHTML
    if (!backend_) backend_ = std::make_unique<WebViewHtmlBackend>(*this);
#else
    if (!backend_) backend_ = std::make_unique<BlankBackend>(*this);
#endif
    setContentSize({600, 800});
    return true;
}

void WebView::loadURL(const std::string& url) {
    url_ = url;
    // Raised before the backend is called, because a backend may report from inside load, as
    // BlankBackend does, and that report must carry the new number.
    ++loadGeneration_;
    backend_->load(url);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    url_ = baseURL;
    ++loadGeneration_;
    backend_->loadHTMLString(html, baseURL);
}

void WebView::setFallbackHTML(const std::string& html) {
    backend_->setFallbackHTML(html);
}

void WebView::evaluateJS(const std::string& script) {
    scripts_.push_back(script);
    backend_->evaluateJS(script);
}

void WebView::revealElementAsLink(const std::string& id, const std::string& url) {
    backend_->revealElementAsLink(id, url);
}

void WebView::setScrollEnabled(bool enabled) {
    backend_->setScrollEnabled(enabled);
}

void WebView::report(const std::string& url, const char* key) {
    const unsigned generation = loadGeneration_;
    // The generation in the name keeps the reports of two loads apart, such as webview.finished.1
    // and webview.finished.2. The lambda holds `key` as a bare pointer, so pass only string
    // literals.
    scheduleOnce(
        [this, generation, url, key](float) {
            if (generation != loadGeneration_) return;
            // The callback may drop the last outside reference to the view; this one holds it
            // until the call returns.
            RefPtr<WebView> keep(this);
            const UrlCallback& now = std::string_view(key) == "finished" ? didFinish_ : didFail_;
            if (now) now(this, url);
        },
        0.0f, std::string("webview.") + key + "." + std::to_string(generation));
}

void WebView::pageFinished(const std::string& url) {
    report(url, "finished");
}

void WebView::pageFailed(const std::string& url) {
    report(url, "failed");
}

std::string WebView::hostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    const size_t start = scheme + 3;
    // The port stays with the host. Without a path, query or fragment the host runs to the end of
    // the text.
    const size_t end = url.find_first_of("/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void WebView::navigate(const std::string& url) {
    RefPtr<WebView> keep(this);
    if (!scheme_.empty() && url.rfind(scheme_ + "://", 0) == 0) {
        if (jsCallback_) jsCallback_(this, url);
        // Returns even when no script callback is set, so a script address is not loaded.
        return;
    }
    if (shouldStart_ && !shouldStart_(this, url)) return;
    loadURL(url);
}

void WebView::setVisible(bool visible) {
    Widget::setVisible(visible);
    if (!visible) backend_->place({}, false);
}

void WebView::onExit() {
    backend_->place({}, false);
    Widget::onExit();
}

void WebView::draw(Renderer& renderer, const AffineTransform& world) {
    const Size& size = getContentSize();
    const Rect box = world.apply(Rect{0, 0, size.width, size.height});
    // Repeated on each draw, and before the clip test, so a page laid over the canvas follows the
    // view as it moves.
    backend_->place(box, true);
    renderer.pushClip(box);
    if (!renderer.isClipEmpty()) backend_->draw(renderer, world, size, getDisplayedOpacity());
    renderer.popClip();
}

bool WebView::onTouchBegan(Touch* touch) {
    if (!Widget::onTouchBegan(touch)) return false;
    lastTouchY_ = convertToNodeSpace(touch->getLocation()).y;
    dragged_ = false;
    return true;
}

void WebView::onTouchMoved(Touch* touch) {
    const Vec2 start = convertToNodeSpace(touch->getStartLocation());
    const Vec2 now = convertToNodeSpace(touch->getLocation());
    // Measured from where the touch began: 9 across and 8 up is 12.04, a drag. The flag stays set
    // until the next touch, so coming back to the start is no tap.
    if (std::hypot(now.x - start.x, now.y - start.y) > kTapSlop) dragged_ = true;
    if (dragged_) backend_->scrollBy(now.y - lastTouchY_);
    // Kept up to date below the slop as well, so the first scroll covers one move and not the
    // whole distance so far.
    lastTouchY_ = now.y;
    Widget::onTouchMoved(touch);
}

void WebView::onTouchEnded(Touch* touch) {
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    // Worked out before the base class runs the listeners, which may move or hide the view.
    const bool tapped = !dragged_ && hitTest(touch->getLocation());
    RefPtr<WebView> keep(this);
    Widget::onTouchEnded(touch);
    // Node space has y up and the backend wants y down from the top: in a view 800 high, 790
    // becomes 10.
    if (tapped) backend_->tap({local.x, getContentSize().height - local.y});
}

}  // namespace engine::ui
