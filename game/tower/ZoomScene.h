#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widget.h"
#include "game/common/BaseScene.h"
#include "game/state/Shop.h"
#include "game/tower/ZoomLens.h"

namespace engine {
struct EventCustom;
class Touch;
}

// The whole tower at once, drawn small from the "half" pictures in front of a city that grows with it,
// so that the player can admire it and share a screenshot for tickets. It zooms out from ten times its
// size as it opens; sharing waits until that is over. Then the player can look closer: pinch, double
// tap and drag (ZoomLens). It closes back to the tower without a reload.
class ZoomScene : public BaseScene {
  public:
    // The backdrop behind a tower of some height and how small the tower is drawn in front of it.
    struct Backdrop {
        const char* file;
        engine::Vec2 position;
        float scale;
        float towerScale;
    };
    static Backdrop backdropFor(int floors);
    // The picture of one floor: "%02d_%d_bg_half.png" with its shop type and level number, or (0, 0)
    // for a floor without a shop.
    static std::string floorFrameName(const Shop& shop);

    // In the writable folder.
    static constexpr const char* kScreenshotFile = "screeShot.png";
    static constexpr float kIntroDelay = 0.5f;
    static constexpr float kIntroZoom = 2.0f;

    static engine::RefPtr<ZoomScene> create();
    static engine::RefPtr<engine::Scene> createScene();

    using BaseScene::init;
    bool init() override;
    void onEnter() override;

    void fadeInAnimation();
    void fadeOutAnimation(std::function<void()> done);

    void closeCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void shareCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // Read-only views for tests.
    bool isShareReady() const { return shareReady; }
    engine::Node* getTowerLayer() const { return towerLayer; }
    engine::Node* getUiNode() const { return uiNode; }
    const ZoomLens* getLens() const { return lens.get(); }

  private:
    void buildTower(float width);
    bool buildOverlay();
    void closeView();
    void takeScreenshot();
    void showSharePrompt(const std::string& imagePath);
    void onShareEnd(const engine::EventCustom& event);
    bool lensReady() const;
    engine::Vec2 lensPoint(const engine::Touch* touch) const;
    void showLens();

    engine::Node* towerLayer = nullptr;
    engine::Node* uiNode = nullptr;
    bool shareReady = false;
    bool closing = false;
    std::unique_ptr<ZoomLens> lens;
};
