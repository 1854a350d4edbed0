/*
 * Wraps a Label in a widget and keeps the two the same size. Each setter forwards to the label;
 * those that change the text, font or text area then call fit, which copies the label's size to
 * the widget and moves the label to the middle. The setters use label_ unchecked, so they need an
 * init that succeeded.
 */
#include "engine/ui/Text.h"

namespace engine::ui {

RefPtr<Text> Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    return engine::create<Text>(text, fontName, fontSize);
}

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!Widget::init()) return false;
    label_ = Label::createWithTTF(text, fontName, fontSize);
    // Fails the whole widget, because the other methods rely on a label being there.
    if (!label_) return false;
    addChild(label_);
    fit();
    return true;
}

void Text::fit() {
    setContentSize(label_->getContentSize());
    // A label of 120 by 30 makes the widget 120 by 30 and is placed at (60, 15).
    label_->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    fit();
}
const std::string& Text::getString() const {
    return label_->getString();
}
void Text::setFontName(const std::string& fontName) {
    label_->setFontName(fontName);
    fit();
}
void Text::setFontSize(float size) {
    label_->setFontSize(size);
    fit();
}
float Text::getFontSize() const {
    return label_->getFontSize();
}
// Colour, alignment, shadow and outline leave the widget's size alone, so fit is not called.
void Text::setTextColor(const Color4B& color) {
    label_->setTextColor(color);
}
void Text::setTextAreaSize(const Size& size) {
    label_->setDimensions(size.width, size.height);
    fit();
}
void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    label_->setHorizontalAlignment(alignment);
}
void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    label_->setVerticalAlignment(alignment);
}
void Text::enableShadow(const Color4B& color, const Size& offset) {
    label_->enableShadow(color, offset);
}
void Text::enableOutline(const Color4B& color, int size) {
    label_->enableOutline(color, size);
}

}  // namespace engine::ui
