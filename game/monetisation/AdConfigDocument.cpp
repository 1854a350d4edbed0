#include "game/monetisation/AdConfigDocument.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

struct WeightSlot {
    const char* key;
    int* target;
};

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

bool readSlot(const rapidjson::Value& root, const char* slotName, std::initializer_list<WeightSlot> weights,
              std::string* error) {
    if (!root.HasMember(slotName)) return true;
    const rapidjson::Value& slot = root[slotName];
    if (!slot.IsObject()) return fail(error, std::string("\"") + slotName + "\" is not an object");
    int64_t total = 0;
    for (const WeightSlot& w : weights) {
        if (!slot.HasMember(w.key)) continue;
        const rapidjson::Value& weight = slot[w.key];
        if (!weight.IsInt() || weight.GetInt() < 0)
            return fail(error,
                        std::string("\"") + slotName + "." + w.key + "\" is not a non-negative integer");
        *w.target = weight.GetInt();
        total += *w.target;
    }
    if (total > INT_MAX)
        return fail(error, std::string("the weights of \"") + slotName + "\" add up past the int range");
    return true;
}

}  // namespace

std::optional<AdConfigDocument> AdConfigDocument::parse(std::string_view text, std::string* error) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) {
        fail(error, std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()));
        return std::nullopt;
    }
    if (!doc.IsObject()) {
        fail(error, "not a JSON object");
        return std::nullopt;
    }
    AdConfigDocument d;
    if (!doc.HasMember("app_ver") || !doc["app_ver"].IsNumber()) {
        fail(error, "\"app_ver\" is missing or not a number");
        return std::nullopt;
    }
    d.appVer = static_cast<float>(doc["app_ver"].GetDouble());
    const bool ok =
        readSlot(doc, "interstitial",
                 {{"ravbits", &d.interRavbits}, {"nend", &d.interNend}, {"movie", &d.interMovie}}, error) &&
        readSlot(doc, "wall",
                 {{"ravbits", &d.wallRavbits},
                  {"applipromotion", &d.wallApplipromotion},
                  {"mtburn", &d.wallMtburn}},
                 error) &&
        readSlot(doc, "Movie",
                 {{"adcolony", &d.movieAdcolony},
                  {"unity", &d.movieUnity},
                  {"applipromotion", &d.movieApplipromotion}},
                 error) &&
        readSlot(doc, "Banner", {{"nend", &d.bannerNend}, {"adgene", &d.bannerAdgene}}, error);
    if (!ok) return std::nullopt;
    return d;
}
