#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

// Line breaking for every label, the way Japanese is typeset: no line starts with a closing mark, a
// small kana or the long-vowel bar (。、」）ー…), none ends with an opening mark (「（…), and a run of Latin
// letters or digits ("SNS", "47,700,000") stays whole. Elsewhere a line may end between any two
// characters of Japanese text, and at spaces.

// Whether a line may end between these two neighbouring characters.
bool mayBreakBetween(char32_t before, char32_t after);

struct LineRange {
    size_t from;  // first character of the line
    size_t to;    // one past its last character, spaces at its end left off
};

// Splits `text` into lines. `fits(from, to)` says whether characters [from, to) fit on one line. Each
// line is as long as fits and ends where a line may end; a stretch with no such place (a word longer
// than the line) is cut where it stops fitting. Spaces at the start of a following line are skipped.
std::vector<LineRange> breakLines(std::u32string_view text, const std::function<bool(size_t, size_t)>& fits);

}  // namespace engine
