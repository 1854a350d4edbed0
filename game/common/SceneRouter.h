#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

// Screens low in the folder stack that must start one above them (the prologue's end and the how-to
// close start the main scene) ask here instead of including it. game/app installs the makers at launch;
// tests install their own.
namespace SceneRouter {

using SceneMaker = std::function<engine::RefPtr<engine::Scene>()>;

void setMainSceneMaker(SceneMaker maker);
// A new main scene, or null (with a log line) when no maker is installed.
engine::RefPtr<engine::Scene> makeMainScene();

}  // namespace SceneRouter
