// lanternhill-layout-preview: renders one layout (at any frame of its timeline) to a PNG.
//   lanternhill-layout-preview <layout name, e.g. icon_finger.csb> [--frame N] [--out file.png]
//                              [--size W H] [--background r,g,b] [--language ja|en]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/LayerColor.h"
#include "game/text/Texts.h"
#include "tools/gallery/GalleryScene.h"
#include "tools/gallery/HeadlessShot.h"

// Turns command-line arguments into one still picture of a layout. Parsing comes first, then the
// clock, art and texts are set up, and the layout is placed in a scene over a plain background and
// handed to the headless renderer. Missing art or texts only print a note, while a layout that
// cannot be created or a failed render exits with 1 and bad arguments with 2.
int main(int argc, char** argv) {
    std::string name, out;
    int frame = 0;
    float width = 640, height = 1136;
    int r = 30, g = 24, b = 60;
    Language language = Language::Japanese;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--frame" && i + 1 < argc) {
            frame = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--size" && i + 2 < argc) {
            width = float(std::atof(argv[++i]));
            height = float(std::atof(argv[++i]));
        } else if (arg == "--background" && i + 1 < argc) {
            // Fields that do not parse keep their defaults: "10,20" leaves b at 60.
            std::sscanf(argv[++i], "%d,%d,%d", &r, &g, &b);
        } else if (arg == "--language" && i + 1 < argc && languageFromCode(argv[i + 1])) {
            language = *languageFromCode(argv[++i]);
        } else if (name.empty() && arg[0] != '-') {
            name = arg;
        } else {
            // An unknown option, one lacking its values or a second layout name lands here; the
            // emptied name triggers the usage text.
            name.clear();
            break;
        }
    }
    if (name.empty()) {
        std::fprintf(stderr,
                     "usage: lanternhill-layout-preview <layout.csb> [--frame N] [--out file.png] "
                     "[--language ja|en]\n");
        return 2;
    }
    // icon_finger.csb at frame 12 becomes icon_finger-12.png; a name without a dot is kept whole.
    if (out.empty()) out = name.substr(0, name.rfind('.')) + "-" + std::to_string(frame) + ".png";
    engine::setClock(std::make_unique<engine::VirtualClock>());
    if (!gallery::loadArt()) std::fprintf(stderr, "note: sprite sheets missing; sprites will not load\n");
    std::string error;
    if (!Texts::use(language, &error))
        std::fprintf(stderr, "note: texts unreadable (%s); keys show\n", error.c_str());
    auto node = engine::LayoutLoader::createNode(name);
    if (!node) return 1;
    auto scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({uint8_t(r), uint8_t(g), uint8_t(b), 255}, width, height), -1);
    // Centre the layout unless it fills the screen.
    const auto& size = node->getContentSize();
    if (size.width < width || size.height < height) {
        // The position places the anchor point, so the anchor is compensated: 100 units wide in
        // 640 gives x = 270 for anchor 0 and 320 for anchor 0.5.
        node->setPosition(width * 0.5f - size.width * (0.5f - node->getAnchorPoint().x),
                          height * 0.5f - size.height * (0.5f - node->getAnchorPoint().y));
    }
    scene->addChild(node);
    // A layout without a timeline is drawn as loaded, whatever --frame says.
    if (auto timeline = engine::LayoutLoader::createTimeline(name)) {
        node->runAction(timeline);
        timeline->gotoFrameAndPause(frame);
    }
    if (!gallery::renderSceneToPng(scene, out, 1, int(width), int(height))) return 1;
    std::printf("%s\n", out.c_str());
    return 0;
}
