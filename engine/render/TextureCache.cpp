#include "engine/render/TextureCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(std::string_view filename) {
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(filename);
    if (fullPath.empty()) {
        logf("TextureCache: image not found: %.*s", int(filename.size()), filename.data());
        return nullptr;
    }
    if (auto it = textures_.find(fullPath); it != textures_.end()) return it->second.get();
    RefPtr<Texture> texture = Texture::createOnDemand(fullPath);
    if (!texture) return nullptr;
    Texture* raw = texture.get();
    textures_.emplace(fullPath, std::move(texture));
    return raw;
}

void TextureCache::addTexture(const std::string& key, RefPtr<Texture> texture) {
    if (texture) textures_[key] = std::move(texture);
}

Texture* TextureCache::getTextureForKey(std::string_view filename) const {
    if (auto it = textures_.find(std::string(filename)); it != textures_.end()) return it->second.get();
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(filename);
    if (auto it = textures_.find(fullPath); it != textures_.end()) return it->second.get();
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
