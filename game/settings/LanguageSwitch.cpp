/*
 * Asks Texts to change the language and turns a failure into a log line and a refused result.
 */
#include "game/settings/LanguageSwitch.h"

#include <string>

#include "engine/base/Log.h"
#include "game/text/Texts.h"

namespace LanguageSwitch {

VerbResult choose(Language language) {
    std::string error;
    if (!Texts::use(language, &error)) {
        engine::logf("LanguageSwitch: %s", error.c_str());
        return VerbResult::refused(Refusal::NotNow);
    }
    return VerbResult::done();
}

}  // namespace LanguageSwitch
