#pragma once

#include <string>
#include <vector>

#include "tools/artbuild/Image.h"
#include "tools/artbuild/ShelfPacker.h"

namespace artbuild {

struct SourceFrame {
    std::string name;  // frame name as the game asks for it, "cmn_panel.png"
    Image image;       // the whole picture, margins included
};

struct SheetFrame {
    std::string name;
    Rect sheetRect;        // where the trimmed pixels sit in the texture, unrotated size
    bool rotated = false;  // stored a quarter turn clockwise (taking sheetRect.height x .width)
    Rect trimRect;         // the kept pixels inside the source picture (sourceColorRect)
    int sourceWidth = 0;
    int sourceHeight = 0;
    // Centre of the kept pixels relative to the centre of the source, y up (the sheet's "offset").
    double offsetX = 0.0;
    double offsetY = 0.0;
};

struct SpriteSheet {
    Image texture;
    std::vector<SheetFrame> frames;  // sorted by name
};

// Trims every frame to its opaque pixels and packs them. Throws std::runtime_error on duplicate names,
// fully clear pictures or frames that do not fit.
SpriteSheet buildSpriteSheet(std::vector<SourceFrame> sources, const PackOptions& options);

// The sheet's property list (format 2 of the common sprite packers).
std::string sheetPlist(const SpriteSheet& sheet, const std::string& textureFileName);

}  // namespace artbuild
