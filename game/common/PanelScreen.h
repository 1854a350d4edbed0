#pragma once

#include <string>

#include "engine/ui/Widget.h"
#include "game/common/BaseScene.h"

namespace engine {
class Node;
}

// A sub-screen that is one panel over the tower (the settings, the statistics page): a transparent
// layer of the window's size with the panel's layout standing above the round close button, every touch
// kept from the tower below, and the back key closing it like the button. It closes once, with the shared
// close animation, and tells the main scene to undim without a reload.
class PanelScreen : public BaseScene {
  public:
    void closeCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // The end of the close animation: the main scene undims and the screen leaves.
    virtual void closeLayer();

  protected:
    // Builds the screen around the layout and returns the layout; null when it cannot be loaded.
    engine::Node* initPanel(const char* layoutName);
    // The panel's layout loaded afresh in the same place (its texts in the language now in use), the
    // old one gone; the close button, the listeners and what the screen added over the panel stay.
    // Returns the new layout, or null (the old one kept) when it cannot be loaded.
    engine::Node* reloadPanel();
    // The close animation and then closeLayer(), once however often it is asked for.
    void closeWithAnimation();

  private:
    engine::RefPtr<engine::Node> loadPanel() const;

    std::string layoutName;
    engine::Node* panel = nullptr;
    bool closing = false;
};
