/*
 * Draws the tower's roof: a signboard offering the next floor or, during construction, a panel
 * counting down. Clock ticks refresh the panel, taps are hit-tested on release, and a FloorAdded
 * event starts the completion sequence: a shaking roof, a two-second wait, the building animation,
 * then a TowerReload event. The flag `completing` spans that sequence and holds back the countdown
 * and further floors. From its start the roof's nodes are gone and the pointers to them are null,
 * so code that can run during it has to check them first.
 */
#include "game/tower/CraneLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/LoadingBar.h"
#include "game/common/AudioManager.h"
#include "game/common/CountdownView.h"
#include "game/common/GameText.h"
#include "game/common/PressButton.h"
#include "game/common/Utils.h"
#include "game/monetisation/AdManager.h"
#include "game/services/GameEvents.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/state/VerbResult.h"

using engine::ui::Widget;

// Whether the touch in progress still counts as a tap. It is static, so all instances share it.
bool CraneLayer::isTap = false;

namespace {

constexpr const char* kFont = "bitmapfont2-export.fnt";
constexpr float kTapSlop = 25;
constexpr float kLiftedTopY = 163;

DataManager& data() {
    return *DataManager::getInstance();
}

float priceScale(const std::string& text) {
    if (text.size() <= 10) return 0.7f;
    if (text.size() <= 13) return 0.6f;
    return 0.55f;
}

// Room between the coin icon and the price: an eight-digit price at its scale would touch the coin.
constexpr float kCoinGap = 8;

// The price at its scale, or smaller where it would come closer to the coin than the gap.
void showPrice(engine::LabelBMFont& label, const std::string& text) {
    // The text is set first because the width measured below must be that of the new price.
    label.setString(text);
    float scale = priceScale(text);
    const engine::Node* coin = label.getParent() ? label.getParent()->getChildByName("coin") : nullptr;
    const float width = label.getContentSize().width;
    if (coin && width > 0) {
        // The coin's right edge in the shared parent's space: a coin at x 40, 50 wide, unscaled
        // and anchored at its middle, ends at 65.
        const float coinRight = coin->getPositionX() + coin->getContentSize().width * coin->getScaleX() *
                                                           (1 - coin->getAnchorPoint().x);
        // Takes the label's x as its right edge, so the label must be anchored at the right. With
        // x 200 and the coin ending at 65, the room is 127; a price 254 wide is then scaled to 0.5
        // even where priceScale() gives 0.7.
        const float room = label.getPositionX() - coinRight - kCoinGap;
        scale = std::min(scale, std::max(0.0f, room) / width);
    }
    label.setScale(scale);
}

engine::RefPtr<engine::LabelBMFont> whiteLabel(engine::TextHAlignment alignment) {
    auto label = engine::LabelBMFont::create("000", kFont, alignment);
    if (label) label->setColor(engine::Color3B::white());
    return label;
}

// Hides a layout text and puts a bitmap-font label in its place (same parent).
engine::LabelBMFont* replaceWithLabel(engine::Node* text, const engine::Vec2& anchor,
                                      const engine::Vec2& offset, float scale, const std::string& value) {
    // The parent owns the new label and the caller gets a bare pointer, which is good only while
    // that parent lives. playCompletion() clears the members that hold such pointers when it
    // removes the roof.
    if (!text || !text->getParent()) return nullptr;
    text->setVisible(false);
    auto label = whiteLabel(engine::TextHAlignment::RIGHT);
    if (!label) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(text->getPositionX() + offset.x, text->getPositionY() + offset.y);
    label->setScale(scale);
    label->setString(value);
    engine::LabelBMFont* raw = label.get();
    text->getParent()->addChild(std::move(label));
    return raw;
}

engine::Timeline* playTimeline(engine::Node* node, const char* layout, bool loop) {
    if (!node) return nullptr;
    auto timeline = engine::LayoutLoader::createTimeline(layout);
    if (!timeline) return nullptr;
    engine::Timeline* raw = timeline.get();
    node->runAction(std::move(timeline));
    raw->gotoFrameAndPlay(0, loop);
    return raw;
}

// The touch is converted to the parent's space because the bounding box is measured there.
// Visibility plays no part: a hidden node with a parent can still be hit, and onTouchEnded()
// relies on that.
bool containsPoint(engine::Node* node, engine::Touch* touch) {
    if (!node || !node->getParent()) return false;
    return node->getBoundingBox().containsPoint(node->getParent()->convertTouchToNodeSpace(touch));
}

}  // namespace

engine::RefPtr<CraneLayer> CraneLayer::createCraneLayer() {
    engine::RefPtr<CraneLayer> layer(new CraneLayer());
    if (!layer->init()) return nullptr;
    return layer;
}

// Null once playCompletion() has taken the roof out of the clip.
engine::Node* CraneLayer::roofNode() const {
    return clip ? clip->getChildByName("baseNode") : nullptr;
}

bool CraneLayer::init() {
    if (!LayerColor::init({200, 200, 200, 0}, kWidth, kHeight)) return false;
    auto clipping = engine::ClippingRectangleNode::create({0, 0, kWidth, kHeight});
    clip = clipping.get();
    addChild(std::move(clipping));

    engine::RefPtr<engine::Node> roof = engine::LayoutLoader::createNode("Layer_roof.csb");
    if (!roof) return false;
    roof->setName("baseNode");
    roof->setContentSize({640, 640});
    roof->setAnchorPoint({0, 0});
    roof->setPosition(0, 0);
    engine::Node* base = roof.get();
    clip->addChild(std::move(roof));
    playTimeline(base, "Layer_roof.csb", true);

    initRankingBorde(base->findChildByName("rankingboard"));
    signboard = base->findChildByName("btn_billd");
    constructionPanel = base->findChildByName("btn_billding");
    wallAd = base->findChildByName("wallAd");
    if (!signboard || !constructionPanel) {
        engine::log("CraneLayer: Layer_roof lacks btn_billd or btn_billding");
        return false;
    }
    // From here on these two answer to their new names. dressEmbeddedRoof() still looks up
    // "btn_billd" and "btn_billding" because it works on other copies of the roof, which keep the
    // layout's names.
    signboard->setName("signboardbutton");
    constructionPanel->setName("signboardButtonUpdate");

    auto touches = engine::EventListenerTouchOneByOne::create();
    // Each touch is accepted wherever it lands; which picture it hit is decided when it ends.
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) {
        isTap = true;
        return true;
    };
    touches->onTouchMoved = [](engine::Touch* touch, engine::Event*) {
        // Only vertical travel counts. From y 400, a finger at 420 is still tapping and one at 430
        // is not; moving back within the slop before release makes it a tap again.
        isTap = std::fabs(touch->getStartLocation().y - touch->getLocation().y) < kTapSlop;
    };
    touches->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { onTouchEnded(touch); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches,
                                                                                                  base);

    if (engine::Node* banner = constructionPanel->findChildByName("ProjectNode_3"))
        playTimeline(banner, "Lantern_common_asetts/txt_animation_floorbuild.csb", true);

    priceText = Utils::formatNumber(data().getAddFloorPrice());
    priceLabel = replaceWithLabel(signboard->findChildByName("Text_money"), {1, 0.5f}, {-5, 25},
                                  priceScale(priceText), priceText);
    // A second pass over the scale: the coin is looked up among the label's siblings, so the fit
    // can be worked out only after the label has its parent.
    if (priceLabel) showPrice(*priceLabel, priceText);
    GameText::setText(signboard, "Text_time", Utils::time00String(data().getAddFloorTime()));
    countdownLabel = replaceWithLabel(constructionPanel->findChildByName("Text_time"), {0.5f, 1}, {1, 10},
                                      0.65f, "00:00:00");
    // Built after countdownLabel, which it draws into.
    countdown = CountdownView(countdownLabel,
                              constructionPanel->findChildByName<engine::ui::LoadingBar>("LoadingBar"),
                              constructionPanel->findChildByName("Text_Ticket"));

    const double duration = data().getAddFloorTime();
    // A start time below 1 means that nothing is under construction.
    if (data().getAddFloorStartTime() < 1) {
        signboard->setVisible(true);
        // What the next floor would cost to skip, under the sign until construction starts.
        countdown.showTicketCost(data().getFloorSkipTicketCount());
        countdown.showBar(duration, duration);
    } else {
        showConstruction(data().getFloorConstructionRemaining(), duration);
    }

    // Only while the roof is on screen, as the tower shows it.
    clockTicks = data().changes().on<change::Second>([this](const change::Second&) {
        if (isRunning()) onClockTick();
    });
    // A floor added while the roof is off screen plays no completion here.
    floorsAdded = data().changes().on<change::FloorAdded>([this](const change::FloorAdded&) {
        if (isRunning()) onFloorAdded();
    });
    // Brings up the countdown as soon as construction starts instead of at the next tick.
    constructionsStarted =
        data().changes().on<change::ConstructionStarted>([this](const change::ConstructionStarted&) {
            if (isRunning() && !completing) onClockTick();
        });
    schedule([this](float dt) { sendScoreAndGetRank(dt); }, 30.0f, "sendScoreAndGetRank");
    return true;
}

void CraneLayer::onEnter() {
    LayerColor::onEnter();
}

void CraneLayer::onExit() {
    // Leaving mid-animation: the tower must still show the new floor.
    if (completing || addFloorSeId != 0) {
        // An id of 0 stands for no sound playing. Both this id and `completing` are cleared here
        // so that a later exit does not ask for another reload.
        if (addFloorSeId != 0) AudioManager::getInstance()->stopSE(addFloorSeId);
        data().setDelayReload(0.5f);
        addFloorSeId = 0;
        completing = false;
    }
    LayerColor::onExit();
}

void CraneLayer::initRankingBorde(engine::Node* node) {
    if (node) node->setVisible(false);
}

// Hiding the signboard is the whole switch to the construction state: onTouchEnded() reads its
// visibility to tell a purchase from a skip. The ticket cost is read again on each call, so the
// panel follows the current cost with every tick.
void CraneLayer::showConstruction(double remaining, double duration) {
    signboard->setVisible(false);
    skipTicketCost = data().getFloorSkipTicketCount();
    countdown.show(remaining, duration, skipTicketCost);
}

void CraneLayer::onTouchEnded(engine::Touch* touch) {
    if (!data().tutorial().mayUseTheRoof()) return;
    // The three pictures share one press: while one bounces, the others wait.
    if (wallAd && AdManager::getInstance()->getIsAdVisible() && containsPoint(wallAd, touch) && isTap)
        PressButton::press(*wallAd, busy, this, [] { AdManager::getInstance()->showWall(); });
    // The signboard's box serves both states. During construction it is hidden, yet a tap must
    // still fall within it to reach the skip button.
    if (!containsPoint(signboard, touch) || !isTap) return;
    if (signboard->isVisible()) {
        const auto work = [this] {
            // The first press on the sign removes the pointing finger and records that, which
            // keeps onClockTick() from putting it back.
            if (!data().getIsShowCraneFingerNode()) {
                if (engine::Node* base = roofNode()) base->removeChildByName("fingerNode");
                data().setIsShowCraneFingerNode();
            }
            signboardButtonCallBack();
        };
        PressButton::press(*signboard, busy, this, work);
    } else {
        PressButton::press(*constructionPanel, busy, this, [this] { ticketButtonCallBack(); });
    }
}

void CraneLayer::signboardButtonCallBack() {
    if (addFloorHandler) addFloorHandler();
    AudioManager::getInstance()->playSe(AudioManager::Button);
}

void CraneLayer::ticketButtonCallBack() {
    // Between a successful skip and the tick that finishes the floor the panel can still be
    // pressed; this keeps a second press from asking for another skip.
    if (skipUsed) return;
    const VerbResult result = data().skipFloorConstruction();
    if (result.isDone()) {
        // The next tick of the clock finishes the floor.
        skipUsed = true;
        AudioManager::getInstance()->playSe(AudioManager::TicketUse);
        return;
    }
    // A failed save and a lack of tickets each get their own alert; any other refusal gives just
    // the button sound.
    if (result.isNotSaved()) {
        Utils::showMainSceneAlert(kNotSavedText);
    } else if (result.refusal == Refusal::NotEnoughTickets) {
        Utils::showMainSceneTicketAlert();
    }
    AudioManager::getInstance()->playSe(AudioManager::Button);
}

void CraneLayer::onClockTick() {
    engine::Node* base = roofNode();
    // The finger is added at most once, by name, and only after the tutorial has released the
    // roof. The check on `base` also covers the use of signboard below, since playCompletion()
    // drops both together.
    if (base && data().tutorial().mayUseTheRoof() && !data().getIsShowCraneFingerNode() &&
        !base->getChildByName("fingerNode")) {
        if (auto finger = engine::LayoutLoader::createNode("icon_finger.csb")) {
            playTimeline(finger.get(), "icon_finger.csb", true);
            finger->setName("fingerNode");
            finger->setAnchorPoint({0.5f, 0.5f});
            // Subtracting the world position of the base's origin gives a position inside the
            // base: a sign at (300, 900) over an origin at (0, 700) puts the finger at (300, 200).
            // This holds while the base is drawn unscaled.
            finger->setPosition(signboard->getParent()->convertToWorldSpace(signboard->getPosition()) -
                                base->convertToWorldSpace({0, 0}));
            base->addChild(std::move(finger), 9);
        }
    }
    if (completing || data().getAddFloorStartTime() <= 0) return;
    // A construction that is over waits a moment for the clock to finish it.
    showConstruction(std::max(data().getFloorConstructionRemaining(), 0.0), data().getAddFloorTime());
}

void CraneLayer::onFloorAdded() {
    // A floor that arrives during a running completion does not restart it.
    if (completing || !signboard) return;
    signboard->setVisible(true);
    // The sign offers the next floor from now on, also on the roof the completion animation shows.
    showNextFloorOffer();
    // Has to come last: it drops signboard and priceLabel, and the roof copies it loads are
    // dressed with the priceText refreshed just above.
    playCompletion();
}

void CraneLayer::showNextFloorOffer() {
    priceText = Utils::formatNumber(data().getAddFloorPrice());
    if (priceLabel) showPrice(*priceLabel, priceText);
    GameText::setText(signboard, "Text_time", Utils::time00String(data().getAddFloorTime()));
}

// Gives a roof copy inside an animation layout the look of the live one at the moment a floor is
// finished: ranking board and construction panel hidden, the sign showing the next floor's price
// and time. It reads priceText, so showNextFloorOffer() must have run first. Parts that a layout
// lacks are passed over.
void CraneLayer::dressEmbeddedRoof(engine::Node* roof) {
    if (!roof) return;
    initRankingBorde(roof->findChildByName("rankingboard"));
    if (engine::Node* top = roof->findChildByName("ProjectNode_1")) top->setPositionY(kLiftedTopY);
    if (engine::Node* board = roof->findChildByName("btn_billd")) {
        if (auto* label =
                replaceWithLabel(board->findChildByName("Text_money"), {1, 0}, {-5, 0}, 0.7f, priceText))
            label->setName("priceLabel");
        GameText::setText(board, "Text_time", Utils::time00String(data().getAddFloorTime()));
    }
    if (engine::Node* panel = roof->findChildByName("btn_billding")) panel->setVisible(false);
}

void CraneLayer::playCompletion() {
    // Set before the nodes go, so that a tick returns before showConstruction() would use the
    // signboard.
    completing = true;
    addFloorSeId = AudioManager::getInstance()->playSe(AudioManager::AddFloorNow);
    if (engine::Node* base = roofNode()) clip->removeChild(base);
    // These point into the roof just removed, as do the parts held by the countdown, so all are
    // dropped together.
    signboard = constructionPanel = wallAd = nullptr;
    priceLabel = countdownLabel = nullptr;
    countdown = {};

    engine::RefPtr<engine::Node> shaking = engine::LayoutLoader::createNode("Layer_gatagata.csb");
    if (shaking) {
        shakingLayout = shaking.get();
        dressEmbeddedRoof(shakingLayout->getChildByName("ProjectNode_2"));
        clip->addChild(std::move(shaking), 1);
        shakingTimeline = playTimeline(shakingLayout, "Layer_gatagata.csb", true);
    }
    // Scheduled even when the shaking layout could not be loaded, since the tower reload at the
    // end of the sequence depends on this step.
    scheduleOnce([this](float) { showBuilding(); }, 2.0f, "showBuilding");
}

void CraneLayer::showBuilding() {
    if (shakingLayout) {
        if (shakingTimeline) shakingTimeline->gotoFrameAndPause(10);
        shakingLayout->removeFromParent();
        shakingLayout = nullptr;
        shakingTimeline = nullptr;
    }
    // The common end of the sequence, run after the animation's last frame or at once when the
    // layout is missing.
    auto finish = [this] {
        if (addFloorSeId != 0) AudioManager::getInstance()->stopSE(addFloorSeId);
        if (buildingLayout) {
            buildingLayout->removeFromParent();
            buildingLayout = nullptr;
        }
        // The reload is published below, so one still pending from setDelayReload() is not needed.
        data().cancelDelayReload();
        // Both marks are cleared before the event goes out. If the reload takes this roof off the
        // screen, onExit() would otherwise see a completion still running and request one more
        // reload.
        completing = false;
        addFloorSeId = 0;
        data().changes().publish(change::TowerReload{});
    };
    engine::RefPtr<engine::Node> building = engine::LayoutLoader::createNode("Layer_billding.csb");
    auto timeline = engine::LayoutLoader::createTimeline("Layer_billding.csb");
    if (!building || !timeline) {
        engine::log("CraneLayer: Layer_billding is missing; reloading the tower at once");
        finish();
        return;
    }
    buildingLayout = building.get();
    // The building layout nests the shaking one, so its roof copy sits one level deeper than in
    // playCompletion() and needs the same dressing.
    if (engine::Node* gatagata = buildingLayout->getChildByName("ProjectNode_3"))
        dressEmbeddedRoof(gatagata->getChildByName("ProjectNode_2"));
    clip->addChild(std::move(building), 2);
    engine::Timeline* raw = timeline.get();
    raw->setLastFrameCallFunc([this, raw, finish] {
        raw->clearLastFrameCallFunc();
        // The tower reload that follows may remove this roof: keep it alive until we are done.
        engine::RefPtr<CraneLayer> keep(this);
        finish();
    });
    buildingLayout->runAction(std::move(timeline));
    // Played without looping, as the last frame is what ends the sequence.
    raw->gotoFrameAndPlay(0, false);
}

void CraneLayer::sendScoreAndGetRank(float) {
    NativeManager* native = NativeManager::getInstance();
    // Without a Game Center login, neither the score is sent nor the rank asked for; the schedule
    // set in init() tries again 30 seconds later.
    if (!native->getIsGameCenterLogin()) return;
    native->sendRankingScore(data().getTotalSalesMoney());
    native->getRanking();
}

void CraneLayer::showRankingButtonCallBack(engine::Ref* sender, Widget::TouchEventType type) {
    // The sound plays only when the press helper reports a completed press, not for every touch
    // event of the button.
    if (PressButton::press(sender, type,
                           [](engine::ui::Button&) { NativeManager::getInstance()->showRanking(); }))
        AudioManager::getInstance()->playSe(AudioManager::Button);
}

std::string CraneLayer::getRankText() {
    const int rank = data().getRanking();
    // A rank of 0 or below counts as not ranked and shows as "9999999"; a rank of 12 shows as
    // "12".
    return rank <= 0 ? "9999999" : std::to_string(rank);
}

void CraneLayer::openPurchase() {
    Utils::openMainSceneTicketStore();
}
