#include "platform/desktop/native/DesktopNativeBackend.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstdlib>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Passing the length keeps a value with a NUL inside it whole. The writer escapes line breaks, so
// a record stays on one line.
void key(JsonWriter& w, const char* name, const std::string& value) {
    w.Key(name);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// Appends one line. A record is small and the files are read by people and tests, so plain appends in
// the writable directory are enough; a failed append is logged and the game goes on.
void appendLine(const char* fileName, JsonWriter& w, rapidjson::StringBuffer& buffer) {
    // The caller must leave its object open: the time is added as the last member and the object
    // is closed here, before the buffer is read.
    w.Key("at");
    w.Int64(engine::clock().now());
    w.EndObject();
    engine::logf("native: %s", buffer.GetString());
    std::string path = engine::FileUtils::getInstance().getWritablePath() + fileName;
    // Creates the file when it is absent. Opening and closing it for each record means a reader
    // finds the line as soon as the call returns.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        engine::logf("native: cannot append to %s", path.c_str());
        return;
    }
    std::fwrite(buffer.GetString(), 1, buffer.GetSize(), f);
    std::fputc('\n', f);
    std::fclose(f);
}

}  // namespace

// Only records the request; nothing is scheduled here.
void DesktopNativeBackend::setLocalPush(const std::string& message, double fireTime, int tag) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    key(w, "op", "setLocalPush");
    key(w, "text", message);
    w.Key("fireTime");
    w.Double(fireTime);
    // The delay a phone would be given: whole seconds, truncated toward zero.
    w.Key("delay");
    // A fire time of 1000.9 at clock 990.2 gives 10. A time already past gives zero or less: 985.0
    // gives -5.
    w.Int64(static_cast<int64_t>(fireTime - engine::clock().nowPrecise()));
    w.Key("tag");
    w.Int(tag);
    appendLine(kNotificationsFile, w, buffer);
}

// Earlier records stay in the file, so a reader must follow the lines in order to know which
// notifications still stand.
void DesktopNativeBackend::cancelAllLocalPush() {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    key(w, "op", "cancelAllLocalPush");
    appendLine(kNotificationsFile, w, buffer);
}

std::string DesktopNativeBackend::environmentLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

std::string DesktopNativeBackend::systemLocale() {
    return locale_ ? locale_() : std::string();
}

float DesktopNativeBackend::getAppVer() {
    return engine::SettingsStore::getInstance().getFloatForKey(kAppVersionKey, 1.0f);
}

bool DesktopNativeBackend::isSilentMode() {
    return engine::SettingsStore::getInstance().getBoolForKey(kSilentModeKey, false);
}

void DesktopNativeBackend::gaiScreenTracker(const std::string& screenName) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    key(w, "op", "screen");
    key(w, "name", screenName);
    appendLine(kAnalyticsFile, w, buffer);
}

void DesktopNativeBackend::gaiEventTracker(const std::string& category, const std::string& action,
                                           const std::string& label, int value) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    key(w, "op", "event");
    key(w, "category", category);
    key(w, "action", action);
    key(w, "label", label);
    w.Key("value");
    w.Int(value);
    appendLine(kAnalyticsFile, w, buffer);
}

void DesktopNativeBackend::metapsTrackPurchase(const std::string& itemId, double price,
                                               const std::string& currency) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    key(w, "op", "purchase");
    key(w, "item", itemId);
    w.Key("price");
    w.Double(price);
    key(w, "currency", currency);
    appendLine(kAnalyticsFile, w, buffer);
}

void DesktopNativeBackend::openURL(const std::string& url) {
    // The browser is tried before the record is built, because "opened" carries its result.
    // Without a browser the result is false and no failure is logged.
    const bool opened = browser_ && browser_(url);
    if (browser_ && !opened) engine::logf("native: no browser could show %s", url.c_str());
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    key(w, "op", "openURL");
    key(w, "url", url);
    w.Key("opened");
    w.Bool(opened);
    appendLine(kOpenedUrlsFile, w, buffer);
}

void DesktopNativeBackend::loginGameCenter() {
    engine::log("native: loginGameCenter (no leaderboard here)");
}

void DesktopNativeBackend::sendRankingScore(long double score) {
    // The L in the format is required for a long double. The score is rounded for the log, so
    // 1234.7 shows as 1235.
    engine::logf("native: sendRankingScore %.0Lf (no leaderboard here)", score);
}
