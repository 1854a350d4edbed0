/*
 * Builds a button from up to three state sprites and a title label, all children of the widget.
 * Loading a sprite fills its slot, lays the children out again and reapplies the press state,
 * which shows one sprite and hides the others. The normal sprite stands in for a missing pressed
 * or disabled one, with a changed scale or colour. The title is created at the first setTitleText,
 * from font settings remembered until then.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

namespace {
RefPtr<Sprite> makeSprite(const std::string& name, TextureResType type) {
    if (name.empty()) return nullptr;
    return type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}
}  // namespace

RefPtr<Button> Button::create() {
    return engine::create<Button>();
}

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed,
                              const std::string& disabled, TextureResType type) {
    return engine::create<Button>(normal, pressed, disabled, type);
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type) {
    // The base set-up runs first, and a texture that fails to load makes the whole initialisation
    // fail.
    return init() && loadTextures(normal, pressed, disabled, type);
}

bool Button::loadInto(RefPtr<Sprite>& slot, const std::string& name, TextureResType type) {
    RefPtr<Sprite> sprite = makeSprite(name, type);
    // A name that yields no sprite leaves the old one in place, while an empty name goes on and
    // clears the slot.
    if (!sprite && !name.empty()) return false;
    if (slot) removeChild(slot.get());
    slot = sprite;
    // Sprites are added at order -1 and the title at 1, so the title is drawn over them whichever
    // was created first.
    if (slot) addChild(slot, -1);
    layoutChildren();
    onPressStateChanged();
    return true;
}

bool Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    bool ok = loadTextureNormal(normal, type);
    // The load stands before "&& ok" so that it still runs after an earlier failure; the other way
    // round, short-circuiting would skip it.
    ok = loadTexturePressed(pressed, type) && ok;
    ok = loadTextureDisabled(disabled, type) && ok;
    return ok;
}

bool Button::loadTextureNormal(const std::string& name, TextureResType type) {
    bool ok = loadInto(normal_, name, type);
    // Calls the Node version because the button's own setContentSize would set customSize_ and
    // stop later normal images from setting the size. loadInto has laid out with the old size by
    // now, hence the second layout.
    if (normal_ && !customSize_) Node::setContentSize(normal_->getContentSize());
    layoutChildren();
    return ok;
}

bool Button::loadTexturePressed(const std::string& name, TextureResType type) {
    return loadInto(pressed_, name, type);
}
bool Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    return loadInto(disabled_, name, type);
}

void Button::setContentSize(const Size& size) {
    // Nothing here clears this flag again: from now on the sprites are stretched to the button's
    // size, and a new normal image no longer changes it.
    customSize_ = true;
    Node::setContentSize(size);
    layoutChildren();
}

void Button::layoutChildren() {
    const Size& size = getContentSize();
    for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()}) {
        if (!s) continue;
        // Children are centred on the button, at (100, 40) for a size of 200 x 80. Without a
        // custom size each sprite keeps its own size, so a larger pressed image spreads evenly
        // around the centre.
        s->setPosition(size.width * 0.5f, size.height * 0.5f);
        if (customSize_) s->setContentSize(size);
    }
    if (title_) title_->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void Button::onPressStateChanged() {
    // Disabled wins over pressed, so a button disabled while held down shows its disabled look.
    state_ = (!isEnabled() || !isBright()) ? State::DISABLED
             : isHighlighted()             ? State::PRESSED
                                           : State::NORMAL;
    Sprite* shown = state_ == State::DISABLED  ? (disabled_ ? disabled_.get() : normal_.get())
                    : state_ == State::PRESSED ? (pressed_ ? pressed_.get() : normal_.get())
                                               : normal_.get();
    for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()}) {
        if (s) s->setVisible(s == shown);
    }
    if (normal_ && shown == normal_.get()) {
        bool stand_in_pressed = state_ == State::PRESSED && !pressed_;
        bool stand_in_disabled = state_ == State::DISABLED && !disabled_;
        normal_->setScale(stand_in_pressed ? 0.95f : 1.0f);
        normal_->setColor(stand_in_disabled ? Color3B{128, 128, 128} : Color3B::white());
    }
}

void Button::ensureTitle() {
    if (title_) return;
    title_ =
        Label::createWithTTF("", titleFont_, titleSize_, {}, TextHAlignment::CENTER, TextVAlignment::CENTER);
    // If the label could not be made, title_ stays null and the next setTitleText tries again.
    if (!title_) return;
    title_->setColor(titleColor_);
    addChild(title_, 1);
    layoutChildren();
}

void Button::setTitleText(const std::string& text) {
    ensureTitle();
    if (title_) title_->setString(text);
}

std::string Button::getTitleText() const {
    return title_ ? title_->getString() : std::string();
}

void Button::setTitleFontName(const std::string& fontName) {
    // Stored even when no title exists yet, because ensureTitle reads it on creation; the size and
    // colour setters work the same way.
    titleFont_ = fontName;
    if (title_) title_->setFontName(fontName);
}

void Button::setTitleFontSize(float size) {
    titleSize_ = size;
    if (title_) title_->setFontSize(size);
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    if (title_) title_->setColor(color);
}

}  // namespace engine::ui
