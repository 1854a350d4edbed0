#pragma once

#include "engine/core/Geometry.h"
#include "engine/render/LayerColor.h"

// Base of every sub-screen that opens over the tower (store, settings, statistics, zoom view, shop
// selection, stocking list). The opener brings it in with the shared open animation; the screen goes
// away through close(), which tells the main scene whether the tower must be redrawn.
class BaseScene : public engine::LayerColor {
  public:
    static engine::RefPtr<BaseScene> createBaseScene();

    using engine::LayerColor::init;
    // The default look: opaque black, between the header and the banner strip. Subclasses replace it.
    bool init() override;

    // Called at the end of the screen's own close animation. `reload` when something it did must show
    // on the tower (a purchase, a new shop, a level-up).
    void close(bool reload);

    static void callTopLayerReloadData();
    static void callTopLayerNotReloadData();

  protected:
    engine::Size screenSize;
};
