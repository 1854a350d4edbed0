/*
 * Declares a widget that owns one bitmap font label and takes its size from it.
 */
#pragma once

#include <string>

#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A text widget drawn with a bitmap font (counters, prices, timers).
class TextBMFont : public Widget {
  public:
    static RefPtr<TextBMFont> create(const std::string& text, const std::string& fntFile);
    using Widget::init;
    bool init(const std::string& text, const std::string& fntFile);

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    // Replaces the label object, so a pointer from getVirtualRenderer taken earlier should be
    // fetched again after a successful call.
    bool setFntFile(const std::string& fntFile);
    LabelBMFont* getVirtualRenderer() const { return label_.get(); }

  private:
    void fit();
    RefPtr<LabelBMFont> label_;
};

}  // namespace engine::ui
