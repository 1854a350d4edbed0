#pragma once

#include "engine/core/Node.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Button;
}

// The first row of both store tabs: tickets for watching a rewarded movie.
class PurchaseMovieCell : public engine::Node {
  public:
    static constexpr float kWidth = 506;
    static constexpr float kHeight = 130;

    static engine::RefPtr<PurchaseMovieCell> create();
    bool init() override;

    void movieButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    engine::ui::Button* getMovieButton() const { return movieButton; }

  private:
    engine::ui::Button* movieButton = nullptr;
};
