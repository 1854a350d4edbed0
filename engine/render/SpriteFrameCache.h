#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Plist.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

// Sprite frames by name, loaded from the property-list sheets that common sprite packers write
// (formats 0-3: "frame"/"offset"/"rotated"/"sourceSize", or the older "x"/"y"/"width"/...).
class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();

    // Loads "sheet.plist"; the texture is the metadata's textureFileName (or realTextureFileName, or
    // target's textureFileName + textureFileExtension) beside the plist, or the plist's name with
    // ".png". Returns false (and logs) when the sheet or its texture cannot be read, and for
    // GPU-compressed textures (.pvr.ccz, .pkm, .ktx...), which are not read.
    bool addSpriteFramesWithFile(std::string_view plistFile);
    bool addSpriteFramesWithFile(std::string_view plistFile, std::string_view textureFile);
    // Adds the frames of an already parsed sheet that uses `texture`. Returns the number added.
    int addSpriteFramesWithDictionary(const PlistValue& sheet, RefPtr<Texture> texture);

    void addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(std::string_view name) const;
    bool isSpriteFramesWithFileLoaded(std::string_view plistFile) const;
    void removeSpriteFrames();
    size_t size() const { return frames_.size(); }

  private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::vector<std::string> loadedFiles_;
};

}  // namespace engine
