/*
 * Builds a picture of the whole tower from small floor sprites, zooms it out from ten times its
 * size, then lets the player magnify it or share a screenshot. init stacks the sprites, loads the
 * overlay and starts the intro action; that action's last step sets shareReady, which opens both
 * the lens and the share button. From then on touches go to the ZoomLens, and showLens copies its
 * scale and offset to the tower layer. Sharing runs from a render texture to a prompt, and the
 * reward waits for the ShareEnd event. Closing sets a flag that shuts off lens and sharing, then
 * fades out.
 */
#include "game/tower/ZoomScene.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/LayerColor.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "game/common/PressButton.h"
#include "game/dialogs/AlertLayer.h"
#include "game/services/GameEvents.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"
#include "game/tower/ShareReward.h"

using namespace engine;

namespace {

constexpr const char* kOverlayLayout = "Layer_zoomin.csb";
constexpr const char* kEmptyFloorFrame = "00_0_bg_half.png";
// The half pictures' own heights, in units at tower scale 1.
constexpr float kLobbyHeight = 112;
constexpr float kFloorHeight = 130;
// Where the tower's picture stands when it is not magnified: on the banner strip.
constexpr engine::Vec2 kTowerOrigin{0, 100};

// maxFloors is inclusive, and the rows must stay in ascending order because the lookup takes the
// first one that fits.
struct BackdropRow {
    int maxFloors;
    ZoomScene::Backdrop backdrop;
};

// The city grows with the tower, and the tower is drawn smaller as it grows so that it always fits.
constexpr BackdropRow kBackdrops[] = {
    {5, {"zoomBg_01.png", {0, 0}, 1.2f, 0.5f}},        {10, {"zoomBg_01.png", {0, 0}, 1.0f, 0.5f}},
    {16, {"zoomBg_02.png", {-130, 0}, 1.5f, 0.3f}},    {20, {"zoomBg_02.png", {0, 0}, 1.3f, 0.3f}},
    {27, {"zoomBg_03.png", {-380, 0}, 1.6f, 0.25f}},   {45, {"zoomBg_03.png", {-50, 0}, 1.1f, 0.15f}},
    {60, {"zoomBg_03.png", {0, 0}, 1.0f, 0.11f}},      {80, {"zoomBg_03.png", {0, -50}, 1.0f, 0.09f}},
    {100, {"zoomBg_03.png", {0, -100}, 1.0f, 0.078f}},
};

DataManager& data() {
    return *DataManager::getInstance();
}

EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

}  // namespace

// Takes the first row whose limit is not below the floor count: 17 floors pass over the rows for
// 5, 10 and 16 and get the row for 20, with tower scale 0.3. More than 100 floors fall through the
// loop and get the last row.
ZoomScene::Backdrop ZoomScene::backdropFor(int floors) {
    for (const BackdropRow& row : kBackdrops) {
        if (floors <= row.maxFloors) return row.backdrop;
    }
    return std::prev(std::end(kBackdrops))->backdrop;
}

std::string ZoomScene::floorFrameName(const Shop& shop) {
    if (shop.type == ShopTypeNone) return kEmptyFloorFrame;
    char name[32];
    // Levels count from 0 but picture names from 1, so type 3 at level 0 gives "03_1_bg_half.png".
    std::snprintf(name, sizeof name, "%02d_%d_bg_half.png", static_cast<int>(shop.type), shop.level + 1);
    return name;
}

RefPtr<ZoomScene> ZoomScene::create() {
    return engine::create<ZoomScene>();
}

RefPtr<Scene> ZoomScene::createScene() {
    auto scene = Scene::create();
    // When the view cannot be created the caller still gets a scene, only an empty one.
    if (auto view = create()) scene->addChild(view);
    return scene;
}

bool ZoomScene::init() {
    const Size visible = Director::getInstance()->getVisibleSize();
    if (!LayerColor::init({0, 0, 0, 0}, visible.width, visible.height)) return false;
    screenSize = visible;
    // The fades run on this layer alone; cascading carries its opacity to the tower and the
    // overlay. The tower layer needs the same setting to pass it on to its sprites.
    setCascadeOpacityEnabled(true);

    auto tower = LayerColor::create({255, 255, 255, 255}, visible.width, visible.height - 100);
    tower->setCascadeOpacityEnabled(true);
    // The position names the bottom-left corner as for any layer; the anchor is only the zoom's pivot.
    tower->setIgnoreAnchorPointForPosition(true);
    tower->setAnchorPoint({0.5f, 0});
    // The same 100 is in the layer's height above, in the intro's MoveTo and in kTowerOrigin.
    // Change them together, or the picture jumps when showLens first places it.
    tower->setPosition(0, 100);
    tower->setScale(10.0f);
    towerLayer = tower.get();
    addChild(tower, 1);
    buildTower(visible.width);
    if (!buildOverlay()) return false;

    dispatcher()->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create(GameEvents::ShareEnd, [this](EventCustom& e) { onShareEnd(e); }), this);

    // The intro shrinks the picture about its middle. The later switch to the bottom-left corner
    // does not show, because at scale 1 the pivot makes no difference.
    towerLayer->setAnchorPoint({0.5f, 0.5f});
    towerLayer->runAction(Sequence::create(
        {DelayTime::create(kIntroDelay),
         Spawn::create({ScaleTo::create(kIntroZoom, 1.0f), MoveTo::create(kIntroZoom, {0, 100})}),
         CallFunc::create([this] {
             // Reached after 0.5 s of delay and 2 s of zoom. Until then the action owns the
             // layer's scale and position, so the lens must not write to them.
             shareReady = true;
             // From here on the lens places the picture: its bottom-left corner is the pivot.
             towerLayer->setAnchorPoint({0, 0});
             showLens();
         })}));

    // Every touch stays here; once the tower has zoomed out the fingers move the lens.
    const Backdrop backdrop = backdropFor(data().getNowBuildingMaxRank());
    // At a magnification of 1 / towerScale a storey is drawn at its picture's own size; the second
    // figure is half of that, and neither goes below 2. With 100 floors (0.078) they are about
    // 12.8 and 6.4, with 5 floors (0.5) both are 2.
    lens = std::make_unique<ZoomLens>(towerLayer->getContentSize(), std::max(2.0f, 1.0f / backdrop.towerScale),
                                      std::max(2.0f, 0.5f / backdrop.towerScale));
    auto touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* touch, Event*) {
        if (lensReady()) lens->touchBegan(touch->getId(), lensPoint(touch), Director::getInstance()->getTotalTime());
        return true;
    };
    touches->onTouchMoved = [this](Touch* touch, Event*) {
        if (!lensReady()) return;
        lens->touchMoved(touch->getId(), lensPoint(touch));
        showLens();
    };
    touches->onTouchEnded = [this](Touch* touch, Event*) {
        if (!lensReady()) return;
        lens->touchEnded(touch->getId(), lensPoint(touch), Director::getInstance()->getTotalTime());
        showLens();
    };
    touches->onTouchCancelled = [this](Touch* touch, Event*) {
        if (lensReady()) lens->touchCancelled(touch->getId());
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event*) {
        if (isBackKey(key)) closeView();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

// False during the intro, when the action moves the tower, and during the closing fade, when the
// picture should hold still.
bool ZoomScene::lensReady() const {
    return shareReady && !closing && lens;
}

// Measures from the corner of the unmagnified picture, so a touch at (300, 500) becomes (300,
// 400). showLens adds the same origin back.
Vec2 ZoomScene::lensPoint(const Touch* touch) const {
    return touch->getLocation() - kTowerOrigin;
}

void ZoomScene::showLens() {
    if (!lens) return;
    towerLayer->setScale(lens->scale());
    towerLayer->setPosition(kTowerOrigin + lens->offset());
}

void ZoomScene::buildTower(float width) {
    const Backdrop backdrop = backdropFor(data().getNowBuildingMaxRank());
    if (auto city = Sprite::create(backdrop.file)) {
        city->setName("zoomBg");
        city->setAnchorPoint({0, 0});
        city->setContentSize(screenSize);
        city->setPosition(backdrop.position);
        city->setScale(backdrop.scale);
        // Added before the storeys, so it is drawn behind them.
        towerLayer->addChild(city);
    } else {
        logf("ZoomScene: no backdrop %s", backdrop.file);
    }

    // Each picture keeps its own size and is drawn at the tower's scale, standing on the one below, so
    // the storeys stack without gaps whatever the height.
    const float c = backdrop.towerScale;
    // y is the picture's foot. A missing lobby or roof also falls back to the empty floor; if even
    // that is missing the place stays bare, but nothing above it drops, as each y comes from the
    // index and not from the pictures placed so far.
    auto stack = [&](const std::string& frame, float y, const char* name) {
        RefPtr<Sprite> picture = Sprite::createWithSpriteFrameName(frame);
        if (!picture) {
            // An unknown shop or level still leaves a storey in its place.
            logf("ZoomScene: no picture %s, showing an empty floor", frame.c_str());
            picture = Sprite::createWithSpriteFrameName(kEmptyFloorFrame);
            if (!picture) return;
        }
        picture->setName(name);
        picture->setAnchorPoint({0.5f, 0});
        picture->setPosition(width * 0.5f, y);
        picture->setScale(c);
        towerLayer->addChild(picture);
    };
    stack("lobby_bg_half.png", 0, "lobby");
    const std::vector<Shop> shops = data().getShopList();
    // At scale 0.5 the lobby takes 56 units and each floor 65, so three shops stand at 56, 121 and
    // 186 and the roof at 251. Without shops the roof stands right on the lobby.
    for (size_t k = 0; k < shops.size(); ++k) {
        const std::string name = "floor" + std::to_string(k + 1);
        stack(floorFrameName(shops[k]), c * kLobbyHeight + kFloorHeight * static_cast<float>(k) * c,
              name.c_str());
    }
    stack("99_1_bg_half.png", c * kLobbyHeight + kFloorHeight * static_cast<float>(shops.size()) * c, "roof");
}

bool ZoomScene::buildOverlay() {
    RefPtr<Node> overlay = LayoutLoader::createNode(kOverlayLayout);
    if (!overlay) return false;
    auto* zoomIn = overlay->findChildByName<ui::Button>("Button_zoomIn");
    auto* share = overlay->findChildByName<ui::Button>("Button_share");
    // Both buttons are required: returning false here makes init fail. The timeline further down
    // is optional.
    if (!zoomIn || !share) {
        logf("ZoomScene: %s lacks its buttons", kOverlayLayout);
        return false;
    }
    zoomIn->setTouchEnabled(true);
    zoomIn->addTouchEventListener(
        [this](Ref* sender, ui::Widget::TouchEventType type) { closeCallback(sender, type); });
    share->setTouchEnabled(true);
    share->addTouchEventListener(
        [this](Ref* sender, ui::Widget::TouchEventType type) { shareCallback(sender, type); });
    overlay->setPosition(10, 100);
    if (RefPtr<Timeline> timeline = LayoutLoader::createTimeline(kOverlayLayout)) {
        overlay->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }
    // A plain pointer; the overlay lives on as a child of this layer. takeScreenshot uses it to
    // hide the buttons.
    uiNode = overlay.get();
    addChild(overlay, 1);
    return true;
}

void ZoomScene::onEnter() {
    BaseScene::onEnter();
    NativeManager::getInstance()->gaiScreenTracker("ZoomScene");
}

void ZoomScene::fadeInAnimation() {
    runAction(FadeTo::create(0.5f, 255));
}

// done runs from an action on this node, after the half second of fading; an empty function is
// accepted.
void ZoomScene::fadeOutAnimation(std::function<void()> done) {
    runAction(Sequence::create({FadeTo::create(0.5f, 0), CallFunc::create([done = std::move(done)] {
                                    if (done) done();
                                })}));
}

void ZoomScene::closeCallback(Ref* sender, ui::Widget::TouchEventType type) {
    PressButton::press(sender, type, [this](ui::Button&) { closeView(); },
                       {.owner = this, .reenable = false});
}

void ZoomScene::closeView() {
    if (closing) return;
    // Set before the fade starts, so a second back key or button press during it cannot close the
    // view twice.
    closing = true;
    fadeOutAnimation([this] { close(false); });
}

void ZoomScene::shareCallback(Ref* sender, ui::Widget::TouchEventType type) {
    // The picture is only worth sharing once the tower has zoomed out.
    if (!shareReady || closing) return;
    PressButton::press(sender, type, [this](ui::Button&) { takeScreenshot(); }, {.owner = this});
}

// Draws this layer into a texture of its own size, with the tower as the lens currently shows it.
// A failure at any step leaves the path empty, and the prompt opens all the same.
void ZoomScene::takeScreenshot() {
    const Size& size = getContentSize();
    std::string saved;
    if (auto texture = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height))) {
        texture->setPosition(size.width * 0.5f, size.height * 0.5f);
        // Hidden only for the drawing and shown again whether or not it succeeded, so the buttons
        // stay out of the picture.
        uiNode->setVisible(false);
        const bool drawn = texture->renderNode(*this);
        uiNode->setVisible(true);
        if (drawn) {
            // The callback writes to a local variable that is read just below, so it has to run
            // before saveToFile returns.
            texture->saveToFile(kScreenshotFile,
                                [&saved](RenderTexture*, const std::string& path) { saved = path; });
        }
    }
    if (saved.empty()) {
        // The post can still go out, only without its picture.
        log("ZoomScene: the screenshot could not be saved; offering the post without it");
    } else {
        logf("ZoomScene: screenshot saved to %s", saved.c_str());
        // A picture read earlier under the same name is stale now.
        TextureCache::getInstance().removeTextureForKey(saved);
    }
    showSharePrompt(saved);
}

void ZoomScene::showSharePrompt(const std::string& imagePath) {
    // Marks the coming share as this view's own; onShareEnd ignores the event under any other
    // type.
    data().setShareLocalType(ShareLocalTypeHeight);
    const std::string text =
        data().getIsZoomShareOk()
            ? Texts::format("tower.zoom.share_reward", {{"tickets", std::to_string(data().getGiveTicketCountZoomShare())}})
            : Texts::get("tower.zoom.share");
    auto prompt = AlertLayer::createWithShareAlert(text, imagePath);
    if (!prompt) {
        log("ZoomScene: the share prompt cannot be shown");
        return;
    }
    prompt->setName(ShareReward::kPromptName);
    // Taken before the move below empties the RefPtr; the prompt then belongs to this layer as a
    // child.
    AlertLayer* shown = prompt.get();
    addChild(std::move(prompt), 1);
    shown->showAlert();
}

void ZoomScene::onShareEnd(const EventCustom& event) {
    if (data().getShareLocalType() != ShareLocalTypeHeight) return;
    NativeManager::getInstance()->gaiEventTracker("SNS", "shareEnd", ShareReward::networkLabel(event), 1);
    // The share is tracked in either case, but without a prompt to close there is no reward.
    if (!ShareReward::closePrompt(*this)) return;
    // One reward per clock hour.
    ShareReward::tell(data().rewards().rewardZoomShare(), data().getGiveTicketCountZoomShare());
}
