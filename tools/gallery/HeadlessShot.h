#pragma once

#include <functional>
#include <string>

#include "engine/core/Scene.h"

namespace gallery {

// Runs a scene headless (by default 640 x 1136, software renderer, virtual time) for `frames` frames at 60
// fps and saves the last one as a PNG. False when the frame could not be drawn or written. width x height are
// both pixels and design units (one pixel per unit).
bool renderSceneToPng(engine::RefPtr<engine::Scene> scene, const std::string& pngPath, int frames = 1,
                      int width = 640, int height = 1136);

}  // namespace gallery
