#pragma once

#include <functional>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class WebView;
}

// The panel in the tower's top-left corner: the zoom and statistics buttons, and, where ads are shown,
// the icon ad above them in a small web view. It swallows touches on itself so a press on it never
// reaches the tower behind.
class AdPanel {
  public:
    using ButtonCallback = std::function<void(engine::Ref*, engine::ui::Widget::TouchEventType)>;

    struct Built {
        engine::RefPtr<engine::Node> panel;
        engine::ui::WebView* iconAdView = nullptr;
    };

    // "Layer_ad.csb" with the icon ad when `withIconAd`, else "Layer_zoom.csb"; placed for a screen of
    // `visibleSize`. Empty when the layout cannot be read. The icon ad carries a close mark
    // ("Button_iconAdClose"): it hides the icon ad at once and calls `iconAdClosed`.
    static Built build(bool withIconAd, const engine::Size& visibleSize, const std::string& iconAdURL,
                       ButtonCallback zoom, ButtonCallback myPage, std::function<void()> iconAdClosed = {});
};
