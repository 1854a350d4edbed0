/*
 * Builds the settings panel from its layout and connects the buttons to their handlers. init loads
 * the layout; fill finds the buttons by name, adds the two language buttons and shows the saved
 * state of the three switches. Each switch is a pair of buttons, one for on and one for off, with
 * one of them visible at a time. A tap saves the opposite value first and swaps the pair only when
 * that worked. Picking another language reloads the layout and runs fill on it again.
 */
#include "game/settings/SettingLayer.h"

#include <cstdio>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/actions/Actions.h"
#include "engine/ui/Button.h"
#include "game/common/ActionAnimation.h"
#include "game/common/AudioManager.h"
#include "game/common/GameText.h"
#include "game/common/PressButton.h"
#include "game/common/Utils.h"
#include "game/services/AppConfig.h"
#include "game/services/NativeManager.h"
#include "game/settings/SettingScreens.h"
#include "game/state/DataManager.h"
#include "game/state/VerbResult.h"
#include "game/text/Texts.h"

using namespace engine;
using engine::ui::Button;
using engine::ui::Widget;

namespace {

constexpr const char* kLayout = "Layer_setting.csb";
// In the panel's layout: the language row between the review button and the story buttons.
constexpr float kLanguageRowY = 180;
constexpr float kStoryButtonsY = 92;
// Centred on y = 180 with a height of 60, the row covers y = 150 to 210 of the layout.
constexpr engine::Size kLanguageButtonSize{176, 60};

DataManager& data() {
    return *DataManager::getInstance();
}

// The category "Setting" and the value 1 are the same for every event of this screen.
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
    fill(*layout);
    return true;
}

// Runs at creation and again after a language change, each time on a newly loaded layout. It
// therefore has to set all six switch pointers anew, or the handlers would go on using buttons of
// the earlier layout.
void SettingLayer::fill(Node& layout) {
    // The language row takes the room above the two story buttons, which move down towards the
    // panel's edge.
    for (const char* name : {"Button_howto", "Button_storyplayback"})
        if (Node* below = layout.findChildByName(name)) below->setPositionY(kStoryButtonsY);
    const float middle = layout.getContentSize().width * 0.5f;
    // Half a button, 88, plus 8 makes 96: the centres lie 96 to each side of the middle, which
    // leaves a gap of 16 between the buttons. In a layout 600 wide they would sit at x = 204 and x
    // = 396.
    const float apart = kLanguageButtonSize.width * 0.5f + 8;
    addLanguageButton(layout, Language::Japanese, middle - apart);
    addLanguageButton(layout, Language::English, middle + apart);

    // attach gives null for a button the layout lacks, so the uses of these six pointers check
    // them first.
    notiOnButton = attach(layout, "Button_Noti_on", &SettingLayer::notiCallback);
    notiOffButton = attach(layout, "Button_Noti_off", &SettingLayer::notiCallback);
    bgmOnButton = attach(layout, "Button_BGM_on", &SettingLayer::bgmCallback);
    bgmOffButton = attach(layout, "Button_BGM_off", &SettingLayer::bgmCallback);
    seOnButton = attach(layout, "Button_SE_on", &SettingLayer::seCallback);
    seOffButton = attach(layout, "Button_SE_off", &SettingLayer::seCallback);
    // The tags tell flipSwitch which half of a pair was tapped.
    for (Button* on : {notiOnButton, bgmOnButton, seOnButton})
        if (on) on->setTag(kOnTag);
    for (Button* off : {notiOffButton, bgmOffButton, seOffButton})
        if (off) off->setTag(kOffTag);
    // The saved settings decide which half shows, whatever visibility the layout file gives the
    // buttons.
    const PlayerSettings switches = data().playerSettings();
    showSwitch(notiOnButton, notiOffButton, switches.notifications());
    showSwitch(bgmOnButton, bgmOffButton, switches.music());
    showSwitch(seOnButton, seOffButton, switches.soundEffects());

    // A review already recorded leaves the button dark and dead. This has to follow attach, which
    // turns touch on.
    if (Button* review = attach(layout, "Button_review", &SettingLayer::reviewCallback);
        review && data().getIsReview()) {
        review->setBright(false);
        review->setTouchEnabled(false);
    }
    attach(layout, "Button_howto", &SettingLayer::howtoCallback);
    attach(layout, "Button_storyplayback", &SettingLayer::playBackCallback);
}

void SettingLayer::addLanguageButton(Node& layout, Language language, float x) {
    const bool inUse = Texts::language() == language;
    // The language in use is lit red like the screen's main button; the other waits in gold.
    auto button = Button::create(inUse ? "cmn_btn_red_normal.png" : "cmn_btn_gold_normal.png",
                                 inUse ? "cmn_btn_red_pressed.png" : "cmn_btn_gold_pressed.png", {},
                                 engine::ui::TextureResType::PLIST);
    if (!button) return;
    button->setName(language == Language::English ? kEnglishButton : kJapaneseButton);
    // Carries the language to languageCallback, which casts the tag back.
    button->setTag(static_cast<int>(language));
    button->setContentSize(kLanguageButtonSize);
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(x, kLanguageRowY);
    button->setTitleFontSize(26);
    button->setTitleText(std::string(languageOwnName(language)));
    button->setTitleColor(inUse ? Color3B::white() : Color3B{92, 52, 16});
    if (inUse) GameText::addShadow(button->getTitleLabel());
    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [this](Ref* sender, Widget::TouchEventType type) { languageCallback(sender, type); });
    // The move gives the reference to the layout, so this stays the last use of button.
    layout.addChild(std::move(button));
}

// Looks the button up by name and routes its touches to the given member function. A missing
// button is logged and gives null, and the rest of the panel still works.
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
    // Sent on each entry rather than at creation, so coming back on stage counts as another view.
    NativeManager::getInstance()->gaiScreenTracker("Setting");
}

void SettingLayer::showSwitch(Button* on, Button* off, bool value) {
    if (on) on->setVisible(value);
    if (off) off->setVisible(!value);
}

// The shared tap logic of the three switches. save receives the new value, stores it, applies its
// side effects and returns the outcome that decides whether the pair is swapped.
void SettingLayer::flipSwitch(Ref* sender, Widget::TouchEventType type, Button* on, Button* off,
                              std::function<VerbResult(bool)> save) {
    PressButton::press(sender, type,
                       [on, off, save = std::move(save)](Button& tapped) {
                           // The visible button shows the present state, so a tap on the "off"
                           // button asks for on: kOffTag gives true, kOnTag gives false.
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
        // On a failed save the music is left as it is, in step with the switch, which flipSwitch
        // then does not change.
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
    // Only saves and reports. Scheduled notifications are cancelled in closeLayer, so switching
    // off and on again before the panel closes loses none of them.
    flipSwitch(sender, type, notiOnButton, notiOffButton, [](bool on) {
        VerbResult saved = data().playerSettings().setNotifications(on);
        if (!saved.isDone()) return saved;
        char label[32];
        // Gives "isOn = 1" or "isOn = 0", nine bytes with the terminator, so the buffer of 32 is
        // ample.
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
                           // Only a recorded opening goes on to darken the button, track the tap
                           // and open the page. A failed save has shown its alert by now; any
                           // other refusal ends here silently.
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
                           // With no scene to show, the settings stay on screen; the tap is
                           // tracked either way.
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
                               // Taken before the move into addChild, which leaves list empty;
                               // from then on the layer keeps the node alive. Scale and opacity
                               // are set to zero before it is added, so the list first becomes
                               // visible through the animation.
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

void SettingLayer::languageCallback(Ref* sender, Widget::TouchEventType type) {
    PressButton::press(sender, type,
                       [this](Button& tapped) {
                           const auto language = static_cast<Language>(tapped.getTag());
                           // Tapping the language in use changes nothing: no save, no event, no
                           // rebuild.
                           if (language == Texts::language()) return;
                           const VerbResult chosen = data().playerSettings().chooseLanguage(language);
                           if (chosen.isNotSaved()) Utils::showMainSceneAlert(kNotSavedText);
                           // A choice that did not go through must leave the panel alone. The
                           // rebuild below comes after the choice because fill reads the language
                           // in use to colour the two buttons.
                           if (!chosen.isDone()) return;
                           // The temporary string lives until the call returns, so track must not
                           // keep the pointer.
                           track("language", std::string(languageCode(language)).c_str());
                           // Everything on screen takes the new words: this panel built again as it
                           // stands, the tower behind redrawn.
                           if (Node* layout = reloadPanel()) fill(*layout);
                           // Published even when the panel could not be reloaded, so the tower
                           // does not depend on it.
                           data().changes().publish(change::TowerReload{});
                       },
                       {.owner = this});
}

void SettingLayer::closeLayer() {
    // Notifications switched off stop here, including those scheduled before.
    if (!data().playerSettings().notifications()) NativeManager::getInstance()->cancelAllLocalPush();
    PanelScreen::closeLayer();
}
