/*
 * Walks a node tree, gathers the source paths of the textures its sprites show, and removes those
 * from the texture cache. It has to run while the children are still attached.
 */
#include "game/story/StoryPictures.h"

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace StoryPictures {
namespace {

void collect(engine::Node* node, std::string_view folder, std::vector<std::string>& paths) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        if (engine::Texture* texture = sprite->getTexture()) {
            const std::string& path = texture->sourcePath();
            // The folder may stand anywhere in the path. Two sprites with one texture add its path
            // twice, which only repeats the removal.
            if (path.find(folder) != std::string::npos) paths.push_back(path);
        }
    }
    for (const auto& child : node->getChildren()) collect(child.get(), folder, paths);
}

}  // namespace

void release(engine::Node* root, std::string_view folder) {
    if (!root) return;
    std::vector<std::string> paths;
    collect(root, folder, paths);
    for (const std::string& path : paths) engine::TextureCache::getInstance().removeTextureForKey(path);
}

}  // namespace StoryPictures
