#pragma once

#include <optional>
#include <string_view>

#include "game/common/AudioManager.h"

// Who may appear in a story and what a script may ask to hear: the speakers with a portrait, the
// music and the sound effects by the file names the scripts use. The player and the script check
// both read these tables, so a script cannot name something the player would silently ignore.
class StoryCast {
  public:
    struct Speaker {
        std::string_view name;      // as in the script's "name"
        std::string_view node;      // the portrait's node in "Layer_story.csb"
        std::string_view timeline;  // the portrait's layout, with its talking timeline
    };
    struct Music {
        std::string_view file;
        AudioManager::BgmType type;
    };
    struct Sound {
        std::string_view file;
        AudioManager::SeType type;
    };

    // The player's own lines: spoken in the name box, never a portrait.
    static constexpr std::string_view kPlayer = "俺";
    // The face value that starts the talking animation; any other value names face children.
    static constexpr std::string_view kTalkingFace = "face1";
    static constexpr int kBackgroundCount = 6;

    static const Speaker* speaker(std::string_view name);
    static const Speaker* speakerAt(int index);
    static int speakerCount();
    static std::optional<AudioManager::BgmType> music(std::string_view file);
    static std::optional<AudioManager::SeType> sound(std::string_view file);
};
