/*
 * Wraps a LabelBMFont in a widget whose size follows it. init creates the label, and setString and
 * setFntFile change it and then call fit to copy its size and centre it.
 */
#include "engine/ui/TextBMFont.h"

namespace engine::ui {

RefPtr<TextBMFont> TextBMFont::create(const std::string& text, const std::string& fntFile) {
    return engine::create<TextBMFont>(text, fntFile);
}

bool TextBMFont::init(const std::string& text, const std::string& fntFile) {
    if (!Widget::init()) return false;
    label_ = LabelBMFont::create(text, fntFile);
    if (!label_) return false;
    addChild(label_);
    fit();
    return true;
}

bool TextBMFont::setFntFile(const std::string& fntFile) {
    // Built before the old label is touched, so a font that fails to load returns false and leaves
    // the current text on show.
    auto replacement = LabelBMFont::create(label_->getString(), fntFile);
    if (!replacement) return false;
    removeChild(label_.get());
    label_ = replacement;
    addChild(label_);
    fit();
    return true;
}

void TextBMFont::setString(const std::string& text) {
    label_->setString(text);
    fit();
}

void TextBMFont::fit() {
    setContentSize(label_->getContentSize());
    label_->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

}  // namespace engine::ui
