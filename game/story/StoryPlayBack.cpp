#include "game/story/StoryPlayBack.h"

#include "engine/core/Director.h"
#include "engine/core/EventListenerTouch.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/Button.h"
#include "game/common/ActionAnimation.h"
#include "game/common/PressButton.h"
#include "game/services/NativeManager.h"
#include "game/story/OpeningLayer.h"
#include "game/story/StoryLayer.h"
#include "game/story/StoryPlayBackCell.h"
#include "game/text/Texts.h"

using namespace engine;

namespace {

constexpr Size kTable{506, 640};
constexpr Size kRow{506, 80};
constexpr float kLayoutBottom = 102;
constexpr float kTableBottom = 70;
// Below this height the panel (820 high) shrinks to fit between the close button and the header.
constexpr float kFullHeight = 924;
constexpr float kPanelHeight = 820;
// The panel's night indigo, and how far inside its rounded frame the backing stops.
constexpr Color4B kBacking{0x14, 0x12, 0x33, 255};
constexpr Color4B kDim{0, 0, 0, 150};
constexpr float kBackingInset = 16;

}  // namespace

RefPtr<StoryPlayBack> StoryPlayBack::create() {
    return engine::create<StoryPlayBack>();
}

StoryPlayBack::~StoryPlayBack() {
    if (languageListener) Texts::removeListener(languageListener);
}

bool StoryPlayBack::init() {
    if (!Node::init()) return false;
    const Size window = Director::getInstance()->getVisibleSize();
    setContentSize(window);
    // The opening and closing animations scale the list about its middle. They also fade it, to a
    // dim at the end of the opening: the list's own opacity is kept from its panel and rows, which
    // stay opaque over the settings screen.
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    setCascadeOpacityEnabled(false);

    // The settings screen stays dimmed around the list, and an opaque backing behind the panel
    // keeps any of it from shining through.
    addChild(LayerColor::create(kDim, window.width, window.height));
    RefPtr<Node> layout = LayoutLoader::createNode("Layer_storyplayback.csb");
    if (!layout) return false;
    layout->setAnchorPoint({0.5f, 0});
    layout->setPosition(window.width * 0.5f, kLayoutBottom);
    Node* panel = layout.get();
    const Size panelSize = panel->getContentSize();
    auto backing = LayerColor::create(kBacking, panelSize.width - 2 * kBackingInset,
                                      panelSize.height - 2 * kBackingInset);
    backing->setPosition(kBackingInset, kBackingInset);
    backing->setName("backing");
    layout->addChild(backing, -1);
    addChild(layout);

    auto table = TableView::create(this, kTable);
    table->setAnchorPoint({0, 0});
    table->setPosition((panel->getContentSize().width - kTable.width) * 0.5f, kTableBottom);
    table->setDirection(ui::ScrollView::Direction::VERTICAL);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    table->setDelegate(this);
    tableView = table.get();
    panel->addChild(table);
    tableView->reloadData();
    languageListener = Texts::addListener([this](Language) { tableView->reloadData(); });

    if (getContentSize().height < kFullHeight)
        panel->setScale((getContentSize().height - 20 - 84 - 10) / kPanelHeight);

    if (RefPtr<Node> close = LayoutLoader::createNode("closeButton.csb")) {
        close->setAnchorPoint({0, 0});
        close->setPosition(window.width * 0.5f - close->getContentSize().width * 0.5f, 18);
        if (auto* button = close->getChildByName<ui::Button>("Button_1")) {
            button->setTouchEnabled(true);
            button->addTouchEventListener(
                [this](Ref* sender, ui::Widget::TouchEventType type) { closeButtonCallback(sender, type); });
        }
        addChild(close);
    }

    auto touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    NativeManager::getInstance()->gaiScreenTracker("StoryPlayBack");
    return true;
}

void StoryPlayBack::closeButtonCallback(Ref* sender, ui::Widget::TouchEventType type) {
    PressButton::press(
        sender, type,
        [this](ui::Button&) { runAction(ActionAnimation::closeAnimation([this] { removeFromParent(); })); },
        {.owner = this, .reenable = false});
}

long StoryPlayBack::numberOfCellsInTableView(TableView*) {
    return kRowCount;
}

Size StoryPlayBack::tableCellSizeForIndex(TableView*, long) {
    return kRow;
}

// Builds a fresh cell on each call, so its grey state follows the counter at that moment. If the
// row cannot be made, the table still gets an empty cell.
RefPtr<TableViewCell> StoryPlayBack::tableCellAtIndex(TableView*, long idx) {
    auto cell = TableViewCell::create();
    if (auto row = StoryPlayBackCell::create(int(idx))) cell->addChild(row);
    return cell;
}

void StoryPlayBack::tableCellTouched(TableView*, TableViewCell* cell) {
    const int row = int(cell->getIdx());
    if (!StoryPlayBackCell::isReached(row)) return;
    Director* director = Director::getInstance();
    // A second tap before the first replay has started would stack two of them.
    if (director->hasPendingScene()) return;
    // Row 0 is the opening, so story indexes lag by one: row 1 passes index 0 and row 11 passes
    // index 10.
    director->pushScene(row == 0 ? OpeningLayer::createScene(true) : StoryLayer::createScene(true, row - 1));
}
