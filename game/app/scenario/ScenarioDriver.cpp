/*
 * Runs scenes on a headless video target and plays the player's part, frame by frame. Construction
 * builds the video, then the renderer on it, then sets up the global Director and, if asked, the
 * resources; destruction takes them down from the other end. Frames advance only through
 * stepFrames, which runScene, stepSeconds and drag also use; taps, keys and drawing advance none,
 * so step afterwards to see what they led to. The Director, the caches and the HttpClient are
 * shared by the whole process and the destructor resets them, so only one driver can live at a
 * time.
 */
#include "game/app/scenario/ScenarioDriver.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/backends/sdl/video/HeadlessVideo.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/app/LaunchResources.h"
#include "game/app/scenario/NodeQuery.h"

ScenarioDriver::ScenarioDriver() : ScenarioDriver(Options{}) {}

ScenarioDriver::ScenarioDriver(const Options& options) : options_(options) {
    video_ = engine::sdl::HeadlessVideo::create(options.pixelWidth, options.pixelHeight);
    renderer_ = std::make_unique<engine::Renderer>(video_->renderer(), 640.0f);
    renderer_->makeCurrent();
    auto* director = engine::Director::getInstance();
    director->setDesignResolutionSize(640, 1136);
    director->setFrameSize(float(options.pixelWidth), float(options.pixelHeight));
    if (options.setUpResources) {
        // Textures of an earlier driver belong to a renderer that is gone.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        launch_resources::installSearchPaths(launch_resources::defaultResourceRoots());
        launch_resources::loadSpriteSheets();
    }
}

ScenarioDriver::~ScenarioDriver() {
    // Answers still in flight would call into screens that are about to go.
    engine::HttpClient::destroyInstance();
    // Scenes hold sprites whose textures are about to lose their renderer.
    engine::Director::resetInstance();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    // The renderer was built on the video's own renderer, so it has to go before the video does.
    renderer_.reset();
    video_.reset();
}

void ScenarioDriver::runScene(engine::RefPtr<engine::Scene> scene) {
    auto* director = engine::Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(std::move(scene));
    else
        director->runWithScene(std::move(scene));
    // Goes through stepFrames, so with settleNetwork on, requests still in flight are waited for
    // before the new scene gets its first frame.
    stepFrames(1);
}

// Rounds up, so a wait is not cut short: 1.5 s gives 90 frames, 0.02 s gives 1.2 and so 2. The
// small subtraction keeps a product that lands a hair above a whole number, such as 30.0000000001,
// from costing an extra frame.
int ScenarioDriver::framesFor(double seconds) {
    return seconds <= 0 ? 0 : static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
}

void ScenarioDriver::stepFrames(int frames) {
    auto* director = engine::Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        // Comes before the step, so this frame already sees the answers.
        if (options_.settleNetwork) settleNetwork();
        // As the window does: while the game is in the background (its animation stopped) time passes
        // and nothing of the game runs.
        if (director->isAnimationStopped())
            engine::clock().onFrame(kFrame);
        else
            director->step(kFrame);
    }
}

// Polls until nothing is pending, which includes requests started by the answers just delivered.
// On a timeout it returns without a sign, and the requests left over are waited for again at the
// next frame.
void ScenarioDriver::settleNetwork() {
    auto* http = engine::HttpClient::getInstance();
    if (http->pendingCount() == 0) return;
    // Real time on purpose: no frame is stepped in this loop, so a deadline on the game's clock
    // would not come nearer. The one deadline covers the whole chain of requests.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.networkWaitSeconds);
    while (http->pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        http->poll();
        if (http->pendingCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ScenarioDriver::stepSeconds(double seconds) {
    stepFrames(framesFor(seconds));
}

engine::Scene* ScenarioDriver::runningScene() const {
    return engine::Director::getInstance()->getRunningScene();
}

engine::Node* ScenarioDriver::find(std::string_view namePath) const {
    auto matches = node_query::findVisible(runningScene(), namePath);
    return matches.empty() ? nullptr : matches.back();
}

int ScenarioDriver::countVisible(std::string_view namePath) const {
    return static_cast<int>(node_query::findVisible(runningScene(), namePath).size());
}

// Aims at a place, not at the node itself: the dispatcher gets only the centre point. True
// therefore means that the node was found, not that it reacted to the touch.
bool ScenarioDriver::tap(std::string_view namePath) {
    engine::Node* node = find(namePath);
    if (!node) return false;
    tapAt(node_query::worldCentre(*node));
    return true;
}

void ScenarioDriver::tapAt(const engine::Vec2& designPoint) {
    touchDown(designPoint);
    touchUp(designPoint);
}

void ScenarioDriver::touchDown(const engine::Vec2& designPoint) {
    // Only one touch is tracked. One still down is ended first, at the new point, so that its
    // began is matched by an ended before the id changes.
    if (activeTouch_ >= 0) touchUp(designPoint);
    activeTouch_ = nextTouchId_++;
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(activeTouch_, designPoint);
}

void ScenarioDriver::touchUp(const engine::Vec2& designPoint) {
    if (activeTouch_ < 0) return;
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(activeTouch_, designPoint);
    activeTouch_ = -1;
}

// Steps a frame before each move, so the game sees the finger travel. From (320, 300) to (320,
// 700) in 10 steps the moves land at y 340, 380 and so on up to 700. The lift follows the last
// move with no frame between them, and a count below 1 becomes a single step.
void ScenarioDriver::drag(const engine::Vec2& from, const engine::Vec2& to, int frames) {
    touchDown(from);
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    const int steps = frames < 1 ? 1 : frames;
    for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        stepFrames(1);
        dispatcher->dispatchTouchMoved(activeTouch_, from + (to - from) * t);
    }
    touchUp(to);
}

void ScenarioDriver::backKey() {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchKeyPressed(engine::KeyCode::Back);
    dispatcher->dispatchKeyReleased(engine::KeyCode::Back);
}

void ScenarioDriver::drawFrame() {
    // Another renderer may have been made current since construction.
    renderer_->makeCurrent();
    renderer_->clear({0, 0, 0, 255});
    engine::Director::getInstance()->drawScene(*renderer_);
}

bool ScenarioDriver::saveScreenshot(const std::string& path) {
    drawFrame();
    return video_->saveFrame(path);
}

std::vector<uint32_t> ScenarioDriver::framePixels() {
    drawFrame();
    std::vector<uint32_t> pixels;
    // The captured surface is ours to free, also when the conversion below fails and the result
    // stays empty.
    SDL_Surface* frame = video_->captureFrame();
    if (!frame) return pixels;
    // A packed format: red is the high byte of each 32-bit value whatever the byte order of the
    // machine.
    if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGBA8888, 0)) {
        pixels.resize(size_t(rgba->w) * size_t(rgba->h));
        SDL_LockSurface(rgba);
        // Copied row by row because a surface's pitch may be larger than its width in bytes.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(&pixels[size_t(y) * size_t(rgba->w)], static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                        size_t(rgba->w) * sizeof(uint32_t));
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    SDL_FreeSurface(frame);
    return pixels;
}

std::string ScenarioDriver::dumpTree() const {
    return node_query::treeJson(runningScene());
}
