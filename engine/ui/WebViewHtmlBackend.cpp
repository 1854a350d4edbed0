/*
 * Fetches a page or takes it as text, has HtmlPage parse it and draws it scrolled inside the view.
 * Both ways of loading end in show, which parses, reports to the view and asks for the stylesheets
 * and pictures the page lacks. Once the last of a batch is in, the page is parsed again from html_
 * with the fuller resources_, and the round repeats while new addresses turn up. Layout is put off
 * until a draw, drag, tap or size query needs it. generation_ tells answers for the current load
 * from late ones.
 */
#include "engine/ui/WebViewHtmlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/backends/sdl/video/PngFile.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/WebView.h"

namespace engine::ui {

namespace {

// The plain notice in place of a page that cannot be read: the paper and ink of the game's UI kit.
constexpr const char* kFallbackHtml = R"(<html><head><style>
html, body { margin: 0; background: #f8e7c2; color: #1b0f24; }
p { margin: 0; padding: 24px 8px; text-align: center; font-size: 18px; }
</style></head><body><p>ページを読み込めませんでした</p></body></html>)";

bool isHttp(const std::string& url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

// The size a PNG or SVG says it has, read before decoding, so that a small file cannot make us
// allocate a picture of gigabytes. False when the bytes say nothing we can read.
bool declaredSize(const std::string& bytes, long& width, long& height) {
    // A PNG has 8 signature bytes, then the header chunk's length and name, 4 bytes each, so width
    // sits at 16 and height at 20, high byte first. Bytes 00 00 10 00 read as 4096.
    if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        auto be32 = [&](size_t at) {
            return long((unsigned char)bytes[at]) << 24 | long((unsigned char)bytes[at + 1]) << 16 |
                   long((unsigned char)bytes[at + 2]) << 8 | long((unsigned char)bytes[at + 3]);
        };
        width = be32(16);
        height = be32(20);
        return true;
    }
    const size_t svg = bytes.find("<svg");
    if (svg == std::string::npos) return false;
    const size_t end = bytes.find('>', svg);
    const std::string tag = bytes.substr(svg, end == std::string::npos ? std::string::npos : end - svg);
    auto number = [&tag](const char* name) -> long {
        const size_t at = tag.find(name);
        if (at == std::string::npos) return 0;
        return std::strtol(tag.c_str() + at + std::strlen(name), nullptr, 10);
    };
    // The leading space keeps attributes such as stroke-width from matching. strtol stops at the
    // first non-digit, so "24px" gives 24; an absent attribute gives 0.
    width = number(" width=\"");
    height = number(" height=\"");
    return true;
}

}  // namespace

WebViewHtmlBackend::WebViewHtmlBackend(WebView& view)
    : view_(view), fetches_(newTargetId()), fallbackHtml_(kFallbackHtml) {}

WebViewHtmlBackend::~WebViewHtmlBackend() {
    // The request callbacks hold a bare `this`, so none may be left to run after the backend is
    // gone.
    cancelFetches();
}

void WebViewHtmlBackend::cancelFetches() {
    // The page's own request is not in pending_, so a generation above 0 stands for it. A backend
    // that has loaded nothing leaves the client alone.
    if (!pending_.empty() || generation_ > 0) HttpClient::getInstance()->cancelAllForOwner(fetches_);
    pending_.clear();
}

void WebViewHtmlBackend::load(const std::string& url) {
    cancelFetches();
    const unsigned generation = ++generation_;
    url_ = url;
    // Drops what revealElementAsLink added for the previous page, so call that after load. It need
    // not wait for the answer: options_ is kept until the page is parsed.
    options_ = {};
    resources_ = {};
    if (!isHttp(url)) {
        showFallback("not an http or https address");
        return;
    }
    HttpRequest request;
    request.url = url;
    request.owner = fetches_;
    request.tag = "web view";
    request.maxBodyBytes = kMaxPageBytes;
    request.callback = [this, generation](const HttpResponse& answer) {
        if (generation != generation_) return;
        if (!answer.isSucceed()) {
            showFallback(answer.errorBuffer.empty() ? "no answer" : answer.errorBuffer);
            return;
        }
        show(answer.body, url_, false);
    };
    HttpClient::getInstance()->send(std::move(request));
}

void WebViewHtmlBackend::loadHTMLString(const std::string& html, const std::string& baseUrl) {
    cancelFetches();
    ++generation_;
    url_ = baseUrl;
    options_ = {};
    resources_ = {};
    // Text given directly does not pass through the client's maxBodyBytes, so the same limit is
    // applied here.
    if (html.size() > kMaxPageBytes) {
        showFallback("larger than " + std::to_string(kMaxPageBytes) + " bytes");
        return;
    }
    show(html, baseUrl, false);
}

void WebViewHtmlBackend::setFallbackHTML(const std::string& html) {
    fallbackHtml_ = html;
    // A fallback already on screen is replaced at once, which also reports page-finished again.
    if (showingFallback_) show(fallbackHtml_, url_, true);
}

void WebViewHtmlBackend::revealElementAsLink(const std::string& id, const std::string& url) {
    options_.extraCss += "#" + id + " { display: block !important; }\n";
    options_.elementLinks[id] = url;
    // With no page yet, the stored options take effect when show parses one.
    if (page_) rebuild();
}

void WebViewHtmlBackend::showFallback(const std::string& why) {
    logf("WebView: %s not shown (%s); showing the fallback", url_.empty() ? "the page" : url_.c_str(),
         why.c_str());
    // Comes before show, which reports page-finished for the fallback: a failed load gives both
    // reports, failure first.
    view_.pageFailed(url_);
    show(fallbackHtml_, url_, true);
}

void WebViewHtmlBackend::show(std::string html, std::string baseUrl, bool fallback) {
    html_ = std::move(html);
    options_.baseUrl = std::move(baseUrl);
    showingFallback_ = fallback;
    scrollY_ = 0;
    rebuild();
    // Null here means the parser refused the page. A refused fallback is not replaced by itself
    // again, which would never end; the view is then left without a page.
    if (!page_ && !fallback) {
        showFallback("elements nested deeper than " + std::to_string(HtmlPage::kMaxNesting));
        return;
    }
    // Reported as soon as the page is parsed, before its stylesheets and pictures have arrived.
    view_.pageFinished(url_);
    fetchWhatIsMissing();
}

void WebViewHtmlBackend::rebuild() {
    page_ = HtmlPage::parse(html_, options_, resources_);
    // No view has this size, so the next ensureLayout lays the new page out even if the view has
    // not changed.
    laidOutFor_ = {-1, -1};
}

void WebViewHtmlBackend::fetchWhatIsMissing() {
    if (!page_) return;
    const unsigned generation = generation_;
    auto fetch = [&](const std::string& url, bool stylesheet) {
        if (pending_.contains(url)) return;
        // Failed addresses have entries too, an empty sheet or a null picture, so each address is
        // asked for once per load and the rounds of fetching come to an end.
        if (stylesheet ? resources_.stylesheets.contains(url) : resources_.images.contains(url)) return;
        if (!isHttp(url)) {
            logf("WebView: %s %s not read (not an http or https address)", stylesheet ? "stylesheet" : "picture",
                 url.c_str());
            if (stylesheet)
                resources_.stylesheets[url] = "";
            else
                resources_.images[url] = nullptr;
            return;
        }
        // Entered before sending, because a request that fails at once may run its callback inside
        // send, and the callback erases the entry.
        pending_.insert(url);
        HttpRequest request;
        request.url = url;
        request.owner = fetches_;
        request.tag = "web view";
        request.maxBodyBytes = kMaxPageBytes;
        request.callback = [this, generation, url, stylesheet](const HttpResponse& answer) {
            if (generation != generation_) return;
            pending_.erase(url);
            std::string why = answer.isSucceed() ? "" : answer.errorBuffer;
            if (stylesheet) {
                resources_.stylesheets[url] = answer.isSucceed() ? answer.body : "";
            } else {
                RefPtr<Texture> picture;
                long width = 0, height = 0;
                // The declared size is checked before the decoder sees the data. A side of exactly
                // 4096 passes, 4097 does not.
                if (answer.isSucceed() && declaredSize(answer.body, width, height) &&
                    (width > kMaxImageSide || height > kMaxImageSide)) {
                    why = "larger than " + std::to_string(kMaxImageSide) + " pixels across or down";
                } else if (answer.isSucceed()) {
                    picture = Texture::createWithSurface(
                        sdl::loadImageRgba(answer.body.data(), answer.body.size(), url), url);
                    if (!picture) why = "not a picture we can decode";
                }
                resources_.images[url] = picture;
            }
            if (!why.empty())
                logf("WebView: %s %s not read (%s)", stylesheet ? "stylesheet" : "picture", url.c_str(),
                     why.c_str());
            // Waits for the whole batch: one stylesheet and three pictures cost one new parse, not
            // four.
            if (pending_.empty()) resourceArrived();
        };
        HttpClient::getInstance()->send(std::move(request));
    };
    // Copies: a fetch that fails at once must not change the lists while they are walked.
    const std::vector<std::string> stylesheets = page_->getMissingStylesheets();
    const std::vector<std::string> images = page_->getMissingImages();
    for (const std::string& url : stylesheets) fetch(url, true);
    for (const std::string& url : images) fetch(url, false);
}

void WebViewHtmlBackend::resourceArrived() {
    // Everything asked for is in: build the page again with it; a stylesheet may name more pictures.
    const float scroll = scrollY_;
    rebuild();
    if (!page_) return;
    scrollY_ = scroll;
    fetchWhatIsMissing();
}

void WebViewHtmlBackend::ensureLayout(const Size& size) {
    if (!page_ || size == laidOutFor_) return;
    page_->layout(size);
    laidOutFor_ = size;
    // Must be set before clampScroll, which takes the visible height from it.
    viewSize_ = size;
    clampScroll();
}

void WebViewHtmlBackend::clampScroll() {
    // A page 1000 high in a view 800 high can scroll 200; one shorter than the view cannot scroll
    // at all.
    const float room = page_ ? std::max(0.0f, page_->getPageSize().height - viewSize_.height) : 0.0f;
    scrollY_ = std::clamp(scrollY_, 0.0f, room);
}

void WebViewHtmlBackend::draw(Renderer& renderer, const AffineTransform& world, const Size& size,
                              uint8_t opacity) {
    ensureLayout(size);
    // What a browser shows where the page has no background of its own.
    renderer.drawSolidRect({0, 0, size.width, size.height}, world, {255, 255, 255, opacity});
    if (page_) page_->draw(renderer, world, size, scrollY_, opacity);
}

void WebViewHtmlBackend::scrollBy(float dy) {
    if (!scrollEnabled_) return;
    // The scroll limit depends on the page's height, so a page rebuilt since the last draw is laid
    // out first.
    ensureLayout(view_.getContentSize());
    scrollY_ += dy;
    clampScroll();
}

void WebViewHtmlBackend::tap(const Vec2& point) {
    ensureLayout(view_.getContentSize());
    if (!page_) return;
    // The tap is measured from the view's top and the page from its own: a tap at 50 with the page
    // scrolled by 120 looks at 170. The target is held as a copy, since navigate may load another
    // page and replace page_.
    const std::string target = page_->targetAt({point.x, point.y + scrollY_});
    if (!target.empty()) view_.navigate(target);
}

std::string WebViewHtmlBackend::pageText() const {
    return page_ ? page_->getText() : std::string();
}

Size WebViewHtmlBackend::pageSize() const {
    // The page's size is known only after layout, so this const query may have to do one.
    const_cast<WebViewHtmlBackend*>(this)->ensureLayout(view_.getContentSize());
    return page_ ? page_->getPageSize() : Size{};
}

}  // namespace engine::ui
