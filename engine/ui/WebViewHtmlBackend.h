#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/HtmlPage.h"
#include "engine/ui/WebViewBackend.h"

namespace engine::ui {

// The engine's own web view backend: the page and what it names (stylesheets, pictures) fetched with
// the engine's HTTP client, laid out by HtmlPage and drawn into the view. A page that cannot be read -
// no answer, an error status, larger than kMaxPageBytes, not a page at all - is logged in one line and
// the fallback page shows instead; a missing picture is logged and leaves its box empty.
class WebViewHtmlBackend : public WebViewBackend {
  public:
    // A page of 512 KB of short paragraphs takes 0.3 s and 70 MB to lay out; one of 2 MB, 1.2 s and
    // 270 MB. A house-ad page is a few kilobytes.
    static constexpr size_t kMaxPageBytes = 512u << 10;
    // Pictures larger than this across or down are not decoded.
    static constexpr int kMaxImageSide = 4096;

    explicit WebViewHtmlBackend(WebView& view);
    ~WebViewHtmlBackend() override;

    void load(const std::string& url) override;
    void loadHTMLString(const std::string& html, const std::string& baseUrl) override;
    void setFallbackHTML(const std::string& html) override;
    void revealElementAsLink(const std::string& id, const std::string& url) override;
    void evaluateJS(const std::string&) override {}

    void draw(Renderer& renderer, const AffineTransform& world, const Size& size, uint8_t opacity) override;
    void scrollBy(float dy) override;
    void tap(const Vec2& point) override;
    void setScrollEnabled(bool enabled) override { scrollEnabled_ = enabled; }

    std::string pageText() const override;
    float scrollY() const override { return scrollY_; }
    Size pageSize() const override;
    bool isShowingFallback() const override { return showingFallback_; }

  private:
    void cancelFetches();
    void show(std::string html, std::string baseUrl, bool fallback);
    void showFallback(const std::string& why);
    void rebuild();
    void fetchWhatIsMissing();
    void resourceArrived();
    void ensureLayout(const Size& size);
    void clampScroll();

    WebView& view_;
    TargetId fetches_;
    unsigned generation_ = 0;
    std::string url_;
    std::string html_;
    std::string fallbackHtml_;
    bool showingFallback_ = false;
    HtmlPage::Options options_;
    HtmlResources resources_;
    std::set<std::string> pending_;
    std::unique_ptr<HtmlPage> page_;
    Size laidOutFor_{-1, -1};
    Size viewSize_;
    float scrollY_ = 0;
    bool scrollEnabled_ = true;
};

}  // namespace engine::ui
