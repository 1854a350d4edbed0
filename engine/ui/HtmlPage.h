#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace litehtml {
class document;
}

namespace engine {
class Renderer;
}

namespace engine::ui {

// What a page uses besides its own text, by absolute address: stylesheets and pictures. Whoever
// fetches them fills it in; an entry that failed stays as "" / null so that it is not asked for again.
struct HtmlResources {
    std::map<std::string, std::string> stylesheets;
    std::map<std::string, RefPtr<Texture>> images;
};

// One HTML page laid out by litehtml with our fonts (the TrueType path, Japanese included) and drawn
// with our renderer. Page pixels are design units, scaled when the page asks for a viewport width of
// its own (<meta name="viewport" content="width=N">) so that it fills the view across.
//
// Pages are rebuilt rather than patched: when a stylesheet or picture arrives, the view parses the
// text again with the fuller resources, which for a house-ad page costs well under a frame.
class HtmlPage {
  public:
    // Deeper than this many open elements and the page is refused: litehtml lays out and draws by
    // recursion, and a page of nothing but "<div>" would run the game thread out of stack.
    static constexpr int kMaxNesting = 512;

    struct Options {
        std::string baseUrl;
        // Appended after the page's own styles.
        std::string extraCss;
        // Elements (by id) whose tap leads to an address of ours, whatever the page says.
        std::map<std::string, std::string> elementLinks;
    };

    // Null when the text cannot be shown as a page (nested too deep); any other bytes give a page.
    static std::unique_ptr<HtmlPage> parse(std::string_view html, const Options& options,
                                           const HtmlResources& resources);
    ~HtmlPage();
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    // Lays the page out for a view `viewSize` units large. The page's size is in view units.
    void layout(const Size& viewSize);
    Size getPageSize() const { return pageSize_; }
    float getScale() const { return scale_; }

    // Draws the part of the page seen through a view of `viewSize` scrolled down by `scrollY` units;
    // the node space of `world` has the view's bottom-left at its origin, y up.
    void draw(Renderer& renderer, const AffineTransform& world, const Size& viewSize, float scrollY,
              uint8_t opacity);

    // Where a tap leads, at a point in view units from the page's top-left (y down): an element link
    // of ours, a link's address, or a form's submission. Empty when the point leads nowhere.
    std::string targetAt(const Vec2& pagePoint) const;

    // The text a reader sees, in document order, words separated by spaces.
    std::string getText() const;
    const std::string& getTitle() const;
    // Addresses the page asked for that the resources did not hold, each once.
    const std::vector<std::string>& getMissingStylesheets() const;
    const std::vector<std::string>& getMissingImages() const;

    // `ref` as an absolute address, read against `base` ("a.png", "/x/a.png", "//host/a.png", "http://…").
    static std::string resolveUrl(const std::string& base, const std::string& ref);
    // A cheap count of how deep the open elements of the text go.
    static int nestingDepth(std::string_view html);

  private:
    class Container;
    HtmlPage();

    std::unique_ptr<Container> container_;
    std::shared_ptr<litehtml::document> document_;
    Size pageSize_;
    float scale_ = 1.0f;
};

}  // namespace engine::ui
