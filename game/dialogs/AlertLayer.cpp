/*
 * Shows a modal dialog over a dimmed window in one of three forms: a question with up to two
 * buttons, an offer to play a movie, or a share prompt. Each factory runs one init, which loads
 * the layout, connects its buttons and ends in makeModal(), leaving the dialog enlarged until
 * showAlert() brings it to normal size. OK, cancel, play and the back key lead through
 * closeAnimation(), and the layer is removed when that animation ends. The share buttons leave the
 * dialog open.
 */
#include "game/dialogs/AlertLayer.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "game/common/AudioManager.h"
#include "game/common/GameText.h"
#include "game/common/PressButton.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/ShareUtils.h"
#include "game/services/AppConfig.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"

using engine::ui::Button;
using engine::ui::Widget;

namespace {

// initCommon() gives the layout's root this name, whatever the layout file calls it, and the other
// methods find their nodes through it.
constexpr const char* kBaseNode = "baseNode";

// Runs one of the inits on a new layer. A failed init gives null instead of a half-built dialog,
// so callers must check the result.
template <class Init>
engine::RefPtr<AlertLayer> make(Init init) {
    engine::RefPtr<AlertLayer> layer(new AlertLayer());
    if (!init(*layer)) return nullptr;
    return layer;
}

}  // namespace

engine::RefPtr<AlertLayer> AlertLayer::create(AlertLayerButtonCount count) {
    return make([count](AlertLayer& a) { return a.init(count); });
}

engine::RefPtr<AlertLayer> AlertLayer::createWithMovieAlert() {
    return make([](AlertLayer& a) { return a.initWithMovieAlert(); });
}

engine::RefPtr<AlertLayer> AlertLayer::createWithShareAlert(std::string text, std::string imagePath) {
    // Capturing by reference works because make() calls the lambda before it returns, while both
    // strings still exist.
    return make([&](AlertLayer& a) { return a.initWithShareAlert(std::move(text), std::move(imagePath)); });
}

// The part the three forms share. It must succeed before attachButton() or any other lookup below
// the base node, because those use the node without checking that it is there.
bool AlertLayer::initCommon(const char* layoutName) {
    const engine::Size win = engine::Director::getInstance()->getVisibleSize();
    if (!engine::LayerColor::init({0, 0, 0, 180}, win.width, win.height)) return false;
    buttonCallback = nullptr;
    // Scaling pivots on the middle of the screen while the position keeps naming the bottom-left.
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);

    engine::RefPtr<engine::Node> root = engine::LayoutLoader::createNode(layoutName);
    if (!root) return false;
    root->setName(kBaseNode);
    root->setAnchorPoint({0.5f, 0.5f});
    root->setPosition(win.width * 0.5f, win.height * 0.5f - 50.0f);
    // The buttons' words in the language in use (the share prompt's network buttons are pictures).
    const std::pair<const char*, const char*> titles[] = {{"Button_ok", "dialogs.alert.ok"},
                                                          {"Button_cancel", "dialogs.alert.cancel"},
                                                          {"Button_play", "dialogs.movie.play"}};
    // One table serves all the layouts: a name the layout lacks is skipped, and a button without a
    // title stays without one, so no text is laid over a button that shows none.
    for (const auto& [name, key] : titles) {
        auto* button = root->getChildByName<Button>(name);
        if (button && !button->getTitleText().empty()) button->setTitleText(Texts::get(key));
    }
    addChild(root);
    if (auto timeline = engine::LayoutLoader::createTimeline(layoutName)) {
        root->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }
    return true;
}

// Connects a named button of the layout to a member function. A missing button is logged and makes
// the calling init fail, so a dialog that was created has every button its form asks for.
bool AlertLayer::attachButton(const char* name,
                              void (AlertLayer::*handler)(engine::Ref*, Widget::TouchEventType)) {
    auto* button = getChildByName(kBaseNode)->getChildByName<Button>(name);
    if (!button) {
        engine::logf("AlertLayer: the layout has no button \"%s\"", name);
        return false;
    }
    button->setTouchEnabled(true);
    button->addTouchEventListener([this, handler](engine::Ref* sender, Widget::TouchEventType type) {
        (this->*handler)(sender, type);
    });
    return true;
}

bool AlertLayer::init(AlertLayerButtonCount count) {
    if (!initCommon("Layer_alert.csb")) return false;
    if (!attachButton("Button_ok", &AlertLayer::okButtonCallback) ||
        !attachButton("Button_cancel", &AlertLayer::cancelButtonCallback))
        return false;

    // Both buttons are known to exist here, since attachButton() has just found them, so the
    // pointers are used unchecked.
    engine::Node* root = getChildByName(kBaseNode);
    engine::Node* ok = root->getChildByName("Button_ok");
    engine::Node* cancel = root->getChildByName("Button_cancel");
    switch (count) {
        case AlertLayerButtonCount::OneButton:
            cancel->setVisible(false);
            // Centres the single button, taking its position to be its left edge: in a root 600
            // wide, a button 200 wide goes to 300 - 100 = 200.
            ok->setPositionX(root->getContentSize().width * 0.5f - ok->getContentSize().width * 0.5f);
            break;
        case AlertLayerButtonCount::NoButton:
            // Hiding the buttons also switches off the back key, because onBackKey() answers only
            // for a visible button. Such a dialog stays until other code removes it.
            ok->setVisible(false);
            cancel->setVisible(false);
            break;
        case AlertLayerButtonCount::TwoButtons:
            break;
    }
    // This comes last, so an init that fails on a missing button has registered no listeners.
    makeModal();
    return true;
}

bool AlertLayer::initWithMovieAlert() {
    if (!initCommon("Layer_play.csb")) return false;
    if (!attachButton("Button_play", &AlertLayer::playButtonCallback) ||
        !attachButton("Button_cancel", &AlertLayer::cancelButtonCallback))
        return false;
    makeModal();
    return true;
}

bool AlertLayer::initWithShareAlert(std::string text, std::string imagePath) {
    // Kept in a member because the path is needed only later, when a share button is pressed.
    shareImagePath = std::move(imagePath);
    if (!initCommon("Layer_share.csb")) return false;
    GameText::setText(getChildByName(kBaseNode), "txt_alert", text);
    if (!attachButton("Button_Tw", &AlertLayer::twitterButtonCallback) ||
        !attachButton("Button_Fb", &AlertLayer::faceBookButtonCallback) ||
        !attachButton("Button_cancel", &AlertLayer::cancelButtonCallback))
        return false;
    makeModal();
    return true;
}

// The open animation starts from this scale; the listener makes the dialog modal from the moment it
// exists, before it is even shown.
void AlertLayer::makeModal() {
    setScale(1.3f);
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        if (!isBackKey(key)) return;
        // Screens below, such as a PanelScreen, listen for the same key; stopping the event here
        // keeps one press from closing them along with the dialog.
        if (event) event->stopPropagation();
        onBackKey();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

// Answers for the player as the mildest visible button would: cancel if it is shown, otherwise OK.
// An alert with one button has its cancel hidden, so the back key means OK there.
void AlertLayer::onBackKey() {
    if (closing) return;
    engine::Node* root = getChildByName(kBaseNode);
    auto shown = [root](const char* name) {
        engine::Node* button = root ? root->getChildByName(name) : nullptr;
        return button && button->isVisible();
    };
    AlertLayerButtonType answer;
    if (shown("Button_cancel")) {
        answer = AlertLayerButtonType::Cancel;
    } else if (shown("Button_ok")) {
        answer = AlertLayerButtonType::OK;
    } else {
        return;  // a dialog without buttons waits for the game to close it
    }
    closeAnimation([this, answer] {
        // The callback runs while the dialog is still on its parent and may itself remove it. This
        // reference keeps the layer, and with it `buttonCallback`, alive until the removal below
        // is done. The other closing handlers hold one for the same reason.
        engine::RefPtr<AlertLayer> keep(this);
        if (buttonCallback) buttonCallback(answer);
        removeFromParent();
    });
    AudioManager::getInstance()->playSe(AudioManager::Button);
}

bool AlertLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void AlertLayer::showAlert(std::string text, ButtonCallback callback) {
    buttonCallback = std::move(callback);
    GameText::setText(getChildByName(kBaseNode), "txt_alert", text);
    // Shrinks the dialog from the 1.3 set in makeModal() to its normal size; the easing first
    // pulls slightly the other way, so it swells a little before it settles.
    runAction(engine::EaseBackIn::create(engine::ScaleTo::create(0.2f, 1.0f)));
}

// For dialogs whose text is already in place, such as the share prompt, which gets it in its init.
// With the callback cleared, cancel just closes the dialog.
void AlertLayer::showAlert() {
    buttonCallback = nullptr;
    runAction(engine::EaseBackIn::create(engine::ScaleTo::create(0.2f, 1.0f)));
}

// Shrinks the layout for 0.1 s, fades it for another 0.1 s and then calls `done`. Only the base
// node is animated, so the dimmed layer stays in place and goes on swallowing touches until `done`
// removes it; a `done` that did not would leave the game blocked behind an empty dialog.
void AlertLayer::closeAnimation(const std::function<void()>& done) {
    closing = true;
    engine::Node* root = getChildByName(kBaseNode);
    root->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.1f, 0.0f), engine::FadeTo::create(0.1f, 0),
                                  engine::CallFunc::create(done)}));
}

// Closes at once on release, without the push animation that cancel plays first. The callback
// hears the answer only after the closing animation, about 0.2 s later.
void AlertLayer::okButtonCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    closeAnimation([this] {
        engine::RefPtr<AlertLayer> keep(this);
        if (buttonCallback) buttonCallback(AlertLayerButtonType::OK);
        removeFromParent();
    });
    AudioManager::getInstance()->playSe(AudioManager::Button);
}

// The button bounces first, and the closing animation starts when the bounce ends, so the answer
// arrives later than it does for OK.
void AlertLayer::cancelButtonCallback(engine::Ref* sender, Widget::TouchEventType type) {
    const auto work = [this](Button&) {
        closeAnimation([this] {
            engine::RefPtr<AlertLayer> keep(this);
            if (buttonCallback) buttonCallback(AlertLayerButtonType::Cancel);
            removeFromParent();
        });
    };
    const bool pressed = PressButton::press(sender, type, work);
    // press() refuses other touch phases and a button already pressed, so the sound plays once for
    // each accepted press.
    if (pressed) AudioManager::getInstance()->playSe(AudioManager::Button);
}

void AlertLayer::playButtonCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    closeAnimation([this] {
        engine::RefPtr<AlertLayer> keep(this);
        // The movie is requested before the layer goes, and `buttonCallback` is not called on this
        // path, so a caller cannot learn of this choice through it.
        AdManager::getInstance()->showMovieAd();
        removeFromParent();
    });
    AudioManager::getInstance()->playSe(AudioManager::Button);
}

void AlertLayer::twitterButtonCallback(engine::Ref* sender, Widget::TouchEventType type) {
    share(true, sender, type);
}

void AlertLayer::faceBookButtonCallback(engine::Ref* sender, Widget::TouchEventType type) {
    share(false, sender, type);
}

// Both networks share this path; they differ in how the download link travels. For the first it is
// added to the text on a new line and the movie's address fills the link argument, while the
// second gets the text alone and the download address as its link. Nothing here closes the dialog,
// and the button takes touches again after the work, so the player can share once more or cancel.
void AlertLayer::share(bool twitter, engine::Ref* sender, Widget::TouchEventType type) {
    const auto work = [this, twitter](Button&) {
        const std::string text = DataManager::getInstance()->getShareString();
        if (twitter) {
            ShareUtils::share(ShareUtils::Twitter, text + "\n" + AppConfig::getAppDLBitlyURL(),
                              AppConfig::getVineMovieURL(), shareImagePath);
        } else {
            ShareUtils::share(ShareUtils::FaceBook, text, AppConfig::getAppDLUrl(), shareImagePath);
        }
    };
    // press() returns as soon as the bounce has started, so the flag below is set before the share
    // itself begins.
    const bool pressed = PressButton::press(sender, type, work);
    // The sharing app takes the screen; coming back from it must not restart the game.
    if (pressed) DataManager::getInstance()->setOKForeGround(true);
}
