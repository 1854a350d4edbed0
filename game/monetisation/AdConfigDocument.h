#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/GameConfigReader.h"

// The ad-configuration document: which app versions may show interstitials and walls, and the share
// of every network in each slot.
struct AdConfigDocument {
    float appVer = 0.0f;
    int interRavbits = 0, interNend = 0, interMovie = 0;
    int wallRavbits = 0, wallApplipromotion = 0, wallMtburn = 0;
    int movieAdcolony = 0, movieUnity = 0, movieApplipromotion = 0;
    int bannerNend = 0, bannerAdgene = 0;

    // Worded like the game document's problems: a key path and what was expected there.
    using Problem = GameConfigReader::Problem;

    struct Checked;

    // A missing slot or weight counts as 0. Anything else out of shape (not an object, "app_ver" missing or
    // not a number, a weight that is not a non-negative 32-bit integer, a slot whose weights add up past
    // the int range) makes the whole document invalid. Every problem is listed in one pass.
    static Checked check(std::string_view text);

    // The same rules; on refusal `error` gets one line: the first problem and how many others.
    static std::optional<AdConfigDocument> parse(std::string_view text, std::string* error = nullptr);
};

struct AdConfigDocument::Checked {
    std::optional<AdConfigDocument> document;  // set only when problems is empty
    std::vector<Problem> problems;             // everything wrong, in document order
};
