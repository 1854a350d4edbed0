#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"
#include "engine/ui/WebViewBackend.h"

namespace engine::ui {

// A web view: a page shown inside the view's rectangle, clipped to it and scrolled by dragging. The
// page comes from its backend (WebViewBackend.h); the engine's own renders HTML and CSS with litehtml.
//
// The delegate is the three callbacks below. Following a link or pressing a form's button navigates:
// an address of the registered script scheme ("scheme://...") goes to the script callback and is not
// loaded; any other goes to the should-start callback, and is loaded unless that refuses it (which is
// where a screen records an install address and opens it outside the game). Page-finished is
// reported on a frame after the page shows, never from inside loadURL; only the latest load reports.
class WebView : public Widget {
  public:
    using UrlCallback = std::function<void(WebView* sender, const std::string& url)>;
    using ShouldStartCallback = std::function<bool(WebView* sender, const std::string& url)>;

    static RefPtr<WebView> create();
    bool init() override;
    ~WebView() override;

    // Every view made from now on gets its backend from `factory`; null: the engine's own.
    static void setBackendFactory(WebViewBackendFactory factory);

    void loadURL(const std::string& url);
    // A page given as text; links and pictures are read against `baseURL`.
    void loadHTMLString(const std::string& html, const std::string& baseURL = {});
    const std::string& getURL() const { return url_; }
    void reload() { loadURL(url_); }
    // Shown instead of a page that cannot be read; a plain notice unless set.
    void setFallbackHTML(const std::string& html);
    void setJavascriptInterfaceScheme(const std::string& scheme) { scheme_ = scheme; }
    void evaluateJS(const std::string& script);
    const std::vector<std::string>& getEvaluatedScripts() const { return scripts_; }
    // Shows the page's element with this id and makes a tap on it navigate to `url`.
    void revealElementAsLink(const std::string& id, const std::string& url);
    // Off: drags do not move the page (taps still follow links).
    void setScrollEnabled(bool enabled);
    void setBounces(bool) {}

    void setOnShouldStartLoading(ShouldStartCallback callback) { shouldStart_ = std::move(callback); }
    void setOnDidFinishLoading(UrlCallback callback) { didFinish_ = std::move(callback); }
    void setOnDidFailLoading(UrlCallback callback) { didFail_ = std::move(callback); }
    void setOnJSCallback(UrlCallback callback) { jsCallback_ = std::move(callback); }

    // "https://ads.example.com:80/icon?x=1" → "ads.example.com:80"; "" for what is not an address.
    static std::string hostOf(const std::string& url);

    // What the page does when the player follows a link (see above).
    void navigate(const std::string& url);

    // The backend's reports (WebViewBackend.h).
    void pageFinished(const std::string& url);
    void pageFailed(const std::string& url);

    // What the page shows, for tests and the node tree.
    std::string getPageText() const { return backend_ ? backend_->pageText() : std::string(); }
    float getScrollY() const { return backend_ ? backend_->scrollY() : 0.0f; }
    Size getPageSize() const { return backend_ ? backend_->pageSize() : Size{}; }
    bool isShowingFallback() const { return backend_ && backend_->isShowingFallback(); }
    WebViewBackend* getBackend() const { return backend_.get(); }

    void setVisible(bool visible) override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

  protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;

  private:
    void report(const std::string& url, const char* key);

    std::unique_ptr<WebViewBackend> backend_;
    std::string url_;
    std::string scheme_;
    std::vector<std::string> scripts_;
    ShouldStartCallback shouldStart_;
    UrlCallback didFinish_;
    UrlCallback didFail_;
    UrlCallback jsCallback_;
    unsigned loadGeneration_ = 0;
    float lastTouchY_ = 0;
    bool dragged_ = false;
};

}  // namespace engine::ui
