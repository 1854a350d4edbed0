#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"

namespace engine {
class Renderer;
}

namespace engine::ui {

class WebView;

// What shows a web view's page. The engine's own backend fetches the page with our HTTP client, lays it
// out with litehtml and draws it with our renderer inside the view's node; the browser build may put a
// real page element over the canvas at the view's rectangle instead and draw nothing itself.
//
// A backend reports to its view: WebView::pageFinished when a page is shown (its own or the fallback),
// WebView::pageFailed before a fallback replaces a page that could not be read, and WebView::navigate
// when the player follows a link or presses a form's button, so that the view's delegate decides.
class WebViewBackend {
  public:
    virtual ~WebViewBackend() = default;

    virtual void load(const std::string& url) = 0;
    virtual void loadHTMLString(const std::string& html, const std::string& baseUrl) = 0;
    // Shown instead of a page that cannot be read.
    virtual void setFallbackHTML(const std::string& html) = 0;
    // Shows the element of the page with this id (display: block) and makes a tap on it lead to `url`:
    // what the ad wall's script does to the wall's close button.
    virtual void revealElementAsLink(const std::string& id, const std::string& url) = 0;
    // A backend without a script engine keeps the script for the record and runs nothing.
    virtual void evaluateJS(const std::string& script) = 0;

    // The view's place: its rectangle on screen (design units, y up) and whether it shows at all.
    virtual void place(const Rect& /*worldRect*/, bool /*shown*/) {}
    // Draws inside the view's node space, (0, 0) to `size`; nothing for a page laid over the canvas.
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*world*/, const Size& /*size*/,
                      uint8_t /*opacity*/) {}
    // A drag by `dy` units (finger up: positive) and a tap at a point of the view (units from its
    // top-left, y down); a backend whose page takes touches itself ignores both.
    virtual void scrollBy(float /*dy*/) {}
    virtual void tap(const Vec2& /*point*/) {}
    virtual void setScrollEnabled(bool /*enabled*/) {}

    // For tests and the node tree.
    virtual std::string pageText() const { return {}; }
    virtual float scrollY() const { return 0; }
    virtual Size pageSize() const { return {}; }
    virtual bool isShowingFallback() const { return false; }
};

// Makes the backend of each new view; unset, views use the engine's own.
using WebViewBackendFactory = std::function<std::unique_ptr<WebViewBackend>(WebView& view)>;

}  // namespace engine::ui
