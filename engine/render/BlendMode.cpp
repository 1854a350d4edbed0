/*
 * Maps a pair of OpenGL factors or a mode's name onto the engine's blend modes, by exact
 * comparison.
 */
#include "engine/render/BlendMode.h"

namespace engine {

namespace {
constexpr int kOne = 1;
constexpr int kSrcAlpha = 0x0302;
constexpr int kOneMinusSrcAlpha = 0x0303;
}  // namespace

// The order of the pair counts: (1, 771) is Premultiplied, while (771, 1) matches no line and
// comes back empty.
std::optional<BlendMode> blendModeFromFactors(int source, int destination) {
    if (source == kSrcAlpha && destination == kOneMinusSrcAlpha) return BlendMode::Alpha;
    if (source == kSrcAlpha && destination == kOne) return BlendMode::Additive;
    if (source == kOne && destination == kOneMinusSrcAlpha) return BlendMode::Premultiplied;
    if (source == kOne && destination == kOne) return BlendMode::PremultipliedAdditive;
    return std::nullopt;
}

// Names are case-sensitive, so "Alpha" gives empty.
std::optional<BlendMode> blendModeFromName(std::string_view name) {
    if (name == "alpha") return BlendMode::Alpha;
    if (name == "additive") return BlendMode::Additive;
    if (name == "premultiplied") return BlendMode::Premultiplied;
    if (name == "premultiplied-additive") return BlendMode::PremultipliedAdditive;
    return std::nullopt;
}

}  // namespace engine
