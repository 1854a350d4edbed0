// lh_artbuild: the build's art tool.
//   lh_artbuild sheet --out DIR/NAME [--root DIR] [--no-rotate] [--scale S] FILE.svg...  -> NAME.png + .plist
//   lh_artbuild image [--scale S] IN.svg OUT.png
//   lh_artbuild font --ttf FILE [--index N] [--size PT] [--outline PX] --chars TEXT --out DIR/NAME
//                                                                        -> NAME.fnt + NAME.png
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/artbuild/BitmapFont.h"
#include "tools/artbuild/SpriteSheet.h"
#include "tools/artbuild/SvgRasteriser.h"

namespace fs = std::filesystem;
using namespace artbuild;

namespace {

// Holds the words after the command and shrinks as options are taken out. What is left in items is
// the positional part, so a command must take its options before it reads items.
struct Arguments {
    std::vector<std::string> items;

    bool takeFlag(const std::string& flag) {
        // One occurrence goes per call; a repeated flag stays in items and is then read as a
        // positional word.
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (*it == flag) {
                items.erase(it);
                return true;
            }
        }
        return false;
    }
    std::string takeValue(const std::string& flag, const std::string& fallback = {}) {
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (*it != flag) continue;
            // The word after the flag is its value whatever it looks like, so "--out --root" takes
            // "--root" as the name. A flag in last place has no value and throws.
            if (it + 1 == items.end()) throw std::runtime_error(flag + " needs a value");
            // Copied before the erase, which destroys both words.
            std::string value = *(it + 1);
            items.erase(it, it + 2);
            return value;
        }
        return fallback;
    }
    std::string requireValue(const std::string& flag) {
        // An absent flag and an empty value both come back empty, so both are refused.
        std::string value = takeValue(flag);
        if (value.empty()) throw std::runtime_error(flag + " is required");
        return value;
    }
};

// --scale S: rasterise at S times the pictures' own size, for art the game draws enlarged.
double scaleArgument(Arguments& args) {
    const double scale = std::stod(args.takeValue("--scale", "1"));
    // The negated range also refuses NaN, which std::stod accepts and for which comparisons are
    // false. 0 is refused, 8 is allowed.
    if (!(scale > 0 && scale <= 8)) throw std::runtime_error("--scale takes a factor from 0 to 8");
    return scale;
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open or write leaves the stream in error, so this test covers both along with the
    // buffered bytes. Left to the destructor, a failed last write would go unnoticed.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void makeParent(const fs::path& path) {
    // A bare name such as "icons" has no parent, and there is then nothing to create. Directories
    // that exist already are no error.
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
}

std::string frameName(const fs::path& svg, const std::string& root) {
    // With root "art", "art/ui/coin.svg" becomes "ui/coin.png"; with no root it is "coin.png".
    fs::path relative = root.empty() ? svg.filename() : fs::relative(svg, root);
    // A picture outside root would be named "../x.png", and one with no relative path to it comes
    // back empty; both fall back to the bare file name.
    if (relative.empty() || *relative.begin() == "..") relative = svg.filename();
    return relative.replace_extension(".png").generic_string();
}

int runSheet(Arguments args) {
    const fs::path out = args.requireValue("--out");
    const std::string root = args.takeValue("--root");
    const double scale = scaleArgument(args);
    PackOptions options;
    options.allowRotation = !args.takeFlag("--no-rotate");
    if (args.items.empty()) throw std::runtime_error("a sheet needs at least one SVG");

    std::vector<SourceFrame> sources;
    // Pictures are rendered in command-line order and held in memory until packing. The first
    // failure throws before an output file is written.
    for (const std::string& file : args.items)
        sources.push_back({frameName(file, root), SvgRasteriser::rasterise(file, scale)});
    const SpriteSheet sheet = buildSpriteSheet(std::move(sources), options);

    makeParent(out);
    // The plist gets the texture's name without its directory, so the two files must stay side by
    // side.
    const std::string textureName = out.filename().string() + ".png";
    sheet.texture.savePng(fs::path(out).replace_extension(".png").string());
    writeText(fs::path(out).replace_extension(".plist"), sheetPlist(sheet, textureName));
    return 0;
}

int runImage(Arguments args) {
    const double scale = scaleArgument(args);
    // --scale and its value are gone by now, so exactly the two paths must remain.
    if (args.items.size() != 2) throw std::runtime_error("image takes IN.svg OUT.png");
    const fs::path out = args.items[1];
    makeParent(out);
    SvgRasteriser::rasterise(args.items[0], scale).savePng(out.string());
    return 0;
}

int runFont(Arguments args) {
    BitmapFontOptions options;
    options.fontPath = args.requireValue("--ttf");
    options.faceIndex = std::stol(args.takeValue("--index", "0"));
    options.pointSize = std::stoi(args.takeValue("--size", "48"));
    options.outline = std::stoi(args.takeValue("--outline", "3"));
    options.characters = args.requireValue("--chars");
    const fs::path out = args.requireValue("--out");
    // A mistyped option is still in items here and stops the run before the font is built.
    if (!args.items.empty()) throw std::runtime_error("unexpected argument " + args.items.front());

    const BitmapFont font = buildBitmapFont(options);
    makeParent(out);
    const std::string pageName = out.filename().string() + ".png";
    font.page.savePng(fs::path(out).replace_extension(".png").string());
    writeText(fs::path(out).replace_extension(".fnt"), fntText(font, pageName));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: lh_artbuild sheet|image|font ...\n");
        return 2;
    }
    const std::string command = argv[1];
    // argc is at least 2 here, so the range is valid, and empty when the command stands alone.
    Arguments args{std::vector<std::string>(argv + 2, argv + argc)};
    // Text in an SVG fills font caches; the sanitizer build runs this tool too and reports them.
    struct ReleaseCaches {
        // Runs on each return below, once the command or the catch block has finished with its
        // pictures.
        ~ReleaseCaches() { SvgRasteriser::releaseCaches(); }
    } release;
    // Number-parsing and filesystem errors derive from std::exception as well, so they too end as
    // one line on stderr and exit code 1.
    try {
        if (command == "sheet") return runSheet(std::move(args));
        if (command == "image") return runImage(std::move(args));
        if (command == "font") return runFont(std::move(args));
        std::fprintf(stderr, "lh_artbuild: unknown command %s\n", command.c_str());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lh_artbuild %s: %s\n", command.c_str(), error.what());
        return 1;
    }
}
