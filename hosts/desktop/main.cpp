// lanternhill: the desktop game.
//   lanternhill [--headless] [--play SCRIPT] [--out DIR] [--writable DIR] [--server URL] [--assets DIR]...
//               [--first-frame]
// A window by default (mouse = finger, Esc = back key). --headless draws off screen on a virtual clock
// that starts at the wall time; with --play it runs a scenario script (docs/scenario-language.md) and
// exits non-zero, naming the line, when the script fails. Without --server (or the settings key
// desktop.server) the game serves its own documents and time on a loopback port. --first-frame exits
// as soon as the splash's first frame is drawn, --tower-frame (window only) once the first frame of
// the tower after it is; both print when each step of the start was done (start-up measurements).
// Debug lines go to lanternhill.log in the writable folder; --verbose shows them on stderr as well.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "game/app/scenario/ScenarioDriver.h"
#include "game/app/scenario/ScenarioPlayer.h"
#include "hosts/desktop/GameSession.h"
#include "hosts/desktop/WindowLoop.h"

namespace {

struct CommandLine {
    bool headless = false;
    bool firstFrameOnly = false;
    bool towerFrameOnly = false;
    bool verbose = false;
    std::string writable;
    std::string server;
    std::string script;
    std::string outputDir;
    std::vector<std::string> assets;
    double seconds = 10.0;
};

int usage() {
    std::fprintf(
        stderr,
        "usage: lanternhill [--headless] [--play SCRIPT] [--out DIR] [--seconds N] [--writable DIR]\n"
        "                   [--server URL] [--assets DIR]... [--first-frame | --tower-frame] [--verbose]\n");
    return 2;
}

bool parse(int argc, char** argv, CommandLine& cl) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--headless") {
            cl.headless = true;
            continue;
        }
        if (arg == "--first-frame") {
            cl.firstFrameOnly = true;
            continue;
        }
        if (arg == "--tower-frame") {
            cl.towerFrameOnly = true;
            continue;
        }
        if (arg == "--verbose") {
            cl.verbose = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (arg == "--writable")
            cl.writable = value;
        else if (arg == "--server")
            cl.server = value;
        else if (arg == "--play")
            cl.script = value;
        else if (arg == "--out")
            cl.outputDir = value;
        else if (arg == "--assets")
            cl.assets.push_back(value);
        else if (arg == "--seconds")
            cl.seconds = std::atof(value.c_str());
        else
            return false;
    }
    if (!cl.script.empty()) cl.headless = true;
    return true;
}

std::string defaultWritableDir() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/lanternhill";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/lanternhill";
    return (std::filesystem::temp_directory_path() / "lanternhill").string();
}

int localUtcOffset() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff);
}

int runHeadless(const CommandLine& cl, GameSession& session) {
    ScenarioDriver::Options options;
    options.setUpResources = false;  // the launch sets up the resource roots it was given
    ScenarioDriver driver(options);
    if (cl.script.empty()) {
        if (!session.boot()) return 1;
        if (cl.firstFrameOnly) {
            driver.stepFrames(1);
            driver.renderer().clear({0, 0, 0, 255});
            engine::Director::getInstance()->drawScene(driver.renderer());
            SDL_RenderFlush(driver.renderer().sdl());
            return 0;
        }
        driver.stepSeconds(cl.seconds);
        return 0;
    }
    ScenarioPlayer player(driver, session, std::cout);
    player.setOutputDir(cl.outputDir);
    if (!player.runFile(cl.script)) {
        std::fprintf(stderr, "%s\n", player.error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    CommandLine cl;
    if (!parse(argc, argv, cl)) return usage();

    const std::string writable = cl.writable.empty() ? defaultWritableDir() : cl.writable;
    auto& files = engine::FileUtils::getInstance();
    files.setWritablePath(writable);
    engine::SettingsStore::setDatabasePath(files.getWritablePath() + "settings.sqlite");
    // The debug log is for us, not for a player who started the game from a terminal: once its file is
    // open the terminal only gets notices (and what a flag asked for), unless --verbose.
    if (engine::setLogFile(files.getWritablePath() + "lanternhill.log") && !cl.verbose)
        engine::setLogToStderr(false);
    if (cl.headless)
        engine::setClock(std::make_unique<engine::VirtualClock>(
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(),
            localUtcOffset()));

    int code = 0;
    {
        GameSession session({cl.assets, cl.server, cl.headless});
        const WindowExit exit = cl.towerFrameOnly   ? WindowExit::AfterFirstSceneChange
                                : cl.firstFrameOnly ? WindowExit::AfterFirstFrame
                                                    : WindowExit::OnQuit;
        code = cl.headless ? runHeadless(cl, session) : runWindowLoop(session, exit, started);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    engine::logf("lanternhill: exit %d after %.0f ms", code, ms);
    if (cl.firstFrameOnly) std::fprintf(stderr, "lanternhill: first frame drawn, %.1f ms after start\n", ms);
    return code;
}
