#pragma once

#include <optional>
#include <string_view>

#include "game/common/AudioManager.h"
#include "game/text/Language.h"

// Who may appear in a story and what a script may ask to hear: the speakers with a portrait, the
// music and the sound effects by the file names the scripts use. The player and the script check
// both read these tables, so a script cannot name something the player would silently ignore.
// Each member of the cast goes by one name per language: a script names its speakers in its own
// language ("くみ" in the Japanese scripts, "Kumi" in the English ones).
class StoryCast {
  public:
    struct Speaker {
        std::string_view japanese;  // the scripts' "name", by language
        std::string_view english;
        std::string_view node;      // the portrait's node in "Layer_story.csb"
        std::string_view timeline;  // the portrait's layout, with its talking timeline

        constexpr std::string_view name(Language language) const {
            return language == Language::English ? english : japanese;
        }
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
    static constexpr std::string_view playerName(Language language) {
        return language == Language::English ? "Me" : "俺";
    }
    static bool isPlayer(std::string_view name);
    // The face value that starts the talking animation; any other value names face children.
    static constexpr std::string_view kTalkingFace = "face1";
    static constexpr int kBackgroundCount = 6;

    // The member of the cast a script's "name" is, in either language; null for the player and narration.
    static const Speaker* speaker(std::string_view name);
    static const Speaker* speakerAt(int index);
    static int speakerCount();
    static std::optional<AudioManager::BgmType> music(std::string_view file);
    static std::optional<AudioManager::SeType> sound(std::string_view file);
};
