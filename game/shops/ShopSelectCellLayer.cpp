/*
 * Builds one row of a shop-type list and keeps its price display current. Creation looks up the
 * shop record for the row's index, decides once whether the row is unlocked, and loads one of two
 * layouts accordingly. An unlocked row gets a price label, a lesson tag and a state-change
 * listener that repaints them; a locked row gets fixed placeholder text and no listener. A tap
 * goes through the press helper to the callback given at creation, so the row itself changes no
 * game state.
 */
#include "game/shops/ShopSelectCellLayer.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/actions/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Text.h"
#include "game/common/ActionAnimation.h"
#include "game/common/AudioManager.h"
#include "game/common/GameText.h"
#include "game/common/PressButton.h"
#include "game/common/Utils.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"

using engine::ui::Widget;

namespace {

// Upper limit of the price label's scale; longer prices go below it.
constexpr float kPriceScale = 0.7f;

}  // namespace

// Returns null when init fails, so callers must check the result before adding the row.
engine::RefPtr<ShopSelectCellLayer> ShopSelectCellLayer::create(int index, Chosen onChosen) {
    engine::RefPtr<ShopSelectCellLayer> row(new ShopSelectCellLayer());
    if (!row->init(index, std::move(onChosen))) return nullptr;
    return row;
}

// Unlisted types still return a usable frame name, so the caller can pass the result on without a
// null check.
const char* ShopSelectCellLayer::iconFrameFor(ShopType type) {
    switch (type) {
        case Izakaya:
            return "floorstoer_icon_izakaya.png";
        case CabaretClub:
            return "floorstoer_icon_cabaretclub.png";
        case Massage:
            return "floorstoer_icon_massage.png";
        case DartsBar:
            return "floorstoer_icon_dartsbar.png";
        case GirlsBar:
            return "floorstoer_icon_girlsbar.png";
        case Casino:
            return "floorstoer_icon_casino.png";
        case Club:
            return "floorstoer_icon_club.png";
        case Bar:
            return "floorstoer_icon_bar.png";
        case DanceHall:
            return "floorstoer_icon_dancehall.png";
        case HostClub:
            return "floorstoer_icon_hostclub.png";
        default:
            engine::logf("ShopSelectCellLayer: no icon for shop type %d", static_cast<int>(type));
            return "floorstoer_icon_dartsbar.png";
    }
}

// The tutorial's veto comes first and overrides purchase progress.
bool ShopSelectCellLayer::getIsNormalNode(int index) {
    DataManager* dm = DataManager::getInstance();
    // During the tutorial's second purchase only the second type may be chosen.
    if (!dm->tutorial().mayChooseShopType(index)) return false;
    // One row past the saved end index is open: with a saved index of 2, rows 0 to 3 are unlocked
    // and row 4 is locked.
    return index <= dm->getSavedBuyEndIndex() + 1;
}

bool ShopSelectCellLayer::init(int rowIndex, Chosen chosen) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (!LayerColor::init({0, 0, 0, 0}, visible.width, kHeight)) return false;
    index = rowIndex;
    onChosen = std::move(chosen);
    const auto& infos = DataManager::getInstance()->getShopInfos();
    // An index outside the table leaves info at its defaults instead of reading past the end.
    if (index >= 0 && index < static_cast<int>(infos.size())) info = infos[static_cast<size_t>(index)];
    const char* icon = iconFrameFor(info.type);

    // Decided once here: a later change of progress shows only in a newly created row.
    const bool unlocked = getIsNormalNode(index);
    engine::RefPtr<engine::Node> node = engine::LayoutLoader::createNode(
        unlocked ? "floorshop-node/Node_floorshop_normal.csb" : "floorshop-node/Node_floorshop_disable.csb");
    if (!node) return false;
    node->setPosition(visible.width * 0.5f, 81);
    // The raw pointer is taken before the move gives node away; as a child of the row, the layout
    // stays alive for the lookups below.
    engine::Node* root = node.get();
    addChild(std::move(node));

    if (unlocked) {
        if (auto* button = root->findChildByName<engine::ui::Button>("Button_1")) {
            buyButton = button;
            button->setTouchEnabled(true);
            button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                buyButtonCallback(sender, type);
            });
        }
    }

    auto* iconSprite = root->findChildByName<engine::Sprite>("shop_icon");
    auto* name = root->findChildByName<engine::ui::Text>("storename");
    auto* money = root->findChildByName<engine::ui::Text>("money");
    // These three are required and their absence fails the row, whereas a missing Button_1 only
    // leaves buyButton null.
    if (!iconSprite || !name || !money) {
        engine::log("ShopSelectCellLayer: the row layout lacks shop_icon, storename or money");
        return false;
    }
    money->setString(Utils::formatAmount(info.price));

    if (unlocked) {
        money->setVisible(false);
        name->setString(info.name);
        auto price =
            engine::LabelBMFont::create("000", "bitmapfont2-export.fnt", engine::TextHAlignment::RIGHT);
        if (price) {
            price->setName("priceLabel");
            const float right = getContentSize().width - 190;
            price->setPosition(right, 40);
            // Anchored at its right edge, the label shrinks leftwards and its end stays at
            // `right`.
            price->setAnchorPoint({1, 0});
            price->setString(Utils::formatAmount(info.price));
            // A long price (the top shops', with English commas) shrinks to end before the coin, where
            // the layout's own price text begins.
            const float left =
                convertToNodeSpace(money->getParent()->convertToWorldSpace(money->getPosition())).x;
            // With 150 units of room, a 250-wide price gets 150 / 250 = 0.6, while a 200-wide one
            // would get 0.75 and is capped at 0.7. A zero width skips the division.
            const float wide = price->getContentSize().width;
            price->setScale(wide > 0 ? std::min(kPriceScale, (right - left) / wide) : kPriceScale);
            priceLabel = price.get();
            addChild(price);
        }
        // A tag over the build button, between it and the row's top edge.
        auto lesson =
            engine::Label::createWithTTF(Texts::get(kLessonPaysKey), "fonts/FOT-RodinNTLGPro-B.ttf", 20);
        lesson->setName("lessonPays");
        lesson->setAnchorPoint({0.5f, 0});
        // The button's top centre goes through world space into the row's own space, because the
        // button sits inside the layout node. Without a button a fixed spot near the right edge is
        // used.
        const engine::Size button = buyButton ? buyButton->getContentSize() : engine::Size{};
        lesson->setPosition(buyButton ? convertToNodeSpace(buyButton->convertToWorldSpace(
                                            {button.width / 2, button.height})) +
                                            engine::Vec2{0, 2}
                                      : engine::Vec2{getContentSize().width - 105, 124});
        lesson->setTextColor({255, 224, 138, 255});
        GameText::addShadow(lesson.get());
        lessonLabel = lesson.get();
        addChild(lesson);
        iconSprite->runAction(engine::RepeatForever::create(ActionAnimation::slowBigSmallAnimation()));
    } else {
        money->setVisible(true);
        money->setString("???????");
        name->setString("???");
        iconSprite->stopAllActions();
    }
    // Set for both kinds of row: a locked one hides its name and price but still shows its type's
    // icon.
    iconSprite->setSpriteFrame(icon);
    GameText::addShadow(name);
    if (unlocked) {
        // Sets the first look, since the listener runs only on later changes.
        showPriceLook();
        changes = DataManager::getInstance()->changes().listen([this](const StateChange& change) {
            if (std::holds_alternative<change::Wallet>(change) ||
                std::holds_alternative<change::Second>(change))
                showPriceLook();
        });
    }
    return true;
}

// Reads the look last set by showPriceLook, not the wallet; false for a locked row, which has no
// buyButton.
bool ShopSelectCellLayer::looksPayable() const {
    return buyButton && buyButton->isBright();
}

// Safe to repeat, as it recomputes everything from current state. Each widget is checked because
// the button or the price label may not have been created.
void ShopSelectCellLayer::showPriceLook() {
    const ShopBook shops = DataManager::getInstance()->shops();
    const bool lessonPays = shops.isPaidByLesson(info.price);
    const bool payable = shops.canPay(info.price);
    // The button stays touchable: a tap on a price out of reach says so.
    if (buyButton) buyButton->setBright(payable);
    if (priceLabel) priceLabel->setColor(payable ? engine::Color3B::white() : engine::Color3B{128, 124, 150});
    if (lessonLabel) lessonLabel->setVisible(lessonPays);
}

void ShopSelectCellLayer::buyButtonCallback(engine::Ref* sender, Widget::TouchEventType type) {
    // The screen may buy and start closing inside the dispatch: the work needs nothing of the row.
    const ShopType chosen = info.type;
    // Captures copies of the type and the callback rather than `this`; an empty callback, the
    // default in create, is skipped.
    const auto work = [chosen, report = onChosen](engine::ui::Button&) {
        if (report) report(chosen);
    };
    // The work may already have run when this returns, so the lines after it must not touch the
    // row's members.
    const bool pressed = PressButton::press(sender, type, work);
    if (pressed) AudioManager::getInstance()->playSe(AudioManager::Button);
}
