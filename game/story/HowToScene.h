#pragma once

#include "engine/core/KeyCode.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

// The how-to-play pages in a scroll view that comes to rest page by page, with the close button above
// the ad banner. It replaces the running scene when the settings screen opens it, so closing it starts
// a fresh main scene.
class HowToScene : public engine::Node {
  public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<HowToScene> create();

    ~HowToScene() override;
    bool init() override;
    void closeCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

  private:
    void leave();
    void snapToPages(engine::ui::ScrollView& scroll);

    engine::Node* layout = nullptr;
    bool leaving = false;
};
