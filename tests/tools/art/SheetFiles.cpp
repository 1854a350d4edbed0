/*
 * Turns a sprite-sheet property list and a text font description into plain structs that tests can
 * compare with known figures. Both readers open the path, walk the content once, copy the keys
 * they know and pass over the rest. Numbers written inside strings are pulled out by one regular
 * expression, so the braces and commas around them are not checked. An unreadable file is recorded
 * as a GoogleTest failure and the result keeps its defaults, so the readers belong inside a
 * running test.
 */
#include "tests/tools/art/SheetFiles.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace arttest {
namespace {

// Keeps the numbers in order and ignores what lies between them: "{{2,-3},{20,70}}" gives 2, -3,
// 20, 70. Text without digits gives an empty vector, so callers check the size before they index.
std::vector<double> numbersIn(const std::string& text) {
    static const std::regex number(R"(-?\d+(\.\d+)?)");
    std::vector<double> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator();
         ++it) {
        out.push_back(std::stod(it->str()));
    }
    return out;
}

IntRect rectIn(const std::string& text) {
    const std::vector<double> n = numbersIn(text);
    EXPECT_EQ(n.size(), 4u) << text;
    // EXPECT_EQ records a mismatch but lets the code run on, so this return keeps n[3] from being
    // read past the end.
    if (n.size() != 4) return {};
    return {static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]), static_cast<int>(n[3])};
}

// Walks a plist <dict>: calls `each(key, valueElement)` for every pair.
template <typename F>
void forEachEntry(const tinyxml2::XMLElement* dict, F each) {
    // Keys and values are siblings in a plist, so a key's value is the element right after it. A
    // null dict makes the loop empty, which lets callers pass on a failed lookup unchecked.
    for (const tinyxml2::XMLElement* key = dict ? dict->FirstChildElement("key") : nullptr; key;
         key = key->NextSiblingElement("key")) {
        each(std::string(key->GetText() ? key->GetText() : ""), key->NextSiblingElement());
    }
}

std::string textOf(const tinyxml2::XMLElement* e) {
    return e && e->GetText() ? e->GetText() : "";
}

}  // namespace

SheetPlist readSheetPlist(const std::string& path) {
    SheetPlist sheet;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        ADD_FAILURE() << "cannot parse " << path;
        return sheet;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("plist");
    forEachEntry(root ? root->FirstChildElement("dict") : nullptr, [&](const std::string& key, auto* value) {
        if (key == "frames") {
            forEachEntry(value, [&](const std::string& name, auto* frameDict) {
                PlistFrame f;
                f.name = name;
                forEachEntry(frameDict, [&](const std::string& k, const tinyxml2::XMLElement* v) {
                    if (k == "frame") f.frame = rectIn(textOf(v));
                    // A plist boolean is carried by the element's name and has no text, so textOf
                    // would give an empty string here.
                    if (k == "rotated") f.rotated = std::string(v->Name()) == "true";
                    if (k == "sourceColorRect") f.sourceColorRect = rectIn(textOf(v));
                    if (k == "offset" || k == "sourceSize") {
                        const std::vector<double> n = numbersIn(textOf(v));
                        EXPECT_EQ(n.size(), 2u) << name << " " << k;
                        // Leaves the callback for this key only; the frame's other keys are still
                        // read and the frame is still added.
                        if (n.size() != 2) return;
                        if (k == "offset") {
                            f.offsetX = n[0];
                            f.offsetY = n[1];
                        } else {
                            f.sourceWidth = static_cast<int>(n[0]);
                            f.sourceHeight = static_cast<int>(n[1]);
                        }
                    }
                });
                sheet.frames.push_back(f);
            });
        } else if (key == "metadata") {
            forEachEntry(value, [&](const std::string& k, const tinyxml2::XMLElement* v) {
                if (k == "format") sheet.format = std::atoi(textOf(v).c_str());
                if (k == "textureFileName") sheet.textureFileName = textOf(v);
                if (k == "size") {
                    const std::vector<double> n = numbersIn(textOf(v));
                    // Any other amount leaves width and height at 0 without a failure here.
                    if (n.size() == 2) {
                        sheet.width = static_cast<int>(n[0]);
                        sheet.height = static_cast<int>(n[1]);
                    }
                }
            });
        }
    });
    return sheet;
}

FntFile readFnt(const std::string& path) {
    FntFile fnt;
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
        return fnt;
    }
    // The quoted form is tried first so that a value with blanks stays whole: face="Two Words"
    // size=32 gives two pairs, where \S+ alone would cut the first at the blank.
    static const std::regex pair(R"((\w+)=(\"[^\"]*\"|\S+))");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        std::map<std::string, std::string> v;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), pair); it != std::sregex_iterator();
             ++it) {
            std::string value = (*it)[2];
            if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
            v[(*it)[1]] = value;
        }
        // -9999 marks a missing key, so it cannot be mistaken for a real 0 or a small negative
        // offset.
        auto num = [&](const char* key) { return v.count(key) ? std::atoi(v[key].c_str()) : -9999; };
        if (tag == "common") {
            fnt.lineHeight = num("lineHeight");
            fnt.base = num("base");
            fnt.scaleW = num("scaleW");
            fnt.scaleH = num("scaleH");
            fnt.pages = num("pages");
        } else if (tag == "page") {
            fnt.pageFile = v["file"];
        } else if (tag == "chars") {
            fnt.declaredCount = num("count");
        } else if (tag == "char") {
            fnt.chars.push_back({num("id"), num("x"), num("y"), num("width"), num("height"), num("xoffset"),
                                 num("yoffset"), num("xadvance"), num("page")});
        }
    }
    return fnt;
}

// The rectangles must be near on both axes, so enough room on one is sufficient. With gap 2 and a
// covering x 0 to 10, b at x 12 passes because 12 < 12 is false, while 11 is too close if the rows
// also meet.
bool tooClose(const IntRect& a, const IntRect& b, int gap) {
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

}  // namespace arttest
