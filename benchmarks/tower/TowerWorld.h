#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/backends/sdl/video/HeadlessVideo.h"
#include "engine/render/Renderer.h"

class MainScene;

// A whole main scene, headless on the software renderer and a virtual clock: its own writable folder,
// the real assets, the test configuration and a tower of the given height with shops in every state.
class TowerWorld {
  public:
    explicit TowerWorld(int floors);
    // The same in the writable folder `keep` (created if need be, left in place afterwards), on a
    // clock that starts at `startTime` (Unix seconds): a tower for the desktop game's --writable.
    TowerWorld(int floors, const std::string& keep, double startTime);
    ~TowerWorld();

    // One game frame: the director's step, then the scene drawn and flushed.
    void frame(float dt = 1.0f / 60.0f);
    // Scrolls the tower so that `fraction` of its height lies below the view (0 = lobby, 1 = roof).
    void scrollTo(float fraction);
    bool savePng(const std::string& path);
    MainScene* scene() const { return scene_; }

  private:
    std::string dir_;
    bool keep_ = false;
    std::unique_ptr<engine::sdl::HeadlessVideo> video_;
    std::unique_ptr<engine::Renderer> renderer_;
    MainScene* scene_ = nullptr;
};
