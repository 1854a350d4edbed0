#pragma once

#include <functional>
#include <string>

#include "engine/core/EventListenerTouch.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/Widget.h"

enum class AlertLayerButtonCount { OneButton = 1, TwoButtons = 2, NoButton = 3 };
enum class AlertLayerButtonType { OK = 0, Cancel = 1 };

// The game's one modal dialog: a message with OK (and Cancel), or no button at all; the movie offer;
// the share prompt. It dims the whole screen and takes every touch while it exists. Add it to the
// current screen at z-order 10, then call showAlert.
class AlertLayer : public engine::LayerColor {
  public:
    using ButtonCallback = std::function<void(AlertLayerButtonType)>;

    static engine::RefPtr<AlertLayer> create(AlertLayerButtonCount count);
    static engine::RefPtr<AlertLayer> createWithMovieAlert();
    static engine::RefPtr<AlertLayer> createWithShareAlert(std::string text, std::string imagePath);

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual bool initWithMovieAlert();
    virtual bool init(AlertLayerButtonCount count);
    virtual bool initWithShareAlert(std::string text, std::string imagePath);
    using engine::LayerColor::init;

    // Message alert: sets the text, keeps the callback (replacing any earlier one) and opens.
    void showAlert(std::string text, ButtonCallback callback);
    // Movie offer and share prompt: opens without a callback.
    void showAlert();
    void closeAnimation(const std::function<void()>& done);

    void okButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void cancelButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void playButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void twitterButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void faceBookButtonCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    const std::string& getShareImagePath() const { return shareImagePath; }
    bool hasButtonCallback() const { return static_cast<bool>(buttonCallback); }

  private:
    bool initCommon(const char* layoutName);
    bool attachButton(const char* name,
                      void (AlertLayer::*handler)(engine::Ref*, engine::ui::Widget::TouchEventType));
    void makeModal();
    // The back key answers the dialog as its cancel button does, or as its only button does; it never
    // reaches the screens under the dialog.
    void onBackKey();
    void share(bool twitter, engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    ButtonCallback buttonCallback;
    std::string shareImagePath;
    bool closing = false;
};
