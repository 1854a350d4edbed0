// Layout files drawn: the node tree built from the file, drawn whole and then only where it changed, on
// a headless software renderer, with the timeline played over it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/backends/sdl/video/HeadlessVideo.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<engine::sdl::HeadlessVideo> video = [] {
        engine::setLogToStderr(false);
        // The shipped images, sheets and embedded layouts, so that a file naming them draws real
        // pictures (the sheets' textures decode when first drawn).
        engine::FileUtils::getInstance().setResourceRoots({LH_SOURCE_ASSETS_DIR, LH_GENERATED_ASSETS_DIR});
        for (const char* sheet : {"artwork/GUIIcon.plist", "artwork/floorshop.plist", "artwork/lvupBG.plist",
                                  "artwork/zoomBG.plist", "artwork/storeItem.plist"})
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        return engine::sdl::HeadlessVideo::create(64, 114);
    }();
    static engine::Renderer renderer(video->renderer(), 640.0f);
    renderer.makeCurrent();
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    engine::RefPtr<engine::Node> root = engine::LayoutLoader::createNodeFromText(json, "fuzz.csb");
    if (!root) return 0;
    auto draw = [&](bool whole) {
        renderer.beginFingerprint();
        root->visit(renderer, engine::AffineTransform{});
        renderer.endFingerprint();
        renderer.drawFingerprinted([&] { root->visit(renderer, engine::AffineTransform{}); }, whole,
                                   {0, 0, 0, 255});
    };
    draw(true);
    if (auto timeline = engine::LayoutLoader::timelineFromText(json, "fuzz.csb")) {
        // Stepped by hand: no director runs here.
        auto player = engine::Timeline::create(timeline);
        player->startWithTarget(root.get());
        player->gotoFrameAndPlay(0, true);
        for (int frame = 0; frame < 3; ++frame) {
            player->step(1.0f / 60.0f);
            draw(false);
        }
        player->stop();
    }
    return 0;
}
