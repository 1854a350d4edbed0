#pragma once

#include <functional>
#include <string>

// Pieces of the tower's texts that each language writes its own way.
namespace TowerText {

// A length of time, in its two largest units: days and hours, hours and minutes, or minutes
// ("2日3時間", "2 d 3 h"; "1時間5分", "1 h 05 min"; "45 min"). A zero second unit is left out.
std::string duration(long long seconds);

// Calls `onChange` after every change of the language in use while it lives, so that what a node shows
// is written again in the new language. Moving it moves the subscription.
class LanguageWatch {
  public:
    LanguageWatch() = default;
    explicit LanguageWatch(std::function<void()> onChange);
    LanguageWatch(LanguageWatch&& other) noexcept;
    LanguageWatch& operator=(LanguageWatch&& other) noexcept;
    LanguageWatch(const LanguageWatch&) = delete;
    LanguageWatch& operator=(const LanguageWatch&) = delete;
    ~LanguageWatch();

  private:
    int token = 0;
};

}  // namespace TowerText
