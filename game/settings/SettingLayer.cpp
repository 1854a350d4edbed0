#include "game/settings/SettingLayer.h"

#include <cstdio>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/actions/Actions.h"
#include "engine/ui/Button.h"
#include "game/common/ActionAnimation.h"
#include "game/common/AudioManager.h"
#include "game/common/PressButton.h"
#include "game/common/Utils.h"
#include "game/services/AppConfig.h"
#include "game/services/NativeManager.h"
#include "game/settings/SettingScreens.h"
#include "game/state/DataManager.h"
#include "game/state/VerbResult.h"

using namespace engine;
using engine::ui::Button;
using engine::ui::Widget;

namespace {

constexpr const char* kLayout = "Layer_setting.csb";

DataManager& data() {
    return *DataManager::getInstance();
}

void track(const char* action, const char* label) {
    NativeManager::getInstance()->gaiEventTracker("Setting", action, label, 1);
}

}  // namespace

RefPtr<SettingLayer> SettingLayer::create() {
    return engine::create<SettingLayer>();
}

bool SettingLayer::init() {
    Node* layout = initPanel(kLayout);
    if (!layout) return false;

    notiOnButton = attach(*layout, "Button_Noti_on", &SettingLayer::notiCallback);
    notiOffButton = attach(*layout, "Button_Noti_off", &SettingLayer::notiCallback);
    bgmOnButton = attach(*layout, "Button_BGM_on", &SettingLayer::bgmCallback);
    bgmOffButton = attach(*layout, "Button_BGM_off", &SettingLayer::bgmCallback);
    seOnButton = attach(*layout, "Button_SE_on", &SettingLayer::seCallback);
    seOffButton = attach(*layout, "Button_SE_off", &SettingLayer::seCallback);
    for (Button* on : {notiOnButton, bgmOnButton, seOnButton})
        if (on) on->setTag(kOnTag);
    for (Button* off : {notiOffButton, bgmOffButton, seOffButton})
        if (off) off->setTag(kOffTag);
    const PlayerSettings switches = data().playerSettings();
    showSwitch(notiOnButton, notiOffButton, switches.notifications());
    showSwitch(bgmOnButton, bgmOffButton, switches.music());
    showSwitch(seOnButton, seOffButton, switches.soundEffects());

    if (Button* review = attach(*layout, "Button_review", &SettingLayer::reviewCallback);
        review && data().getIsReview()) {
        review->setBright(false);
        review->setTouchEnabled(false);
    }
    attach(*layout, "Button_howto", &SettingLayer::howtoCallback);
    attach(*layout, "Button_storyplayback", &SettingLayer::playBackCallback);
    return true;
}

Button* SettingLayer::attach(Node& layout, const char* name, Handler handler) {
    auto* button = layout.findChildByName<Button>(name);
    if (!button) {
        logf("SettingLayer: %s has no button \"%s\"", kLayout, name);
        return nullptr;
    }
    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [this, handler](Ref* sender, Widget::TouchEventType type) { (this->*handler)(sender, type); });
    return button;
}

void SettingLayer::onEnter() {
    BaseScene::onEnter();
    NativeManager::getInstance()->gaiScreenTracker("Setting");
}

void SettingLayer::showSwitch(Button* on, Button* off, bool value) {
    if (on) on->setVisible(value);
    if (off) off->setVisible(!value);
}

void SettingLayer::flipSwitch(Ref* sender, Widget::TouchEventType type, Button* on, Button* off,
                              std::function<VerbResult(bool)> save) {
    PressButton::press(sender, type,
                       [on, off, save = std::move(save)](Button& tapped) {
                           const bool value = tapped.getTag() == kOffTag;
                           // A switch the store did not take stays as it was: the screen shows what is saved.
                           if (!save(value).isDone()) {
                               Utils::showMainSceneAlert(kNotSavedText);
                               return;
                           }
                           showSwitch(on, off, value);
                       },
                       {.owner = this});
}

void SettingLayer::bgmCallback(Ref* sender, Widget::TouchEventType type) {
    flipSwitch(sender, type, bgmOnButton, bgmOffButton, [](bool on) {
        VerbResult saved = data().playerSettings().setMusic(on);
        if (!saved.isDone()) return saved;
        // Whatever played before, the music comes back as the main theme.
        if (on)
            AudioManager::getInstance()->playBgm(AudioManager::Main, true);
        else
            AudioManager::getInstance()->stopBgm();
        return saved;
    });
}

void SettingLayer::seCallback(Ref* sender, Widget::TouchEventType type) {
    // Effects already playing (a looping fever sound) run on; the switch silences the next ones.
    flipSwitch(sender, type, seOnButton, seOffButton,
               [](bool on) { return data().playerSettings().setSoundEffects(on); });
}

void SettingLayer::notiCallback(Ref* sender, Widget::TouchEventType type) {
    flipSwitch(sender, type, notiOnButton, notiOffButton, [](bool on) {
        VerbResult saved = data().playerSettings().setNotifications(on);
        if (!saved.isDone()) return saved;
        char label[32];
        std::snprintf(label, sizeof label, "isOn = %d", on ? 1 : 0);
        track("Notification", label);
        return saved;
    });
}

void SettingLayer::reviewCallback(Ref* sender, Widget::TouchEventType type) {
    PressButton::press(sender, type,
                       [](Button& button) {
                           // The main screen pays the reward the next time it comes on stage.
                           const VerbResult opened = data().rewards().reviewOpened();
                           if (opened.isNotSaved()) Utils::showMainSceneAlert(kNotSavedText);
                           if (!opened.isDone()) return;
                           button.setBright(false);
                           track("review", "Push");
                           NativeManager::getInstance()->openURL(AppConfig::getAppDLUrl());
                       },
                       {.owner = this, .reenable = false});
}

void SettingLayer::howtoCallback(Ref* sender, Widget::TouchEventType type) {
    PressButton::press(sender, type,
                       [](Button&) {
                           log("遊び方表示");
                           if (RefPtr<Scene> howTo = SettingScreens::makeHowToScene())
                               Director::getInstance()->replaceScene(std::move(howTo));
                           track("howto", "Push");
                       },
                       {.owner = this});
}

void SettingLayer::playBackCallback(Ref* sender, Widget::TouchEventType type) {
    PressButton::press(sender, type,
                       [this](Button&) {
                           if (RefPtr<Node> list = SettingScreens::makeStoryPlayBack()) {
                               Node* shown = list.get();
                               shown->setPosition(0, 0);
                               shown->setScale(0);
                               shown->setOpacity(0);
                               addChild(std::move(list), 3);
                               shown->runAction(ActionAnimation::openAnimation());
                           }
                           track("playBack", "Push");
                       },
                       {.owner = this});
}

void SettingLayer::closeLayer() {
    // Notifications switched off stop here, including those scheduled before.
    if (!data().playerSettings().notifications()) NativeManager::getInstance()->cancelAllLocalPush();
    PanelScreen::closeLayer();
}
