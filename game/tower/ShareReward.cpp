/*
 * Reads which network a share event names, takes the share prompt off a screen, and words the
 * outcome of the reward verb for the player.
 */
#include "game/tower/ShareReward.h"

#include <cstdlib>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Value.h"
#include "game/common/Utils.h"
#include "game/text/Texts.h"

namespace ShareReward {

// The event's text is preferred to its value. atoi gives 0 for text that does not start with a
// number, so such a payload is labelled like 0.
const char* networkLabel(const engine::EventCustom& event) {
    const std::string text = event.text ? event.text : event.value ? event.value->asString() : "";
    return std::atoi(text.c_str()) == 0 ? "Twitter" : "FaceBook";
}

bool closePrompt(engine::Node& screen) {
    engine::Node* prompt = screen.getChildByName(kPromptName);
    if (!prompt) return false;
    screen.removeChild(prompt);
    return true;
}

void tell(const VerbResult& result, int tickets) {
    if (result.isRefused()) return;
    if (result.isNotSaved()) {
        Utils::showMainSceneAlert(kNotSavedText);
        return;
    }
    Utils::showMainSceneAlert(
        Texts::format(Texts::countedKey("tower.alert.share_reward", tickets),
                      {{"tickets", std::to_string(tickets)}}));
}

}  // namespace ShareReward
