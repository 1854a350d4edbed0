#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace engine {

// Textures by file name, so every sprite of one image shares one upload.
class TextureCache {
  public:
    static TextureCache& getInstance();

    // Resolves the name through FileUtils' search paths. "name@2x.png" beside (or instead of)
    // "name.png" is taken first and drawn at half its pixel size: art the game shows enlarged is
    // rasterised that fine. Null (and one log line) when missing.
    Texture* addImage(std::string_view filename);
    // Whether addImage would find a picture for the name (itself or its @2x), without loading it.
    bool hasImage(std::string_view filename) const;
    // Registers a texture under a key of the caller's choosing (sheets loaded from surfaces, tests).
    void addTexture(const std::string& key, RefPtr<Texture> texture);
    Texture* getTextureForKey(std::string_view filename) const;
    void removeTextureForKey(std::string_view filename);
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

  private:
    TextureCache() = default;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace engine
