#pragma once

#include "engine/core/Scene.h"

namespace gallery {

// Loads the launch sheets into the frame cache and the two resource roots into FileUtils.
// False when the art has not been built.
bool loadArt();
// A 640 x 1136 scene with every widget and the UI kit, posed for a still picture.
engine::RefPtr<engine::Scene> createGalleryScene();

}  // namespace gallery
