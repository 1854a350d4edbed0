#pragma once

#include "game/state/VerbResult.h"

class DataManager;

// The player's own switches (music, sound effects, delivery notifications) and how far the opening and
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

  private:
    DataManager& dm_;
};
