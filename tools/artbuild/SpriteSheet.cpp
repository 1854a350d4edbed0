/*
 * Builds a sprite sheet from separate pictures and writes the property list that describes it.
 * buildSpriteSheet sorts the pictures by name, trims them, packs the trimmed sizes with
 * packShelves and copies the pixels into one texture. Each frame also records where its pixels lay
 * in the source picture, so the trimmed margins can be restored when drawing. sheetPlist turns
 * that record into XML and leaves saving to the caller.
 */
#include "tools/artbuild/SpriteSheet.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace artbuild {
namespace {

// Looks at each input character once, so the ampersands it adds are not escaped again. Other
// bytes, UTF-8 sequences included, pass through unchanged.
std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string number(double value) {
    char buffer[32];
    // %g drops trailing zeros, so whole values read as integers: 12 gives "12" and -3.5 gives
    // "-3.5". It keeps six significant digits.
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Built by appending: gcc 12 at -O3 warns falsely (-Wrestrict) on "{" + std::string.
std::string pointText(double x, double y) {
    std::string text = "{";
    text.append(number(x)).append(",").append(number(y)).append("}");
    return text;
}
// Nests two points, position and then size: {{2,4},{30,10}}.
std::string rectText(const Rect& r) {
    std::string text = "{";
    text.append(pointText(r.x, r.y)).append(",").append(pointText(r.width, r.height)).append("}");
    return text;
}

}  // namespace

SpriteSheet buildSpriteSheet(std::vector<SourceFrame> sources, const PackOptions& options) {
    // Sorting brings equal names together, so comparing neighbours is enough to find duplicates.
    // It also makes the sheet independent of the order in which the pictures arrive.
    std::sort(sources.begin(), sources.end(),
              [](const SourceFrame& a, const SourceFrame& b) { return a.name < b.name; });
    for (size_t i = 1; i < sources.size(); ++i) {
        if (sources[i].name == sources[i - 1].name)
            throw std::runtime_error("duplicate frame " + sources[i].name);
    }

    SpriteSheet sheet;
    std::vector<Image> trimmed;
    std::vector<PackSize> sizes;
    for (const SourceFrame& source : sources) {
        const Rect keep = source.image.opaqueBounds();
        // A fully clear picture has nothing to pack, and packShelves refuses sizes of zero.
        if (keep.width == 0) throw std::runtime_error("frame " + source.name + " has no visible pixels");
        SheetFrame frame;
        frame.name = source.name;
        frame.trimRect = keep;
        frame.sourceWidth = source.image.width();
        frame.sourceHeight = source.image.height();
        // Dividing by 2.0 keeps half pixels. In a source 100 wide, pixels kept from x = 10 over a
        // width of 60 have their centre at 40, so the offset is -10.
        frame.offsetX = keep.x + keep.width / 2.0 - source.image.width() / 2.0;
        // Subtracted the other way round because image rows count downwards while the offset
        // counts upwards: in a source 80 high, rows 10 to 49 have their centre at 30, giving +10.
        frame.offsetY = source.image.height() / 2.0 - (keep.y + keep.height / 2.0);
        sheet.frames.push_back(frame);
        trimmed.push_back(source.image.cropped(keep));
        sizes.push_back({keep.width, keep.height});
    }

    const std::optional<PackResult> packed = packShelves(sizes, options);
    if (!packed) throw std::runtime_error("frames do not fit in one sheet");
    sheet.texture = Image(packed->width, packed->height);
    // Frames, trimmed images and placements share one index, so none of them may be reordered
    // after packing.
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const PackPlacement& place = packed->placements[i];
        SheetFrame& frame = sheet.frames[i];
        frame.rotated = place.rotated;
        frame.sheetRect = {place.x, place.y, trimmed[i].width(), trimmed[i].height()};
        // The packer reserved height x width for a rotated frame, so the pixels must be turned
        // before copying; sheetRect above keeps the unturned size.
        sheet.texture.copyFrom(place.rotated ? trimmed[i].rotatedClockwise() : trimmed[i], place.x, place.y);
    }
    return sheet;
}

std::string sheetPlist(const SpriteSheet& sheet, const std::string& textureFileName) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    // Frames are written in the order of the sheet, which buildSpriteSheet sorted by name, so the
    // same input gives the same text.
    for (const SheetFrame& f : sheet.frames) {
        out << "        <key>" << xmlEscaped(f.name) << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>" << rectText(f.sheetRect) << "</string>\n"
            << "            <key>offset</key>\n            <string>" << pointText(f.offsetX, f.offsetY)
            << "</string>\n"
            << "            <key>rotated</key>\n            <" << (f.rotated ? "true" : "false") << "/>\n"
            << "            <key>sourceColorRect</key>\n            <string>" << rectText(f.trimRect)
            << "</string>\n"
            << "            <key>sourceSize</key>\n            <string>"
            << pointText(f.sourceWidth, f.sourceHeight) << "</string>\n        </dict>\n";
    }
    // The size comes from the texture itself, margins included, and both name keys carry the same
    // file name.
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>realTextureFileName</key>\n        <string>" << xmlEscaped(textureFileName)
        << "</string>\n"
        << "        <key>size</key>\n        <string>"
        << pointText(sheet.texture.width(), sheet.texture.height()) << "</string>\n"
        << "        <key>textureFileName</key>\n        <string>" << xmlEscaped(textureFileName)
        << "</string>\n    </dict>\n</dict>\n</plist>\n";
    return out.str();
}

}  // namespace artbuild
