#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/LayerColor.h"

class LobbyCharactorLayer;
namespace engine {
class Timeline;
}

// The ground storey of the tower: the lobby front, a catcher by the door and little visitors walking
// the street. A tap or a swipe over visitors catches them; the special visitor starts fever time, and
// while it lasts the street fills with twice the crowd under sweeping spotlights.
class LobbyLayer : public engine::LayerColor {
  public:
    static constexpr float kHeight = 367;

    static engine::RefPtr<LobbyLayer> createLobbyLayer();
    using engine::LayerColor::init;
    bool init() override;

    bool isKanban() const;
    // A point in the lobby's own space; true when it caught a visitor.
    bool touchPointCheck(const engine::Vec2& point);
    void showCharactor();
    void catchAnimationStart();
    void update(float dt) override;

    // Read-only views for the tower screen and tests.
    const std::vector<LobbyCharactorLayer*>& getCharactors() const { return charas; }
    engine::Node* getCatchNode() const { return catchNode; }
    engine::Node* getSpotlightNode() const { return spotLightNode; }
    int getSpawnCount() const { return spawnCount; }
    bool isFeverSpotlightOn() const { return feverSpotOn; }

  private:
    bool touchStartsHere(const engine::Vec2& world) const;
    void startFeverSpotlight();
    void endFeverSpotlight();

    std::vector<LobbyCharactorLayer*> charas;
    engine::Node* catchNode = nullptr;
    engine::Node* spotLightNode = nullptr;
    int spawnCount = 0;
    bool feverSpotOn = false;
    int fingerStage = 0;
};
