// lanternhill-gallery: renders the widget gallery headless into a PNG.
//   lanternhill-gallery [--out gallery.png] [--frames N]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/Clock.h"
#include "tools/gallery/GalleryScene.h"
#include "tools/gallery/HeadlessShot.h"

int main(int argc, char** argv) {
    std::string out = "gallery.png";
    int frames = 40;
    // An option given last without its value fails the i + 1 test and falls through to the usage
    // text and exit code 2.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--frames" && i + 1 < argc) {
            // atoi yields 0 for text that is not a number, so max turns that into one frame.
            frames = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: lanternhill-gallery [--out file.png] [--frames N]\n");
            return 2;
        }
    }
    // Installed before the art and scene are created, so that neither starts out on another clock.
    engine::setClock(std::make_unique<engine::VirtualClock>());
    if (!gallery::loadArt()) {
        std::fprintf(stderr, "lanternhill-gallery: the sprite sheets are missing (build lh_art_assets)\n");
        return 1;
    }
    // A null scene also ends here with exit code 1.
    if (!gallery::renderSceneToPng(gallery::createGalleryScene(), out, frames)) return 1;
    std::printf("%s\n", out.c_str());
    return 0;
}
