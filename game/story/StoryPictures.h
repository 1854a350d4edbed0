#pragma once

#include <string_view>

namespace engine {
class Node;
}

// The big pictures of the story screens (backgrounds, portraits, the opening's layers) are shown for a
// few minutes in a whole run. When such a screen goes, the texture cache lets go of the ones it showed
// from its folder, so they do not stay in memory beside the tower; a later episode loads them again.
namespace StoryPictures {

// Forgets the cached textures under `folder` ("artwork/story/") that sprites of `root` show.
void release(engine::Node* root, std::string_view folder);

}  // namespace StoryPictures
