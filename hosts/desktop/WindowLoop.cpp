#include "hosts/desktop/WindowLoop.h"

#include <SDL.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/backends/sdl/video/FramePacer.h"
#include "engine/backends/sdl/video/InputMapper.h"
#include "engine/backends/sdl/video/WindowVideo.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "hosts/desktop/GameSession.h"

namespace {

constexpr double kActiveFramesPerSecond = 60.0;
constexpr double kIdleFramesPerSecond = 30.0;
// Compared strictly with the time since the last input: after a touch at 10.0 s the rate is still
// 60 at 12.0 s and drops to 30 just after.
constexpr double kSecondsBeforeIdle = 2.0;

double seconds() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

void deliver(const engine::sdl::InputEvent& input, bool& running) {
    if (engine::sdl::dispatchToDirector(input)) return;
    if (input.kind == engine::sdl::InputEvent::Kind::Quit) running = false;
}

}  // namespace

int runWindowLoop(GameSession& session, WindowExit exit, std::chrono::steady_clock::time_point started) {
    auto sinceStart = [started] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    };
    std::vector<std::pair<const char*, double>> steps;
    auto video = engine::sdl::WindowVideo::create("LanternHill");
    if (!video) {
        engine::notice("lanternhill: no window could be opened (try --headless)");
        return 1;
    }
    engine::Renderer renderer(video->renderer(), 640.0f);
    renderer.makeCurrent();
    auto* director = engine::Director::getInstance();
    director->setFrameSize(float(video->pixelWidth()), float(video->pixelHeight()));
    engine::sdl::InputMapper mapper;
    mapper.setWindowSize(video->pointWidth(), video->pointHeight());
    // Creating the window and its renderer reports it shown, hidden and shown again; those are not the
    // player leaving the app (a "background" now would throw away an unfinished tutorial).
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    steps.emplace_back("window open", sinceStart());
    if (!session.boot()) return 1;
    steps.emplace_back("game launched", sinceStart());

    engine::sdl::FramePacer pacer(kActiveFramesPerSecond);
    bool running = true;
    bool firstFrame = true;
    bool mustDraw = true;  // the window's picture was lost (exposed, resized) or never drawn
    uint64_t onScreen = 0;
    double lastInput = seconds();
    long frames = 0;
    long drawn = 0;
    const engine::Scene* firstScene = nullptr;
    double splashLastFrame = 0;
    engine::RefPtr<engine::Texture> canvas;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_WINDOWEVENT) {
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        session.background();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        session.foreground();
                        mustDraw = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        mustDraw = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        renderer.updateView();
                        director->setFrameSize(float(video->pixelWidth()), float(video->pixelHeight()));
                        mapper.setWindowSize(video->pointWidth(), video->pointHeight());
                        canvas = nullptr;
                        mustDraw = true;
                        break;
                    default:
                        break;
                }
            } else if (event.type == SDL_APP_WILLENTERBACKGROUND) {
                session.background();
            } else if (event.type == SDL_APP_DIDENTERFOREGROUND) {
                session.foreground();
                mustDraw = true;
            } else if (event.type == SDL_APP_TERMINATING) {
                running = false;
            }
            if (auto input = mapper.translate(event)) {
                deliver(*input, running);
                lastInput = seconds();
            }
        }
        // A player who is not touching the tower sees little more than its looping animations (the
        // badges' pulse); half the rate keeps them smooth and halves what a still tower costs.
        pacer.setFramesPerSecond(seconds() - lastInput > kSecondsBeforeIdle ? kIdleFramesPerSecond
                                                                            : kActiveFramesPerSecond);
        const double dt = pacer.beginFrame(seconds());
        director->mainLoop(float(dt));
        if (!director->isAnimationStopped()) {
            ++frames;
            // Drawing costs far more than finding out whether the picture changed at all.
            renderer.beginFingerprint();
            director->drawScene(renderer);
            const uint64_t fingerprint = renderer.endFingerprint();
            if (mustDraw || fingerprint != onScreen) {
                // Only the part that changed is drawn again. The software renderer draws over the last
                // frame, which its window surface keeps; under OpenGL the changed regions are drawn
                // whole into the back buffer and only they are copied to the window. Where neither
                // can be shown in part, a canvas of our own keeps the last frame and is copied whole.
                using Presentation = engine::sdl::WindowVideo::Presentation;
                const Presentation presentation = video->presentation();
                if (presentation == Presentation::Whole && !canvas) {
                    canvas = engine::Texture::createRenderTarget(renderer.sdl(), video->pixelWidth(),
                                                                 video->pixelHeight());
                    mustDraw = true;
                }
                if (canvas) renderer.pushTarget(*canvas, renderer.getDesignSize());
                renderer.drawFingerprinted([&] { director->drawScene(renderer); }, mustDraw, {0, 0, 0, 255});
                if (canvas) {
                    renderer.popTarget();
                    SDL_Texture* picture = canvas->sdlTexture(renderer.sdl());
                    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
                    SDL_RenderCopy(renderer.sdl(), picture, nullptr, nullptr);
                }
                if (mustDraw || presentation == Presentation::Whole) {
                    video->present();
                } else {
                    std::vector<SDL_Rect> regions;
                    for (const engine::Rect& r : renderer.drawnPixels())
                        regions.push_back(
                            {int(r.origin.x), int(r.origin.y), int(r.size.width), int(r.size.height)});
                    video->presentRegions(regions);
                }
                onScreen = fingerprint;
                mustDraw = false;
                ++drawn;
            }
            if (firstFrame) {
                firstFrame = false;
                firstScene = director->getRunningScene();
                steps.emplace_back("splash's first frame", sinceStart());
                engine::log("lanternhill: first frame on screen");
                if (exit == WindowExit::AfterFirstFrame) running = false;
            } else if (firstScene && director->getRunningScene() != firstScene) {
                firstScene = nullptr;
                steps.emplace_back("splash's last frame", splashLastFrame);
                steps.emplace_back("tower's first frame", sinceStart());
                if (exit == WindowExit::AfterFirstSceneChange) running = false;
            } else if (firstScene) {
                splashLastFrame = sinceStart();
            }
        }
        const double wait = pacer.timeUntilNextFrame(seconds());
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    engine::logf("lanternhill: %ld frames, %ld of them drawn", frames, drawn);
    if (exit != WindowExit::OnQuit) {
        for (const auto& [step, ms] : steps) std::fprintf(stderr, "lanternhill: %-22s %8.1f ms\n", step, ms);
    }
    return 0;
}
