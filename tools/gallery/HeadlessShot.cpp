/*
 * Renders a scene offscreen by driving the shared Director by hand: it steps a fixed number of
 * frames, draws once and saves that picture.
 */
#include "tools/gallery/HeadlessShot.h"

#include <memory>

#include "engine/backends/sdl/video/HeadlessVideo.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace gallery {

bool renderSceneToPng(engine::RefPtr<engine::Scene> scene, const std::string& pngPath, int frames, int width,
                      int height) {
    auto video = engine::sdl::HeadlessVideo::create(width, height);
    if (!video || !scene) return false;
    bool ok = false;
    {
        engine::Renderer renderer(video->renderer(), float(width));
        auto* director = engine::Director::getInstance();
        director->setFrameSize(float(width), float(height));
        director->runWithScene(scene);
        // Each step is a fixed 1/60 s, so 40 frames bring the scene to about 0.67 s.
        for (int i = 0; i < frames; ++i) director->step(1.0f / 60.0f);
        renderer.clear({0, 0, 0, 255});
        director->drawScene(renderer);
        ok = video->saveFrame(pngPath);
        // Reset while the renderer and video still exist.
        engine::Director::resetInstance();
    }
    return ok;
}

}  // namespace gallery
