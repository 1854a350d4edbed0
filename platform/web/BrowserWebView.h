#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/ui/WebViewBackend.h"

// A web view in the browser: the page in an element of the page laid over the canvas at the view's
// rectangle (an iframe of the page's HTML, read from its own address; sandboxed so that no script
// of the page runs with the game's origin and storage). The page is fetched with the engine's HTTP
// client, so the same limits as the engine's own backend hold: an error status, no answer, a page
// over 512 KB or an address that is not http(s) shows the fallback. The page's links and form
// buttons are caught before the frame follows them and go to the view's delegate.
class BrowserWebViewBackend : public engine::ui::WebViewBackend {
  public:
    static constexpr size_t kMaxPageBytes = 512u << 10;

    explicit BrowserWebViewBackend(engine::ui::WebView& view);
    ~BrowserWebViewBackend() override;

    // Every web view made from now on is one of these.
    static void install();
    // After each frame's drawing: a view that was not drawn this frame (a parent of it hidden, or
    // gone off the scene without leaving it) takes its element off the screen.
    static void endFrame();

    void load(const std::string& url) override;
    void loadHTMLString(const std::string& html, const std::string& baseUrl) override;
    void setFallbackHTML(const std::string& html) override;
    void revealElementAsLink(const std::string& id, const std::string& url) override;
    void evaluateJS(const std::string&) override {}
    void place(const engine::Rect& worldRect, bool shown) override;
    void draw(engine::Renderer&, const engine::AffineTransform&, const engine::Size&, uint8_t opacity) override;
    void setScrollEnabled(bool enabled) override;
    bool isShowingFallback() const override { return showingFallback_; }

    // A link or form button of the page, from the browser.
    void followed(const std::string& url);

  private:
    void show(const std::string& html, bool fallback);
    void cutOut(const std::vector<engine::Rect>& cuts);
    void showFallback(const std::string& why);

    engine::ui::WebView& view_;
    int id_;
    engine::TargetId fetches_;
    unsigned generation_ = 0;
    std::string url_;
    std::string fallbackHtml_;  // empty: the game's own notice
    bool showingFallback_ = false;
    uint8_t opacity_ = 255;
    engine::Rect lastRect_;
    bool scrollEnabled_ = true;
    unsigned placedInFrame_ = 0;
    bool shown_ = false;
    std::string cutKey_;
};
