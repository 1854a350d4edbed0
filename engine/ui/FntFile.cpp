/*
 * Turns the bytes of a bitmap-font description into an FntFile, or into nothing plus one log line.
 * parse picks a reader from the first bytes. The text and XML readers reduce each tag to a name
 * and a map of strings and pass both to apply, while the binary reader fills the fields straight
 * from its blocks. apply does not stop at a bad value: it raises badNumber_ and carries on, and
 * those two readers test the flag once at the end. Each reader also requires sawCommon_ before it
 * returns a font.
 */
#include "engine/ui/FntFile.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

using Attributes = std::map<std::string, std::string, std::less<>>;

// key=value pairs of one text line; values may be quoted.
Attributes readPairs(std::string_view line) {
    // The line face="Noto Sans" size=32 gives face the value Noto Sans and size the value 32. A
    // word with no '=' is dropped, a repeated key keeps its last value, and a quote left open runs
    // to the end of the line.
    Attributes pairs;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ') ++i;
        std::string key(line.substr(keyStart, i - keyStart));
        if (i >= line.size() || line[i] != '=') continue;
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) close = line.size();
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t valueStart = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        pairs[key] = value;
    }
    return pairs;
}

// Sizes and offsets in pixels; a real font stays far below this, and inf or 1e20 would not fit the
// numbers they become. A value out of range sets `bad` and reads as the fallback.
constexpr double kLargestPixels = 65536;
constexpr double kLastCodePoint = 0x10FFFF;

// A missing key gives the fallback without setting `bad`. Text that strtod cannot read counts as
// 0, and NaN fails the <= test, so it is treated as out of range. Fractions are kept: 2.5 stays
// 2.5.
float number(const Attributes& pairs, std::string_view key, bool& bad, float fallback = 0.0f) {
    auto it = pairs.find(key);
    if (it == pairs.end()) return fallback;
    const double v = std::strtod(it->second.c_str(), nullptr);
    if (std::fabs(v) <= kLargestPixels) return float(v);
    bad = true;
    return fallback;
}

// A whole number within lo..hi (ids, pages, channels); −1, 1e20, inf or 2.5 set `bad`.
long whole(const Attributes& pairs, std::string_view key, double lo, double hi, bool& bad,
           long fallback = 0) {
    auto it = pairs.find(key);
    if (it == pairs.end()) return fallback;
    const double v = std::strtod(it->second.c_str(), nullptr);
    // The range is tested before the cast, since converting a double that does not fit a long is
    // undefined. NaN fails the comparisons too.
    if (v >= lo && v <= hi && v == std::trunc(v)) return long(v);
    bad = true;
    return fallback;
}

std::string text(const Attributes& pairs, std::string_view key) {
    auto it = pairs.find(key);
    return it == pairs.end() ? std::string() : it->second;
}

// Values outside 0..4 become Glyph, so the cast yields a named enumerator. This matters for the
// binary form, whose bytes reach here unchecked; text and XML values have already been through
// whole.
FntFile::ChannelUse channelUse(int value) {
    return value >= 0 && value <= 4 ? FntFile::ChannelUse(value) : FntFile::ChannelUse::Glyph;
}

// Little-endian fields of the binary form.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // The read methods do no bounds check of their own, so a caller must first know, from fits or
    // a block size test, that the bytes are there.
    bool fits(size_t n) const { return at + n <= size; }
    unsigned u8() { return data[at++]; }
    unsigned u16() {
        unsigned v = unsigned(data[at]) | (unsigned(data[at + 1]) << 8);
        at += 2;
        return v;
    }
    // Goes through 16 bits to bring the sign back: the bytes FE FF read as 65534 and become −2.
    int s16() { return int(int16_t(uint16_t(u16()))); }
    uint32_t u32() {
        uint32_t v = uint32_t(data[at]) | (uint32_t(data[at + 1]) << 8) | (uint32_t(data[at + 2]) << 16) |
                     (uint32_t(data[at + 3]) << 24);
        at += 4;
        return v;
    }
};

}  // namespace

// Tags it does not know, such as the text form's chars count line or a blank line, change nothing.
// Pages, glyphs and kernings are keyed, so a repeated key replaces the earlier entry.
void FntFile::apply(std::string_view tag, const Attributes& a) {
    bool& bad = badNumber_;
    auto px = [&](std::string_view key) { return number(a, key, bad); };
    if (tag == "info") {
        face = text(a, "face");
    } else if (tag == "common") {
        lineHeight = px("lineHeight");
        base = px("base");
        packed = whole(a, "packed", 0, 1, bad) != 0;
        alpha = channelUse(int(whole(a, "alphaChnl", 0, 4, bad)));
        red = channelUse(int(whole(a, "redChnl", 0, 4, bad)));
        green = channelUse(int(whole(a, "greenChnl", 0, 4, bad)));
        blue = channelUse(int(whole(a, "blueChnl", 0, 4, bad)));
        sawCommon_ = true;
    } else if (tag == "page") {
        // A page without an id is filed under −1, which a glyph cannot refer to, as glyph pages
        // are limited to 0..255.
        pages[int(whole(a, "id", 0, 255, bad, -1))] = text(a, "file");
    } else if (tag == "char") {
        Glyph g;
        g.rect = {px("x"), px("y"), px("width"), px("height")};
        g.xOffset = px("xoffset");
        g.yOffset = px("yoffset");
        g.xAdvance = px("xadvance");
        g.page = int(whole(a, "page", 0, 255, bad));
        g.channel = int(whole(a, "chnl", 0, 15, bad, kAllChannels));
        // An id of −1 is out of range, so it makes the readers refuse the whole font rather than
        // drop this one glyph.
        glyphs[char32_t(whole(a, "id", 0, kLastCodePoint, bad))] = g;
    } else if (tag == "kerning") {
        kernings[{char32_t(whole(a, "first", 0, kLastCodePoint, bad)),
                  char32_t(whole(a, "second", 0, kLastCodePoint, bad))}] = px("amount");
    } else if (tag == "distanceField") {
        fieldType = text(a, "fieldType");
        distanceRange = px("distanceRange");
    }
}

std::optional<FntFile> FntFile::parseText(std::string_view source) {
    FntFile font;
    size_t start = 0;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(start, end - start);
        start = end + 1;
        // The tag is the text up to the first space: "common lineHeight=32 base=26" calls apply
        // with common and two pairs. A line with no space is all tag and has no pairs.
        size_t space = line.find(' ');
        font.apply(line.substr(0, space),
                   readPairs(space == std::string_view::npos ? std::string_view{} : line.substr(space + 1)));
    }
    if (!font.sawCommon_ || font.badNumber_) return std::nullopt;
    return font;
}

std::optional<FntFile> FntFile::parseXml(std::string_view source, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(source.data(), source.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("malformed XML: ") + doc.ErrorStr();
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("font");
    if (!root) {
        error = "XML without a <font> element";
        return std::nullopt;
    }
    FntFile font;
    auto applyElement = [&](const tinyxml2::XMLElement* e) {
        Attributes attributes;
        for (const tinyxml2::XMLAttribute* at = e->FirstAttribute(); at; at = at->Next())
            attributes[at->Name()] = at->Value();
        font.apply(e->Name(), attributes);
    };
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string_view name = e->Name();
        // These three only group other elements, so their children are applied one level down.
        // Elements such as info, common and distanceField carry their attributes themselves.
        if (name == "pages" || name == "chars" || name == "kernings") {
            for (const tinyxml2::XMLElement* item = e->FirstChildElement(); item;
                 item = item->NextSiblingElement())
                applyElement(item);
        } else {
            applyElement(e);
        }
    }
    if (!font.sawCommon_) {
        error = "no <common> element";
        return std::nullopt;
    }
    if (font.badNumber_) {
        error = "a number out of range (an id, page, channel or size)";
        return std::nullopt;
    }
    return font;
}

std::optional<FntFile> FntFile::parseBinary(const std::vector<uint8_t>& bytes, std::string& error) {
    if (bytes[3] != 3) {
        error = "binary version " + std::to_string(bytes[3]) + " (only version 3 is read)";
        return std::nullopt;
    }
    FntFile font;
    Reader in{bytes.data(), bytes.size(), 4};
    while (in.at < in.size) {
        if (!in.fits(5)) {
            error = "truncated block header";
            return std::nullopt;
        }
        const unsigned type = in.u8();
        const uint32_t size = in.u32();
        if (!in.fits(size)) {
            error = "block " + std::to_string(type) + " runs past the end of the file";
            return std::nullopt;
        }
        Reader block{in.data + in.at, size};
        // The outer position moves on by the declared size before the block is read, so bytes a
        // branch leaves unread, or a block too short for its branch, cannot shift the next header.
        in.at += size;
        if (type == 1 && size >= 14) {
            block.at = 14;
            const char* name = reinterpret_cast<const char*>(block.data + block.at);
            font.face.assign(name, strnlen(name, size - 14));
        } else if (type == 2 && size >= 15) {
            font.lineHeight = float(block.u16());
            font.base = float(block.u16());
            block.at += 6;  // scaleW, scaleH, pages
            font.packed = (block.u8() & 0x80) != 0;
            font.alpha = channelUse(int(block.u8()));
            font.red = channelUse(int(block.u8()));
            font.green = channelUse(int(block.u8()));
            font.blue = channelUse(int(block.u8()));
            font.sawCommon_ = true;
        } else if (type == 3) {
            // NUL-terminated names, one per page in id order.
            int id = 0;
            size_t from = 0;
            // A name is stored when its NUL is met, so two names each ending in NUL get ids 0 and
            // 1, and trailing bytes without one are ignored.
            for (size_t i = 0; i < size; ++i) {
                if (block.data[i] != 0) continue;
                font.pages[id++].assign(reinterpret_cast<const char*>(block.data + from), i - from);
                from = i + 1;
            }
        } else if (type == 4) {
            if (size % 20 != 0) {
                error = "chars block of " + std::to_string(size) + " bytes is not whole 20-byte records";
                return std::nullopt;
            }
            while (block.fits(20)) {
                const char32_t id = char32_t(block.u32());
                Glyph g;
                // Declarators are evaluated left to right, so the four values are read in file
                // order. The same calls written as function arguments would have no fixed order.
                const float x = float(block.u16()), y = float(block.u16());
                const float w = float(block.u16()), h = float(block.u16());
                g.rect = {x, y, w, h};
                g.xOffset = float(block.s16());
                g.yOffset = float(block.s16());
                g.xAdvance = float(block.s16());
                g.page = int(block.u8());
                g.channel = int(block.u8());
                font.glyphs[id] = g;
            }
        } else if (type == 5) {
            while (block.fits(10)) {
                const char32_t first = char32_t(block.u32()), second = char32_t(block.u32());
                font.kernings[{first, second}] = float(block.s16());
            }
        } else if (type < 1 || type > 5) {
            error = "unknown block type " + std::to_string(type);
            return std::nullopt;
        }
    }
    if (!font.sawCommon_) {
        error = "no common block";
        return std::nullopt;
    }
    return font;
}

std::optional<FntFile> FntFile::parse(const std::vector<uint8_t>& bytes, std::string_view sourceName) {
    std::string error;
    std::optional<FntFile> font;
    // Leading blanks matter only to the text-like forms; the binary test below looks at byte 0
    // itself. strchr also finds the NUL that ends its set, hence the extra != 0 test, without
    // which zero bytes would be skipped as blanks.
    size_t first = 0;
    while (first < bytes.size() && std::strchr(" \t\r\n", char(bytes[first])) && bytes[first] != 0) ++first;
    // A UTF-8 byte-order mark before the text.
    if (bytes.size() >= first + 3 && bytes[first] == 0xEF && bytes[first + 1] == 0xBB &&
        bytes[first + 2] == 0xBF)
        first += 3;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()) + first, bytes.size() - first);
    if (bytes.size() >= 4 && bytes[0] == 'B' && bytes[1] == 'M' && bytes[2] == 'F') {
        font = parseBinary(bytes, error);
    } else if (!view.empty() && view.front() == '<') {
        font = parseXml(view, error);
    } else if (!view.empty() && view.front() == '{') {
        error = "the JSON form is not read; export the font as text, XML or binary .fnt";
    } else {
        // Whatever was not recognised above is tried as text, including an empty file, which fails
        // for want of a common line.
        font = parseText(view);
        if (!font) error = "not a bitmap font (no common line), or a number out of range";
    }
    if (!font) {
        logf("BitmapFont %.*s: %s", int(sourceName.size()), sourceName.data(), error.c_str());
        return std::nullopt;
    }
    return font;
}

}  // namespace engine
