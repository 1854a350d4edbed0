/*
 * Reads a JSON settings file into one process-wide set of strings and hands them out as C strings.
 * A table pairs each key with its JSON name and expected form; loading walks the table, copies the
 * values, logs those of the wrong form and then composes the addresses and store item ids that are
 * built from them. A getter that finds nothing loaded reads the default file first. Each load
 * fills a new set aside and then replaces the old one under a lock.
 */
#include "game/services/AppConfig.h"

#include <rapidjson/document.h>

#include <array>
#include <cctype>
#include <mutex>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"

namespace {

// How a value must look; a value of another form still loads, but the log says so, because a network
// SDK would silently refuse it and that is painful to track down on a phone.
enum class Form { Any, Url, HttpsUrl, Digits, UpperAlnum, LowerHex, VendorPrefixedHex };

struct Field {
    const char* key;
    Form form;
    size_t length;        // for the fixed-length forms
    // Counted within length: 20 with a prefix of 3 means 3 lowercase letters followed by 17 hex
    // digits.
    size_t prefixLength;  // letters before the hex part (VendorPrefixedHex)
};

// Indexes both kFields and Values::raw, so the order here must match the rows of kFields; a new
// key goes in at the same place in both. The three AdColonyZone keys must stay adjacent, because
// getAdColonyZoneID adds its argument to the first.
enum Key {
    ContentServer,
    TimeService,
    ImobilePublisher,
    ImobileMedia,
    ImobileSpot,
    ImobileInter,
    MtburnMedia,
    MtburnAdSpot,
    AppProWallIos,
    AppProWallAndroid,
    AppProMovieIos,
    AppProMovieAndroid,
    AppProYudouIos,
    AppProYudouAndroid,
    AppProRewardIos,
    AppProRewardAndroid,
    AdGenerationLocation,
    NendBannerApiKey,
    NendBannerSpot,
    NendInterApiKey,
    NendInterSpot,
    AdColonyApp,
    AdColonyZone1,
    AdColonyZone2,
    AdColonyZone3,
    FullPackageName,
    PurchaseItemPrefix,
    AppStoreUrl,
    AppStoreShortUrl,
    PromotionMovieUrl,
    IconAdServer,
    AdWallServer,
    // Not a setting: it stays last so that it equals the number of keys and sizes the arrays.
    KeyCount
};

// The size comes from KeyCount and not from the rows, so a forgotten row still compiles and leaves
// a last entry whose key is null.
constexpr std::array<Field, KeyCount> kFields{{
    {"contentServer", Form::Url, 0, 0},
    {"timeService", Form::HttpsUrl, 0, 0},
    {"imobilePublisherId", Form::Digits, 5, 0},
    {"imobileMediaId", Form::Digits, 6, 0},
    {"imobileSpotId", Form::Digits, 6, 0},
    {"imobileInterstitialSpotId", Form::Digits, 6, 0},
    {"mtburnMediaId", Form::Any, 0, 0},
    {"mtburnAdSpotId", Form::Any, 0, 0},
    {"appProWallIosId", Form::UpperAlnum, 16, 0},
    {"appProWallAndroidId", Form::UpperAlnum, 16, 0},
    {"appProMovieIosId", Form::UpperAlnum, 16, 0},
    {"appProMovieAndroidId", Form::UpperAlnum, 16, 0},
    {"appProYudouIosId", Form::UpperAlnum, 12, 0},
    {"appProYudouAndroidId", Form::UpperAlnum, 12, 0},
    {"appProRewardIosId", Form::UpperAlnum, 12, 0},
    {"appProRewardAndroidId", Form::UpperAlnum, 12, 0},
    {"adGenerationLocationId", Form::Digits, 5, 0},
    {"nendBannerApiKey", Form::LowerHex, 40, 0},
    {"nendBannerSpotId", Form::Digits, 6, 0},
    {"nendInterstitialApiKey", Form::LowerHex, 40, 0},
    {"nendInterstitialSpotId", Form::Digits, 6, 0},
    {"adColonyAppId", Form::VendorPrefixedHex, 20, 3},
    {"adColonyZoneId1", Form::VendorPrefixedHex, 20, 2},
    {"adColonyZoneId2", Form::VendorPrefixedHex, 20, 2},
    {"adColonyZoneId3", Form::VendorPrefixedHex, 20, 2},
    {"fullPackageName", Form::Any, 0, 0},
    {"purchaseItemPrefix", Form::Any, 0, 0},
    {"appStoreUrl", Form::HttpsUrl, 0, 0},
    {"appStoreShortUrl", Form::Url, 0, 0},
    {"promotionMovieUrl", Form::Url, 0, 0},
    {"iconAdServer", Form::Url, 0, 0},
    {"adWallServer", Form::Url, 0, 0},
}};

// True for an empty string as well, so hasForm compares the size first. Reading the bytes as
// unsigned char matters: the cctype functions are undefined for negative values, which a plain
// char above 127 can become.
bool allOf(std::string_view s, int (*pred)(int)) {
    for (unsigned char c : s)
        if (!pred(c)) return false;
    return true;
}
int isUpperAlnum(int c) {
    return std::isdigit(c) || std::isupper(c);
}
// Spelled out because isxdigit would let A to F through.
int isLowerHex(int c) {
    return std::isdigit(c) || (c >= 'a' && c <= 'f');
}
int isLower(int c) {
    return std::islower(c);
}

// The desktop's own content server on this machine speaks plain HTTP; nothing leaves the machine.
bool isLoopbackHttp(std::string_view v) {
    // The character after the host belongs to each prefix, so a longer host name that merely
    // begins with localhost does not match.
    return v.starts_with("http://127.0.0.1:") || v.starts_with("http://127.0.0.1/") ||
           v.starts_with("http://localhost:") || v.starts_with("http://localhost/");
}

// Judges the look of a value only. The caller logs a false result and keeps the value all the
// same.
bool hasForm(const Field& f, std::string_view v) {
    switch (f.form) {
        case Form::Any:
            return true;
        case Form::Url:
            return v.starts_with("http://") || v.starts_with("https://");
        case Form::HttpsUrl:
            return v.starts_with("https://") || isLoopbackHttp(v);
        case Form::Digits:
            return v.size() == f.length && allOf(v, [](int c) { return std::isdigit(c); });
        case Form::UpperAlnum:
            return v.size() == f.length && allOf(v, isUpperAlnum);
        case Form::LowerHex:
            return v.size() == f.length && allOf(v, isLowerHex);
        case Form::VendorPrefixedHex:
            // The size test has to come first: substr throws when its start lies past the end,
            // which a prefix of 2 or 3 cannot do once the size is known to be 20.
            return v.size() == f.length && allOf(v.substr(0, f.prefixLength), isLower) &&
                   allOf(v.substr(f.prefixLength), isLowerHex);
    }
    return false;
}

// Everything one load produces: raw holds the strings as read, in the order of Key, and the
// members after it are composed by derive.
struct Values {
    // Also true after a failed load, so a missing or broken file is not opened again by every
    // getter.
    bool loaded = false;
    std::array<std::string, KeyCount> raw;
    std::string jsonUrl, adJsonUrl, timeUrl, iconAdUrl;
    std::array<std::string, AppConfig::kPurchaseItemCount> purchaseItems;
};

Values& values() {
    static Values v;
    return v;
}

// Recursive because one thread takes it up to three times: ensureLoaded holds it while calling
// load, which locks it again and calls loadFromText, which locks it once more.
std::recursive_mutex& loadMutex() {
    static std::recursive_mutex m;
    return m;
}

// Removes all trailing slashes, since the paths added in derive begin with one: "host//" becomes
// "host", and the joined address has a single slash there.
std::string trimSlash(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// Must run after raw is filled. An empty base gives an empty result instead of a bare path, so
// callers can test a composed value for "" just like a raw one.
void derive(Values& v) {
    const std::string server = trimSlash(v.raw[ContentServer]);
    v.jsonUrl = server.empty() ? "" : server + "/LanternHill/json/dev_init_test.json";
    v.adJsonUrl = server.empty() ? "" : server + "/LanternHill/json/ad_manage_Android.json";
    const std::string time = trimSlash(v.raw[TimeService]);
    v.timeUrl = time.empty() ? "" : time + "/cgi-bin/json";
    const std::string iconAd = trimSlash(v.raw[IconAdServer]);
    v.iconAdUrl = iconAd.empty() ? "" : iconAd + "/gr_ads/icon_ads/sorano_lanternhill/mainicon.html";
    // The array counts from 0 and the ids from 1: with the prefix "item", entry 0 is "item1" and
    // entry 6 is "item7".
    for (int i = 0; i < AppConfig::kPurchaseItemCount; ++i)
        v.purchaseItems[i] =
            v.raw[PurchaseItemPrefix].empty() ? "" : v.raw[PurchaseItemPrefix] + std::to_string(i + 1);
}

// The lock ends with this call, but the reference and the pointers taken from it live on. A load
// or reset must therefore not run while another thread still uses them.
const Values& ensureLoaded() {
    std::lock_guard lock(loadMutex());
    if (!values().loaded) AppConfig::load();
    return values();
}

const char* get(Key k) {
    return ensureLoaded().raw[k].c_str();
}

}  // namespace

bool AppConfig::loadFromText(std::string_view json) {
    std::lock_guard lock(loadMutex());
    // Starting from an empty set means nothing of an earlier load survives: a key absent from the
    // new text reads as "" and does not keep its old value.
    Values fresh;
    fresh.loaded = true;
    rapidjson::Document doc;
    if (engine::parseJson(doc, json).failed || !doc.IsObject()) {
        engine::log("AppConfig: the settings file is not a JSON object; every value is empty");
        derive(fresh);
        // Bad text replaces the old values too and counts as loaded, so the getters read "" until
        // the next load or reset.
        values() = std::move(fresh);
        return false;
    }
    for (size_t i = 0; i < kFields.size(); ++i) {
        const Field& f = kFields[i];
        if (!doc.HasMember(f.key) || !doc[f.key].IsString()) {
            engine::logf("AppConfig: \"%s\" is missing or not a string; it reads as empty", f.key);
            continue;
        }
        // The document owns its text and goes away with this call, so the value is copied. Passing
        // the length keeps a string with a zero character inside it whole in raw.
        fresh.raw[i].assign(doc[f.key].GetString(), doc[f.key].GetStringLength());
        // An empty value counts as not set and is not reported as malformed.
        if (!fresh.raw[i].empty() && !hasForm(f, fresh.raw[i]))
            engine::logf("AppConfig: \"%s\" does not have the expected form", f.key);
    }
    derive(fresh);
    values() = std::move(fresh);
    return true;
}

bool AppConfig::load(std::string_view filename) {
    std::lock_guard lock(loadMutex());
    auto text = engine::FileUtils::getInstance().getStringFromFile(filename);
    if (!text) {
        // A string_view need not end in a zero, so its length goes along as the precision.
        engine::logf("AppConfig: %.*s not found; every value is empty", static_cast<int>(filename.size()),
                     filename.data());
        // Clears what an earlier load left and marks the empty values as loaded. Its result is not
        // needed, as a missing file returns false in any case.
        loadFromText("");
        return false;
    }
    return loadFromText(*text);
}

void AppConfig::reset() {
    std::lock_guard lock(loadMutex());
    // A new Values has loaded set to false, and that makes the next getter read the default file,
    // even when the last load used another file or plain text.
    values() = Values{};
}

const char* AppConfig::getJsonDownloadURL() {
    return ensureLoaded().jsonUrl.c_str();
}
const char* AppConfig::getJsonAdURL() {
    return ensureLoaded().adJsonUrl.c_str();
}
const char* AppConfig::getTimeServiceURL() {
    return ensureLoaded().timeUrl.c_str();
}
const char* AppConfig::getIconAdURL() {
    return ensureLoaded().iconAdUrl.c_str();
}
const char* AppConfig::getAdWallServerURL() {
    return get(AdWallServer);
}
const char* AppConfig::getImobilePublishID() {
    return get(ImobilePublisher);
}
const char* AppConfig::getImobileMediaID() {
    return get(ImobileMedia);
}
const char* AppConfig::getImobileSpotID() {
    return get(ImobileSpot);
}
const char* AppConfig::getImobileInterID() {
    return get(ImobileInter);
}
const char* AppConfig::getMtbrnMediaID() {
    return get(MtburnMedia);
}
const char* AppConfig::getMtbrnAdSpotID() {
    return get(MtburnAdSpot);
}
const char* AppConfig::getAppProWalliOSID() {
    return get(AppProWallIos);
}
const char* AppConfig::getAppProWallAndroidID() {
    return get(AppProWallAndroid);
}
const char* AppConfig::getAppProMovieiOSID() {
    return get(AppProMovieIos);
}
const char* AppConfig::getAppProMovieAndroidID() {
    return get(AppProMovieAndroid);
}
const char* AppConfig::getAppProiOSYudouID() {
    return get(AppProYudouIos);
}
const char* AppConfig::getAppProAndroidYudouID() {
    return get(AppProYudouAndroid);
}
const char* AppConfig::getAppProiOSRewordID() {
    return get(AppProRewardIos);
}
const char* AppConfig::getAppProAndroidRewordID() {
    return get(AppProRewardAndroid);
}
const char* AppConfig::getAdGenerationLocationID() {
    return get(AdGenerationLocation);
}
const char* AppConfig::getNendBannerApiKey() {
    return get(NendBannerApiKey);
}
const char* AppConfig::getNendBannerSpotID() {
    return get(NendBannerSpot);
}
const char* AppConfig::getNendInterstitialApiKey() {
    return get(NendInterApiKey);
}
const char* AppConfig::getNendInterstitialSpotID() {
    return get(NendInterSpot);
}
const char* AppConfig::getAdColonyAppID() {
    return get(AdColonyApp);
}
const char* AppConfig::getAdColonyZoneID(int i) {
    // Checked before the cast, because an index of 3 would already land on FullPackageName.
    if (i < 0 || i > 2) return "";
    return get(static_cast<Key>(AdColonyZone1 + i));
}
const char* AppConfig::getFullPkgName() {
    return get(FullPackageName);
}
const char* AppConfig::getAppDLUrl() {
    return get(AppStoreUrl);
}
const char* AppConfig::getAppDLBitlyURL() {
    return get(AppStoreShortUrl);
}
const char* AppConfig::getVineMovieURL() {
    return get(PromotionMovieUrl);
}

const char* AppConfig::getPurchaseItem(int i) {
    if (i < 0 || i >= kPurchaseItemCount) return "";
    // The ids are composed by derive and have no Key of their own, so this reads purchaseItems and
    // does not go through get.
    const char* id = ensureLoaded().purchaseItems[i].c_str();
    // The id is an argument and not the format, so a percent sign in the settings cannot be taken
    // for a conversion.
    engine::logf("%s", id);
    return id;
}
