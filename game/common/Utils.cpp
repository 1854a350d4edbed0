/*
 * Formats numbers and times for display, checks the device clock and draws random values, keeping
 * no state of its own. Ticket prices and requests to the main scene are passed straight on to
 * TicketPrices and TowerPrompts. Several range checks are written negated, as in `!(x > 0)`, so
 * that a NaN takes the fallback branch instead of reaching the arithmetic below.
 */
#include "game/common/Utils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "game/common/TowerPrompts.h"
#include "game/state/TicketPrices.h"
#include "game/text/Texts.h"

namespace {

constexpr int64_t kClockSkewLimitSeconds = 1738;
constexpr double kLongestShownSeconds = 1.0e15;
// Beyond this a server's time is no time at all (and would not fit the integer it is compared as).
constexpr double kLatestServerTime = 1.0e15;

}  // namespace

std::string Utils::formatNumber(long double x) {
    // Negative amounts and NaN fail both tests and stay 0; amounts too large for the integer are
    // capped, because converting them would be undefined.
    uint64_t n = 0;
    if (x >= static_cast<long double>(std::numeric_limits<uint64_t>::max())) {
        n = std::numeric_limits<uint64_t>::max();
    } else if (x >= 1) {
        n = static_cast<uint64_t>(x);
    }
    std::string digits = std::to_string(n);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    // The first group takes the one to three digits left over: "1234567" has seven, so `lead` is 1
    // and the groups are 1, 234 and 567.
    const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits, 0, lead);
    for (size_t i = lead; i < digits.size(); i += 3) {
        out.push_back(',');
        out.append(digits, i, 3);
    }
    return out;
}

std::string Utils::formatAmount(long double x) {
    // In the default mode nearbyint() sends halves to the even number, 2.5 to 2, as printf does
    // below. Rounding comes first because formatNumber() truncates.
    if (Texts::language() == Language::English) return formatNumber(std::nearbyint(x));
    char buffer[5000];  // the widest long double, whole
    std::snprintf(buffer, sizeof buffer, "%.0Lf", x);
    return buffer;
}

std::string Utils::time00String(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    // Keeps the conversions below defined; no wait the game accepts comes near it.
    seconds = std::min(seconds, kLongestShownSeconds);
    // 3661.9 gives 1 hour, 1 minute and 1 second, the fraction dropped: "01:01:01".
    const long long h = static_cast<long long>(seconds / 3600);
    const long long m = static_cast<long long>((seconds - 3600.0 * h) / 60);
    const long long s = static_cast<long long>(seconds - 3600.0 * h - 60.0 * m);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", h, m, s);
    return buffer;
}

int Utils::getTicketCountForTime(double remainingSeconds, double secondsPerTicket) {
    return TicketPrices::ticketsForWait(remainingSeconds, secondsPerTicket);
}

int Utils::getShopTicketCountForTime(ShopType type, double remainingSeconds) {
    return TicketPrices::shopWait(type, remainingSeconds);
}

int Utils::getAddFloorTicketCountForTime(double remainingSeconds) {
    return TicketPrices::floorConstruction(remainingSeconds);
}

bool Utils::isDeviceClockOff(double serverUnixSeconds) {
    if (!(std::fabs(serverUnixSeconds) <= kLatestServerTime)) return true;
    const int64_t server = static_cast<int64_t>(std::trunc(serverUnixSeconds));
    // A gap of exactly 1738 s still passes.
    return std::llabs(engine::clock().now() - server) > kClockSkewLimitSeconds;
}

float Utils::getRandomFloat(float lo, float hi) {
    if (!(hi > lo)) return lo;
    float v = static_cast<float>(engine::random().nextDouble(lo, hi));
    // Rounding to float can land on hi itself; the range is half-open.
    return v < hi ? v : std::nextafter(hi, lo);
}

bool Utils::isRandomPossibility(float percent) {
    return engine::random().nextDouble() < percent * 0.01;
}

int Utils::getRandomInt(int lo, int hi) {
    return engine::random().nextInt(lo, hi);
}

int Utils::getRandomCheatNum(std::vector<float> weights) {
    double total = 0;
    for (float w : weights) total += w > 0 ? w : 0;
    // An empty list also gives 0, so the caller must make sure an entry 0 exists before using the
    // result as an index.
    if (!(total > 0)) return 0;
    // With weights 1, 0, 3 and a pick of 2.5, entry 0 leaves 1.5, entry 1 is skipped and entry 2
    // is returned.
    double pick = engine::random().nextDouble() * total;
    int last = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (!(weights[i] > 0)) continue;
        last = static_cast<int>(i);
        if (pick < weights[i]) return last;
        pick -= weights[i];
    }
    // Rounding in the subtractions can carry the pick past the end; the last entry with a positive
    // weight is then returned.
    return last;
}

engine::Size Utils::getVisibleSize() {
    return engine::Director::getInstance()->getVisibleSize();
}

void Utils::showMainSceneAlert(std::string text) {
    TowerPrompts::alert(std::move(text));
}

void Utils::showMainSceneTicketAlert() {
    TowerPrompts::ticketShortage();
}

void Utils::openMainSceneTicketStore() {
    TowerPrompts::ticketStore();
}

void Utils::underTutorialRestart() {
    TowerPrompts::lessonRestart();
}

void Utils::undertutorialReady() {
    TowerPrompts::lessonReady();
}
