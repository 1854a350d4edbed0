/*
 * Both makers forward to the screen's own factory and hand its result on unchanged, null included.
 */
#include "game/settings/SettingScreens.h"

#include "game/story/HowToScene.h"
#include "game/story/StoryPlayBack.h"

namespace SettingScreens {

engine::RefPtr<engine::Scene> makeHowToScene() {
    return HowToScene::createScene();
}

engine::RefPtr<engine::Node> makeStoryPlayBack() {
    return StoryPlayBack::create();
}

}  // namespace SettingScreens
