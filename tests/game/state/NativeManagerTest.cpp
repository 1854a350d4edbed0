/*
 * Drives the game's platform calls through the shared NativeManager and judges them from outside:
 * return values, log text and the lines left in notifications.jsonl, analytics.jsonl and
 * urls.jsonl. Between them the tests cover no backend, the desktop backend, one that takes its
 * locale from a supplied function and one with a supplied page opener. The manager is a singleton,
 * so a setBackend in the middle of a test applies to each call after it, and the order of those
 * lines matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/SettingsStore.h"
#include "game/services/NativeManager.h"
#include "platform/desktop/native/DesktopNativeBackend.h"
#include "tests/game/state/StateTestBase.h"

namespace {

class NativeManagerTest : public lh_test::StateTestBase {
  protected:
    NativeManager& native() { return *NativeManager::getInstance(); }
};

// Other tests here use the desktop backend without setting one, so this one has to remove it
// first. Getters then fall back to 0 or false, and the empty notifications file shows that the
// push went no further than the log.
TEST_F(NativeManagerTest, WithoutABackendCallsAreLoggedAndIgnored) {
    native().setBackend(nullptr);
    native().setLocalPush("x", 0, 1);
    native().gaiEventTracker("a", "b", "c", 1);
    EXPECT_EQ(native().getAppVer(), 0.0f);
    EXPECT_FALSE(native().isSilentMode());
    EXPECT_FALSE(native().getIsGameCenterLogin());
    EXPECT_TRUE(logContains("no backend, setLocalPush ignored"));
    EXPECT_TRUE(readLines("notifications.jsonl").empty());
}

TEST_F(NativeManagerTest, DesktopBackendRecordsEveryCallAsJsonLines) {
    clock().advance(0.25);  // the delay is truncated toward zero from the precise time
    // The gap to the precise time is 90.7 seconds, so truncation records a delay of 90 where
    // rounding would give 91.
    const double fireTime = clock().nowPrecise() + 90.7;
    // The text mixes multibyte characters with double quotes, which have to be escaped for the
    // line to stay valid JSON and read back unchanged.
    native().setLocalPush("2階の\"店\"の仕入れが完了したよっ♡", fireTime, 1);
    native().cancelAllLocalPush();
    native().gaiScreenTracker("MainScene");
    native().gaiEventTracker("shop", "AddFloor", "4F", 1);
    native().metapsTrackPurchase("com.lanternhill.store.1", 120, "JPY");

    const auto pushes = jsonLines("notifications.jsonl");
    // An ASSERT, because the indexing below would run past the end if a line were missing.
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_STREQ(pushes[0]["op"].GetString(), "setLocalPush");
    EXPECT_STREQ(pushes[0]["text"].GetString(), "2階の\"店\"の仕入れが完了したよっ♡");
    // Compared exactly: the fraction of a second has to survive being written as text and parsed
    // again.
    EXPECT_EQ(pushes[0]["fireTime"].GetDouble(), fireTime);
    EXPECT_EQ(pushes[0]["delay"].GetInt(), 90);
    EXPECT_EQ(pushes[0]["tag"].GetInt(), 1);
    EXPECT_STREQ(pushes[1]["op"].GetString(), "cancelAllLocalPush");

    const auto analytics = jsonLines("analytics.jsonl");
    ASSERT_EQ(analytics.size(), 3u);
    EXPECT_STREQ(analytics[0]["name"].GetString(), "MainScene");
    EXPECT_STREQ(analytics[1]["label"].GetString(), "4F");
    EXPECT_EQ(analytics[1]["value"].GetInt(), 1);
    EXPECT_STREQ(analytics[2]["item"].GetString(), "com.lanternhill.store.1");
    EXPECT_EQ(analytics[2]["price"].GetDouble(), 120);
    EXPECT_STREQ(analytics[2]["currency"].GetString(), "JPY");
    EXPECT_TRUE(logContains("native: {\"op\":\"screen\""));
}

// The version is 1.0 and silent mode is off until their keys are stored. The same backend then
// returns the new values, so neither may be cached at the first call.
TEST_F(NativeManagerTest, AppVersionAndSilentModeComeFromSettings) {
    EXPECT_EQ(native().getAppVer(), 1.0f);
    EXPECT_FALSE(native().isSilentMode());
    auto& store = engine::SettingsStore::getInstance();
    store.setFloatForKey(DesktopNativeBackend::kAppVersionKey, 2.5f);
    store.setBoolForKey(DesktopNativeBackend::kSilentModeKey, true);
    EXPECT_EQ(native().getAppVer(), 2.5f);
    EXPECT_TRUE(native().isSilentMode());
}

TEST_F(NativeManagerTest, TheDesktopLocaleIsTheFirstOfLcAllLcMessagesAndLangThatIsSet) {
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* locale;
    } cases[] = {
        {nullptr, nullptr, nullptr, ""},
        {nullptr, nullptr, "en_GB.UTF-8", "en_GB.UTF-8"},
        {nullptr, "ja_JP.UTF-8", "en_GB.UTF-8", "ja_JP.UTF-8"},
        {"en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", "en_US.UTF-8"},
        {"", "", "fr_FR.UTF-8", "fr_FR.UTF-8"},  // set but empty counts as not set
    };
    // The cases share the environment of this process, so each one sets or unsets all three
    // variables; otherwise a value from the row before would leak into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const std::pair<const char*, const char*> variables[] = {
            {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
        for (const auto& [name, value] : variables) {
            // Null removes the variable, while an empty string is really set to empty. The last
            // row depends on that difference.
            if (value) {
                ::setenv(name, value, 1);
            } else {
                ::unsetenv(name);
            }
        }
        EXPECT_EQ(native().systemLocale(), c.locale);
    }
    // The browser build names its own source (the page's language).
    native().setBackend(std::make_unique<DesktopNativeBackend>(DesktopNativeBackend::Browser{},
                                                               [] { return std::string("en-AU"); }));
    EXPECT_EQ(native().systemLocale(), "en-AU");
}

TEST_F(NativeManagerTest, OnlyWebAddressesReachTheBrowserAndEveryPageIsRecorded) {
    std::vector<std::string> shown;
    // The function plays the browser: it notes each address it is given and returns whether the
    // page opened, which is false for an address containing "offline".
    native().setBackend(std::make_unique<DesktopNativeBackend>([&](const std::string& url) {
        shown.push_back(url);
        return url.find("offline") == std::string::npos;
    }));
    const char* store = "https://play.google.com/store/apps/details?id=jp.co.sorano.lanternhill";
    for (const char* url :
         {store, "http://offline.example.test/", "file:///etc/passwd", "intent://scan/#Intent;end",
          "javascript:alert(1)", " https://example.test", "", static_cast<const char*>(nullptr)})
        native().openURL(url);
    EXPECT_EQ(shown, (std::vector<std::string>{store, "http://offline.example.test/"}));
    const auto pages = jsonLines("urls.jsonl");
    // Two lines for eight calls: a refused address is logged but leaves no page record, whereas a
    // page that failed to open still leaves one.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_STREQ(pages[0]["url"].GetString(), store);
    EXPECT_TRUE(pages[0]["opened"].GetBool());
    EXPECT_FALSE(pages[1]["opened"].GetBool()) << "a browser that failed is recorded as such";
    EXPECT_TRUE(logContains("not a web address, not opened: \"file:///etc/passwd\""));

    // Headless and in tests there is no browser: the page is only recorded.
    native().setBackend(std::make_unique<DesktopNativeBackend>());
    native().openURL(store);
    EXPECT_FALSE(jsonLines("urls.jsonl").back()["opened"].GetBool());
}

}  // namespace
