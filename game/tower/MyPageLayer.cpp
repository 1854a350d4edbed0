/*
 * Fills the statistics panel from DataManager when the page is created and then refreshes the
 * changing figures every frame. init writes the texts, keeps pointers to those that change and
 * starts the updates; update moves the two rolling counters toward the live totals through chase
 * and rewrites the income and the time. A text missing from the layout is logged and its pointer
 * stays null, so later writes check the pointer first.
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

using namespace engine;

namespace {

constexpr const char* kPageLayout = "Layer_mypage.csb";

DataManager& data() {
    return *DataManager::getInstance();
}

ui::Text* setText(Node& page, const char* name, const std::string& value) {
    auto* text = page.findChildByName<ui::Text>(name);
    if (!text) {
        logf("MyPageLayer: %s has no text \"%s\"", kPageLayout, name);
        return nullptr;
    }
    text->setString(value);
    return text;
}

// Rounds to whole coins: 12.6 becomes "13/秒".
std::string perSecond(double coins) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f/秒", coins);
    return text;
}

}  // namespace

RefPtr<MyPageLayer> MyPageLayer::create() {
    return engine::create<MyPageLayer>();
}

double MyPageLayer::chase(double shown, double target) {
    const double gap = target - shown;
    if (std::abs(gap) <= 1) return target;
    // At least one toward the target, also when the target went down (a counter must never run away).
    const double step = gap / 10;
    // From 100 toward 250 the step is 15, giving 115. With a gap of 5 the tenth would be 0.5, so
    // it is raised to 1; with a gap of -5 it becomes -1. The gap is larger than one here, so the
    // step cannot overshoot.
    return shown + (gap > 0 ? std::max(step, 1.0) : std::min(step, -1.0));
}

bool MyPageLayer::init() {
    Node* page = initPanel(kPageLayout);
    if (!page) return false;

    DataManager& dm = data();
    // Both counters start at the current totals, so the page opens with true figures and only
    // changes made while it is open roll.
    shownSales = dm.getTotalSalesMoney();
    shownItems = dm.getTotalItemNumber();
    setText(*page, "txt_rank", dm.getRankName());
    salesPerSecondText = setText(*page, "txt_s_Sales", perSecond(dm.getTotalSales()));
    salesText = setText(*page, "txt_sales", Utils::formatNumber(shownSales));
    setText(*page, "txt_used", Utils::formatNumber(dm.getUsedTotalMoney()));
    countText = setText(*page, "txt_count", Utils::formatNumber(shownItems));
    setText(*page, "txt_catch", Utils::formatNumber(dm.getCatchNumber()));
    setText(*page, "txt_catchMoney", Utils::formatNumber(dm.getTotalCatchMoney()));
    // Ranks count from zero, so rank 0 is shown as "1階".
    setText(*page, "txt_building", std::to_string(dm.getNowBuildingMaxRank() + 1) + "階");
    const LocalTime start = engine::clock().localTime(dm.getBuildingStartTime());
    char date[64];
    std::snprintf(date, sizeof date, "%d/%02d/%02d %02d:%02d", start.year, start.month, start.day, start.hour,
                  start.minute);
    setText(*page, "txt_start", date);
    // Written empty just to get the pointer, which loadTime needs to fill in the real value.
    timeText = setText(*page, "txt_time", "");
    loadTime();

    scheduleUpdate();
    return true;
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
