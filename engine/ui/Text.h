/*
 * Declares a text widget that owns one Label and exposes its text, font, colour and layout
 * settings. Content size follows the label, so callers change the text or the text area rather
 * than sizing the widget directly.
 */
#pragma once

#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A text widget: a TrueType label whose size the widget takes on (or a fixed text area).
class Text : public Widget {
  public:
    static RefPtr<Text> create(const std::string& text = {}, const std::string& fontName = "HiraKakuProN-W3",
                               float fontSize = 20.0f);
    using Widget::init;
    // Must succeed before the other methods are used, since it creates label_.
    bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontName(const std::string& fontName);
    void setFontSize(float size);
    float getFontSize() const;
    void setTextColor(const Color4B& color);
    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);
    void enableShadow(const Color4B& color = {0, 0, 0, 128}, const Size& offset = {2, -2});
    void enableOutline(const Color4B& color, int size);
    // The widget keeps ownership. Changes made directly on the label skip fit, so the widget's
    // size won't follow them.
    Label* getVirtualRenderer() const { return label_.get(); }

  private:
    void fit();
    RefPtr<Label> label_;
};

}  // namespace engine::ui
