/*
 * Builds an offscreen video target with a renderer over it and turns node trees into one captured
 * frame that tests probe pixel by pixel. Both draw functions replace that frame, and the probes
 * read it, so a draw must come before the first probe. The write functions fill the canvas's
 * temporary folder, which is also a resource root, with images, text and sheets. Resource paths
 * and the texture and sprite-frame caches are process-wide, so a canvas takes them over while it
 * lives.
 */
#include "tests/engine/render/support/HeadlessCanvas.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/base/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace lhtest {

namespace {
// The process id keeps parallel test runs apart and the counter keeps canvases of one run apart:
// the third canvas of process 812 gets "lh-render-812-2".
std::filesystem::path freshDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("lh-render-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids come round again, so a folder left by an earlier run may already hold files.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

HeadlessCanvas::HeadlessCanvas(int width, int height) : height_(height), dir_(freshDir()) {
    video_ = engine::sdl::HeadlessVideo::create(width, height);
    // The renderer draws through the SDL renderer that video_ holds, so video_ is created first
    // and released last.
    renderer_ = std::make_unique<engine::Renderer>(video_->renderer(), float(width));
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoots({dir_.string(), LH_SOURCE_ASSETS_DIR, LH_GENERATED_ASSETS_DIR});
    files.setSearchPaths({});
    files.setWritablePath((dir_ / "writable").string());
    // The caches outlive a canvas, and tests reuse file names with other pixels, so both start
    // empty here.
    engine::TextureCache::getInstance().removeAllTextures();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
}

// Cached textures go while the renderer still exists, then the renderer, then the video it draws
// through.
HeadlessCanvas::~HeadlessCanvas() {
    if (frame_) SDL_FreeSurface(frame_);
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    renderer_.reset();
    video_.reset();
    // The error_code overload reports a failed delete without throwing, since an exception leaving
    // a destructor ends the process.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void HeadlessCanvas::draw(engine::Node& root, const engine::Color4B& clear) {
    renderer_->clear(clear);
    root.visit(*renderer_, engine::AffineTransform{});
    if (frame_) SDL_FreeSurface(frame_);
    frame_ = video_->captureFrame();
}

// Visits the tree twice, once to fingerprint it and once inside the callback that draws it, so
// visiting must not change what the nodes show.
uint64_t HeadlessCanvas::drawChanges(engine::Node& root, bool whole) {
    renderer_->beginFingerprint();
    root.visit(*renderer_, engine::AffineTransform{});
    const uint64_t fingerprint = renderer_->endFingerprint();
    renderer_->drawFingerprinted([&] { root.visit(*renderer_, engine::AffineTransform{}); }, whole,
                                 {0, 0, 0, 255});
    if (frame_) SDL_FreeSurface(frame_);
    frame_ = video_->captureFrame();
    return fingerprint;
}

// Surface rows count from the top and design y from the bottom: at height 16, y = 0 reads row 15
// and y = 15 reads row 0.
unsigned HeadlessCanvas::pixel(int x, int y) const {
    return engine::sdl::readPixelRgba(frame_, x, height_ - 1 - y);
}

// Bounds are cut to whole numbers and the upper ones are excluded, so x from 0.5 to 2.5 covers
// columns 0 and 1.
int HeadlessCanvas::countDifferent(const engine::Rect& rect, unsigned background) const {
    int count = 0;
    for (int y = int(rect.getMinY()); y < int(rect.getMaxY()); ++y) {
        for (int x = int(rect.getMinX()); x < int(rect.getMaxX()); ++x) {
            // Alpha is the lowest byte, so shifting by 8 compares red, green and blue alone.
            if ((pixel(x, y) >> 8) != (background >> 8)) ++count;
        }
    }
    return count;
}

std::string HeadlessCanvas::writePng(const std::string& name, int w, int h, unsigned color,
                                     unsigned left) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // Colours come as 0xRRGGBBAA, while the surface packs its channels by byte order in memory, so
    // each one is split and mapped again.
    auto mapped = [&](unsigned c) {
        return SDL_MapRGBA(s->format, channel(c, 0), channel(c, 1), channel(c, 2), channel(c, 3));
    };
    SDL_FillRect(s, nullptr, mapped(color));
    // Zero means no second colour, so a fully transparent black left half can't be asked for. An
    // odd width rounds the half down: 5 gives 2 columns.
    if (left != 0) {
        SDL_Rect half{0, 0, w / 2, h};
        SDL_FillRect(s, &half, mapped(left));
    }
    std::string path = (dir_ / name).string();
    engine::sdl::savePng(s, path);
    SDL_FreeSurface(s);
    return path;
}

std::string HeadlessCanvas::writePngRects(const std::string& name, int w, int h,
                                          std::initializer_list<Fill> fills) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0);
    // Filling overwrites without blending, so where rectangles overlap the later one in the list
    // wins.
    for (const Fill& f : fills) {
        SDL_Rect r{f.x, f.y, f.w, f.h};
        SDL_FillRect(s, &r,
                     SDL_MapRGBA(s->format, channel(f.rgba, 0), channel(f.rgba, 1), channel(f.rgba, 2),
                                 channel(f.rgba, 3)));
    }
    std::string path = (dir_ / name).string();
    engine::sdl::savePng(s, path);
    SDL_FreeSurface(s);
    return path;
}

std::string HeadlessCanvas::writeText(const std::string& name, const std::string& text) const {
    auto path = dir_ / name;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends as given on each platform, and an existing file is replaced.
    FILE* f = std::fopen(path.string().c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path.string();
}

std::string HeadlessCanvas::writeSheet(const std::string& name, const std::string& textureFile,
                                       std::initializer_list<SheetFrame> frames) const {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "  <key>frames</key>\n  <dict>\n";
    for (const SheetFrame& f : frames) {
        // One size serves as both frame and source size, with a zero offset, which is what makes a
        // frame untrimmed. It stays the upright size for turned frames too. Names go into the XML
        // unescaped, so they must not contain & or <.
        const std::string size = std::to_string(f.w) + "," + std::to_string(f.h);
        text += "    <key>" + f.name + "</key>\n    <dict>\n      <key>frame</key><string>{{" +
                std::to_string(f.x) + "," + std::to_string(f.y) + "},{" + size +
                "}}</string>\n      <key>offset</key><string>{0,0}</string>\n      <key>rotated</key>" +
                (f.turned ? "<true/>" : "<false/>") + "\n      <key>sourceSize</key><string>{" + size +
                "}</string>\n    </dict>\n";
    }
    text +=
        "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n"
        "    <key>textureFileName</key><string>" +
        textureFile + "</string>\n  </dict>\n</dict>\n</plist>\n";
    return writeText(name, text);
}

}  // namespace lhtest
