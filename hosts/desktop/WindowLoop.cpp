#include "hosts/desktop/WindowLoop.h"

#include <SDL.h>

#include "engine/backends/sdl/video/FramePacer.h"
#include "engine/backends/sdl/video/InputMapper.h"
#include "engine/backends/sdl/video/WindowVideo.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "hosts/desktop/GameSession.h"

namespace {

double seconds() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

void deliver(const engine::sdl::InputEvent& input, bool& running) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    const engine::Vec2 at{input.x, input.y};
    using Kind = engine::sdl::InputEvent::Kind;
    switch (input.kind) {
        case Kind::TouchBegan:
            dispatcher->dispatchTouchBegan(input.touchId, at);
            break;
        case Kind::TouchMoved:
            dispatcher->dispatchTouchMoved(input.touchId, at);
            break;
        case Kind::TouchEnded:
            dispatcher->dispatchTouchEnded(input.touchId, at);
            break;
        case Kind::TouchCancelled:
            dispatcher->dispatchTouchCancelled(input.touchId, at);
            break;
        case Kind::BackKey:
            dispatcher->dispatchKeyPressed(engine::KeyCode::Back);
            dispatcher->dispatchKeyReleased(engine::KeyCode::Back);
            break;
        case Kind::Quit:
            running = false;
            break;
        case Kind::Resized:
            break;
    }
}

}  // namespace

int runWindowLoop(GameSession& session, bool firstFrameOnly) {
    auto video = engine::sdl::WindowVideo::create("LanternHill");
    if (!video) {
        engine::log("lanternhill: no window could be opened (try --headless)");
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
    if (!session.boot()) return 1;

    engine::sdl::FramePacer pacer(60.0);
    bool running = true;
    bool firstFrame = true;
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
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        renderer.updateView();
                        director->setFrameSize(float(video->pixelWidth()), float(video->pixelHeight()));
                        mapper.setWindowSize(video->pointWidth(), video->pointHeight());
                        break;
                    default:
                        break;
                }
            } else if (event.type == SDL_APP_WILLENTERBACKGROUND) {
                session.background();
            } else if (event.type == SDL_APP_DIDENTERFOREGROUND) {
                session.foreground();
            } else if (event.type == SDL_APP_TERMINATING) {
                running = false;
            }
            if (auto input = mapper.translate(event)) deliver(*input, running);
        }
        const double dt = pacer.beginFrame(seconds());
        director->mainLoop(float(dt));
        if (!director->isAnimationStopped()) {
            renderer.clear({0, 0, 0, 255});
            director->drawScene(renderer);
            video->present();
            if (firstFrame) {
                firstFrame = false;
                engine::log("lanternhill: first frame on screen");
                if (firstFrameOnly) running = false;
            }
        }
        const double wait = pacer.timeUntilNextFrame(seconds());
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    return 0;
}
