#pragma once

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

// The two story screens the settings lead to, made in one place: the how-to pages (a scene of their
// own) and the story replay list (a layer over the settings). A maker that gives nothing leaves the
// settings where they are.
namespace SettingScreens {

engine::RefPtr<engine::Scene> makeHowToScene();
engine::RefPtr<engine::Node> makeStoryPlayBack();

}  // namespace SettingScreens
