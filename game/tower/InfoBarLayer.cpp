/*
 * Builds the header bar and keeps its counters, coin bursts and news strip moving. init() seeds
 * both counters from DataManager, wires the layout's buttons and subscribes to news; from then on
 * update() polls DataManager and moves the shown numbers toward the real ones. A touch on a button
 * passes through pushButton() to pressButton() and out to the handler. News waits in a queue whose
 * front entry is the one being shown: addNewsText() starts the ticker when it is idle, and
 * checkNewsList() comes round again after each entry until the queue is empty.
 */
#include "game/tower/InfoBarLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/common/GameText.h"
#include "game/common/PressButton.h"
#include "game/common/Utils.h"
#include "game/state/DataManager.h"
#include "game/tower/TowerText.h"

using namespace engine;

namespace {

constexpr const char* kCounterFont = "fonts/FOT-RodinNTLGPro-B.ttf";
// The news strip's resting place (tucked under the bar) and where it shows while there is news.
constexpr float kNewsHiddenY = -110.0f;
constexpr float kNewsShownY = -160.0f;
// Marks the strip's slide so that the next slide can find and stop it.
constexpr int kNewsSlideTag = 0x4e45;

// Stops a slide still under way before starting the new one; otherwise a hide and a show could run
// together and pull the strip both ways. Only y changes.
void slideNewsBar(Node* bar, float y) {
    bar->stopActionByTag(kNewsSlideTag);
    Action* slide = bar->runAction(MoveTo::create(0.5f, {bar->getPositionX(), y}));
    slide->setTag(kNewsSlideTag);
}

// Returns a stopped emitter, or null when the particle file cannot be loaded. Removal on finish is
// switched off because the layer keeps raw pointers to its emitters and uses them again whenever a
// counter rolls.
RefPtr<ParticleSystem> makeEmitter(float duration) {
    auto emitter = ParticleSystem::create("plist/money.plist");
    if (!emitter) return nullptr;
    emitter->setAnchorPoint({0.5f, 0.5f});
    emitter->setDuration(duration);
    emitter->setAutoRemoveOnFinish(false);
    emitter->stopSystem();
    return emitter;
}

}  // namespace

RefPtr<InfoBarLayer> InfoBarLayer::createInfoBarLayer() {
    return engine::create<InfoBarLayer>();
}

bool InfoBarLayer::init() {
    Size visible = Director::getInstance()->getVisibleSize();
    if (!LayerColor::init({0, 0, 0, 0}, visible.width, 81)) return false;
    const Size size = getContentSize();
    DataManager* dm = DataManager::getInstance();

    RefPtr<Node> header = LayoutLoader::createNode("cmn_header.csb");
    if (!header) {
        log("InfoBarLayer: cmn_header.csb is missing; the header shows only its counters");
        header = Node::create();
    }
    header->setPosition(size.width / 2, size.height / 2);
    header->setName("infoBar");
    addChild(header);
    // The layout's own texts would show through the labels created below, which draw the same two
    // amounts.
    for (const char* name : {"txt_money", "txt_ticket"}) {
        if (Node* text = header->findChildByName(name)) text->setVisible(false);
    }

    // Starting from the real amount leaves no gap for the first update, so opening the screen
    // neither rolls the counter nor throws coins.
    shownMoney = dm->getMoneyInHand();
    auto money = Label::createWithTTF("000", kCounterFont, 32);
    money->setDimensions(700, 48);
    // Anchored at the right edge, so a longer amount grows to the left and its last digit stays in
    // place.
    money->setAnchorPoint({1, 0});
    money->setPosition(size.width - 140, 0);
    money->setString(Utils::formatAmount(shownMoney));
    money->setAlignment(TextHAlignment::RIGHT, TextVAlignment::BOTTOM);
    moneyLabel = money.get();
    addChild(money);

    shownTickets = dm->getNowTicket();
    auto tickets = Label::createWithTTF("000", kCounterFont, 28);
    tickets->setDimensions(105, 40);
    tickets->setAnchorPoint({1, 0});
    tickets->setPosition(170, 5);
    tickets->setString(std::to_string(shownTickets));
    tickets->setAlignment(TextHAlignment::RIGHT, TextVAlignment::BOTTOM);
    GameText::addShadow(tickets.get());
    ticketLabel = tickets.get();
    addChild(tickets);

    auto attach = [&](Node* root, const char* name,
                      void (InfoBarLayer::*handler)(Ref*, ui::Widget::TouchEventType)) {
        auto* button = root ? root->findChildByName<ui::Button>(name) : nullptr;
        if (!button) {
            logf("InfoBarLayer: cmn_header.csb has no button %s", name);
            return;
        }
        // The listener outlives init(), so it copies the handler; the outer lambda can capture by
        // reference because it is only called inside init().
        button->addTouchEventListener([this, handler](Ref* sender, ui::Widget::TouchEventType type) {
            (this->*handler)(sender, type);
        });
    };
    attach(header.get(), "btn_money", &InfoBarLayer::headerMoneyButtonCallback);
    attach(header.get(), "btn_ticket", &InfoBarLayer::headerTicketButtonCallback);
    attach(header.get(), "btn_setting", &InfoBarLayer::headerSettingButtonCallback);

    newsBar = header->getChildByName("ProjectNode_1");
    if (newsBar) {
        newsBar->setPositionY(kNewsHiddenY);
        newsText = newsBar->getChildByName<ui::Text>("txt_news");
        // Parks the text beyond the left edge, where checkNewsList() starts each scroll.
        if (newsText) newsText->setPositionX(-700);
        attach(newsBar, "Button_1", &InfoBarLayer::headerPagedownButtonCallback);
    } else {
        log("InfoBarLayer: cmn_header.csb has no news strip ProjectNode_1");
    }

    scheduleUpdate();

    // Added after the header and the counters so that it darkens them too; the lowest 13 units
    // stay uncovered. It starts fully clear until setBlackLayerVisible() fades it in.
    auto dim = LayerColor::create({0, 0, 0, 225}, size.width, size.height - 13);
    dim->setAnchorPoint({0, 0});
    dim->setPosition(0, 13);
    dim->setOpacity(0);
    dimLayer = dim.get();
    addChild(dim);

    if (auto emitter = makeEmitter(1.0f)) {
        emitter->setPosition(size.width / 2 + 90, size.height / 2 + 10);
        moneyEmitter = emitter.get();
        addChild(emitter, 1);
    }
    if (auto emitter = makeEmitter(3.0f)) {
        emitter->setContentSize({70, size.height});
        emitter->setPosition(size.width / 2 - 130, size.height / 2 + 50);
        ticketEmitter = emitter.get();
        addChild(emitter, 1);
    }

    newsFeed = DataManager::getInstance()->changes().on<change::News>(
        [this](const change::News& news) { addNewsText(news.text); });
    return true;
}

void InfoBarLayer::update(float dt) {
    moneyInHandUpdate(dt);
    ticketUpdate(dt);
}

// Fades to opacity 100 out of 255, so the bar stays readable behind the dimming.
void InfoBarLayer::setBlackLayerVisible(bool visible) {
    if (dimLayer) dimLayer->runAction(FadeTo::create(0.3f, visible ? 100 : 0));
}

// Closes a twentieth of the gap per frame, so the counter starts fast and slows down near the end.
// From 1000 to 3000 the first step is 100 and the next, with 1900 left, is 95. A gap of 5 would
// give 0.25 and is raised to 1. The step depends on frames, not on elapsed time.
void InfoBarLayer::moneyInHandUpdate(float) {
    const long double real = DataManager::getInstance()->getMoneyInHand();
    if (std::fabs(shownMoney - real) > 1.0L) {
        if (moneyEmitter) moneyEmitter->addParticles(1);
        const long double gap = std::fabs(real - shownMoney);
        long double step = gap / 20;
        // Never creep by less than a coin a frame.
        if (std::llround(step) < 1) step = 1;
        shownMoney += shownMoney < real ? step : -step;
        moneyLabel->setString(Utils::formatAmount(shownMoney));
    } else {
        if (moneyEmitter) moneyEmitter->stopSystem();
        // Within one coin the counter snaps to the real amount, which ends the roll without
        // swinging around the target.
        shownMoney = real;
        moneyLabel->setString(Utils::formatAmount(real));
    }
}

// Works like the money counter but closes a tenth of the gap, at least one ticket per frame. The
// cast drops the fraction: from 10 toward 45 the step of 3.5 gives 13, from 45 toward 10 it gives
// 41.
void InfoBarLayer::ticketUpdate(float) {
    const int real = DataManager::getInstance()->getNowTicket();
    if (std::abs(shownTickets - real) >= 1) {
        if (ticketEmitter) {
            for (int i = 0; i < 10; ++i) ticketEmitter->addParticles(1);
        }
        double step = std::abs(real - shownTickets) / 10.0;
        if (step < 1) step = 1;
        shownTickets = static_cast<int>(shownTickets < real ? shownTickets + step : shownTickets - step);
        ticketLabel->setString(Utils::formatNumber(shownTickets));
    } else {
        shownTickets = real;
        ticketLabel->setString(Utils::formatNumber(real));
    }
}

void InfoBarLayer::pushButton(Ref* sender, ui::Widget::TouchEventType type, PressButton::Phase phase,
                              HeaderButton button) {
    PressButton::press(sender, type, [this, button](ui::Button&) { pressButton(button); }, {.phase = phase});
}

void InfoBarLayer::headerMoneyButtonCallback(Ref* sender, ui::Widget::TouchEventType type) {
    pushButton(sender, type, PressButton::Phase::Began, HeaderButton::CoinStore);
}

void InfoBarLayer::headerTicketButtonCallback(Ref* sender, ui::Widget::TouchEventType type) {
    pushButton(sender, type, PressButton::Phase::Began, HeaderButton::TicketStore);
}

void InfoBarLayer::headerSettingButtonCallback(Ref* sender, ui::Widget::TouchEventType type) {
    pushButton(sender, type, PressButton::Phase::Began, HeaderButton::Settings);
}

void InfoBarLayer::headerPagedownButtonCallback(Ref* sender, ui::Widget::TouchEventType type) {
    pushButton(sender, type, PressButton::Phase::Any, HeaderButton::PageDown);
}

// Without a handler a press has no effect.
void InfoBarLayer::pressButton(HeaderButton button) {
    if (buttonHandler) buttonHandler(button);
}

// Drops a text that is already queued. The entry on screen counts as well, since it leaves the
// queue only after it has scrolled out.
void InfoBarLayer::addNewsText(std::string text) {
    if (std::find(newsQueue.begin(), newsQueue.end(), text) != newsQueue.end()) return;
    newsQueue.push_back(std::move(text));
    if (!newsShowing) checkNewsList();
}

// Shows the front entry, or slides the strip away when none is left. newsShowing stays true for
// the whole run, which keeps addNewsText() from starting a second chain beside this one.
void InfoBarLayer::checkNewsList() {
    if (newsQueue.empty()) {
        newsShowing = false;
        if (newsBar) slideNewsBar(newsBar, kNewsHiddenY);
        return;
    }
    newsShowing = true;
    if (!newsBar || !newsText) {
        // Without the strip there is nothing to scroll: keep the queue moving at the same pace.
        runAction(Sequence::create({DelayTime::create(4.5f), CallFunc::create([this] {
                                        if (!newsQueue.empty()) newsQueue.erase(newsQueue.begin());
                                        checkNewsList();
                                    })}));
        return;
    }
    newsText->setString(newsQueue.front());
    slideNewsBar(newsBar, kNewsShownY);
    const float y = newsText->getPositionY();
    // In from the left, a pause to read, then out to the right: 0.2 + 1.8 + 2.5 = 4.5 seconds, the
    // same as the delay used without the strip.
    newsText->runAction(Sequence::create({MoveTo::create(0.2f, {13, y}), DelayTime::create(1.8f),
                                          MoveTo::create(2.5f, {640, y}), CallFunc::create([this, y] {
                                              newsText->setPosition(-700, y);
                                              // The shown entry must go before the next check, or
                                              // the same text would scroll again.
                                              if (!newsQueue.empty()) newsQueue.erase(newsQueue.begin());
                                              checkNewsList();
                                          })}));
}
