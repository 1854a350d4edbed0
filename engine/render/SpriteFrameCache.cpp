/*
 * Turns a packer's property-list sheet into named sprite frames that share one texture, and
 * answers lookups by name. The one-argument loader works out which picture belongs to the sheet,
 * then hands over to the two-argument one, which reads the sheet again, gets the texture from
 * TextureCache and passes both to the dictionary loader. There the entries are parsed by format,
 * checked against the texture's bounds and stored in one map shared by all sheets, so a later
 * frame replaces an earlier one of the same name.
 */
#include "engine/render/SpriteFrameCache.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Cutting at slash + 1 keeps the slash itself: "ui/shop.plist" with "shop.png" gives
// "ui/shop.png".
std::string siblingPath(std::string_view plistFile, std::string_view name) {
    auto slash = plistFile.rfind('/');
    if (slash == std::string_view::npos) return std::string(name);
    return std::string(plistFile.substr(0, slash + 1)) + std::string(name);
}

bool endsWith(std::string_view text, std::string_view tail) {
    if (tail.size() > text.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        // tolower is undefined for negative values other than EOF, so bytes above 127 go through
        // unsigned char first.
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) !=
            std::tolower(static_cast<unsigned char>(tail[i])))
            return false;
    }
    return true;
}

// PVRTC, ETC, ASTC, DXT and their zipped forms: pictures for a GPU's own decoder, not for SDL_image.
bool isCompressedTexture(std::string_view name) {
    for (std::string_view tail : {".pvr", ".pvr.ccz", ".pvr.gz", ".pkm", ".ktx", ".ktx2", ".astc", ".dds"}) {
        if (endsWith(name, tail)) return true;
    }
    return false;
}

std::string withPngExtension(std::string_view plistFile) {
    auto dot = plistFile.rfind('.');
    // Without a dot the position is npos and substr keeps the whole name, so "sheet" becomes
    // "sheet.png".
    return std::string(plistFile.substr(0, dot)) + ".png";
}

// One frame entry in any of the packer formats; null when its geometry does not parse.
RefPtr<SpriteFrame> frameFromEntry(const PlistValue& entry, int format, const RefPtr<Texture>& texture) {
    if (format == 0) {
        Rect rect{float(entry.numberFor("x")), float(entry.numberFor("y")), float(entry.numberFor("width")),
                  float(entry.numberFor("height"))};
        Vec2 offset{float(entry.numberFor("offsetX")), float(entry.numberFor("offsetY"))};
        // The sign of the original size is dropped, so -64 counts as 64.
        Size original{float(std::abs(entry.numberFor("originalWidth"))),
                      float(std::abs(entry.numberFor("originalHeight")))};
        return SpriteFrame::create(texture, rect, false, offset, original);
    }
    if (format == 3) {
        auto rect = parsePlistRect(entry.stringFor("textureRect"));
        auto offset = parsePlistPoint(entry.stringFor("spriteOffset", "{0,0}"));
        auto original = parsePlistSize(entry.stringFor("spriteSourceSize"));
        // A missing offset reads as zero and only an unreadable one rejects the entry. A source
        // size that does not parse falls back to the rect's own size, as if nothing had been
        // trimmed.
        if (!rect || !offset) return nullptr;
        return SpriteFrame::create(texture, *rect, entry.boolFor("textureRotated"), *offset,
                                   original.value_or(rect->size));
    }
    auto rect = parsePlistRect(entry.stringFor("frame"));
    auto offset = parsePlistPoint(entry.stringFor("offset", "{0,0}"));
    auto original = parsePlistSize(entry.stringFor("sourceSize"));
    if (!rect || !offset) return nullptr;
    // Formats 1 and 2 share these keys, but the rotated flag counts only in format 2.
    return SpriteFrame::create(texture, *rect, format == 2 && entry.boolFor("rotated"), *offset,
                               original.value_or(rect->size));
}

// A rotated frame's rect keeps the upright size while its area in the texture lies on its side, so
// width and height swap before the bounds test: a rotated 30x50 frame at x 100 needs a texture at
// least 150 pixels wide, not 130. Touching the edge exactly is allowed.
bool fitsTexture(const SpriteFrame& frame, const Texture& texture) {
    Rect r = frame.getRect();
    float w = frame.isRotated() ? r.size.height : r.size.width;
    float h = frame.isRotated() ? r.size.width : r.size.height;
    return r.origin.x >= 0 && r.origin.y >= 0 && w >= 0 && h >= 0 && r.origin.x + w <= texture.pixelWidth() &&
           r.origin.y + h <= texture.pixelHeight();
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(std::string_view plistFile) {
    auto sheet = loadPlistFile(plistFile);
    if (!sheet || !sheet->isDict()) return false;
    std::string textureFile;
    bool fromTarget = false;
    if (const PlistValue* metadata = sheet->find("metadata")) {
        textureFile = metadata->stringFor("textureFileName");
        if (textureFile.empty()) textureFile = metadata->stringFor("realTextureFileName");
        // Another packer's writer keeps the name, often without its extension, under "target".
        const PlistValue* target = metadata->find("target");
        if (textureFile.empty() && target && target->isDict()) {
            textureFile = target->stringFor("textureFileName");
            const std::string extension = target->stringFor("textureFileExtension");
            if (!textureFile.empty() && !extension.empty() && !endsWith(textureFile, extension))
                textureFile += extension;
            // Only a name taken from here is later tested for an existing picture; one from the
            // first two keys is used as it stands.
            fromTarget = !textureFile.empty();
        }
    }
    textureFile = textureFile.empty() ? withPngExtension(plistFile) : siblingPath(plistFile, textureFile);
    // That writer's name is the one of its export settings, which the picture often no longer has
    // beside the sheet: then the picture is the one named as the sheet.
    if (fromTarget && !TextureCache::getInstance().hasImage(textureFile))
        textureFile = withPngExtension(plistFile);
    return addSpriteFramesWithFile(plistFile, textureFile);
}

bool SpriteFrameCache::addSpriteFramesWithFile(std::string_view plistFile, std::string_view textureFile) {
    if (isCompressedTexture(textureFile)) {
        logf(
            "SpriteFrameCache %.*s: texture %.*s is a GPU-compressed format that is not read; export the "
            "sheet "
            "as PNG",
            int(plistFile.size()), plistFile.data(), int(textureFile.size()), textureFile.data());
        return false;
    }
    auto sheet = loadPlistFile(plistFile);
    if (!sheet || !sheet->isDict()) return false;
    Texture* texture = TextureCache::getInstance().addImage(textureFile);
    if (!texture) {
        logf("SpriteFrameCache %.*s: texture missing", int(plistFile.size()), plistFile.data());
        return false;
    }
    // Success means that the sheet and its texture were found, not that every frame was accepted:
    // bad ones are logged and skipped inside.
    addSpriteFramesWithDictionary(*sheet, RefPtr<Texture>(texture));
    // Stored as the caller spelled it; isSpriteFramesWithFileLoaded compares that exact text, so
    // another spelling of the same path does not match.
    loadedFiles_.emplace_back(plistFile);
    return true;
}

int SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& sheet, RefPtr<Texture> texture) {
    const PlistValue* frames = sheet.find("frames");
    if (!frames || !frames->isDict() || !texture) return 0;
    int format = 0;
    if (const PlistValue* metadata = sheet.find("metadata")) format = int(metadata->numberFor("format", 0));
    if (format < 0 || format > 3) {
        logf("SpriteFrameCache: unsupported sheet format %d", format);
        return 0;
    }
    int added = 0;
    for (const auto& [name, entry] : frames->dict()) {
        RefPtr<SpriteFrame> frame = entry.isDict() ? frameFromEntry(entry, format, texture) : nullptr;
        if (!frame || !fitsTexture(*frame, *texture)) {
            // One bad entry should not cost the screen every other frame of the sheet.
            logf("SpriteFrameCache: frame \"%s\" is malformed or outside its texture; skipped", name.c_str());
            continue;
        }
        frames_[name] = std::move(frame);
        ++added;
    }
    return added;
}

void SpriteFrameCache::addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name) {
    if (frame) frames_[name] = std::move(frame);
}

// The pointer is borrowed: a caller that keeps the frame past its removal or replacement must hold
// a reference of its own.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
    auto it = frames_.find(std::string(name));
    return it == frames_.end() ? nullptr : it->second.get();
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(std::string_view plistFile) const {
    return std::find(loadedFiles_.begin(), loadedFiles_.end(), plistFile) != loadedFiles_.end();
}

// Both lists go together, or isSpriteFramesWithFileLoaded would report sheets whose frames are
// gone. The textures stay in TextureCache.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    loadedFiles_.clear();
}

}  // namespace engine
