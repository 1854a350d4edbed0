/*
 * Turns the JSON text of the ad configuration into a checked set of numbers, or into a list of
 * what is wrong with it. The check parses the text, then reads the version and the four slots into
 * a scratch document while every step adds to one list of problems. The scratch document is handed
 * out only when that list is empty, so callers never see half-read values. The parse method
 * applies the same check and shortens the list to one line.
 */
#include "game/monetisation/AdConfigDocument.h"

#include <rapidjson/document.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "engine/base/JsonText.h"

namespace {

using Problem = AdConfigDocument::Problem;

// Whole numbers up to 16,777,216 are exact in a float, so a whole version within this limit
// survives the cast unchanged.
constexpr int kLargestVersion = 1000000;

struct WeightSlot {
    const char* key;
    int* target;
};

std::string quoted(const char* key) {
    return std::string("\"") + key + "\"";
}

// Reads one slot, storing each valid weight through its pointer. An absent slot or key leaves the
// target at its default of 0. Problems are named by path, for example "wall"."mtburn".
void readSlot(const rapidjson::Value& root, const char* slotName, std::initializer_list<WeightSlot> weights,
              std::vector<Problem>& problems) {
    auto slotIt = root.FindMember(slotName);
    if (slotIt == root.MemberEnd()) return;
    const rapidjson::Value& slot = slotIt->value;
    const std::string slotPath = quoted(slotName);
    if (!slot.IsObject()) {
        problems.push_back({slotPath, "an object"});
        return;
    }
    // Summed in 64 bits because the weights may overflow an int together: three of 2147483647 make
    // 6442450941. Capping the total at INT_MAX lets users of the document add a slot's weights as
    // plain ints.
    int64_t total = 0;
    for (const WeightSlot& w : weights) {
        auto it = slot.FindMember(w.key);
        if (it == slot.MemberEnd()) continue;
        const rapidjson::Value& weight = it->value;
        // IsInt refuses 1.5 and 2147483648 alike. A refused weight is left out of the total, and
        // the loop goes on so that later ones are reported too.
        if (!weight.IsInt() || weight.GetInt() < 0) {
            problems.push_back({slotPath + "." + quoted(w.key), "a non-negative 32-bit integer"});
            continue;
        }
        *w.target = weight.GetInt();
        total += *w.target;
    }
    if (total > INT_MAX)
        problems.push_back({slotPath, "weights that add up to at most " + std::to_string(INT_MAX)});
}

}  // namespace

AdConfigDocument::Checked AdConfigDocument::check(std::string_view text) {
    Checked out;
    rapidjson::Document doc;
    // A syntax error or a root that is not an object ends the check at once, since there are no
    // members left to look at.
    if (const engine::JsonParseError error = engine::parseJson(doc, text); error.failed) {
        out.problems.push_back(GameConfigReader::syntaxProblem(text, error.offset, error.message.c_str()));
        return out;
    }
    if (!doc.IsObject()) {
        out.problems.push_back({"", "an object"});
        return out;
    }
    const rapidjson::Value& root = doc;
    AdConfigDocument d;
    // The tests run from presence to type to size, so at most one problem is reported for the
    // version. The size limit applies to the absolute value, and its negated comparison would
    // refuse NaN as well.
    auto appVer = root.FindMember("app_ver");
    if (appVer == root.MemberEnd()) {
        out.problems.push_back({quoted("app_ver"), "a member (missing)"});
    } else if (!appVer->value.IsNumber()) {
        out.problems.push_back({quoted("app_ver"), "a number"});
    } else if (!(std::fabs(appVer->value.GetDouble()) <= kLargestVersion)) {
        // It is compared as a float: a value beyond the float range has no such version.
        out.problems.push_back(
            {quoted("app_ver"), "a version number of at most " + std::to_string(kLargestVersion)});
    } else {
        d.appVer = static_cast<float>(appVer->value.GetDouble());
    }
    readSlot(root, "interstitial",
             {{"ravbits", &d.interRavbits}, {"nend", &d.interNend}, {"movie", &d.interMovie}}, out.problems);
    readSlot(
        root, "wall",
        {{"ravbits", &d.wallRavbits}, {"applipromotion", &d.wallApplipromotion}, {"mtburn", &d.wallMtburn}},
        out.problems);
    readSlot(root, "Movie",
             {{"adcolony", &d.movieAdcolony},
              {"unity", &d.movieUnity},
              {"applipromotion", &d.movieApplipromotion}},
             out.problems);
    readSlot(root, "Banner", {{"nend", &d.bannerNend}, {"adgene", &d.bannerAdgene}}, out.problems);
    if (out.problems.empty()) out.document = d;
    return out;
}

std::optional<AdConfigDocument> AdConfigDocument::parse(std::string_view text, std::string* error) {
    Checked checked = check(text);
    // On success `error` is left untouched, so its content means something only when the result is
    // empty.
    if (!checked.document && error) *error = GameConfigReader::summary(checked.problems);
    return std::move(checked.document);
}
