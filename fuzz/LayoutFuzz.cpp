// Layout files: the node tree and the timeline, on a headless renderer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/backends/sdl/video/HeadlessVideo.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Renderer.h"

// The video and the renderer are built on the first input and kept for later ones; the video comes
// first because the renderer is constructed from it. Both readers then get the same bytes,
// whatever the first made of them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<engine::sdl::HeadlessVideo> video = [] {
        engine::setLogToStderr(false);
        return engine::sdl::HeadlessVideo::create(64, 64);
    }();
    static engine::Renderer renderer(video->renderer(), 640.0f);
    renderer.makeCurrent();
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    engine::LayoutLoader::createNodeFromText(json, "fuzz.csb");
    engine::LayoutLoader::timelineFromText(json, "fuzz.csb");
    return 0;
}
