#pragma once

#include <optional>
#include <string_view>

namespace engine {

// How a quad's colour meets what is already drawn. "Premultiplied" modes expect texture colours that
// already carry their alpha (and the draw colour's opacity scales all four channels).
enum class BlendMode {
    Alpha,                  // src·a + dst·(1−a): straight alpha, the default
    Additive,               // src·a + dst: glow that never darkens
    Premultiplied,          // src + dst·(1−a)
    PremultipliedAdditive,  // src + dst
};

// The mode of a pair of OpenGL blend factors as particle editors write them (770/771, 770/1, 1/771,
// 1/1). Pairs outside those four answer empty.
std::optional<BlendMode> blendModeFromFactors(int source, int destination);
// "alpha", "additive", "premultiplied", "premultiplied-additive" (layouts, tools); empty otherwise.
std::optional<BlendMode> blendModeFromName(std::string_view name);

}  // namespace engine
