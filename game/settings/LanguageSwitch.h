#pragma once

#include <string_view>

#include "game/state/VerbResult.h"
#include "game/text/Language.h"

// The language the player picks on the settings screen.
namespace LanguageSwitch {

// Puts the language in use for every text from here on. Until the player's settings keep a language,
// the choice lasts while the game runs and the next start follows the system again.
VerbResult choose(Language language);

// A language's name as its own readers write it ("日本語", "English"): the switch shows each choice so
// that a player who reads only one of them finds it.
std::string_view ownName(Language language);

}  // namespace LanguageSwitch
