/*
 * Builds one row of the replay list from a layout: it writes the row's title for its index and
 * greys the title and arrow when that index is beyond the player's progress. The list uses the
 * same reached test to refuse taps on such rows.
 */
#include "game/story/StoryPlayBackCell.h"

#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"

using namespace engine;

namespace {

constexpr Color3B kGrey{128, 128, 128};

}  // namespace

RefPtr<StoryPlayBackCell> StoryPlayBackCell::create(int index) {
    return engine::create<StoryPlayBackCell>(index);
}

std::string StoryPlayBackCell::getLabelString(int index) {
    if (index == 0) return Texts::get("story.replay.prologue");
    return Texts::format("story.replay.episode", {{"number", std::to_string(index)}});
}

// With the counter at 3, rows 0 to 3 are open and row 4 is the first grey one.
bool StoryPlayBackCell::isReached(int index) {
    return index <= DataManager::getInstance()->getEndStoryIndex();
}

bool StoryPlayBackCell::init(int index) {
    if (!Node::init()) return false;
    RefPtr<Node> row = LayoutLoader::createNode("storyPlayBackCell.csb");
    if (!row) return false;
    setContentSize(row->getContentSize());
    Node* node = row.get();
    addChild(row);

    auto* label = node->findChildByName<ui::Text>("txt_floorname");
    if (label) label->setString(getLabelString(index));
    if (!isReached(index)) {
        if (label) label->setTextColor({kGrey.r, kGrey.g, kGrey.b, 255});
        if (Node* arrow = node->findChildByName("arrow_44_8")) arrow->setColor(kGrey);
    }
    return true;
}
