// lanternhill in the browser. The page (shell.html) loads the bundle; this runs the game on the page's
// main loop, drawn into the canvas through WebGL.
//   index.html                   the game, as a phone plays it
//   index.html?play=NAME         plays scenarios/NAME.play on a virtual clock (docs/scenario-language.md)
//                                and reports the result in window.lanternhill.result; files it writes
//                                are under /out of the page's file system
// The writable folder (settings store, building files) is on IndexedDB: copied there after every
// committed batch, read back at the next visit.
#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backends/sdl/video/InputMapper.h"
#include "engine/base/Clock.h"
#include "engine/base/Durability.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Renderer.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/app/scenario/ScenarioDriver.h"
#include "game/app/scenario/ScenarioPlayer.h"
#include "hosts/web/WebSession.h"
#include "platform/web/BrowserPage.h"
#include "platform/web/BrowserWebView.h"

namespace {

constexpr const char* kWritable = "/lanternhill";
constexpr float kDesignWidth = 640.0f;
constexpr float kDesignHeight = 1136.0f;

const std::vector<std::string> kResourceRoots = {"/assets/generated", "/assets/source"};

struct Page {
    bool mounted = false;
    bool started = false;
    std::string script;  // ?play=
    std::unique_ptr<WebSession> session;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
    engine::sdl::InputMapper mapper;
    uint64_t onScreen = 0;
    bool mustDraw = true;
    double lastFrame = 0;
    double startedAt = 0;
    bool firstFrameLogged = false;
    bool towerFrameLogged = false;
    const engine::Scene* firstScene = nullptr;
};

Page& page() {
    static Page p;
    return p;
}

double nowMs() {
    return emscripten_get_now();
}

int localUtcOffset() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff);
}

// Page load to each step, for the browser figures (window.lanternhill.steps).
EM_JS(void, lh_step, (const char* name, double ms), {
    var page = window.lanternhill = window.lanternhill || {};
    page.steps = page.steps || {};
    page.steps[UTF8ToString(name)] = ms;
    var status = document.getElementById("status");
    if (status) status.style.display = "none";
});

// The running scene's node tree, as a scenario's "tree" writes it (docs/scenario-language.md), for the
// browser test to find what the live page shows and where: window.lanternhill.tree().
extern "C" EMSCRIPTEN_KEEPALIVE char* lh_page_tree() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const std::string json = scene ? node_query::treeJson(scene) : "null";
    char* out = static_cast<char*>(std::malloc(json.size() + 1));
    std::memcpy(out, json.c_str(), json.size() + 1);
    return out;
}

EM_JS(void, lh_install_tree, (), {
    var page = window.lanternhill = window.lanternhill || {};
    page.tree = function() {
        var text = _lh_page_tree();
        var json = UTF8ToString(text);
        _free(text);
        return JSON.parse(json);
    };
});

void placeCanvas() {
    Page& p = page();
    const auto place = browser_page::fitCanvas(kDesignWidth, kDesignHeight);
    if (place.cssWidth <= 0 || !p.window) return;
    // SDL sizes the canvas's pixels at the device pixel ratio (a window allowed high DPI).
    SDL_SetWindowSize(p.window, place.cssWidth, place.cssHeight);
    emscripten_set_element_css_size("#canvas", place.cssWidth, place.cssHeight);
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GetRendererOutputSize(p.sdlRenderer, &pixelWidth, &pixelHeight);
    p.renderer->updateView();
    engine::Director::getInstance()->setFrameSize(float(pixelWidth), float(pixelHeight));
    p.mapper.setWindowSize(place.cssWidth, place.cssHeight);
    p.mustDraw = true;
    engine::logf("web: canvas %d x %d CSS pixels, %d x %d pixels (ratio %.2f)", place.cssWidth, place.cssHeight,
                 pixelWidth, pixelHeight, place.pixelRatio);
}

bool openCanvas() {
    Page& p = page();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::logf("web: SDL_Init: %s", SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    p.window = SDL_CreateWindow("LanternHill", 0, 0, int(kDesignWidth / 2), int(kDesignHeight / 2),
                                SDL_WINDOW_ALLOW_HIGHDPI);
    if (!p.window) {
        engine::logf("web: SDL_CreateWindow: %s", SDL_GetError());
        return false;
    }
    p.sdlRenderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_ACCELERATED);
    if (!p.sdlRenderer) {
        engine::logf("web: SDL_CreateRenderer: %s", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(p.sdlRenderer, &info);
    engine::logf("web: renderer %s", info.name);
    p.renderer = std::make_unique<engine::Renderer>(p.sdlRenderer, kDesignWidth);
    p.renderer->makeCurrent();
    engine::Director::getInstance()->setDesignResolutionSize(kDesignWidth, kDesignHeight);
    placeCanvas();
    browser_page::onResize(placeCanvas);
    return true;
}

void deliver(const engine::sdl::InputEvent& input) {
    engine::sdl::dispatchToDirector(input);
}

void liveFrame() {
    Page& p = page();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (auto input = p.mapper.translate(event)) deliver(*input);
    }
    const double now = nowMs();
    const double dt = p.lastFrame > 0 ? std::min(0.25, (now - p.lastFrame) / 1000.0) : 1.0 / 60.0;
    p.lastFrame = now;
    auto* director = engine::Director::getInstance();
    director->mainLoop(float(dt));
    if (director->isAnimationStopped()) return;
    // A frame whose picture did not change leaves the canvas as it is.
    p.renderer->beginFingerprint();
    director->drawScene(*p.renderer);
    const uint64_t fingerprint = p.renderer->endFingerprint();
    if (p.mustDraw || fingerprint != p.onScreen) {
        // WebGL keeps no back buffer between frames: every frame that draws draws whole.
        p.renderer->drawFingerprinted([&] { director->drawScene(*p.renderer); }, true, {0, 0, 0, 255});
        SDL_RenderPresent(p.sdlRenderer);
        p.onScreen = fingerprint;
        p.mustDraw = false;
    }
    // The page's elements over the canvas (web views) follow what this frame drew.
    BrowserWebViewBackend::endFrame();
    if (!p.firstFrameLogged) {
        p.firstFrameLogged = true;
        p.firstScene = director->getRunningScene();
        lh_step("splash", now - p.startedAt);
        lh_step("splashSincePageLoad", now);
    } else if (!p.towerFrameLogged && p.firstScene && director->getRunningScene() != p.firstScene) {
        p.towerFrameLogged = true;
        // The scene after the splash: the tower for a returning player, the opening for a new one.
        lh_step("afterSplash", now - p.startedAt);
        lh_step("afterSplashSincePageLoad", now);
    }
}

void runScript() {
    Page& p = page();
    // The script's world: a virtual clock from the wall time, and every request answered at once.
    engine::setClock(std::make_unique<engine::VirtualClock>(
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(),
        localUtcOffset()));
    engine::HttpClient::setAnswerWhileSending(true);
    ScenarioDriver::Options options;
    options.setUpResources = false;
    std::ostringstream out;
    bool ok = false;
    std::string error;
    {
        ScenarioDriver driver(options);
        ScenarioPlayer player(driver, *p.session, out);
        player.setOutputDir("/out");
        ok = player.runFile("/assets/scenarios/" + p.script + ".play");
        error = player.error();
    }
    engine::SettingsStore::getInstance().flush();
    browser_page::persist();
    browser_page::reportResult(ok, ok ? out.str() : error + "\n" + out.str());
}

void start() {
    Page& p = page();
    p.startedAt = nowMs();
    auto& files = engine::FileUtils::getInstance();
    files.setWritablePath(kWritable);
    // The files are in memory until the copy to IndexedDB; an fsync there would be a no-op.
    engine::FileUtils::setSyncToDisk(false);
    engine::SettingsStore::setDatabasePath(files.getWritablePath() + "settings.sqlite");
    engine::setCommitListener(browser_page::persist);
    p.session = std::make_unique<WebSession>(kResourceRoots, browser_page::origin(), p.script.empty());
    browser_page::onVisibilityChange([](bool hidden) {
        Page& page = ::page();
        if (hidden) {
            page.session->background();
            // The tab may be closed or discarded from here on without another word: whatever leaving
            // wrote (floors, the settings' checkpoint) goes to IndexedDB now.
            engine::SettingsStore::getInstance().flush();
            browser_page::persist();
        } else {
            page.session->foreground();
            page.mustDraw = true;
            page.lastFrame = 0;
        }
    });
    if (!p.script.empty()) {
        runScript();
        return;
    }
    if (!openCanvas() || !p.session->boot()) {
        browser_page::reportResult(false, "the game did not start");
        return;
    }
    browser_page::onFirstTap([] { page().session->openSound(); });
    lh_install_tree();
    p.started = true;
}

void frame() {
    Page& p = page();
    if (!p.mounted) return;
    if (!p.session) start();
    if (p.started) liveFrame();
}

}  // namespace

int main() {
    Page& p = page();
    p.script = browser_page::queryParameter("play");
    engine::setLogToStderr(true);
    browser_page::mountWritableFolder(kWritable, [](bool ok) {
        if (!ok) engine::log("web: the saved game lives only as long as this tab");
        page().mounted = true;
    });
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
