// tower_frames: the main scene of a 30-storey tower, headless on the software renderer, timed frame by
// frame at the lobby, the middle and the roof. The same program is built for the browser (the page
// bench.html of the web site) and natively, so that one run of the browser test gives the two side by
// side. Prints {"lobby": ms, "middle": ms, "roof": ms}, medians of 120 frames after 20 unmeasured.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks/tower/TowerWorld.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

// Where the browser test reads the figures (window.lanternhill.bench).
EM_JS(void, lh_bench_report, (const char* json), {
    window.lanternhill = window.lanternhill || {};
    window.lanternhill.bench = JSON.parse(UTF8ToString(json));
});
#endif

namespace {

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double medianFrameMs(TowerWorld& world, float at) {
    world.scrollTo(at);
    for (int i = 0; i < 20; ++i) world.frame();
    std::vector<double> frames;
    for (int i = 0; i < 120; ++i) {
        const double start = nowMs();
        world.frame();
        frames.push_back(nowMs() - start);
    }
    std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
    return frames[frames.size() / 2];
}

}  // namespace

std::string measure() {
    char result[160];
    TowerWorld world(30);
    const double lobby = medianFrameMs(world, 0.0f);
    const double middle = medianFrameMs(world, 0.5f);
    const double roof = medianFrameMs(world, 1.0f);
    std::snprintf(result, sizeof result, "{\"lobby\": %.3f, \"middle\": %.3f, \"roof\": %.3f}", lobby, middle, roof);
    return result;
}

int main() {
#if defined(__EMSCRIPTEN__)
    // After the page's first frame, so that the page answers while it loads.
    emscripten_async_call(
        [](void*) {
            const std::string result = measure();
            std::printf("%s\n", result.c_str());
            lh_bench_report(result.c_str());
        },
        nullptr, 100);
#else
    std::printf("%s\n", measure().c_str());
#endif
    return 0;
}
