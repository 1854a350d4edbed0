/*
 * Turns the names a story script uses into portraits, music and sound types by searching constant
 * tables for an exact match. A name found in no table comes back as null or nullopt, and the
 * caller decides what that means. Speaker pointers point into the static table, so they stay valid
 * and nobody frees them.
 */
#include "game/story/StoryCast.h"

#include <iterator>

namespace {

// In the order the player looks for the portrait on screen.
constexpr StoryCast::Speaker kSpeakers[] = {
    {"会長", "Chairman", "kaichou", "story/character_kaichou.csb"},
    {"くみ", "Kumi", "kumi", "story/character_kumi.csb"},
    {"陣内", "Jinnai", "zinnai", "story/character_young.csb"},
    {"なつき", "Natsuki", "natuki", "story/character_girl.csb"},
};

constexpr StoryCast::Music kMusic[] = {
    {"kaichoroom.mp3", AudioManager::KaichoRoom}, {"jimusyo.mp3", AudioManager::Jimusyo},
    {"shiriasu.mp3", AudioManager::Shiriasu},     {"tv.mp3", AudioManager::Tv},
    {"heiwa.mp3", AudioManager::Heiwa},
};

constexpr StoryCast::Sound kSounds[] = {
    {"door-close.mp3", AudioManager::DoorClose},
    {"rustling-of-clothes.mp3", AudioManager::RustlingOfClothes},
    {"batan.mp3", AudioManager::Batan},
    {"curtain.mp3", AudioManager::Curtain},
    {"dogo.mp3", AudioManager::Dogo},
    {"clapping_short.mp3", AudioManager::ClappingShort},
};

}  // namespace

// Both languages match whatever language the game runs in: "Me" and "俺" are both the player.
bool StoryCast::isPlayer(std::string_view name) {
    return name == playerName(Language::Japanese) || name == playerName(Language::English);
}

// "Kumi" and "くみ" give the same entry; "kumi" gives null, since case counts.
const StoryCast::Speaker* StoryCast::speaker(std::string_view name) {
    if (name.empty()) return nullptr;
    for (const Speaker& s : kSpeakers)
        if (s.japanese == name || s.english == name) return &s;
    return nullptr;
}

// Takes 0 to speakerCount() - 1, here 0 to 3; -1 or 4 gives null.
const StoryCast::Speaker* StoryCast::speakerAt(int index) {
    return index >= 0 && index < speakerCount() ? &kSpeakers[index] : nullptr;
}

int StoryCast::speakerCount() {
    return int(std::size(kSpeakers));
}

std::optional<AudioManager::BgmType> StoryCast::music(std::string_view file) {
    for (const Music& m : kMusic)
        if (m.file == file) return m.type;
    return std::nullopt;
}

std::optional<AudioManager::SeType> StoryCast::sound(std::string_view file) {
    for (const Sound& s : kSounds)
        if (s.file == file) return s.type;
    return std::nullopt;
}
