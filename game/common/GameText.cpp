/*
 * Writes strings and shadows to nodes whose kind is known only at run time, by trying one cast
 * after another. The lookup by name ends in the same setText() as a direct call.
 */
#include "game/common/GameText.h"

#include "engine/ui/Label.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace GameText {

namespace {

constexpr engine::Color4B kShadowColor{0, 0, 0, 255};
constexpr engine::Size kShadowOffset{2, -2};

}  // namespace

void setText(engine::Node* node, const std::string& value) {
    // A cast of null gives null, so a null node falls through every branch untouched.
    if (auto* text = dynamic_cast<engine::ui::Text*>(node)) {
        text->setString(value);
    } else if (auto* label = dynamic_cast<engine::Label*>(node)) {
        label->setString(value);
    } else if (auto* bitmapText = dynamic_cast<engine::ui::TextBMFont*>(node)) {
        bitmapText->setString(value);
    } else if (auto* bitmapLabel = dynamic_cast<engine::LabelBMFont*>(node)) {
        bitmapLabel->setString(value);
    }
}

void setText(engine::Node* parent, std::string_view name, const std::string& value) {
    // A name that is not found gives null, which the other overload ignores.
    if (parent) setText(parent->findChildByName(name), value);
}

void addShadow(engine::Node* node) {
    if (auto* text = dynamic_cast<engine::ui::Text*>(node)) {
        text->enableShadow(kShadowColor, kShadowOffset);
    } else if (auto* label = dynamic_cast<engine::Label*>(node)) {
        label->enableShadow(kShadowColor, kShadowOffset);
    }
}

}  // namespace GameText
