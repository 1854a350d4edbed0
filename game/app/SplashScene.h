#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Scene.h"
#include "engine/net/HttpResponse.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"

namespace engine {
class HttpClient;
}

// The first screen of every start: asks the time service whether the phone's clock can be trusted,
// then downloads the game configuration and moves on to the main scene.
class SplashScene : public engine::LayerColor {
  public:
    static constexpr const char* kLayerName = "SplashSceneLayer";

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<SplashScene> create();
    static engine::RefPtr<SplashScene> createSplashScene() { return create(); }

    ~SplashScene() override;
    bool init() override;

    void startTimeRequest();
    void onTimeRequestCompleted(engine::HttpClient* client, const engine::HttpResponse& response);
    // The service's time from its answer, or nothing when the answer is not an object with a numeric
    // "st" of this era.
    static std::optional<double> serviceTime(std::string_view body);
    void downloadJson();
    void onJsonRequestCompleted(engine::HttpClient* client, const engine::HttpResponse& response);
    void nextSceneCheck(float dt);

    float getProgress() const { return progress; }
    bool isLoaded() const { return loaded; }
    engine::Sprite* getProgressBar() const { return progressBar.get(); }

    // The texts of the three alerts, in the language in use.
    static const std::string& timeFailedText();
    static const std::string& clockWrongText();
    static const std::string& jsonFailedText();

  private:
    void addTitle(const engine::Size& win);
    void showTimeFailedAlert();
    void goToNextScene();

    float progress = 0.0f;
    bool loaded = false;
    engine::RefPtr<engine::Sprite> progressBar;
};
