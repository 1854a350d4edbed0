#include "platform/web/BrowserWebView.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/net/HttpClient.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/WebView.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/text/Texts.h"

namespace {

struct Views {
    std::map<int, BrowserWebViewBackend*> live;
    int nextId = 1;
    unsigned frame = 1;
};

Views& views() {
    static Views v;
    return v;
}

bool isHttp(const std::string& url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

// The notice in place of a page that cannot be read, in the game's language: the paper and ink of
// the game's UI kit.
std::string defaultFallback() {
    return "<html><head><style>html, body { margin: 0; background: #f8e7c2; color: #1b0f24; }\n"
           "p { margin: 0; padding: 24px 8px; text-align: center; font: 18px sans-serif; }</style></head>"
           "<body><p>" +
           Texts::get("platform.web_page_unreadable") + "</p></body></html>";
}

bool isBelow(const engine::Node* node, const engine::Node* root) {
    for (; node; node = node->getParent())
        if (node == root) return true;
    return false;
}

// What the game paints or takes touches with: pictures, colour layers, texts and buttons, at least
// half opaque. Plain nodes only hold others.
bool paints(const engine::Node& node) {
    if (node.getDisplayedOpacity() < 128) return false;
    if (auto* widget = dynamic_cast<const engine::ui::Widget*>(&node); widget && widget->isTouchEnabled()) return true;
    return dynamic_cast<const engine::Sprite*>(&node) || dynamic_cast<const engine::LayerColor*>(&node) ||
           dynamic_cast<const engine::Label*>(&node);
}

engine::Rect worldBox(const engine::Node& node) {
    const engine::Size& s = node.getContentSize();
    return node.getNodeToWorldTransform().apply(engine::Rect{0, 0, s.width, s.height});
}

engine::Rect intersection(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

extern "C" {
// A link or form button of view `id`'s page; `url` is malloc'd by the page and freed here.
EMSCRIPTEN_KEEPALIVE void lh_webview_followed(int id, char* url) {
    std::string address = url ? url : "";
    std::free(url);
    auto& live = views().live;
    if (auto it = live.find(id); it != live.end()) it->second->followed(address);
}
}

// The elements live in window.lanternhill.views by id. Each is an iframe with its page as srcdoc, a
// <base> pointing at the page's own address (pictures, stylesheets and links are read against it, from
// the same origin as the game) and the sandbox "allow-same-origin" without "allow-scripts": the page's
// scripts never run, but the game can reach into the frame's document to catch taps.
//
// A page is laid out at its own width (<meta name="viewport" content="width=N">) or the view's width in
// design units, and scaled to the view's rectangle in CSS pixels, as the engine's own backend does.
EM_JS(void, lh_wv_create, (int id), {
    var page = window.lanternhill = window.lanternhill || {};
    page.views = page.views || {};
    var frame = document.createElement("iframe");
    frame.className = "lanternhill-webview";
    frame.setAttribute("sandbox", "allow-same-origin");
    frame.setAttribute("scrolling", "auto");
    frame.style.cssText = "position: fixed; left: 0; top: 0; border: 0; margin: 0; padding: 0; display: none; " +
                          "transform-origin: 0 0; background: #fff; z-index: 1;";
    document.body.appendChild(frame);
    page.views[id] = {frame: frame, id: id, revealed: {}, scroll: true, layoutWidth: 0, place: "", shown: false,
                      loaded: false, url: ""};
});

EM_JS(void, lh_wv_remove, (int id), {
    var view = window.lanternhill.views[id];
    if (!view) return;
    view.frame.remove();
    delete window.lanternhill.views[id];
});

EM_JS(void, lh_wv_show, (int id, const char* htmlText, const char* baseText, int scroll), {
    var view = window.lanternhill.views[id];
    if (!view) return;
    var html = UTF8ToString(htmlText);
    var base = UTF8ToString(baseText);
    view.url = base;
    view.loaded = false;
    view.revealed = {};
    view.layoutWidth = 0;
    view.place = "";
    view.frame.style.visibility = "hidden";
    // The <base> goes first in the head, before anything that names an address.
    var baseTag = base ? "<base href=\"" + base.split("&").join("&amp;").split("\"").join("&quot;") + "\">" : "";
    var head = /<head[^>]*>/i.exec(html);
    if (head) html = html.slice(0, head.index + head[0].length) + baseTag + html.slice(head.index + head[0].length);
    else html = baseTag + html;
    view.frame.onload = function() {
        var doc = view.frame.contentDocument;
        if (!doc) return;
        view.loaded = true;
        var meta = doc.querySelector("meta[name=viewport]");
        var width = meta && /width *= *([0-9]+)/.exec(meta.getAttribute("content") || "");
        view.layoutWidth = width ? parseInt(width[1], 10) : 0;
        var style = doc.createElement("style");
        style.id = "lanternhill-view-style";
        doc.head.appendChild(style);
        window.lanternhill.styleView(view);
        // Taps: our own element links first, then the page's links, then a form's buttons (sent as a GET
        // of the form's hidden fields and the button pressed). Nothing is followed by the frame itself.
        function target(element) {
            for (var el = element; el && el.nodeType === 1; el = el.parentElement)
                if (el.id && view.revealed[el.id]) return view.revealed[el.id];
            for (var el = element; el && el.nodeType === 1; el = el.parentElement) {
                var tag = el.tagName.toLowerCase();
                if (tag === "a" && el.getAttribute("href")) return el.href;
                var type = (el.getAttribute("type") || "").toLowerCase();
                var submits = (tag === "button" && (type === "" || type === "submit")) ||
                              (tag === "input" && (type === "submit" || type === "image"));
                if (!submits) continue;
                var form = el.form || el.closest("form");
                if (!form) return "";
                var fields = [];
                function add(field) {
                    if (field.name) fields.push(encodeURIComponent(field.name) + "=" + encodeURIComponent(field.value || ""));
                }
                form.querySelectorAll("input[type=hidden]").forEach(add);
                add(el);
                var action = form.getAttribute("action") ? new URL(form.getAttribute("action"), doc.baseURI).href : base;
                return fields.length ? action + (action.indexOf("?") < 0 ? "?" : "&") + fields.join("&") : action;
            }
            return "";
        }
        doc.addEventListener("click", function(event) {
            event.preventDefault();
            var url = target(event.target);
            if (url) _lh_webview_followed(id, stringToNewUTF8(url));
        }, true);
        doc.addEventListener("submit", function(event) { event.preventDefault(); }, true);
        view.place = "";
        window.lanternhill.placeView(view);
    };
    view.frame.srcdoc = html;
    view.scroll = !!scroll;
});

// The stylesheet the game adds to a page: revealed elements shown, and no scrolling when it is off.
EM_JS(void, lh_wv_install_helpers, (), {
    var page = window.lanternhill = window.lanternhill || {};
    page.styleView = function(view) {
        var doc = view.loaded && view.frame.contentDocument;
        var style = doc && doc.getElementById("lanternhill-view-style");
        if (!style) return;
        var css = "";
        for (var element in view.revealed) css += "#" + CSS.escape(element) + " { display: block !important; }\n";
        if (!view.scroll) css += "html, body { overflow: hidden !important; }\n";
        style.textContent = css;
    };
    // view.rect: the view's rectangle in design units, y up from the bottom of the visible design.
    page.placeView = function(view) {
        var frame = view.frame;
        if (!view.shown || !view.rect || !view.loaded || view.covered) {
            frame.style.display = "none";
            view.place = "";
            return;
        }
        var canvas = document.getElementById("canvas");
        var box = canvas.getBoundingClientRect();
        var r = view.rect;
        var sx = box.width / r.designWidth, sy = box.height / r.designHeight;
        var left = box.left + r.x * sx, top = box.top + (r.designHeight - r.y - r.h) * sy;
        var width = r.w * sx, height = r.h * sy;
        var layoutWidth = view.layoutWidth || r.w;
        var scale = width / layoutWidth;
        var key = [left, top, width, height, layoutWidth, r.opacity, JSON.stringify(view.cuts || [])].join(",");
        if (key === view.place) return;
        view.place = key;
        frame.style.left = left + "px";
        frame.style.top = top + "px";
        frame.style.width = layoutWidth + "px";
        frame.style.height = (height / scale) + "px";
        frame.style.transform = "scale(" + scale + ")";
        frame.style.opacity = String(r.opacity);
        // The holes where the game draws over the view, in the frame's own pixels (before its scale).
        var w = layoutWidth, h = height / scale, path = "";
        (view.cuts || []).forEach(function(c) {
            var x = c[0] * w, y = c[1] * h, cw = c[2] * w, ch = c[3] * h;
            path += " M" + x + "," + y + " h" + cw + " v" + ch + " h" + (-cw) + " Z";
        });
        frame.style.clipPath = path ? "path(evenodd, \"M0,0 H" + w + " V" + h + " H0 Z" + path + "\")" : "";
        frame.dataset.cuts = String((view.cuts || []).length);
        frame.style.visibility = "visible";
        frame.style.display = "block";
        // For the test: where the view is, in the game's design units.
        frame.dataset.rect = [r.x, r.y, r.w, r.h].join(",");
    };
});

EM_JS(void, lh_wv_place, (int id, double x, double y, double w, double h, double designWidth, double designHeight,
                          double opacity, int shown), {
    var view = window.lanternhill.views[id];
    if (!view) return;
    view.shown = !!shown;
    if (shown)
        view.rect = {x: x, y: y, w: w, h: h, designWidth: designWidth, designHeight: designHeight, opacity: opacity};
    window.lanternhill.placeView(view);
});

EM_JS(void, lh_wv_cut, (int id, int hidden, const double* cuts, int count), {
    var view = window.lanternhill.views[id];
    if (!view) return;
    view.covered = !!hidden;
    view.cuts = [];
    for (var i = 0; i + 3 < count; i += 4)
        view.cuts.push([HEAPF64[(cuts >> 3) + i], HEAPF64[(cuts >> 3) + i + 1], HEAPF64[(cuts >> 3) + i + 2],
                        HEAPF64[(cuts >> 3) + i + 3]]);
    view.place = "";
    window.lanternhill.placeView(view);
});

EM_JS(void, lh_wv_reveal, (int id, const char* element, const char* url), {
    var view = window.lanternhill.views[id];
    if (!view) return;
    view.revealed[UTF8ToString(element)] = UTF8ToString(url);
    window.lanternhill.styleView(view);
});

EM_JS(void, lh_wv_scroll, (int id, int enabled), {
    var view = window.lanternhill.views[id];
    if (!view) return;
    view.scroll = !!enabled;
    window.lanternhill.styleView(view);
});

BrowserWebViewBackend::BrowserWebViewBackend(engine::ui::WebView& view)
    : view_(view), id_(views().nextId++), fetches_(engine::newTargetId()) {
    views().live[id_] = this;
    lh_wv_create(id_);
}

BrowserWebViewBackend::~BrowserWebViewBackend() {
    engine::HttpClient::getInstance()->cancelAllForOwner(fetches_);
    views().live.erase(id_);
    lh_wv_remove(id_);
}

void BrowserWebViewBackend::install() {
    lh_wv_install_helpers();
    engine::ui::WebView::setBackendFactory(
        [](engine::ui::WebView& view) { return std::make_unique<BrowserWebViewBackend>(view); });
}

void BrowserWebViewBackend::endFrame() {
    Views& all = views();
    std::vector<BrowserWebViewBackend*> shown;
    for (auto& [id, backend] : all.live) {
        if (backend->shown_ && backend->placedInFrame_ != all.frame) backend->place({}, false);
        if (backend->shown_) shown.push_back(backend);
    }
    ++all.frame;
    if (shown.empty()) return;
    // The canvas is beneath the page's elements: what the game draws over a view (its close mark, an
    // alert's shade) is cut out of the element, so that it shows and takes the finger there.
    std::map<BrowserWebViewBackend*, std::vector<engine::Rect>> covers;
    std::vector<BrowserWebViewBackend*> passed;
    node_query::visitInDrawingOrder(engine::Director::getInstance()->getRunningScene(), [&](engine::Node* node) {
        for (BrowserWebViewBackend* backend : shown) {
            if (node == &backend->view_) {
                passed.push_back(backend);
                covers[backend];
            }
        }
        if (passed.empty() || !paints(*node)) return;
        for (BrowserWebViewBackend* backend : passed) {
            if (isBelow(node, &backend->view_)) continue;
            const engine::Rect cut = intersection(worldBox(*node), backend->lastRect_);
            if (cut.size.width <= 0) continue;
            // A button's own picture inside it is one hole with it (two holes on one spot would fill
            // each other in again).
            auto& cuts = covers[backend];
            const bool inside = std::any_of(cuts.begin(), cuts.end(), [&](const engine::Rect& c) {
                return intersection(c, cut) == cut;
            });
            if (!inside) cuts.push_back(cut);
        }
    });
    for (auto& [backend, cuts] : covers) backend->cutOut(cuts);
}

void BrowserWebViewBackend::cutOut(const std::vector<engine::Rect>& cuts) {
    // As fractions of the view, from its top-left; a cover of half the view or more hides it all.
    const engine::Rect& box = lastRect_;
    std::vector<double> fractions;
    double area = 0;
    for (const engine::Rect& cut : cuts) {
        area += double(cut.size.width) * cut.size.height;
        fractions.push_back((cut.getMinX() - box.getMinX()) / box.size.width);
        fractions.push_back((box.getMaxY() - cut.getMaxY()) / box.size.height);
        fractions.push_back(cut.size.width / box.size.width);
        fractions.push_back(cut.size.height / box.size.height);
    }
    const bool hidden = area * 2 >= double(box.size.width) * box.size.height;
    std::string key = hidden ? "hidden" : "";
    for (double f : fractions) key += std::to_string(f) + ",";
    if (key == cutKey_) return;
    cutKey_ = key;
    lh_wv_cut(id_, hidden ? 1 : 0, fractions.data(), int(fractions.size()));
}

void BrowserWebViewBackend::load(const std::string& url) {
    engine::HttpClient::getInstance()->cancelAllForOwner(fetches_);
    const unsigned generation = ++generation_;
    url_ = url;
    if (!isHttp(url)) {
        showFallback("not an http or https address");
        return;
    }
    engine::HttpRequest request;
    request.url = url;
    request.owner = fetches_;
    request.tag = "web view";
    request.maxBodyBytes = kMaxPageBytes;
    request.callback = [this, generation](const engine::HttpResponse& answer) {
        if (generation != generation_) return;
        if (!answer.isSucceed()) {
            showFallback(answer.errorBuffer.empty() ? "no answer" : answer.errorBuffer);
            return;
        }
        show(answer.body, false);
    };
    engine::HttpClient::getInstance()->send(std::move(request));
}

void BrowserWebViewBackend::loadHTMLString(const std::string& html, const std::string& baseUrl) {
    engine::HttpClient::getInstance()->cancelAllForOwner(fetches_);
    ++generation_;
    url_ = baseUrl;
    if (html.size() > kMaxPageBytes) {
        showFallback("larger than " + std::to_string(kMaxPageBytes) + " bytes");
        return;
    }
    show(html, false);
}

void BrowserWebViewBackend::setFallbackHTML(const std::string& html) {
    fallbackHtml_ = html;
    if (showingFallback_) show(fallbackHtml_.empty() ? defaultFallback() : fallbackHtml_, true);
}

void BrowserWebViewBackend::revealElementAsLink(const std::string& id, const std::string& url) {
    lh_wv_reveal(id_, id.c_str(), url.c_str());
}

void BrowserWebViewBackend::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    lh_wv_scroll(id_, enabled ? 1 : 0);
}

void BrowserWebViewBackend::show(const std::string& html, bool fallback) {
    showingFallback_ = fallback;
    // Only an http(s) address may be the page's base: the fallback of a bad address reads nothing.
    lh_wv_show(id_, html.c_str(), isHttp(url_) ? url_.c_str() : "", scrollEnabled_ ? 1 : 0);
    view_.pageFinished(url_);
}

void BrowserWebViewBackend::showFallback(const std::string& why) {
    engine::logf("WebView: %s not shown (%s); showing the fallback", url_.empty() ? "the page" : url_.c_str(),
                 why.c_str());
    view_.pageFailed(url_);
    // The game's own notice is written when it shows, in the language the game speaks then.
    show(fallbackHtml_.empty() ? defaultFallback() : fallbackHtml_, true);
}

void BrowserWebViewBackend::place(const engine::Rect& worldRect, bool shown) {
    if (shown) {
        placedInFrame_ = views().frame;
        lastRect_ = worldRect;
    }
    if (!shown && !shown_) return;
    shown_ = shown;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    lh_wv_place(id_, worldRect.origin.x, worldRect.origin.y, worldRect.size.width, worldRect.size.height,
                visible.width, visible.height, opacity_ / 255.0, shown ? 1 : 0);
}

void BrowserWebViewBackend::draw(engine::Renderer&, const engine::AffineTransform&, const engine::Size&,
                                 uint8_t opacity) {
    // Called right after place() within the same frame: the element follows the view's opacity.
    if (opacity == opacity_) return;
    opacity_ = opacity;
    place(lastRect_, true);
}

void BrowserWebViewBackend::followed(const std::string& url) {
    engine::RefPtr<engine::ui::WebView> keep(&view_);
    view_.navigate(url);
}
