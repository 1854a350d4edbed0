#pragma once

#include <functional>
#include <string>

#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A horizontal slider: a track, a progress bar over it and a ball at the current percent (0–100).
// Dragging inside it moves the ball and reports the new percent.
class Slider : public Widget {
  public:
    using PercentCallback = std::function<void(Slider* sender, int percent)>;

    static RefPtr<Slider> create();
    bool init() override;

    bool loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadSlidBallTextures(const std::string& normal, TextureResType type = TextureResType::LOCAL);
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    void setMaxPercent(int maxPercent);
    int getMaxPercent() const { return maxPercent_; }
    void addEventListener(PercentCallback callback) { percentCallback_ = std::move(callback); }

  protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;

  private:
    void layout();
    void setPercentFromTouch(const Vec2& world);

    RefPtr<Sprite> track_;
    RefPtr<LoadingBar> progress_;
    RefPtr<Sprite> ball_;
    int percent_ = 0;
    int maxPercent_ = 100;
    PercentCallback percentCallback_;
};

}  // namespace engine::ui
