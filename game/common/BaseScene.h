#pragma once

#include <functional>
#include <utility>

#include "engine/core/Geometry.h"
#include "engine/render/LayerColor.h"

// Base of every sub-screen that opens over the tower (store, settings, statistics, zoom view, shop
// selection, stocking list). The opener brings it in with the shared open animation and gives it the
// handler it answers on; the screen goes away through close(), which tells the opener, once, whether
// the tower must be redrawn.
class BaseScene : public engine::LayerColor {
  public:
    static engine::RefPtr<BaseScene> createBaseScene();

    using engine::LayerColor::init;
    // The default look: opaque black, between the header and the banner strip. Subclasses replace it.
    bool init() override;

    // What the screen tells its opener when it leaves: `towerChanged` when something it did must show
    // on the tower (a purchase, a new shop, a level-up).
    using ClosedHandler = std::function<void(bool towerChanged)>;
    void setClosedHandler(ClosedHandler handler) { closedHandler = std::move(handler); }

    // Called at the end of the screen's own close animation. `reload` when something it did must show
    // on the tower (a purchase, a new shop, a level-up).
    void close(bool reload);

    // Tells the opener the screen is leaving, once however often it is called (screens with their own
    // close animation call it just before they leave).
    void tellOpenerClosed(bool towerChanged);
    void callTopLayerNotReloadData() { tellOpenerClosed(false); }

  protected:
    engine::Size screenSize;

  private:
    ClosedHandler closedHandler;
};
