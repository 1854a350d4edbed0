#include "engine/ui/HtmlPage.h"

#include <litehtml/litehtml.h>
#include <litehtml/el_text.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/FontRegistry.h"
#include "engine/ui/Label.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {

namespace {

// What every page starts from before its own styles: the block structure of HTML and the look of
// headings, lists and tables, kept small (our pages style themselves).
constexpr const char* kBaseStyles = R"(
html, body, div, p, h1, h2, h3, h4, h5, h6, ul, ol, dl, dt, dd, form, header, footer, section,
article, nav, main, aside, figure, figcaption, blockquote, pre, center, hr, address, fieldset {
  display: block;
}
head, style, script, title, meta, link, template, noscript, base { display: none; }
input[type="hidden"] { display: none; }
body { margin: 8px; }
p, ul, ol, dl, blockquote, figure, pre { margin-top: 1em; margin-bottom: 1em; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; font-weight: bold; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; font-weight: bold; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; font-weight: bold; }
h4, h5, h6 { font-weight: bold; margin-top: 1.33em; margin-bottom: 1.33em; }
ul, ol { padding-left: 40px; }
li { display: list-item; list-style-type: disc; }
ol li { list-style-type: decimal; }
b, strong, th { font-weight: bold; }
i, em { font-style: italic; }
u, ins { text-decoration: underline; }
s, del, strike { text-decoration: line-through; }
a[href] { color: #0000ee; text-decoration: underline; }
img, button, input { display: inline-block; }
br { display: block; }
table { display: table; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; }
caption { display: table-caption; }
pre { white-space: pre; }
center { text-align: center; }
hr { border-top: 1px solid #808080; margin-top: 0.5em; margin-bottom: 0.5em; }
)";

constexpr const char* kRegularFont = "HiraKakuProN-W3";
constexpr const char* kBoldFont = "fonts/FOT-RodinNTLGPro-B.ttf";
constexpr const char* kRoundedFont = "FOT-AraletStd-DB.otf";

// A word longer than this is cut into pieces: a page of one endless word must not become one
// picture of a million pixels across.
constexpr size_t kLongestWordBytes = 256;
constexpr int kSmallestFont = 6;
constexpr int kLargestFont = 96;
// A background picture repeats at most this often per box.
constexpr int kMostTiles = 2048;

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}
// Japanese punctuation that never starts a line, and brackets that never end one.
bool neverStartsLine(char32_t c) {
    return std::u32string_view(U"、。，．・：；？！ー…」』）】〕〉》”’ゃゅょっぁぃぅぇぉャュョッァィゥェォ!?)]").find(c) !=
           std::u32string_view::npos;
}
bool neverEndsLine(char32_t c) {
    return std::u32string_view(U"「『（【〔〈《“‘([").find(c) != std::u32string_view::npos;
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string percentEncode(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// litehtml's stylesheet reader never returns from a comment left open after a line break, so every
// style sheet it reads has its last comment closed first.
std::string closeCssComments(std::string_view css) {
    size_t at = 0;
    while ((at = css.find("/*", at)) != std::string_view::npos) {
        const size_t end = css.find("*/", at + 2);
        if (end == std::string_view::npos) return std::string(css) + "*/";
        at = end + 2;
    }
    return std::string(css);
}

// The same for the <style> elements of a page (each up to its "</style" or the end of the text).
std::string closeStyleComments(std::string_view html) {
    std::string lower(html);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    std::string out;
    size_t done = 0, at = 0;
    while ((at = lower.find("<style", at)) != std::string::npos) {
        const size_t open = lower.find('>', at);
        if (open == std::string::npos) break;
        size_t close = lower.find("</style", open);
        if (close == std::string::npos) close = lower.size();
        out.append(html.substr(done, open + 1 - done));
        out += closeCssComments(html.substr(open + 1, close - open - 1));
        done = at = close;
    }
    out.append(html.substr(done));
    return out;
}

const char* attr(const litehtml::element::ptr& el, const char* name) {
    const char* value = el->get_attr(name);
    return value ? value : "";
}

}  // namespace

// The document container: litehtml asks it for fonts, sizes and pictures while it lays out, and
// hands it boxes, text and borders to draw.
class HtmlPage::Container final : public litehtml::document_container {
  public:
    struct Font {
        std::string name;
        int size = 16;
        unsigned decoration = 0;
        int ascent = 0;
        int descent = 0;
    };
    struct Canvas {
        Renderer* renderer = nullptr;
        AffineTransform world;
        float viewHeight = 0;
        float scrollY = 0;
        uint8_t opacity = 255;
        int clips = 0;
    };

    Container(const Options& options, const HtmlResources& resources)
        : options_(options), resources_(resources), baseUrl_(options.baseUrl) {}

    float scale = 1.0f;
    Size viewport;  // page pixels
    std::string title;
    std::vector<std::string> missingStylesheets;
    std::vector<std::string> missingImages;
    const Options& options() const { return options_; }
    const std::string& baseUrl() const { return baseUrl_; }

    Rect toNode(const Canvas& canvas, const litehtml::position& p) const {
        const float h = float(p.height) * scale;
        return {float(p.x) * scale, canvas.viewHeight - (float(p.y) * scale - canvas.scrollY) - h,
                float(p.width) * scale, h};
    }

    void fill(litehtml::uint_ptr hdc, const litehtml::position& p, const litehtml::web_color& color) {
        auto& canvas = *reinterpret_cast<Canvas*>(hdc);
        if (color.alpha == 0 || p.width <= 0 || p.height <= 0) return;
        canvas.renderer->drawSolidRect(toNode(canvas, p), canvas.world,
                                       {color.red, color.green, color.blue,
                                        uint8_t(color.alpha * canvas.opacity / 255)});
    }

    // --- fonts and text
    litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style,
                                   unsigned int decoration, litehtml::font_metrics* fm) override {
        Font font;
        // Every size opened stays open in the font registry for the game's life: a page gets the sizes
        // a phone's text can sensibly take, not one face per size it can name.
        font.size = std::clamp(size, kSmallestFont, kLargestFont);
        font.decoration = decoration;
        font.name = weight >= 600 ? kBoldFont : kRegularFont;
        // The first family named; our rounded face by its name, everything else by weight.
        std::string family = faceName ? faceName : "";
        family = family.substr(0, family.find(','));
        family.erase(std::remove_if(family.begin(), family.end(),
                                    [](char c) { return c == '"' || c == '\'' || c == ' '; }),
                     family.end());
        if (lowerAscii(family) == "rounded" || family == kRoundedFont) font.name = kRoundedFont;
        if (TTF_Font* ttf = FontRegistry::getInstance().font(font.name, font.size)) {
            font.ascent = TTF_FontAscent(ttf);
            font.descent = -TTF_FontDescent(ttf);
        } else {
            font.ascent = font.size * 4 / 5;
            font.descent = font.size - font.ascent;
        }
        if (fm) {
            fm->ascent = font.ascent;
            fm->descent = font.descent;
            fm->height = font.ascent + font.descent;
            fm->x_height = font.ascent / 2;
            fm->draw_spaces = decoration != 0;
        }
        fonts_.push_back(std::move(font));
        return fonts_.size();
    }
    void delete_font(litehtml::uint_ptr) override {}

    const Font* fontOf(litehtml::uint_ptr handle) const {
        return handle >= 1 && handle <= fonts_.size() ? &fonts_[handle - 1] : nullptr;
    }

    Label* label(litehtml::uint_ptr handle, const char* text, const litehtml::web_color& color) {
        const Font* font = fontOf(handle);
        if (!font || !text || !*text) return nullptr;
        auto key = std::make_tuple(size_t(handle), std::string(text),
                                   uint32_t(color.red) << 24 | uint32_t(color.green) << 16 |
                                       uint32_t(color.blue) << 8 | color.alpha);
        auto found = labels_.find(key);
        if (found != labels_.end()) return found->second.get();
        RefPtr<Label> made = Label::createWithSystemFont(text, font->name, float(font->size));
        if (made) made->setTextColor({color.red, color.green, color.blue, color.alpha});
        return labels_.emplace(std::move(key), std::move(made)).first->second.get();
    }

    int text_width(const char* text, litehtml::uint_ptr handle) override {
        Label* measured = label(handle, text, {0, 0, 0});
        return measured ? int(std::ceil(measured->getContentSize().width)) : 0;
    }

    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr handle,
                   litehtml::web_color color, const litehtml::position& pos) override {
        auto& canvas = *reinterpret_cast<Canvas*>(hdc);
        const Font* font = fontOf(handle);
        Label* words = label(handle, text, color);
        if (!font || !words) return;
        const Size size = words->getContentSize();
        if (Texture* texture = words->getTexture()) {
            litehtml::position box(pos.x, pos.y, int(std::ceil(size.width)), int(std::ceil(size.height)));
            Rect quad = toNode(canvas, box);
            quad.size = {size.width * scale, size.height * scale};
            quad.origin.y = canvas.viewHeight - (float(pos.y) * scale - canvas.scrollY) - quad.size.height;
            canvas.renderer->drawTexture(
                *texture, {{0, 0, float(texture->pixelWidth()), float(texture->pixelHeight())}, false}, quad,
                canvas.world, {255, 255, 255, canvas.opacity});
        }
        const int thickness = std::max(1, font->size / 14);
        if (font->decoration & litehtml::font_decoration_underline)
            fill(hdc, {pos.x, pos.y + font->ascent + thickness, pos.width, thickness}, color);
        if (font->decoration & litehtml::font_decoration_linethrough)
            fill(hdc, {pos.x, pos.y + font->ascent * 2 / 3, pos.width, thickness}, color);
    }

    // Words for the line breaker: runs of Latin text between spaces, and each Japanese character on
    // its own (Japanese breaks between any two characters), keeping closing punctuation with the
    // character before it and opening brackets with the one after.
    void split_text(const char* text, const std::function<void(const char*)>& on_word,
                    const std::function<void(const char*)>& on_space) override {
        std::string word;
        bool wordIsCjk = false;
        char32_t last = 0;
        auto flush = [&] {
            if (!word.empty()) on_word(word.c_str());
            word.clear();
        };
        const std::string_view all(text ? text : "");
        for (const CodePoint& cp : decodeUtf8(all)) {
            const std::string_view bytes = all.substr(cp.offset, cp.length);
            const char32_t c = cp.value;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
                flush();
                on_space(std::string(bytes).c_str());
                last = 0;
                continue;
            }
            const bool cjk = isCjk(c);
            const bool joins = !word.empty() && word.size() < kLongestWordBytes &&
                               (neverStartsLine(c) || neverEndsLine(last) || (!cjk && !wordIsCjk));
            if (!joins) flush();
            if (word.empty()) wordIsCjk = cjk;
            word += bytes;
            last = c;
        }
        flush();
    }

    void transform_text(std::string& text, litehtml::text_transform tt) override {
        for (char& c : text) {
            if (tt == litehtml::text_transform_uppercase && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            if (tt == litehtml::text_transform_lowercase && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        }
    }

    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const char* get_default_font_name() const override { return "sans-serif"; }

    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
        // Our pages' lists carry a small square of the text colour, as the game's own bullets.
        const int side = std::max(2, marker.pos.height / 2);
        fill(hdc,
             {marker.pos.x + (marker.pos.width - side) / 2, marker.pos.y + (marker.pos.height - side) / 2, side,
              side},
             marker.color);
    }

    // --- pictures
    std::string resolve(const char* src, const char* baseurl) const {
        const std::string base = baseurl && *baseurl ? std::string(baseurl) : baseUrl_;
        return resolveUrl(base, src ? src : "");
    }
    Texture* image(const std::string& url) const {
        auto found = resources_.images.find(url);
        return found == resources_.images.end() ? nullptr : found->second.get();
    }
    static void remember(std::vector<std::string>& list, const std::string& url) {
        if (!url.empty() && std::find(list.begin(), list.end(), url) == list.end()) list.push_back(url);
    }

    void load_image(const char* src, const char* baseurl, bool) override {
        const std::string url = resolve(src, baseurl);
        if (!resources_.images.contains(url)) remember(missingImages, url);
    }
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
        if (Texture* texture = image(resolve(src, baseurl))) {
            const Size size = texture->getContentSize();
            sz.width = int(std::lround(size.width));
            sz.height = int(std::lround(size.height));
        } else {
            sz.width = sz.height = 0;
        }
    }

    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        auto& canvas = *reinterpret_cast<Canvas*>(hdc);
        fill(hdc, bg.clip_box, bg.color);
        if (bg.image.empty()) return;
        Texture* texture = image(resolve(bg.image.c_str(), bg.baseurl.c_str()));
        if (!texture || bg.image_size.width <= 0 || bg.image_size.height <= 0) return;
        const int w = bg.image_size.width, h = bg.image_size.height;
        const bool repeatX = bg.repeat == litehtml::background_repeat_repeat ||
                             bg.repeat == litehtml::background_repeat_repeat_x;
        const bool repeatY = bg.repeat == litehtml::background_repeat_repeat ||
                             bg.repeat == litehtml::background_repeat_repeat_y;
        const litehtml::position& clip = bg.clip_box;
        int x0 = bg.position_x, y0 = bg.position_y;
        if (repeatX) x0 -= ((x0 - clip.x) / w + 1) * w;
        if (repeatY) y0 -= ((y0 - clip.y) / h + 1) * h;
        canvas.renderer->pushClip(canvas.world.apply(toNode(canvas, clip)));
        const Renderer::TextureRegion region{{0, 0, float(texture->pixelWidth()), float(texture->pixelHeight())},
                                             false};
        int tiles = 0;
        for (int y = y0; y < clip.bottom() && tiles < kMostTiles; y += h) {
            for (int x = x0; x < clip.right() && tiles < kMostTiles; x += w) {
                if (x + w > clip.x && y + h > clip.y) {
                    canvas.renderer->drawTexture(*texture, region, toNode(canvas, {x, y, w, h}), canvas.world,
                                                 {255, 255, 255, canvas.opacity});
                    ++tiles;
                }
                if (!repeatX) break;
            }
            if (!repeatY) break;
        }
        canvas.renderer->popClip();
    }

    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& p,
                      bool) override {
        auto shown = [](const litehtml::border& side) {
            return side.width > 0 && side.style != litehtml::border_style_none &&
                   side.style != litehtml::border_style_hidden;
        };
        if (shown(b.top)) fill(hdc, {p.x, p.y, p.width, b.top.width}, b.top.color);
        if (shown(b.bottom)) fill(hdc, {p.x, p.bottom() - b.bottom.width, p.width, b.bottom.width}, b.bottom.color);
        if (shown(b.left)) fill(hdc, {p.x, p.y, b.left.width, p.height}, b.left.color);
        if (shown(b.right)) fill(hdc, {p.right() - b.right.width, p.y, b.right.width, p.height}, b.right.color);
    }

    // --- clipping: set_clip comes while a draw runs, with the canvas of that draw.
    Canvas* drawing = nullptr;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
        if (!drawing) return;
        drawing->renderer->pushClip(drawing->world.apply(toNode(*drawing, pos)));
        ++drawing->clips;
    }
    void del_clip() override {
        if (!drawing || drawing->clips == 0) return;
        drawing->renderer->popClip();
        --drawing->clips;
    }

    // --- the document around the page
    void set_caption(const char* caption) override { title = caption ? caption : ""; }
    void set_base_url(const char* base) override {
        if (base && *base) baseUrl_ = resolveUrl(options_.baseUrl, base);
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    // Taps are resolved by HtmlPage::targetAt, which also knows forms and our own element links.
    void on_anchor_click(const char*, const litehtml::element::ptr&) override {}
    void set_cursor(const char*) override {}
    void import_css(std::string& text, const std::string& url, std::string& baseurl) override {
        const std::string address = resolve(url.c_str(), baseurl.c_str());
        auto found = resources_.stylesheets.find(address);
        if (found == resources_.stylesheets.end()) {
            remember(missingStylesheets, address);
            return;
        }
        text = closeCssComments(found->second);
        baseurl = address;
    }
    void get_client_rect(litehtml::position& client) const override {
        client = {0, 0, int(viewport.width), int(viewport.height)};
    }
    std::shared_ptr<litehtml::element> create_element(const char*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = int(viewport.width);
        media.height = media.device_height = int(viewport.height);
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 96;
    }
    void get_language(std::string& language, std::string& culture) const override {
        language = "ja";
        culture = "JP";
    }

  private:
    const Options options_;
    const HtmlResources resources_;
    std::string baseUrl_;
    std::vector<Font> fonts_;
    std::map<std::tuple<size_t, std::string, uint32_t>, RefPtr<Label>> labels_;
};

namespace {

litehtml::context& sharedContext() {
    static litehtml::context context = [] {
        litehtml::context made;
        made.load_master_stylesheet(kBaseStyles);
        return made;
    }();
    return context;
}

// The viewport width a page asks for in <meta name="viewport" content="width=N">; 0 for none or
// "device-width".
int viewportWidth(const litehtml::element::ptr& root) {
    if (!root) return 0;
    for (const litehtml::element::ptr& meta : root->select_all("meta")) {
        if (lowerAscii(attr(meta, "name")) != "viewport") continue;
        const std::string content = lowerAscii(attr(meta, "content"));
        const size_t at = content.find("width=");
        if (at == std::string::npos || (at > 0 && std::isalpha((unsigned char)content[at - 1]))) continue;
        const int width = std::atoi(content.c_str() + at + 6);
        if (width >= 16 && width <= 4096) return width;
    }
    return 0;
}

}  // namespace

HtmlPage::HtmlPage() = default;
HtmlPage::~HtmlPage() {
    // The document's fonts and elements call back into the container while they go.
    document_.reset();
    container_.reset();
}

std::unique_ptr<HtmlPage> HtmlPage::parse(std::string_view html, const Options& options,
                                          const HtmlResources& resources) {
    if (nestingDepth(html) > kMaxNesting) return nullptr;
    std::unique_ptr<HtmlPage> page(new HtmlPage());
    page->container_ = std::make_unique<Container>(options, resources);
    // litehtml reads C strings: a NUL inside the bytes would end the page early; it reads as a space.
    std::string text = closeStyleComments(html);
    std::replace(text.begin(), text.end(), '\0', ' ');
    litehtml::css userStyles;
    if (!options.extraCss.empty()) {
        userStyles.parse_stylesheet(closeCssComments(options.extraCss).c_str(), options.baseUrl.c_str(), nullptr,
                                    litehtml::media_query_list::ptr());
        userStyles.sort_selectors();
    }
    page->document_ = litehtml::document::createFromUTF8(text.c_str(), page->container_.get(), &sharedContext(),
                                                         options.extraCss.empty() ? nullptr : &userStyles);
    if (!page->document_) return nullptr;
    return page;
}

void HtmlPage::layout(const Size& viewSize) {
    const int own = viewportWidth(document_->root());
    const float width = std::max(1.0f, viewSize.width);
    scale_ = own > 0 ? width / float(own) : 1.0f;
    container_->scale = scale_;
    container_->viewport = {own > 0 ? float(own) : width, std::max(1.0f, viewSize.height / scale_)};
    document_->render(int(container_->viewport.width));
    pageSize_ = {float(document_->width()) * scale_, float(document_->height()) * scale_};
}

void HtmlPage::draw(Renderer& renderer, const AffineTransform& world, const Size& viewSize, float scrollY,
                    uint8_t opacity) {
    Container::Canvas canvas{&renderer, world, viewSize.height, scrollY, opacity, 0};
    container_->drawing = &canvas;
    const litehtml::position clip(0, int(scrollY / scale_), int(std::ceil(viewSize.width / scale_)),
                                  int(std::ceil(viewSize.height / scale_)) + 1);
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), 0, 0, &clip);
    while (canvas.clips > 0) container_->del_clip();
    container_->drawing = nullptr;
}

std::string HtmlPage::targetAt(const Vec2& pagePoint) const {
    litehtml::element::ptr root = document_->root();
    if (!root) return {};
    const int x = int(pagePoint.x / scale_), y = int(pagePoint.y / scale_);
    litehtml::element::ptr hit = root->get_element_by_point(x, y, x, y);
    const auto& links = container_->options().elementLinks;
    const std::string& base = container_->baseUrl();
    // Our own element links win over whatever the page put inside them.
    for (litehtml::element::ptr el = hit; el; el = el->parent())
        if (auto link = links.find(attr(el, "id")); link != links.end()) return link->second;
    for (litehtml::element::ptr el = hit; el; el = el->parent()) {
        const std::string tag = lowerAscii(el->get_tagName() ? el->get_tagName() : "");
        if (tag == "a" && *attr(el, "href")) return resolveUrl(base, attr(el, "href"));
        const std::string type = lowerAscii(attr(el, "type"));
        const bool submits = (tag == "button" && (type.empty() || type == "submit")) ||
                             (tag == "input" && (type == "submit" || type == "image"));
        if (!submits) continue;
        // A form is sent as a GET of its hidden fields and the button pressed.
        for (litehtml::element::ptr form = el->parent(); form; form = form->parent()) {
            if (lowerAscii(form->get_tagName() ? form->get_tagName() : "") != "form") continue;
            std::string query;
            auto add = [&query](const litehtml::element::ptr& field) {
                if (!*attr(field, "name")) return;
                query += query.empty() ? "" : "&";
                query += percentEncode(attr(field, "name")) + "=" + percentEncode(attr(field, "value"));
            };
            for (const litehtml::element::ptr& field : form->select_all("input"))
                if (lowerAscii(attr(field, "type")) == "hidden") add(field);
            add(el);
            std::string action = resolveUrl(base, *attr(form, "action") ? attr(form, "action") : base.c_str());
            if (!query.empty()) action += (action.find('?') == std::string::npos ? "?" : "&") + query;
            return action;
        }
        return {};
    }
    return {};
}

std::string HtmlPage::getText() const {
    std::string text;
    std::vector<litehtml::element::ptr> stack;
    if (document_->root()) stack.push_back(document_->root());
    while (!stack.empty()) {
        litehtml::element::ptr el = stack.back();
        stack.pop_back();
        if (el->get_display() == litehtml::display_none) continue;
        if (dynamic_cast<litehtml::el_text*>(el.get())) {
            std::string words;
            el->get_text(words);
            if (words.find_first_not_of(" \t\r\n") == std::string::npos) {
                if (!text.empty() && text.back() != ' ') text += ' ';
            } else {
                text += words;
            }
            continue;
        }
        for (size_t i = el->get_children_count(); i-- > 0;) stack.push_back(el->get_child(int(i)));
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

const std::string& HtmlPage::getTitle() const {
    return container_->title;
}
const std::vector<std::string>& HtmlPage::getMissingStylesheets() const {
    return container_->missingStylesheets;
}
const std::vector<std::string>& HtmlPage::getMissingImages() const {
    return container_->missingImages;
}

std::string HtmlPage::resolveUrl(const std::string& base, const std::string& ref) {
    if (ref.empty()) return base;
    const size_t scheme = ref.find(':');
    const size_t firstSlash = ref.find_first_of("/?#");
    if (scheme != std::string::npos && (firstSlash == std::string::npos || scheme < firstSlash)) return ref;
    const size_t baseScheme = base.find("://");
    const size_t hostStart = baseScheme == std::string::npos ? 0 : baseScheme + 3;
    const size_t pathStart = std::min(base.find_first_of("/?#", hostStart), base.size());
    if (ref.starts_with("//")) return base.substr(0, baseScheme == std::string::npos ? 0 : baseScheme + 1) + ref;
    if (ref[0] == '/') return base.substr(0, pathStart) + ref;
    const std::string withoutQuery = base.substr(0, std::min(base.find_first_of("?#", hostStart), base.size()));
    if (ref[0] == '?' || ref[0] == '#') return withoutQuery + ref;
    std::string dir = withoutQuery.substr(0, std::max(withoutQuery.rfind('/') + 1, pathStart));
    if (dir.size() == pathStart) dir += '/';
    // "a/../b" and "./b" fold as a browser folds them.
    std::string path = dir.substr(pathStart) + ref;
    std::vector<std::string> parts;
    size_t start = 0;
    const size_t end = std::min(path.find_first_of("?#"), path.size());
    while (start <= end) {
        size_t slash = std::min(path.find('/', start), end);
        std::string part = path.substr(start, slash - start);
        if (part == "..") {
            if (parts.size() > 1) parts.pop_back();
        } else if (part != ".") {
            parts.push_back(part);
        }
        if (slash >= end) break;
        start = slash + 1;
    }
    std::string folded;
    for (size_t i = 0; i < parts.size(); ++i) folded += (i ? "/" : "") + parts[i];
    if ((path.substr(0, end).ends_with("/.") || path.substr(0, end).ends_with("/..")) && !folded.ends_with("/"))
        folded += '/';
    return base.substr(0, pathStart) + folded + path.substr(end);
}

int HtmlPage::nestingDepth(std::string_view html) {
    static constexpr std::string_view kVoid[] = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                                                 "link", "meta", "param", "source", "track", "wbr",
                                                 // closed by their next sibling more often than not
                                                 "p", "li", "td", "th", "tr", "dt", "dd", "option"};
    static constexpr std::string_view kRawText[] = {"script", "style", "textarea", "title"};
    int depth = 0, deepest = 0;
    size_t i = 0;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        ++i;
        if (html.substr(i).starts_with("!--")) {
            const size_t end = html.find("-->", i);
            i = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        if (i >= html.size()) break;
        const bool closing = html[i] == '/';
        const size_t nameStart = closing ? i + 1 : i;
        if (nameStart >= html.size() || !std::isalpha((unsigned char)html[nameStart])) continue;
        size_t nameEnd = nameStart;
        while (nameEnd < html.size() && (std::isalnum((unsigned char)html[nameEnd]) || html[nameEnd] == '-'))
            ++nameEnd;
        const std::string name = lowerAscii(std::string(html.substr(nameStart, nameEnd - nameStart)));
        const size_t tagEnd = html.find('>', nameEnd);
        if (tagEnd == std::string_view::npos) break;
        i = tagEnd + 1;
        if (std::find(std::begin(kVoid), std::end(kVoid), name) != std::end(kVoid)) continue;
        if (closing) {
            depth = std::max(0, depth - 1);
            continue;
        }
        if (html[tagEnd - 1] == '/') continue;
        if (std::find(std::begin(kRawText), std::end(kRawText), name) != std::end(kRawText)) {
            const size_t end = html.find("</", i);
            i = end == std::string_view::npos ? html.size() : end;
            continue;
        }
        deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

}  // namespace engine::ui
