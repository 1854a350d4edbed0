/*
 * Tells the file layer where resources lie, loads the first texts from there and fills the shared
 * sprite frame cache. installSearchPaths has to run before loadSpriteSheets, whose sheet names are
 * relative.
 */
#include "game/app/LaunchResources.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/text/Texts.h"

namespace launch_resources {

std::vector<std::string> defaultResourceRoots() {
    // Both folders are macros fixed when the program is built.
    return {LH_GENERATED_ASSETS_DIR, LH_SOURCE_ASSETS_DIR};
}

void installSearchPaths(const std::vector<std::string>& resourceRoots) {
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoots(resourceRoots);
    files.setSearchPaths({"artwork", "fonts", "sound", "StoryJson", files.getWritablePath()});
    // Every screen asks its words from the tables; until a language is chosen they are the game's own.
    if (std::string error; !Texts::use(Language::Japanese, &error))
        engine::logf("launch: no texts: %s", error.c_str());
}

bool loadSpriteSheets() {
    static constexpr const char* kSheets[][2] = {
        {"artwork/GUIIcon.plist", "artwork/GUIIcon.png"},
        {"artwork/floorshop.plist", "artwork/floorshop.png"},
        {"artwork/lvupBG.plist", "artwork/lvupBG.png"},
        {"artwork/zoomBG.plist", "artwork/zoomBG.png"},
        {"artwork/storeItem.plist", "artwork/storeItem.png"},
    };
    auto& cache = engine::SpriteFrameCache::getInstance();
    bool ok = true;
    for (const auto& [plist, texture] : kSheets) {
        // A sheet already in the cache is skipped, so a repeated call loads only what is absent.
        if (cache.isSpriteFramesWithFileLoaded(plist)) continue;
        // The load stands to the left of &&, so one failed sheet does not keep the later ones from
        // being tried.
        ok = cache.addSpriteFramesWithFile(plist, texture) && ok;
    }
    return ok;
}

}  // namespace launch_resources
