#pragma once

#include <optional>
#include <string_view>

#include "game/state/VerbResult.h"
#include "game/text/Language.h"

class DataManager;

// The player's own switches (music, sound effects, delivery notifications, the language) and how far the opening and
// the story have been seen. Each change is a verb: saved whole or not at all, so a switch the screen
// shows is the switch on disk. Reached through DataManager::playerSettings(); game thread only.
class PlayerSettings {
  public:
    explicit PlayerSettings(DataManager& dm) : dm_(dm) {}

    bool music() const;
    bool soundEffects() const;
    bool notifications() const;
    bool openingSeen() const;
    // The first episode not yet played to its end.
    int nextEpisode() const;

    VerbResult setMusic(bool on);
    VerbResult setSoundEffects(bool on);
    VerbResult setNotifications(bool on);
    // The opening and the prologue were seen: the next launch goes straight to the tower.
    // Refused (AlreadyTaken) once it is marked.
    VerbResult finishOpening();
    // An episode counts as seen once it starts playing, and once: refused (NotNow) for any but the
    // next one, so a replay or the same episode played again does not move the count.
    VerbResult markEpisodeSeen(int episode);
    // The tower's backdrop of a height level was celebrated once (the level-up animation plays once).
    bool backgroundSeen(int level) const;
    VerbResult markBackgroundSeen(int level);
    // The sound engine's own switches: muted, and the music's and effects' volumes.
    VerbResult saveSound(bool muted, float musicVolume, float effectsVolume);

    // The language the player reads, once chosen or settled at the first start; none before that (or
    // when the store holds a code this version does not know).
    std::optional<Language> language() const;
    // The settings screen's language switch. Once saved, the language is put in use (Texts::use: its
    // listeners redraw what shows) and the notifications still waiting are sent again in it.
    VerbResult chooseLanguage(Language language);
    // The language of this launch: the saved one; else, at the first start, the system's (a locale such
    // as "en_US.UTF-8" or "ja-JP"), saved then so that it stays whatever the system says later. A game
    // started before the game spoke English keeps Japanese, the language it was played in. When the
    // choice cannot be saved the launch still uses it and the next launch settles it again.
    Language languageAtLaunch(std::string_view systemLocale);

  private:
    VerbResult saveLanguage(Language language);

    DataManager& dm_;
};
