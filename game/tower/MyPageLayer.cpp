/*
 * Fills the statistics page once when it opens, then keeps its moving figures current frame by
 * frame. init looks up the texts by name and keeps pointers only to those that update changes; a
 * text missing from the layout is logged and skipped. Sales and item count are shown through
 * rolling values that follow the real totals in DataManager, while the remaining figures are
 * written directly. Texts that depend on the language are written again when it changes.
 */
#include "game/tower/MyPageLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "game/common/Utils.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"
#include "game/tower/TowerText.h"

using namespace engine;

namespace {

constexpr const char* kPageLayout = "Layer_mypage.csb";

DataManager& data() {
    return *DataManager::getInstance();
}

// Returns null when the layout has no such text, so callers that keep the pointer must test it
// before use.
ui::Text* setText(Node& page, const char* name, const std::string& value) {
    auto* text = page.findChildByName<ui::Text>(name);
    if (!text) {
        logf("MyPageLayer: %s has no text \"%s\"", kPageLayout, name);
        return nullptr;
    }
    text->setString(value);
    return text;
}

std::string perSecond(double coins) {
    return Texts::format("tower.mypage.per_second", {{"coins", Utils::formatAmount(coins)}});
}

// Pads with a zero: 7 becomes "07", 12 stays "12".
std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace

RefPtr<MyPageLayer> MyPageLayer::create() {
    return engine::create<MyPageLayer>();
}

// From 0 toward 100 it shows 10, then 19, as the step shrinks with the gap; below a gap of 10 the
// step stays at one. From 3 down to 0 it shows 2, 1, 0.
double MyPageLayer::chase(double shown, double target) {
    const double gap = target - shown;
    if (std::abs(gap) <= 1) return target;
    // At least one toward the target, also when the target went down (a counter must never run away).
    const double step = gap / 10;
    return shown + (gap > 0 ? std::max(step, 1.0) : std::min(step, -1.0));
}

bool MyPageLayer::init() {
    Node* page = initPanel(kPageLayout);
    if (!page) return false;

    DataManager& dm = data();
    // The counters start at the current totals, so nothing rolls on opening; only changes made
    // while the page is open do.
    shownSales = dm.getTotalSalesMoney();
    shownItems = dm.getTotalItemNumber();
    showFixedTexts(*page);
    languageWatch = TowerText::LanguageWatch([this, page] { showFixedTexts(*page); });
    salesPerSecondText = setText(*page, "txt_s_Sales", perSecond(dm.getTotalSales()));
    salesText = setText(*page, "txt_sales", Utils::formatNumber(shownSales));
    // The pointer is not kept: spending and the catch figures stay as they were when the page
    // opened.
    setText(*page, "txt_used", Utils::formatNumber(dm.getUsedTotalMoney()));
    countText = setText(*page, "txt_count", Utils::formatNumber(shownItems));
    setText(*page, "txt_catch", Utils::formatNumber(dm.getCatchNumber()));
    setText(*page, "txt_catchMoney", Utils::formatNumber(dm.getTotalCatchMoney()));
    // Starts empty because loadTime, called next, writes through the pointer stored here.
    timeText = setText(*page, "txt_time", "");
    loadTime();

    scheduleUpdate();
    return true;
}

void MyPageLayer::showFixedTexts(Node& page) {
    DataManager& dm = data();
    setText(page, "txt_rank", dm.getRankName());
    // The rank counts from zero, so rank 0 is shown as one floor.
    setText(
        page, "txt_building",
        Texts::format("tower.mypage.floors", {{"floor", std::to_string(dm.getNowBuildingMaxRank() + 1)}}));
    const LocalTime start = engine::clock().localTime(dm.getBuildingStartTime());
    setText(page, "txt_start",
            Texts::format("tower.mypage.started", {{"year", std::to_string(start.year)},
                                                   {"month", twoDigits(start.month)},
                                                   {"day", twoDigits(start.day)},
                                                   {"hour", twoDigits(start.hour)},
                                                   {"minute", twoDigits(start.minute)}}));
}

void MyPageLayer::onEnter() {
    BaseScene::onEnter();
    NativeManager::getInstance()->gaiScreenTracker("MyPage");
}

void MyPageLayer::onExit() {
    unscheduleUpdate();
    BaseScene::onExit();
}

void MyPageLayer::update(float) {
    DataManager& dm = data();
    // The rolling value keeps its fraction between frames and is formatted only for display;
    // storing the formatted figure would distort the next step. Income per second is shown
    // directly, without rolling.
    shownItems = chase(shownItems, dm.getTotalItemNumber());
    if (countText) countText->setString(Utils::formatNumber(shownItems));
    if (salesPerSecondText) salesPerSecondText->setString(perSecond(dm.getTotalSales()));
    shownSales = chase(shownSales, dm.getTotalSalesMoney());
    if (salesText) salesText->setString(Utils::formatNumber(shownSales));
    loadTime();
}

void MyPageLayer::loadTime() {
    if (timeText) timeText->setString(Utils::time00String(data().getBusinessHours()));
}
