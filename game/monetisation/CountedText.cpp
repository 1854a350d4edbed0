/*
 * Turns a number into its written form and into the matching text key.
 */
#include "game/monetisation/CountedText.h"

#include "game/common/Utils.h"
#include "game/text/Texts.h"

namespace CountedText {

std::string count(long long n) {
    // Zero and negative counts stay plain digits in English too.
    if (Texts::language() == Language::English && n > 0)
        return Utils::formatNumber(static_cast<long double>(n));
    return std::to_string(n);
}

std::string keyFor(std::string_view key, long long n) {
    std::string chosen(key);
    if (n == 1) chosen += "_one";
    return chosen;
}

}  // namespace CountedText
