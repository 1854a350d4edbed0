#include "engine/ui/LineBreaking.h"

namespace engine {

namespace {

// Characters that may not begin a line: closing brackets and quotes, the sentence and list marks,
// the iteration and prolonged-sound marks, small kana, and the Latin closing punctuation.
constexpr std::u32string_view kNoLineStart =
    U"、。，．・：；？！゛゜ヽヾゝゞ々〻ー―‐〜～…‥"
    U"」』）］｝〕〉》】〙〗〟’”｠»"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
    U"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
    U"％‰℃°′″"
    U")]},.:;!?%";

// Characters that may not end a line: opening brackets and quotes, and currency signs before a figure.
constexpr std::u32string_view kNoLineEnd = U"「『（［｛〔〈《【〘〖〝‘“｟«([{＄￥¥$£＃#";

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

// Letters and digits of Latin text and the marks that sit inside its words and figures: a run of
// them is one word.
bool isWordCharacter(char32_t c) {
    if (c > U' ' && c <= U'~') return true;                  // printable ASCII
    if (c >= U'\u00C0' && c <= U'\u024F' && c != U'\u00D7' && c != U'\u00F7') return true;  // Latin letters
    if ((c >= U'０' && c <= U'９') || (c >= U'Ａ' && c <= U'Ｚ') || (c >= U'ａ' && c <= U'ｚ')) return true;
    return false;
}

bool isIn(std::u32string_view set, char32_t c) {
    return set.find(c) != std::u32string_view::npos;
}

}  // namespace

bool mayBreakBetween(char32_t before, char32_t after) {
    if (isSpace(after)) return true;
    if (isIn(kNoLineStart, after) || isIn(kNoLineEnd, before)) return false;
    if (isSpace(before)) return true;
    // Latin words: ASCII brackets and punctuation were settled above, so what is left of a run of
    // word characters on both sides is one word ("SNS", "47,700,000", "e-mail").
    return !(isWordCharacter(before) && isWordCharacter(after));
}

std::vector<LineRange> breakLines(std::u32string_view text, const std::function<bool(size_t, size_t)>& fits) {
    std::vector<LineRange> lines;
    size_t start = 0;
    while (start < text.size()) {
        // The longest stretch that fits, one character at least.
        size_t end = start + 1;
        while (end < text.size() && fits(start, end + 1)) ++end;
        size_t cut = end;
        if (end < text.size()) {
            // Spaces may hang past the edge; then back to the last place where a line may end.
            while (end < text.size() && isSpace(text[end])) ++end;
            cut = end;
            if (end < text.size()) {
                while (cut > start && !mayBreakBetween(text[cut - 1], text[cut])) --cut;
                if (cut == start) cut = end;
            }
        }
        size_t to = cut;
        while (to > start && isSpace(text[to - 1])) --to;
        lines.push_back({start, to});
        start = cut;
        while (start < text.size() && isSpace(text[start])) ++start;
    }
    return lines;
}

}  // namespace engine
