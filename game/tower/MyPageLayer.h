#pragma once

#include "game/common/PanelScreen.h"
#include "game/tower/TowerText.h"

namespace engine::ui {
class Text;
}

// The player's statistics: rank title, income per second, lifetime sales and spending, items sold,
// lobby catches and their coins, the tower's height, the first launch and the time since. Lifetime
// sales and the item count roll up to their current values while the page is open.
class MyPageLayer : public PanelScreen {
  public:
    static engine::RefPtr<MyPageLayer> create();

    // One frame of a rolling counter: a tenth of the gap, at least one, and the target itself once
    // the gap is one or less.
    static double chase(double shown, double target);

    using BaseScene::init;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void loadTime();

    double getShownSales() const { return shownSales; }
    double getShownItemCount() const { return shownItems; }

  private:
    // What the page shows once: the rank, the height, the first launch (again after a change of language).
    void showFixedTexts(engine::Node& page);

    engine::ui::Text* salesPerSecondText = nullptr;  // "txt_s_Sales"
    engine::ui::Text* salesText = nullptr;           // "txt_sales"
    engine::ui::Text* countText = nullptr;           // "txt_count"
    engine::ui::Text* timeText = nullptr;            // "txt_time"
    double shownSales = 0;
    double shownItems = 0;
    TowerText::LanguageWatch languageWatch;
};
