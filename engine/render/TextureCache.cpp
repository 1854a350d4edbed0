/*
 * Keeps one texture per picture file and hands out borrowed pointers to it. Names are resolved to
 * full paths, trying the "@2x" file first, and addImage stores the texture under that path, so two
 * names for one file share it. Textures registered by hand sit in the same map under the caller's
 * own key, which is why lookup tries the literal name before any path.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

namespace {
// "money_big/money_b_30.png" -> "money_big/money_b_30@2x.png".
std::string doubleDensityName(std::string_view filename) {
    const size_t slash = filename.rfind('/');
    const size_t dot = filename.rfind('.');
    // A dot before the last slash belongs to a folder, so "v1.2/icon" has no extension and yields
    // an empty name, which callers take as no fine variant.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return std::string(filename.substr(0, dot)) + "@2x" + std::string(filename.substr(dot));
}
}  // namespace

Texture* TextureCache::addImage(std::string_view filename) {
    auto& files = FileUtils::getInstance();
    const std::string fine = doubleDensityName(filename);
    std::string fullPath = fine.empty() ? std::string() : files.fullPathForFilename(fine);
    const float density = fullPath.empty() ? 1.0f : 2.0f;
    if (fullPath.empty()) fullPath = files.fullPathForFilename(filename);
    if (fullPath.empty()) {
        logf("TextureCache: image not found: %.*s", int(filename.size()), filename.data());
        return nullptr;
    }
    // Looked up by path before loading. A failed load below is not remembered, so the next request
    // tries again.
    if (auto it = textures_.find(fullPath); it != textures_.end()) return it->second.get();
    RefPtr<Texture> texture = Texture::createOnDemand(fullPath);
    if (!texture) return nullptr;
    texture->setDensity(density);
    // Taken before the move below, which leaves texture empty.
    Texture* raw = texture.get();
    textures_.emplace(fullPath, std::move(texture));
    return raw;
}

bool TextureCache::hasImage(std::string_view filename) const {
    auto& files = FileUtils::getInstance();
    const std::string fine = doubleDensityName(filename);
    return (!fine.empty() && !files.fullPathForFilename(fine).empty()) ||
           !files.fullPathForFilename(filename).empty();
}

void TextureCache::addTexture(const std::string& key, RefPtr<Texture> texture) {
    if (texture) textures_[key] = std::move(texture);
}

Texture* TextureCache::getTextureForKey(std::string_view filename) const {
    if (auto it = textures_.find(std::string(filename)); it != textures_.end()) return it->second.get();
    for (const std::string& name : {doubleDensityName(filename), std::string(filename)}) {
        if (name.empty()) continue;
        std::string fullPath = FileUtils::getInstance().fullPathForFilename(name);
        // An unresolved name has an empty path, which must not match a texture registered under an
        // empty key.
        if (auto it = textures_.find(fullPath); !fullPath.empty() && it != textures_.end())
            return it->second.get();
    }
    return nullptr;
}

void TextureCache::removeTextureForKey(std::string_view filename) {
    if (textures_.erase(std::string(filename)) == 0) {
        textures_.erase(FileUtils::getInstance().fullPathForFilename(filename));
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

}  // namespace engine
