#pragma once

#include <string>
#include <string_view>

namespace engine {
class Node;
}  // namespace engine

// Filling the texts of layouts and the labels the screens make, whichever kind of text node a layout
// holds, and the one shadow that keeps white text readable over the art.
namespace GameText {

// Sets the string of a text widget, TrueType label, bitmap-font text or bitmap-font label; any other
// node, and null, is left alone.
void setText(engine::Node* node, const std::string& value);
// The same on the first node named `name` below `parent` (depth first).
void setText(engine::Node* parent, std::string_view name, const std::string& value);

// The black shadow two units right and down, on a text widget or a TrueType label (bitmap fonts carry
// their own).
void addShadow(engine::Node* node);

}  // namespace GameText
