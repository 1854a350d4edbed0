/*
 * Draws one floor of the tower and keeps it in step with the game state. init builds the lasting
 * parts (wall, title, rate badge, clipped stage, stars, stocking badge), and reload then empties
 * the stage and rebuilds it for the state of the floor's record. Change events drive the rest: a
 * clock tick refreshes the countdowns in place, a change of the floor reloads, and an opening or a
 * level-up plays its animation. The node members are plain pointers into the tree, so whatever
 * empties the stage must also clear the ones that point into it.
 */
#include "game/tower/ShopLayer.h"

#include <cstdio>
#include <string>
#include <variant>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ParticleSystem.h"
#include "game/common/AudioManager.h"
#include "game/common/CountdownView.h"
#include "game/common/GameText.h"
#include "game/common/PressButton.h"
#include "game/common/TowerPrompts.h"
#include "game/common/Utils.h"
#include "game/shops/StockingInfoIcon.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"

using namespace engine;

namespace {

constexpr const char* kTitleFont = "fonts/FOT-RodinNTLGPro-B.ttf";
constexpr float kStageWidth = 550;
constexpr float kStageHeight = 200;

// The buffer holds 255 characters and snprintf cuts off anything longer, which is ample for the
// short names built here. The arguments go through C varargs unconverted, so callers cast enums to
// int and pass strings as c_str().
std::string format(const char* pattern, auto... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

// Runs a layout's own looping timeline on a node built from it (the embedded animations of the
// countdowns and the stages). False when the file has no key frames.
bool runLoopingTimeline(Node* node, const char* file) {
    // The null test lets callers hand over the result of a child lookup directly, whether or not
    // the layout has that child.
    if (!node) return false;
    RefPtr<Timeline> timeline = LayoutLoader::createTimeline(file);
    if (!timeline || timeline->getDuration() <= 0) return false;
    node->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
    return true;
}

}  // namespace

// Skipping the fill is right only while the picture hides it completely: visible, fully opaque,
// not ordered behind the layer, without transparent pixels, and with a box of exactly 614 x 259.
// If one of these fails, the colour is drawn as usual.
void ShopLayer::draw(Renderer& renderer, const AffineTransform& world) {
    // The wall picture covers the whole cell; filling the black under it only costs pixels.
    if (backgroundPicture && backgroundPicture->isVisible() &&
        backgroundPicture->getDisplayedOpacity() == 255 && backgroundPicture->getLocalZOrder() >= 0 &&
        backgroundPicture->isOpaqueImage() &&
        backgroundPicture->getBoundingBox() == Rect{0, 0, kWidth, kHeight})
        return;
    LayerColor::draw(renderer, world);
}

RefPtr<ShopLayer> ShopLayer::createShopLayer(Shop shop) {
    return engine::create<ShopLayer>(shop);
}

// The order matters: reload uses the title, the badge and the stage without null tests, so they
// are created before it, and the listeners are added last, when a change can find a complete cell.
// The alpha of the black is picked from the record passed in, 255 with a shop and 0 without;
// reload later replaces that record but leaves the colour alone.
bool ShopLayer::init(Shop record) {
    const bool hasShop = record.type != ShopTypeNone;
    if (!LayerColor::init({0, 0, 0, static_cast<uint8_t>(hasShop ? 255 : 0)}, kWidth, kHeight)) return false;
    shop = record;
    stateNode = nullptr;
    setContentSize({kWidth, kHeight});

    if (RefPtr<Sprite> background = Sprite::createWithSpriteFrameName("bg_building.png")) {
        background->setAnchorPoint({0, 1});
        background->setPosition(0, kHeight);
        background->setContentSize({kWidth, kHeight});
        backgroundPicture = background.get();
        addChild(background);
    }

    RefPtr<Label> title =
        Label::createWithTTF("", kTitleFont, 23, {260, 38}, TextHAlignment::LEFT, TextVAlignment::CENTER);
    title->setAnchorPoint({0, 1});
    title->setPosition(18, kHeight - 17);
    title->setTextColor({255, 255, 255, 255});
    GameText::addShadow(title.get());
    titleLabel = title.get();
    addChild(title);

    // An empty node stands in when the layout cannot be loaded, so rateBadge is set either way and
    // reload can show or hide it without a test.
    RefPtr<Node> badge = LayoutLoader::createNode("Lantern_common_asetts/item_quantity.csb");
    if (!badge) badge = Node::create();
    badge->setPosition(kWidth - 110, kHeight - 28);
    badge->setVisible(false);
    rateBadge = badge.get();
    addChild(badge);
    RefPtr<Label> rate = Label::createWithTTF("", kTitleFont, 23);
    rate->setTextColor({255, 255, 255, 255});
    GameText::addShadow(rate.get());
    rateLabel = rate.get();
    // The layout's own text serves as a template: it is hidden, and the rate label takes over its
    // size, anchor and position. The label becomes a child of the same base, because the copied
    // position is in that node's coordinates.
    if (Node* base = rateBadge->getChildByName("qut_base_1")) {
        if (Node* placeholder = base->getChildByName("Text_1")) {
            placeholder->setVisible(false);
            rate->setDimensions(placeholder->getContentSize().width, placeholder->getContentSize().height);
            rate->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
            rate->setAnchorPoint(placeholder->getAnchorPoint());
            rate->setPosition(placeholder->getPosition());
        }
        base->addChild(rate);
    } else {
        rateBadge->addChild(rate);
    }

    RefPtr<ClippingRectangleNode> clip =
        ClippingRectangleNode::create(Rect{0, 0, kStageWidth, kStageHeight + 1});
    clip->setContentSize({kStageWidth, kStageHeight});
    clip->setPosition(24, 0);
    stageClip = clip.get();
    addChild(clip);

    // With the title at x 18 and its box 260 wide, the first star stands at 18 + 260 + 60 = 338
    // and the next two at 368 and 398.
    const float starX = titleLabel->getPositionX() + titleLabel->getContentSize().width + 60;
    // A star is two sprites at one spot. The unlit one stays visible, and the lit one above it is
    // switched by starReload, which finds it by the names "star1" to "star3".
    for (int k = 1; k <= 3; ++k) {
        const Vec2 at{starX + static_cast<float>(k - 1) * 30, kHeight - 30};
        if (RefPtr<Sprite> off = Sprite::createWithSpriteFrameName("ic_tower_star_off.png")) {
            off->setContentSize({29, 28});
            off->setPosition(at);
            addChild(off);
        }
        if (RefPtr<Sprite> on = Sprite::createWithSpriteFrameName("ic_tower_star_on.png")) {
            on->setContentSize({29, 28});
            on->setPosition(at);
            addChild(on, 0, format("star%d", k));
        }
    }

    RefPtr<StockingInfoIcon> icon = StockingInfoIcon::create();
    icon->setAnchorPoint({0, 1});
    icon->setContentSize({78, 77});
    icon->setPosition(kWidth - 40 - 78, kHeight - 78 - 60);
    stockingBadge = icon.get();
    addChild(icon);
    stockingBadge->updateIcon(shop);

    reload();
    addListeners();
    return true;
}

void ShopLayer::addListeners() {
    // A tick carries no floor and reaches the cell whatever its floor is, while the other changes
    // count only when their floor matches. A level-up or an opening only plays its animation here;
    // the stage itself is rebuilt by the Floor change.
    changes = DataManager::getInstance()->changes().listen([this](const StateChange& change) {
        if (std::holds_alternative<change::Second>(change)) {
            onClockTick();
        } else if (const auto* c = std::get_if<change::Floor>(&change); c && c->floor == shop.floor) {
            reload();
        } else if (const auto* l = std::get_if<change::ShopLeveledUp>(&change); l && l->floor == shop.floor) {
            showLevelUpAnimation();
        } else if (const auto* o = std::get_if<change::ShopOpened>(&change); o && o->floor == shop.floor) {
            openNodeOpen();
        }
    });
    // The title is the only text rewritten on a language change. The watch is a member and
    // unsubscribes in its destructor, so the captured this is not called after the cell is gone.
    languageWatch = TowerText::LanguageWatch([this] { showTitle(); });
}

// The floor number is the one part of the held record that is trusted; the rest is read afresh, so
// callers need not update shop first. The stage is rebuilt from nothing, which makes repeated
// calls harmless to its contents.
void ShopLayer::reload() {
    DataManager* data = DataManager::getInstance();
    shop = data->getBuildShops(shop.floor);

    // The members cleared below do not own their nodes. One left set would point at a removed
    // node, and the next clock tick tests these members for null before using them.
    stageClip->removeAllChildren();
    // Everything below lived in the picture area that was just emptied.
    stateNode = nullptr;
    openNode = nullptr;
    levelUpNode = nullptr;
    emptyNode = nullptr;
    stockIcon = nullptr;
    // Hidden for whatever comes next; only the Selling branch near the end shows it again.
    rateBadge->setVisible(false);

    // A vacant floor has to leave before the switch, as there is no shop whose picture or state
    // could be drawn.
    if (shop.type == ShopTypeNone) {
        showTitle();
        if (RefPtr<Node> empty = LayoutLoader::createNode("freeLayer.csb")) {
            empty->setContentSize({kStageWidth, kStageHeight});
            empty->setPosition(0, 0);
            emptyNode = empty.get();
            stageClip->addChild(empty);
            runLoopingTimeline(emptyNode, "freeLayer.csb");
        }
        starReload();
        return;
    }

    showTitle();

    switch (shop.state) {
        case Building:
            addBuildingNode();
            break;
        // The idle picture goes in first so that the countdown lies over it. "bgNode" is the name
        // lvUpLayerValueUpdate looks up, and levelUpNode must be set before that call, which fills
        // in the time at once instead of leaving the layout's placeholder until the next tick.
        case LevelingUp: {
            RefPtr<Sprite> picture = createIdlePicture();
            RefPtr<Node> group = Node::create();
            group->setContentSize(picture ? picture->getContentSize() : Size{kStageWidth, kStageHeight});
            if (picture) group->addChild(picture);
            if (RefPtr<Node> countdown = LayoutLoader::createNode("lvupLayer.csb")) {
                group->addChild(countdown, 0, "bgNode");
            }
            levelUpNode = group.get();
            stageClip->addChild(group);
            if (Node* bgNode = levelUpNode->getChildByName("bgNode")) {
                runLoopingTimeline(bgNode->getChildByName("ProjectNode_1"),
                                   "Lantern_common_asetts/Node_txt_nowp.csb");
            }
            lvUpLayerValueUpdate();
            break;
        }
        // The front is added after the idle picture and therefore covers it. The tutorial prompt
        // is requested on each reload in this state for as long as the first construction lesson
        // lasts.
        case Built:
            addNotCharaNode();
            addOpenNode();
            if (data->tutorial().isFirstConstruction()) TowerPrompts::firstShopBuilt();
            break;
        case Selling:
            addBackNode();
            break;
        // The two ordering states land here as well: they show the idle room, and addNotCharaNode
        // leaves the stocking hint hidden for them.
        default:
            addNotCharaNode();
            break;
    }

    if (shop.state == Selling) {
        rateBadge->setVisible(true);
        // The rate is the stocking's revenue times the shop's multiplier, rounded to a whole
        // number: 1.2 times 3 is 3.6 and shows as "4/s".
        const double perSecond =
            data->getStocking(shop).revenueValue * data->getShopMagnification(shop.level, shop.type);
        rateLabel->setString(format("%.0f/s", perSecond));
    }
    starReload();
}

// Floors count from 0 and are shown from 1. Shop types count from 1 while the info list starts at
// 0, so the vacant case must return before the lookup, or the index would be -1. Level 6 has its
// own text without a number; other levels show one more than stored, so level 0 reads as 1.
void ShopLayer::showTitle() {
    const std::string floor = std::to_string(shop.floor + 1);
    if (shop.type == ShopTypeNone) {
        titleLabel->setString(Texts::format("tower.cell.vacant", {{"floor", floor}}));
        return;
    }
    const std::string name = DataManager::getInstance()->getShopInfos()[shop.type - 1].name;
    titleLabel->setString(
        shop.level == 6
            ? Texts::format("tower.cell.shop_max", {{"floor", floor}, {"shop", name}})
            : Texts::format("tower.cell.shop",
                            {{"floor", floor}, {"shop", name}, {"level", std::to_string(displayedLevel())}}));
}

// One star more than the stored level, up to the three that exist: level 0 lights one, level 1
// two, and level 2 or higher all three. A star whose picture failed to load in init is skipped.
void ShopLayer::starReload() {
    for (int k = 1; k <= 3; ++k) {
        if (Node* star = getChildByName(format("star%d", k))) star->setVisible(k <= displayedLevel());
    }
}

// The name joins the two-digit type and the displayed level: type 3 at level 1 gives
// "03_2_bg_40blk.png". A missing frame is logged and returned as null, which both callers check
// for.
RefPtr<Sprite> ShopLayer::createIdlePicture() const {
    const std::string frame = format("%02d_%d_bg_40blk.png", static_cast<int>(shop.type), displayedLevel());
    RefPtr<Sprite> picture = Sprite::createWithSpriteFrameName(frame);
    if (!picture) {
        engine::logf("ShopLayer: floor %d has no picture %s", shop.floor, frame.c_str());
        return nullptr;
    }
    picture->setAnchorPoint({0, 0});
    picture->setPosition(0, 0);
    picture->setContentSize({kStageWidth, kStageHeight});
    return picture;
}

void ShopLayer::addNotCharaNode() {
    RefPtr<Sprite> picture = createIdlePicture();
    if (!picture) return;
    // The hint is a child of the picture, centred on the 550 x 200 stage, and goes away with it.
    // stockIcon stays null when either image is missing, hence the tests wherever it is used.
    if (RefPtr<Sprite> hint = Sprite::create("ic_stocking.png")) {
        hint->setContentSize({101, 101});
        hint->setPosition(275, 100);
        hint->setVisible(shop.state != Ordering && shop.state != OrderArrived);
        stockIcon = hint.get();
        picture->addChild(hint);
    }
    stageClip->addChild(picture);
}

// The file name follows type and displayed level, so type 3 at level 1 loads "stage03_2.csb" and
// plays the timeline of that same file.
void ShopLayer::addBackNode() {
    const std::string file = format("stage%02d_%d.csb", static_cast<int>(shop.type), displayedLevel());
    RefPtr<Node> stage = LayoutLoader::createNode(file);
    if (!stage) {
        // Without its stage a selling shop still shows its room.
        addNotCharaNode();
        // addNotCharaNode shows the stocking hint in the Selling state, which would be wrong for a
        // shop with goods on sale. The test covers the case where the idle picture is missing too.
        if (stockIcon) stockIcon->setVisible(false);
        return;
    }
    stage->setName("stage");
    stage->setContentSize({kStageWidth, kStageHeight});
    stage->setPosition(0, 0);
    stateNode = stage.get();
    stageClip->addChild(stage);
    runLoopingTimeline(stateNode, file.c_str());
}

// Without this layout openNode stays null, and openNodeOpen then returns without playing anything.
void ShopLayer::addOpenNode() {
    RefPtr<Node> front = LayoutLoader::createNode("Layer_open.csb");
    if (!front) return;
    front->setName("open");
    openNode = front.get();
    stageClip->addChild(front);
}

void ShopLayer::addBuildingNode() {
    RefPtr<Node> site = LayoutLoader::createNode("nowp.csb");
    if (!site) return;
    site->setName("nowp");
    site->setPosition(0, 0);
    stateNode = site.get();
    stageClip->addChild(site);
    // stateNode has to be set first, since buildingValueUpdate works on it and returns when it is
    // null.
    buildingValueUpdate();
    runLoopingTimeline(stateNode->getChildByName("ProjectNode_2"), "Lantern_common_asetts/Node_nowp.csb");
}

// Both tests are needed. The tick replaces the record without rebuilding the stage, so the state
// may already have moved on while the old site is still shown, and stateNode also holds the
// animated stage of a selling shop.
void ShopLayer::buildingValueUpdate() {
    if (!stateNode || shop.state != Building) return;
    updateCountdown(stateNode, DataManager::getInstance()->shops().waitSeconds(shop), shop.buildStartTime,
                    Countdown::Building);
}

void ShopLayer::lvUpLayerValueUpdate() {
    if (!levelUpNode || shop.state != LevelingUp) return;
    Node* group = levelUpNode->getChildByName("bgNode");
    if (!group) return;
    updateCountdown(group, DataManager::getInstance()->getShopLevelUpTime(shop), shop.levelUpStartTime,
                    Countdown::LevelUp);
}

// Runs once when the countdown is drawn and again on each tick. The price is worked out from the
// time still remaining, so it follows the countdown. skipTicketCost is only what the cell
// displays: the verb that charges is given the shop, not this number. Without a button the ticket
// label stays null and the last price is kept.
void ShopLayer::updateCountdown(Node* group, double total, int32_t startTime, Countdown kind) {
    Node* time = group->getChildByName("Text_time");
    GameText::addShadow(group->getChildByName("Text_ato"));
    GameText::addShadow(time);

    const double remaining = CountdownView::remainingSeconds(startTime, total);
    Node* ticket = nullptr;
    if (auto* button = group->getChildByName<ui::Button>("Button_1")) {
        if (kind == Countdown::Building) {
            button->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
                buildingTicketButtonCallBack(sender, type);
            });
        } else {
            button->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
                lvUpTicketButtonCallBack(sender, type);
            });
        }
        skipTicketCost = Utils::getShopTicketCountForTime(shop.type, remaining);
        ticket = button->getChildByName("Text_ticket");
        GameText::addShadow(ticket);
    }
    CountdownView(time, group->getChildByName<ui::LoadingBar>("LoadingBar"), ticket)
        .show(remaining, total, skipTicketCost);
}

// Refreshes the record and the parts that depend on time, and leaves the stage's nodes in place; a
// change of state is redrawn by reload. The record is read before the switch so that the
// countdowns use current start times.
void ShopLayer::onClockTick() {
    shop = DataManager::getInstance()->getBuildShops(shop.floor);
    stockingBadge->updateIcon(shop);
    switch (shop.state) {
        case LevelingUp:
            lvUpLayerValueUpdate();
            break;
        case Building:
            buildingValueUpdate();
            break;
        case Ordering:
        case OrderArrived:
            if (stockIcon) stockIcon->setVisible(false);
            break;
        default:
            break;
    }
}

// During the first construction lesson the touch is dropped before it reaches PressButton, so
// neither the press nor the skip happens. The level-up button has no such lock.
void ShopLayer::buildingTicketButtonCallBack(Ref* sender, ui::Widget::TouchEventType type) {
    if (DataManager::getInstance()->tutorial().isFirstConstruction()) return;
    skipButtonPushed(sender, type);
}

void ShopLayer::lvUpTicketButtonCallBack(Ref* sender, ui::Widget::TouchEventType type) {
    skipButtonPushed(sender, type);
}

void ShopLayer::skipButtonPushed(Ref* sender, ui::Widget::TouchEventType type) {
    // The redraw the skip sends takes the button (and this very action) out of the tree; the press
    // keeps the button and the cell alive until the work is done.
    const auto work = [this](ui::Button&) {
        AudioManager* audio = AudioManager::getInstance();
        // shop is read through this when the work runs, not when the button was touched, so a tick
        // in between hands the verb the newer record.
        const VerbResult result = DataManager::getInstance()->skipWaitWithTickets(shop);
        if (result.isDone()) {
            // The cell redraws (and celebrates a level-up) as the change comes in.
            audio->playSe(AudioManager::TicketUse);
        } else if (result.isNotSaved()) {
            Utils::showMainSceneAlert(kNotSavedText);
            audio->playSe(AudioManager::Button);
        } else if (result.refusal == Refusal::NotEnoughTickets) {
            Utils::showMainSceneTicketAlert();
            audio->playSe(AudioManager::Button);
        } else {
            // The sales clock finished the wait while the button was bouncing: nothing was charged.
            reload();
        }
    };
    PressButton::press(sender, type, work, {.owner = this});
}

// Needs the front that reload adds in the Built state. If a reload has already replaced it,
// openNode is null and only the record is refreshed.
void ShopLayer::openNodeOpen() {
    shop = DataManager::getInstance()->getBuildShops(shop.floor);
    if (!openNode) return;
    RefPtr<Timeline> timeline = LayoutLoader::createTimeline("Layer_open.csb");
    if (!timeline || timeline->getDuration() <= 0) return;
    // Stops an opening that may still be running, so that two timelines do not move the same
    // front.
    openNode->stopAllActions();
    openNode->runAction(timeline);
    // Runs at the last frame of a timeline played once. The confetti is added to the cell and not
    // to the stage, so a reload does not remove it, and the lesson goes on even if the particle
    // file cannot be loaded.
    timeline->setLastFrameCallFunc([this] {
        if (RefPtr<ParticleSystem> confetti = ParticleSystem::create("plist/confetti.plist")) {
            confetti->setAnchorPoint({0.5f, 0.5f});
            confetti->setPosition(kWidth / 2, kHeight / 2);
            confetti->setAutoRemoveOnFinish(true);
            addChild(confetti, 2);
        }
        DataManager* data = DataManager::getInstance();
        // Opening the first shop moved the lesson on; its next part starts once the opening is shown.
        if (data->tutorial().isFirstOrderLesson()) Utils::underTutorialRestart();
    });
    timeline->gotoFrameAndPlay(0, false);
}

void ShopLayer::showLevelUpAnimation() {
    // The shower is authored at the size it is shown (504 × 392), so it is drawn unscaled and stays sharp.
    if (RefPtr<Sprite> coins = Sprite::create("money_big/money_b_30.png")) {
        coins->setAnchorPoint({0.5f, 0.5f});
        coins->setPosition(kWidth / 2, kHeight / 2);
        std::vector<RefPtr<Ref>> frames;
        for (int i = 30; i <= 69; ++i) {
            if (Texture* texture =
                    TextureCache::getInstance().addImage(format("money_big/money_b_%02d.png", i))) {
                frames.push_back(SpriteFrame::createWithTexture(RefPtr<Texture>(texture)));
            }
        }
        // Forty frames at 2/39 s put the start of the last one at 39 x 2/39 = 2.0 s, just when the
        // sequence below (1.8 s wait, 0.2 s fade) removes the sprite. A texture that fails to load
        // is left out and shortens the run.
        RefPtr<Animation> animation = Animation::create(std::move(frames), 2.0f / 39.0f);
        // Keeps the animation from jumping back to the first picture when it ends.
        animation->setRestoreOriginalFrame(false);
        coins->runAction(Animate::create(animation));
        coins->runAction(
            Sequence::create({DelayTime::create(1.8f), FadeOut::create(0.2f), RemoveSelf::create()}));
        addChild(coins, 3);
    }

    AudioManager::getInstance()->playSe(AudioManager::LevelUp);

    // The banner takes itself away in both branches: at the last frame of its timeline, or after
    // one second when there is nothing to play.
    if (RefPtr<Node> banner = LayoutLoader::createNode("levelup.csb")) {
        Node* shown = banner.get();
        addChild(banner);
        RefPtr<Timeline> timeline = LayoutLoader::createTimeline("levelup.csb");
        if (timeline && timeline->getDuration() > 0) {
            shown->runAction(timeline);
            // The plain pointer is deliberate in effect: the timeline runs on this node, and an
            // owning reference in its callback would make the two keep each other alive.
            timeline->setLastFrameCallFunc([shown] { shown->removeFromParent(); });
            timeline->gotoFrameAndPlay(0, false);
        } else {
            shown->runAction(Sequence::create({DelayTime::create(1.0f), RemoveSelf::create()}));
        }
    }
    // Lights the stars from the record currently held, without reading it again.
    starReload();
}
