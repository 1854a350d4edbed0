#include "game/story/HowToScene.h"

#include <algorithm>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/common/PressButton.h"
#include "game/common/SceneRouter.h"
#include "game/story/StoryPictures.h"

using namespace engine;

namespace {

constexpr const char* kLayout = "HowToLayer.csb";
// The ad banner's strip at the bottom and, above it, the strip of the close button (the layout puts
// the button there): the pages scroll above both, so that the button is never under the banner.
constexpr float kBannerStrip = 100;
constexpr float kCloseStrip = 100;

EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

// The listeners of a screen that is going away, and only those: the game's own global listeners
// (the sales clock and the like) must keep hearing their events.
void removeListenersOfTree(Node* node) {
    // Goes through the whole tree, because each node's listeners are registered under that node
    // and removing the parent's alone would leave those of its children.
    dispatcher()->removeEventListenersForNode(node);
    for (const auto& child : node->getChildren()) removeListenersOfTree(child.get());
}

}  // namespace

RefPtr<Scene> HowToScene::createScene() {
    auto scene = Scene::create();
    // If the layer cannot be created, the scene is still returned, only empty.
    if (auto layer = create()) scene->addChild(layer);
    return scene;
}

RefPtr<HowToScene> HowToScene::create() {
    return engine::create<HowToScene>();
}

HowToScene::~HowToScene() {
    // Two picture folders are released under this node's name.
    StoryPictures::release(this, "artwork/story/");
    StoryPictures::release(this, "artwork/opening/");
}

bool HowToScene::init() {
    if (!Node::init()) return false;
    const Size size = Director::getInstance()->getVisibleSize();
    setContentSize(size);

    RefPtr<Node> pages = LayoutLoader::createNode(kLayout);
    if (!pages) return false;
    pages->setContentSize(size);
    layout = pages.get();
    addChild(pages);

    if (auto* scroll = layout->findChildByName<ui::ScrollView>("ScrollView")) {
        scroll->setContentSize({size.width, size.height - kBannerStrip - kCloseStrip});
        scroll->setPosition(0, size.height);
        snapToPages(*scroll);
    }
    if (auto* close = layout->findChildByName<ui::Button>("btn_close")) {
        close->setTouchEnabled(true);
        close->addTouchEventListener(
            [this](Ref* sender, ui::Widget::TouchEventType type) { closeCallback(sender, type); });
    }

    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void HowToScene::snapToPages(ui::ScrollView& scroll) {
    // One offset per page, each page in the middle of the view; the first page first.
    const float middle = scroll.getContentSize().height * 0.5f;
    std::vector<Vec2> pages;
    for (const auto& page : scroll.getInnerContainer()->getChildren())
        pages.push_back({0, std::clamp(middle - page->getPositionY(), scroll.minContainerOffset().y, 0.0f)});
    std::sort(pages.begin(), pages.end(), [](const Vec2& a, const Vec2& b) { return a.y < b.y; });
    if (pages.empty()) return;
    scroll.setSnapOffsets(pages);
    scroll.setContentOffset(pages.front());
}

void HowToScene::closeCallback(Ref* sender, ui::Widget::TouchEventType type) {
    PressButton::press(sender, type, [this](ui::Button&) { leave(); }, {.owner = this});
}

void HowToScene::onKeyReleased(KeyCode key, Event*) {
    if (isBackKey(key)) leave();
}

void HowToScene::leave() {
    // A second press or a back key during the change would otherwise build and install another
    // main scene.
    if (leaving) return;
    leaving = true;
    Director* director = Director::getInstance();
    Node* screen = director->getRunningScene();
    // Starts from the running scene so that nodes beside this layer are covered too; with no
    // running scene it falls back to this node.
    removeListenersOfTree(screen ? screen : this);
    if (RefPtr<Scene> main = SceneRouter::makeMainScene()) director->replaceScene(main);
}
