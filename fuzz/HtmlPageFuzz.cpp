// The web view's HTML reader: any bytes parsed, laid out at two widths, read for text, tapped and
// drawn on a headless renderer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/backends/sdl/video/HeadlessVideo.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/HtmlPage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once and kept for all inputs. The renderer below draws on it, so it has to be created
    // first.
    static const std::unique_ptr<engine::sdl::HeadlessVideo> video = [] {
        engine::setLogToStderr(false);
        return engine::sdl::HeadlessVideo::create(160, 160);
    }();
    static engine::Renderer renderer(video->renderer(), 160.0f);
    renderer.makeCurrent();
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    engine::ui::HtmlPage::Options options;
    options.baseUrl = "http://ads.example/a/page.html";
    options.elementLinks["window_close_button"] = "lanternhillwall://close";
    // Left empty, so whatever stylesheets and pictures the input names stay missing and nothing is
    // fetched.
    const engine::ui::HtmlResources resources;
    std::unique_ptr<engine::ui::HtmlPage> page = engine::ui::HtmlPage::parse(html, options, resources);
    if (!page) return 0;
    for (const engine::Size view : {engine::Size{154, 154}, engine::Size{640, 1136}}) {
        // The second pass lays out the same page object again, as a resized view does.
        page->layout(view);
        page->getText();
        for (float y = 0; y < 160; y += 40) page->targetAt({view.width / 2, y});
    }
    // The layout is still the one for 640 by 1136, drawn here into 154 by 154 and scrolled by 10.
    page->draw(renderer, engine::AffineTransform::identity(), {154, 154}, 10.0f, 255);
    return 0;
}
