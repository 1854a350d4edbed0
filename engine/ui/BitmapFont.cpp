#include "engine/ui/BitmapFont.h"

#include "engine/backends/sdl/video/PngFile.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/GlyphPage.h"

namespace engine {

namespace {

std::unordered_map<std::string, RefPtr<BitmapFont>>& cache() {
    static std::unordered_map<std::string, RefPtr<BitmapFont>> fonts;
    return fonts;
}

int channelSlot(int channelBit) {
    switch (channelBit) {
        case FntFile::kRed:
            return 0;
        case FntFile::kGreen:
            return 1;
        case FntFile::kBlue:
            return 2;
        case FntFile::kAlpha:
            return 3;
        default:
            return -1;
    }
}

SDL_Surface* copyOf(SDL_Surface* rgba) {
    return SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGBA32, 0);
}

}  // namespace

RefPtr<BitmapFont> BitmapFont::createWithText(std::string_view text, const std::string& fntPath) {
    return createWithData(std::vector<uint8_t>(text.begin(), text.end()), fntPath);
}

RefPtr<BitmapFont> BitmapFont::createWithData(const std::vector<uint8_t>& bytes, const std::string& fntPath) {
    std::optional<FntFile> file = FntFile::parse(bytes, fntPath);
    if (!file) return nullptr;
    RefPtr<BitmapFont> font(new BitmapFont());
    font->face_ = file->face;
    font->lineHeight_ = file->lineHeight;
    font->base_ = file->base;
    font->kernings_ = file->kernings;
    std::string folder;
    if (auto slash = fntPath.rfind('/'); slash != std::string::npos) folder = fntPath.substr(0, slash + 1);

    for (const auto& [id, name] : file->pages) {
        if (id < 0 || id > 64 || name.empty() || name.find("..") != std::string::npos) {
            logf("BitmapFont %s: bad page %d \"%s\"", fntPath.c_str(), id, name.c_str());
            return nullptr;
        }
        const std::string path = folder + name;
        SDL_Surface* rgba = sdl::loadImageRgba(path);
        if (!rgba) return nullptr;
        if (font->pages_.size() <= size_t(id)) font->pages_.resize(size_t(id) + 1);
        Page& page = font->pages_[size_t(id)];
        if (!file->fieldType.empty()) {
            page.all = GlyphPage::distanceField(rgba, file->distanceRange);
            SDL_FreeSurface(rgba);
        } else {
            if (file->packed) {
                for (const auto& [codePoint, g] : file->glyphs) {
                    const int slot = channelSlot(g.channel);
                    if (g.page == id && slot >= 0 && !page.channels[size_t(slot)])
                        page.channels[size_t(slot)] = GlyphPage::oneChannel(rgba, g.channel);
                }
            }
            page.all = GlyphPage::allChannels(file->packed ? copyOf(rgba) : rgba, *file, path);
            if (file->packed) SDL_FreeSurface(rgba);
        }
        if (!page.all) return nullptr;
    }
    if (font->pages_.empty() || file->glyphs.empty()) {
        logf("BitmapFont %s: no pages or no glyphs", fntPath.c_str());
        return nullptr;
    }
    for (const auto& [id, g] : file->glyphs) {
        Texture* picture =
            font->pages_.size() > size_t(g.page) ? font->pages_[size_t(g.page)].all.get() : nullptr;
        if (!picture || g.rect.origin.x < 0 || g.rect.origin.y < 0 ||
            g.rect.getMaxX() > picture->pixelWidth() || g.rect.getMaxY() > picture->pixelHeight()) {
            logf("BitmapFont %s: glyph %u lies outside its page", fntPath.c_str(), unsigned(id));
            return nullptr;
        }
        font->glyphs_[id] = g;
    }
    return font;
}

BitmapFont* BitmapFont::getOrLoad(std::string_view fntFile) {
    std::string path = FileUtils::getInstance().fullPathForFilename(fntFile);
    if (path.empty()) {
        logf("BitmapFont: %.*s not found", int(fntFile.size()), fntFile.data());
        return nullptr;
    }
    auto& fonts = cache();
    if (auto it = fonts.find(path); it != fonts.end()) return it->second.get();
    auto bytes = FileUtils::getInstance().readBytes(path);
    if (!bytes) return nullptr;
    auto font = createWithData(*bytes, path);
    if (!font) return nullptr;
    BitmapFont* raw = font.get();
    fonts[path] = std::move(font);
    return raw;
}

void BitmapFont::purgeCache() {
    cache().clear();
}

const BitmapFont::Glyph* BitmapFont::glyph(char32_t codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::kerning(char32_t first, char32_t second) const {
    auto it = kernings_.find({first, second});
    return it == kernings_.end() ? 0.0f : it->second;
}

Texture* BitmapFont::pictureFor(const Glyph& glyph) const {
    if (glyph.page < 0 || size_t(glyph.page) >= pages_.size()) return nullptr;
    const Page& page = pages_[size_t(glyph.page)];
    const int slot = channelSlot(glyph.channel);
    if (slot >= 0 && page.channels[size_t(slot)]) return page.channels[size_t(slot)].get();
    return page.all.get();
}

}  // namespace engine
