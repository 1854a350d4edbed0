#pragma once

#include <map>
#include <string>
#include <vector>

// Readers for the generated art files, written independently of the tool that writes them.
namespace arttest {

struct IntRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct PlistFrame {
    std::string name;
    IntRect frame;  // texture position, unrotated size
    bool rotated = false;
    IntRect sourceColorRect;
    double offsetX = 0, offsetY = 0;
    int sourceWidth = 0, sourceHeight = 0;

    // The area the frame takes in the texture.
    IntRect textureArea() const {
        return rotated ? IntRect{frame.x, frame.y, frame.height, frame.width} : frame;
    }
};

struct SheetPlist {
    std::vector<PlistFrame> frames;
    int format = 0;
    std::string textureFileName;
    int width = 0, height = 0;
};

// Parses a sprite-sheet property list; fails the current test (and returns what it has) on bad input.
SheetPlist readSheetPlist(const std::string& path);

struct FntChar {
    int id = 0, x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0;
};

struct FntFile {
    int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0;
    std::string pageFile;
    int declaredCount = -1;
    std::vector<FntChar> chars;
};

FntFile readFnt(const std::string& path);

// True when fewer than `gap` clear pixels separate the two rectangles (gap 0: they overlap).
bool tooClose(const IntRect& a, const IntRect& b, int gap);

}  // namespace arttest
