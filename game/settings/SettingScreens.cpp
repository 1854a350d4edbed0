#include "game/settings/SettingScreens.h"

#include "engine/base/Log.h"

namespace SettingScreens {

engine::RefPtr<engine::Scene> makeHowToScene() {
    // HowToScene::createScene() once the how-to pages exist.
    engine::log("SettingScreens: the how-to pages are not part of this build yet");
    return nullptr;
}

engine::RefPtr<engine::Node> makeStoryPlayBack() {
    // StoryPlayBack::create() once the replay list exists.
    engine::log("SettingScreens: the story replay list is not part of this build yet");
    return nullptr;
}

}  // namespace SettingScreens
