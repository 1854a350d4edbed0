/*
 * Builds the login card, animates today's stamp and sees that the day's tickets are credited.
 * init() reads the counter and rewards, fixes the day to stamp and leaves the card at scale 0, so
 * nothing of it shows until show() is called. show() grows the card and schedules the stamp; when
 * its animation reaches the last frame, giveTicket() runs. The OK button calls the same
 * giveTicket() before it closes, and ticketGiven is the state that keeps the two paths from
 * crediting twice. Closing shrinks the card, tells the opener and then removes the layer.
 */
#include "game/store/LoginBonusLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/common/AudioManager.h"
#include "game/common/PressButton.h"
#include "game/common/Utils.h"
#include "game/services/GameEvents.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"

using engine::ui::Widget;

namespace {

// Just the animation comes from this layout; the nodes it plays on are the receipt_1 to receipt_5
// fields of the card.
constexpr const char* kStampLayout = "receipt.csb";

std::string numbered(const char* pattern, int n) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// Plays the stamp on a field from the given frame, once. With no field or no timeline it returns
// without calling onLanded, so the credit then waits for the OK button.
void playStamp(engine::Node* field, int fromFrame, std::function<void()> onLanded = nullptr) {
    if (!field) return;
    engine::RefPtr<engine::Timeline> timeline = engine::LayoutLoader::createTimeline(kStampLayout);
    if (!timeline) return;
    // The pointer is taken before the move hands the timeline to the field, because the calls
    // below still need it.
    engine::Timeline* raw = timeline.get();
    field->runAction(std::move(timeline));
    if (onLanded) raw->setLastFrameCallFunc(std::move(onLanded));
    raw->gotoFrameAndPlay(fromFrame, false);
}

}  // namespace

engine::RefPtr<LoginBonusLayer> LoginBonusLayer::create() {
    return engine::create<LoginBonusLayer>();
}

bool LoginBonusLayer::init() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (!LayerColor::init({0, 0, 0, 180}, visible.width, visible.height)) return false;

    auto swallow = engine::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow,
                                                                                                  this);

    engine::RefPtr<engine::Node> card = engine::LayoutLoader::createNode("Layer_login_bonus.csb");
    if (!card) return false;
    card->setName("baseLayer");
    card->setAnchorPoint({0.5f, 0.5f});
    card->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    // show() scales the card up from here to 1.
    card->setScale(0);
    baseLayer = card.get();
    addChild(std::move(card));

    DataManager* data = DataManager::getInstance();
    const TicketGiveBalace reward = data->getNowGiveTicketBalance();
    for (int day = 1; day <= kDays; ++day) {
        auto* text = baseLayer->getChildByName<engine::ui::Text>(numbered("Text_ticket_%d", day));
        // Day 1 reads entry 0. If the reward list is shorter than the card, the remaining days
        // keep the text of the layout.
        const size_t slot = size_t(day - 1);
        if (text && slot < reward.loginBonus.size())
            text->setString(Texts::format("store.login.tickets",
                                          {{"count", Utils::formatAmount(reward.loginBonus[slot])}}));
    }

    // The counter runs 0 (never granted), then 1…4 in a cycle, so it never points past the card.
    const int earned = std::clamp(data->getLoginBonusCount(), 0, kDays - 1);
    // Kept from here on: crediting moves the counter, and a stamp that lands after an early OK still
    // belongs to today's field.
    stampDay = earned + 1;
    if (auto* detail = baseLayer->getChildByName<engine::ui::Text>("Text_detail")) {
        const int tickets = data->getLoginBonusTicketCount();
        detail->setString(
            Texts::format(Texts::countedKey("store.login.detail", tickets),
                          {{"day", std::to_string(stampDay)}, {"count", Utils::formatAmount(tickets)}}));
    }
    // With a counter of 3, fields 1 to 3 appear already stamped and stampDay is 4, the field that
    // showStamp() animates later.
    for (int day = 1; day <= earned; ++day)
        playStamp(baseLayer->getChildByName(numbered("receipt_%d", day)), kStampedFrame);

    auto* ok = baseLayer->getChildByName<engine::ui::Button>("btn_ok");
    if (!ok) {
        engine::log("LoginBonusLayer: Layer_login_bonus.csb has no btn_ok");
        return false;
    }
    ok->addTouchEventListener(
        [this](engine::Ref* sender, Widget::TouchEventType type) { okButtonCallback(sender, type); });
    return true;
}

void LoginBonusLayer::show() {
    baseLayer->runAction(engine::EaseBackIn::create(engine::ScaleTo::create(0.2f, 1.0f)));
    showDelayStamp(1.0f);
}

void LoginBonusLayer::showDelayStamp(float seconds) {
    scheduleOnce([this](float dt) { showStamp(dt); }, seconds, "showStamp");
}

void LoginBonusLayer::showStamp(float) {
    // The credit hangs on the last frame, so the tickets are paid when the stamp has visibly
    // landed and not when it starts to move.
    playStamp(baseLayer->getChildByName(numbered("receipt_%d", stampDay)), 0, [this] {
        giveTicket();
        AudioManager::getInstance()->playSe(AudioManager::Stamp);
    });
}

void LoginBonusLayer::giveTicket() {
    // Both the stamp and the OK button end up here, in either order; the second caller finds the
    // flag set and leaves.
    if (ticketGiven) return;
    const VerbResult result = DataManager::getInstance()->rewards().collectLoginBonus();
    if (result.isNotSaved()) {
        // Nothing was paid; OK tries again.
        Utils::showMainSceneAlert(kNotSavedText);
        return;
    }
    // Reached for a refusal as well as for success: a refused bonus changes nothing and is not
    // asked for again by this card. A failed save returned above with the flag still false.
    ticketGiven = true;
}

void LoginBonusLayer::okButtonCallback(engine::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    // Closing before the stamp lands still pays today's tickets, once.
    giveTicket();
    PressButton::press(sender, type,
                       [this](engine::ui::Button&) {
                           // The local reference keeps the layer alive through removeFromParent(),
                           // which may drop the last other one while this callback runs. The
                           // handler is moved out of the member before the call, so it cannot be
                           // called a second time.
                           closeAnimation([this] {
                               engine::RefPtr<LoginBonusLayer> keep(this);
                               if (auto closed = std::exchange(closedHandler, nullptr)) closed();
                               removeFromParent();
                           });
                       },
                       // The card goes away: a second OK during the close would answer the opener twice.
                       {.owner = this, .reenable = false});
}

void LoginBonusLayer::closeAnimation(std::function<void()> done) {
    // The steps run one after another, so done is called about 0.2 seconds after the close begins.
    baseLayer->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.1f, 0.0f), engine::FadeTo::create(0.1f, 0),
                                  engine::CallFunc::create(std::move(done))}));
}
