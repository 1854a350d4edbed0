#pragma once

#include "game/state/VerbResult.h"
#include "game/text/Language.h"

// The language the player picks on the settings screen.
namespace LanguageSwitch {

// Puts the language in use for every text from here on. Until the player's settings keep a language,
// the choice lasts while the game runs and the next start follows the system again.
VerbResult choose(Language language);

}  // namespace LanguageSwitch
