#pragma once

#include <functional>

#include "engine/ui/Widget.h"
#include "game/common/PanelScreen.h"
#include "game/state/VerbResult.h"
#include "game/text/Language.h"

namespace engine {
class Node;
}
namespace engine::ui {
class Button;
}

// The settings over the tower: switches for music, sound effects and notifications (each a pair of
// buttons in one place, "on" shown while the setting is on), the review button that opens the store
// page once and earns a reward, the language switch (each language named in its own words; the screen
// and the tower behind take the chosen one at once), and the ways to the how-to pages and the story
// replay list. Every
// switch is saved at once; one the store did not take stays as it was and the player is told. Turning
// notifications off cancels the scheduled ones when the screen closes.
class SettingLayer : public PanelScreen {
  public:
    // The tag of a switch's "on" button; the "off" button has 0. A tap sets the switch to (tag is 0).
    static constexpr int kOnTag = 1;
    static constexpr int kOffTag = 0;
    // The language switch's two buttons.
    static constexpr const char* kJapaneseButton = "Button_language_ja";
    static constexpr const char* kEnglishButton = "Button_language_en";

    static engine::RefPtr<SettingLayer> create();

    using BaseScene::init;
    bool init() override;
    void onEnter() override;

    void bgmCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void seCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void notiCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void reviewCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void howtoCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void playBackCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void languageCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // Cancels the scheduled notifications when they are switched off, then leaves.
    void closeLayer() override;

  private:
    using Handler = void (SettingLayer::*)(engine::Ref*, engine::ui::Widget::TouchEventType);
    // Wires the panel's buttons and shows the saved switches (again after the panel was reloaded).
    void fill(engine::Node& layout);
    void addLanguageButton(engine::Node& layout, Language language, float x);
    engine::ui::Button* attach(engine::Node& layout, const char* name, Handler handler);
    void flipSwitch(engine::Ref* sender, engine::ui::Widget::TouchEventType type, engine::ui::Button* on,
                    engine::ui::Button* off, std::function<VerbResult(bool)> save);
    static void showSwitch(engine::ui::Button* on, engine::ui::Button* off, bool value);

    engine::ui::Button* notiOnButton = nullptr;
    engine::ui::Button* notiOffButton = nullptr;
    engine::ui::Button* bgmOnButton = nullptr;
    engine::ui::Button* bgmOffButton = nullptr;
    engine::ui::Button* seOnButton = nullptr;
    engine::ui::Button* seOffButton = nullptr;
};
