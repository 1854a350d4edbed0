/*
 * Keeps one replaceable function that builds the main scene, and calls it on request.
 */
#include "game/common/SceneRouter.h"

#include <utility>

#include "engine/base/Log.h"

namespace SceneRouter {
namespace {
SceneMaker& mainSceneMaker() {
    // Created on first use, so a maker can be installed even during static initialisation.
    static SceneMaker maker;
    return maker;
}
}  // namespace

void setMainSceneMaker(SceneMaker maker) {
    mainSceneMaker() = std::move(maker);
}

engine::RefPtr<engine::Scene> makeMainScene() {
    if (!mainSceneMaker()) {
        engine::logf("SceneRouter: no main scene maker installed");
        return nullptr;
    }
    return mainSceneMaker()();
}

}  // namespace SceneRouter
