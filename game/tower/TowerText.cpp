/*
 * Words a length of time through the language's own text patterns, and ties a callback to language
 * changes for as long as its owner lives. A watch holds the token Texts gave it, and 0 means it
 * has no subscription.
 */
#include "game/tower/TowerText.h"

#include <utility>

#include "game/text/Texts.h"

namespace TowerText {

// Whatever is below the second unit is cut off, not rounded: 93784 s is 1 day, 2 h, 3 min and 4 s,
// and shows 1 day and 2 hours. Negative input counts as 0, and less than a minute gives 0 minutes.
std::string duration(long long seconds) {
    if (seconds < 0) seconds = 0;
    const long long days = seconds / 86400, hours = seconds % 86400 / 3600, minutes = seconds % 3600 / 60;
    if (days > 0) {
        if (hours == 0) return Texts::format("tower.duration.days", {{"days", std::to_string(days)}});
        return Texts::format("tower.duration.days_hours",
                             {{"days", std::to_string(days)}, {"hours", std::to_string(hours)}});
    }
    if (hours > 0) {
        if (minutes == 0) return Texts::format("tower.duration.hours", {{"hours", std::to_string(hours)}});
        // English reads the minutes after the hours as on a clock: "2 h 03 min".
        const bool padded = Texts::language() == Language::English && minutes < 10;
        const std::string shownMinutes = std::string(padded ? "0" : "") + std::to_string(minutes);
        return Texts::format("tower.duration.hours_minutes",
                             {{"hours", std::to_string(hours)}, {"minutes", shownMinutes}});
    }
    return Texts::format("tower.duration.minutes", {{"minutes", std::to_string(minutes)}});
}

LanguageWatch::LanguageWatch(std::function<void()> onChange)
    : token(Texts::addListener([onChange = std::move(onChange)](Language) { onChange(); })) {}

// Taking the token leaves 0 behind, so the moved-from watch's destructor does not remove the
// listener.
LanguageWatch::LanguageWatch(LanguageWatch&& other) noexcept : token(std::exchange(other.token, 0)) {}

LanguageWatch& LanguageWatch::operator=(LanguageWatch&& other) noexcept {
    if (this != &other) {
        if (token) Texts::removeListener(token);
        token = std::exchange(other.token, 0);
    }
    return *this;
}

LanguageWatch::~LanguageWatch() {
    if (token) Texts::removeListener(token);
}

}  // namespace TowerText
