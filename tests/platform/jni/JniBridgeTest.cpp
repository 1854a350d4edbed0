// Both directions of the JNI layer against a real JVM: our calls into the Java classes, and the Java
// side calling our native methods, also from its own threads.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "game/common/TowerPrompts.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/AdNetworks.h"
#include "game/monetisation/AdUtils.h"
#include "game/monetisation/ConsumableItemManager.h"
#include "game/monetisation/ShareUtils.h"
#include "game/services/NativeManager.h"
#include "game/text/Language.h"
#include "platform/android/ConsumableItemManagerAndroid.h"
#include "platform/android/JniHelper.h"
#include "platform/android/NativeManager4Android.h"
#include "tests/platform/jni/JavaTestVm.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The class name in the slash form that JNI lookups expect.
constexpr const char* kBilling = "jp/co/sorano/lanternhill/billing/BillingHelper";

// Runs what Java's callbacks have queued for the game thread. The zero time step keeps timers
// where they are, so a test sees the queued work alone.
void runGameFrame() {
    engine::Director::getInstance()->step(0.0f);
}

// The result is a local reference; the caller deletes it once the Java call has returned.
jstring javaString(const std::string& s) {
    return JniHelper::newString(JavaTestVm::env(), s);
}

// Base of the tests that need the complete Java classes. The JVM and its record of calls are
// shared by the whole binary, so each test starts by emptying what earlier ones left.
class JniTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip leaves this SetUp only. A derived SetUp goes on running and has to ask
        // IsSkipped() itself.
        if (JavaTestVm::isMissingVariant()) GTEST_SKIP() << "needs the complete Java classes";
        // The game's text tables, for the alerts the bridges lead to.
        engine::FileUtils::getInstance().setResourceRoots({LH_SOURCE_ASSETS_DIR});
        JavaTestVm::takeCalls();
        JavaTestVm::takeJvmWarnings();
    }
    void TearDown() override {
        // A pending exception would spoil the JNI calls of the next test, so it is reported here,
        // in the test that caused it.
        EXPECT_FALSE(JavaTestVm::env()->ExceptionCheck()) << "a Java exception was left pending";
        EXPECT_EQ(JavaTestVm::takeJvmWarnings(), 0) << "the JVM reported JNI misuse";
    }
};

TEST_F(JniTest, EntryHookLogsItselfAndInstallsTheJavaServices) {
    EXPECT_TRUE(JavaTestVm::entryHookLogged());
    // The cast yields null for any other backend, so this also proves which one the entry hook
    // installed.
    EXPECT_NE(dynamic_cast<NativeManager4Android*>(NativeManager::getInstance()->getBackend()), nullptr);
}

TEST_F(JniTest, NativeManagerReachesTheActivityWithIntactArguments) {
    NativeManager* nm = NativeManager::getInstance();
    const double now = engine::clock().nowPrecise();
    // The push time is absolute but Java receives a delay in whole seconds. The fraction .7 is
    // slack: the clock is read again inside the call, and up to 0.7 s may pass before 90 becomes
    // 89. The Japanese text, the heart and the lantern emoji, which needs two UTF-16 units in
    // Java, must arrive unchanged.
    nm->setLocalPush("3F 居酒屋の発注完了したよっ♡", now + 90.7, 3);
    nm->cancelAllLocalPush();
    nm->gaiEventTracker("SNS", "shareEnd", "ツイッター🏮", 1);
    nm->metapsTrackPurchase("com.lanternhill.store.2", 480.0, "JPY");
    nm->openURL("https://example.test/store?id=lanternhill&hl=ja");
    EXPECT_THAT(JavaTestVm::takeCalls(),
                ElementsAre("setLocalPush|3F 居酒屋の発注完了したよっ♡|90|3", "cancelAllLocalPush|0",
                            "gaiEventTracker|SNS|shareEnd|ツイッター🏮|1",
                            "metapsTrackPurchase|com.lanternhill.store.2|480.0|JPY",
                            "openURL|https://example.test/store?id=lanternhill&hl=ja"));
}

TEST_F(JniTest, ReturnValuesAreReadFromJava) {
    JNIEnv* env = JavaTestVm::env();
    jclass activity = env->FindClass("jp/co/sorano/lanternhill/AppActivity");
    // The test writes the static fields that the Java methods answer from, so the values read back
    // must have crossed from Java.
    env->SetStaticFloatField(activity, env->GetStaticFieldID(activity, "versionFloat", "F"), 2.5f);
    env->SetStaticBooleanField(activity, env->GetStaticFieldID(activity, "silent", "Z"), JNI_TRUE);
    EXPECT_FLOAT_EQ(NativeManager::getInstance()->getAppVer(), 2.5f);
    EXPECT_TRUE(NativeManager::getInstance()->isSilentMode());
    // Switching the flag back shows that the answer is asked for again and not remembered from the
    // first call.
    env->SetStaticBooleanField(activity, env->GetStaticFieldID(activity, "silent", "Z"), JNI_FALSE);
    EXPECT_FALSE(NativeManager::getInstance()->isSilentMode());
    env->DeleteLocalRef(activity);
}

// Java's default locale, set as the system would, as the native side reads it (also from a thread of
// its own) and the language the game takes from it.
TEST_F(JniTest, TheSystemLocaleIsJavasDefaultLocaleAsALanguageTag) {
    JNIEnv* env = JavaTestVm::env();
    jclass localeClass = env->FindClass("java/util/Locale");
    jmethodID getDefault = env->GetStaticMethodID(localeClass, "getDefault", "()Ljava/util/Locale;");
    jmethodID forTag = env->GetStaticMethodID(localeClass, "forLanguageTag", "(Ljava/lang/String;)Ljava/util/Locale;");
    jmethodID setDefault = env->GetStaticMethodID(localeClass, "setDefault", "(Ljava/util/Locale;)V");
    // The default locale belongs to the whole JVM, which later tests share, so it is kept here and
    // put back at the end.
    jobject original = env->CallStaticObjectMethod(localeClass, getDefault);
    ASSERT_FALSE(env->ExceptionCheck());
    // Parses the tag in Java and makes the result the default. Both local references are released
    // on each use, so the loop does not pile them up.
    auto useLocale = [&](const char* tag) {
        jstring text = javaString(tag);
        jobject locale = env->CallStaticObjectMethod(localeClass, forTag, text);
        ASSERT_FALSE(env->ExceptionCheck());
        env->CallStaticVoidMethod(localeClass, setDefault, locale);
        ASSERT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(locale);
        env->DeleteLocalRef(text);
    };
    // Each row gives the tag set in Java, the tag the native side should see and the language
    // chosen from it. A Chinese locale leads to English, while an empty tag falls back to
    // Japanese.
    const struct {
        const char* javaLocale;
        const char* seen;
        Language language;
    } cases[] = {{"en-GB", "en-GB", Language::English},
                 {"ja-JP", "ja-JP", Language::Japanese},
                 {"zh-Hant-TW", "zh-Hant-TW", Language::English},
                 {"und", "", Language::Japanese}};  // Locale.ROOT names no language
    for (const auto& c : cases) {
        SCOPED_TRACE(c.javaLocale);
        useLocale(c.javaLocale);
        const std::string seen = NativeManager::getInstance()->systemLocale();
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(languageForLocale(seen), c.language);
        std::string fromThread;
        // A new thread is unknown to the JVM, so the lookup must work from there too. The join
        // comes before fromThread is read, so the two threads never touch it at once.
        std::thread worker([&] { fromThread = NativeManager::getInstance()->systemLocale(); });
        worker.join();
        EXPECT_EQ(fromThread, c.seen);
    }
    env->CallStaticVoidMethod(localeClass, setDefault, original);
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(original);
    env->DeleteLocalRef(localeClass);
}

// Pure arithmetic with no Java call, so it needs no fixture and also runs with the incomplete
// classes. Delays are cut toward zero: 90.7 gives 90, and -1.5 gives -1 where rounding down would
// give -2. Times too far away for an int stop at its limits instead of overflowing.
TEST(LocalPushDelay, TruncatesTowardZeroAndStaysInRange) {
    const double now = 1'700'000'000.0;
    const std::pair<double, int> cases[] = {
        {now + 90.7, 90}, {now + 0.4, 0}, {now - 1.5, -1}, {now + 1e12, INT_MAX}, {now - 1e12, INT_MIN}};
    for (const auto& [fire, delay] : cases)
        EXPECT_EQ(NativeManager4Android::delaySecondsUntil(fire, now), delay) << fire;
}

TEST_F(JniTest, ACallFromANativeThreadIsAttachedAndReachesJava) {
    // The worker has never been attached to the JVM; the bridge has to do that before it can call
    // Java.
    std::thread worker([] { NativeManager::getInstance()->gaiScreenTracker("StoreScene"); });
    worker.join();
    const auto calls = JavaTestVm::takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // Only the start of the record is compared, because this test fixes nothing about the last
    // argument.
    EXPECT_TRUE(calls[0].starts_with("gaiScreenTracker|StoreScene|")) << calls[0];
}

TEST_F(JniTest, AJavaExceptionIsLoggedAndClearedSoTheNextCallWorks) {
    // Lines from earlier tests are dropped first, so a match below must come from this call.
    JavaTestVm::clearLog();
    // This screen name makes the Java test class throw with the message searched for below.
    NativeManager::getInstance()->gaiScreenTracker("throw");
    EXPECT_FALSE(JavaTestVm::env()->ExceptionCheck());
    bool logged = false;
    for (const auto& line : JavaTestVm::logLines())
        logged |= line.find("tracker is down") != std::string::npos;
    EXPECT_TRUE(logged);
    NativeManager::getInstance()->cancelAllLocalPush();
    // The call that threw left no record, so the cancellation stands alone; its arrival shows that
    // the exception had been cleared.
    EXPECT_THAT(JavaTestVm::takeCalls(), ElementsAre("cancelAllLocalPush|0"));
}

// The billing bridge with a recording purchase callback. Like the game's handler, the callback retries a
// failed consumption through a restore.
class BillingJniTest : public JniTest {
  protected:
    void SetUp() override {
        JniTest::SetUp();
        // After a skip in the base class there are no Java classes to talk to, so the store must
        // not be created.
        if (IsSkipped()) return;
        // The manager is a singleton; destroying it first gives each test an idle bridge and an
        // empty catalogue.
        ConsumableItemManager::destroyInstance();
        cim = ConsumableItemManager::getInstance();
        cim->init({"com.lanternhill.store.1", "com.lanternhill.store.2"},
                  [this](PurchaseResult r, const std::string& id) {
                      results.emplace_back(r, id);
                      // Java delivers from its own threads, but purchase results must reach the
                      // game on the thread that runs its frames.
                      EXPECT_EQ(std::this_thread::get_id(), gameThread);
                      // Restores from inside the callback, so the bridge has to accept a new
                      // operation while it is still reporting the last one.
                      if (r == PurchaseResult::CONSUME_FAILURE) cim->restore();
                  });
        // Drops the record of init, so that tests compare only the calls they make themselves.
        JavaTestVm::takeCalls();
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture, so the store goes before the fixture does.
        // Doing it ahead of the base TearDown also lets the checks there cover the store's own
        // clean-up.
        ConsumableItemManager::destroyInstance();
        JniTest::TearDown();
    }

    ConsumableItemPlatform* bridge() { return cim->getPlatform(); }

    // Records each answer as the success flag and the number of items at that moment. The invalid
    // ids arrive through a separate callback that may never run.
    void requestCatalogue() {
        cim->requestConsumableItems(
            [this](bool ok, ConsumableItemMap& items) { catalogueAnswers.emplace_back(ok, items.size()); },
            [this](std::vector<std::string>& ids) { invalidIds = ids; });
    }

    // Sends a catalogue as one flat array with four strings for each item: the id first, the title
    // second and the price last. The frame at the end lets the answer reach the callbacks.
    void deliverCatalogue(const std::vector<std::string>& flat) {
        JNIEnv* env = JavaTestVm::env();
        jobjectArray items = JavaTestVm::stringArray(flat);
        JavaTestVm::callStatic(kBilling, "deliverCatalogue", "(Z[Ljava/lang/String;)V",
                               {jvalue{.z = JNI_TRUE}, jniArg(items)});
        env->DeleteLocalRef(items);
        runGameFrame();
    }

    void deliver(const char* method, const char* signature, jvalue first, const std::string& id) {
        jstring s = javaString(id);
        JavaTestVm::callStatic(kBilling, method, signature, {first, jniArg(s)});
        JavaTestVm::env()->DeleteLocalRef(s);
        runGameFrame();
    }

    ConsumableItemManager* cim = nullptr;
    // Set when the fixture is built, which happens on the thread that later steps the frames.
    std::thread::id gameThread = std::this_thread::get_id();
    std::vector<std::pair<PurchaseResult, std::string>> results;
    std::vector<std::pair<bool, size_t>> catalogueAnswers;
    // Empty until the callback has run, which tells no call at all apart from a call with an empty
    // list.
    std::optional<std::vector<std::string>> invalidIds;
};

TEST_F(BillingJniTest, InitHandsTheIdsToJava) {
    ConsumableItemManager::destroyInstance();
    // A store can be set up without a purchase callback. The ids reach Java in the order given,
    // joined here by commas in the record.
    ConsumableItemManager::getInstance()->init({"a.1", "a.2", "a.3"}, nullptr);
    EXPECT_THAT(JavaTestVm::takeCalls(), ElementsAre("init|a.1,a.2,a.3"));
}

TEST_F(BillingJniTest, APurchaseDuringACatalogueRequestIsRefusedAtOnce) {
    // No catalogue is delivered in this test, so the bridge stays busy with this request to the
    // end.
    requestCatalogue();
    cim->purchase("com.lanternhill.store.1");
    // No frame has run: the refusal comes straight from the call and does not pass through Java.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0],
              std::make_pair(PurchaseResult::INVALID_STATUS, std::string("com.lanternhill.store.1")));
    requestCatalogue();  // a second request while busy: answered at once with the current catalogue
    EXPECT_THAT(catalogueAnswers, ElementsAre(std::make_pair(false, size_t{0})));
    // Java saw one request only, so neither the purchase nor the second request got past the busy
    // check.
    EXPECT_THAT(JavaTestVm::takeCalls(), ElementsAre("requestConsumableItems"));
    EXPECT_EQ(bridge()->getBusyState(), ConsumableItemPlatform::Requesting);
}

TEST_F(BillingJniTest, CatalogueFromAJavaThreadFillsOnceAndKeepsKnownTitles) {
    requestCatalogue();
    deliverCatalogue({"com.lanternhill.store.1", "120枚チケット", "チケット120枚", "120円",  //
                      "com.lanternhill.store.2", "500枚チケット", "チケット500枚", "480円"});
    EXPECT_THAT(catalogueAnswers, ElementsAre(std::make_pair(true, size_t{2})));
    EXPECT_EQ(bridge()->getBusyState(), ConsumableItemPlatform::Idle);
    EXPECT_EQ(cim->getItems().at("com.lanternhill.store.1")->title, "120枚チケット");
    EXPECT_EQ(cim->getItems().at("com.lanternhill.store.2")->price, "480円");

    requestCatalogue();
    // The same id comes again with a different title; the entry already known wins over the new
    // one.
    deliverCatalogue({"com.lanternhill.store.1", "999枚チケット", "changed", "1円"});
    EXPECT_EQ(cim->getItems().at("com.lanternhill.store.1")->title, "120枚チケット");
    EXPECT_EQ(catalogueAnswers.size(), 2u);

    // A null array still answers the request; a null invalid-id array is ignored, a real one is passed on.
    requestCatalogue();
    // Java may report failure without an array. The request must still be answered, or the bridge
    // would stay busy.
    JavaTestVm::callStatic(kBilling, "deliverCatalogue", "(Z[Ljava/lang/String;)V",
                           {jvalue{.z = JNI_FALSE}, jniArg(nullptr)});
    JavaTestVm::callStatic(kBilling, "deliverInvalidIds", "([Ljava/lang/String;)V", {jniArg(nullptr)});
    runGameFrame();
    // The failed answer carries the two items known from before, so a failure does not empty the
    // catalogue.
    EXPECT_EQ(catalogueAnswers.back(), std::make_pair(false, size_t{2}));
    EXPECT_FALSE(invalidIds.has_value());
    jobjectArray ids = JavaTestVm::stringArray({"com.lanternhill.store.9"});
    JavaTestVm::callStatic(kBilling, "deliverInvalidIds", "([Ljava/lang/String;)V", {jniArg(ids)});
    JavaTestVm::env()->DeleteLocalRef(ids);
    runGameFrame();
    EXPECT_EQ(invalidIds, std::vector<std::string>{"com.lanternhill.store.9"});
}

TEST_F(BillingJniTest, SuccessIsReportedOnlyOnceTheItemIsConsumed) {
    cim->purchase("com.lanternhill.store.2");
    EXPECT_THAT(JavaTestVm::takeCalls(), ElementsAre("purchase|com.lanternhill.store.2|"));
    deliver("deliverPurchaseFinished", "(ILjava/lang/String;)V", jniArgInt(0), "com.lanternhill.store.2");
    // Code 0 means the payment went through, but the item is not consumed yet. The bridge stays in
    // Purchasing and reports nothing until Java confirms the consumption.
    EXPECT_THAT(results, IsEmpty());
    EXPECT_EQ(bridge()->getBusyState(), ConsumableItemPlatform::Purchasing);
    deliver("deliverConsumed", "(ZLjava/lang/String;)V", jvalue{.z = JNI_TRUE}, "com.lanternhill.store.2");
    EXPECT_THAT(results,
                ElementsAre(std::make_pair(PurchaseResult::SUCCESS, std::string("com.lanternhill.store.2"))));
    EXPECT_EQ(bridge()->getBusyState(), ConsumableItemPlatform::Idle);
}

// The same Java message has two meanings, depending on the bridge's state. During a purchase a
// failed consumption is CONSUME_FAILURE, and the fixture's callback answers it with a restore.
// During that restore it is RESTORE_FAILURE, which is not retried, so the chain ends after two
// results.
TEST_F(BillingJniTest, AFailedConsumptionRestoresAndAFailureThereIsARestoreFailure) {
    cim->purchase("com.lanternhill.store.1");
    deliver("deliverConsumed", "(ZLjava/lang/String;)V", jvalue{.z = JNI_FALSE}, "com.lanternhill.store.1");
    // Already Restoring after the frame: the purchase was closed before its callback ran,
    // otherwise the restore inside it would have met a busy bridge.
    EXPECT_EQ(bridge()->getBusyState(), ConsumableItemPlatform::Restoring);
    EXPECT_THAT(JavaTestVm::takeCalls(), ElementsAre("purchase|com.lanternhill.store.1|", "restore"));
    deliver("deliverConsumed", "(ZLjava/lang/String;)V", jvalue{.z = JNI_FALSE}, "com.lanternhill.store.1");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].first, PurchaseResult::CONSUME_FAILURE);
    EXPECT_EQ(results[1].first, PurchaseResult::RESTORE_FAILURE);
    EXPECT_EQ(bridge()->getBusyState(), ConsumableItemPlatform::Idle);
}

TEST_F(BillingJniTest, APurchaseFailureFromJavaEndsThePurchase) {
    cim->purchase("com.lanternhill.store.1");
    // Code 3 from Java becomes USER_CANCEL. Unlike code 0 it ends the purchase at once, with no
    // consumption to wait for.
    deliver("deliverPurchaseFinished", "(ILjava/lang/String;)V", jniArgInt(3), "com.lanternhill.store.1");
    EXPECT_THAT(results, ElementsAre(std::make_pair(PurchaseResult::USER_CANCEL,
                                                    std::string("com.lanternhill.store.1"))));
    EXPECT_EQ(bridge()->getBusyState(), ConsumableItemPlatform::Idle);
}

TEST_F(BillingJniTest, ACallbackAfterTheStoreIsGoneDoesNothing) {
    cim->purchase("com.lanternhill.store.1");
    jstring id = javaString("com.lanternhill.store.1");
    // Called directly and not through deliver(), which would run a frame. The result has to be
    // still waiting in the queue when the store is destroyed; the frame after that must drop it
    // without touching the store.
    JavaTestVm::callStatic(kBilling, "deliverConsumed", "(ZLjava/lang/String;)V",
                           {jvalue{.z = JNI_TRUE}, jniArg(id)});
    JavaTestVm::env()->DeleteLocalRef(id);
    ConsumableItemManager::destroyInstance();
    runGameFrame();
    EXPECT_THAT(results, IsEmpty());
}

TEST_F(JniTest, ShareReachesJavaAndTheFinishArrivesOnTheGameThread) {
    // The empty image path still crosses as an argument, which is the empty field at the end of
    // the first record.
    ShareUtils::share(ShareUtils::Twitter, "LanternHill 10階🏮", "https://example.test/v", "");
    ShareUtils::share(ShareUtils::FaceBook, "text", "https://example.test/app", "/tmp/zoom.png");
    EXPECT_THAT(JavaTestVm::takeCalls(),
                ElementsAre("shareTwitter|LanternHill 10階🏮|https://example.test/v|",
                            "shareFaceBook|text|https://example.test/app|/tmp/zoom.png"));

    std::vector<std::pair<int, std::thread::id>> ends;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto* listener = dispatcher->addCustomEventListener("shareEND", [&](engine::EventCustom& e) {
        // Turns the event's value into a plain number: -1 for none, 0 and 1 for themselves and -2
        // for anything else, so an unexpected value shows up as a failed comparison.
        const int target = !e.value                       ? -1
                           : *e.value == engine::Value(0) ? 0
                           : *e.value == engine::Value(1) ? 1
                                                          : -2;
        ends.emplace_back(target, std::this_thread::get_id());
    });
    JavaTestVm::callStatic("jp/co/sorano/lanternhill/ShareUtils", "finishFromJavaThread", "(Z)V",
                           {jvalue{.z = JNI_TRUE}});
    JavaTestVm::callStatic("jp/co/sorano/lanternhill/ShareUtils", "finishFromJavaThread", "(Z)V",
                           {jvalue{.z = JNI_FALSE}});
    // Both Java threads have reported, yet nothing is dispatched until the game runs a frame.
    EXPECT_THAT(ends, IsEmpty());
    runGameFrame();
    const auto game = std::this_thread::get_id();
    // A true from Java arrives as 0 and a false as 1, in the order they were sent.
    EXPECT_THAT(ends, ElementsAre(std::make_pair(0, game), std::make_pair(1, game)));
    // The listener refers to locals of this test while the dispatcher lives on, so it must be
    // removed before they go.
    dispatcher->removeEventListener(listener);
}

#ifdef LH_JNI_WITH_ADS
TEST_F(JniTest, AdCallsReachJavaAndJavasAdCallbacksRunOnTheGameThread) {
    AdUtils::getInstance()->initAd();
    AdManager* ads = AdManager::getInstance();
    // The status names one provider for the wall and one for the movie, which settles the Java
    // method each show call below must reach.
    ASSERT_TRUE(ads->saveAdStatus(R"({"app_ver": 9, "wall": {"mtburn": 1}, "Movie": {"unity": 1}})"));
    ads->showWall();
    ads->showMovieAd();
    // Other calls may be recorded as well, since setting up the ads can lead to more than these
    // three.
    EXPECT_THAT(JavaTestVm::takeCalls(),
                ::testing::IsSupersetOf({"initAd", "showWallMTBurn", "showUnityAdsMovie"}));

    JavaTestVm::callStatic("jp/co/sorano/lanternhill/AdUtils", "showMovieFromJavaThread", "()V");
    // The Java thread has only queued its request; the movie is shown by the frame that follows.
    EXPECT_THAT(JavaTestVm::takeCalls(), IsEmpty());
    runGameFrame();
    EXPECT_THAT(JavaTestVm::takeCalls(), ElementsAre("showUnityAdsMovie"));

    std::vector<std::string> alerts;
    // While this object lives, alerts are collected in the list instead of being shown.
    TowerPrompts::Answering answering = TowerPrompts::answerWith(
        {.alert = [&](std::string text) { alerts.push_back(std::move(text)); }});
    JavaTestVm::callStatic("jp/co/sorano/lanternhill/AppActivity", "rewardFromJavaThread", "()V");
    runGameFrame();
    EXPECT_THAT(alerts, IsEmpty());  // the reward comes 0.2 s later
    // The frame before this one starts the 0.2 s delay with a zero step, so a single step of 0.25
    // s is enough to pass it.
    engine::Director::getInstance()->step(0.25f);
    ASSERT_EQ(alerts.size(), 1u);
    // The number of tickets is left open; the test fixes only the wording around it.
    EXPECT_THAT(alerts[0], ::testing::MatchesRegex("チケットを[0-9]+枚ゲット！！！"));
}
#endif

// The run with incomplete Java classes: whatever is missing makes its operation do nothing.
class MissingJavaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reverse of the condition in JniTest, so one binary holds both sets and each run
        // skips the other.
        if (!JavaTestVm::isMissingVariant()) GTEST_SKIP() << "runs against the incomplete Java classes";
        JavaTestVm::takeCalls();
        JavaTestVm::takeJvmWarnings();
    }
    void TearDown() override {
        // A failed lookup raises an exception in Java; it has to be cleared by the bridge and not
        // left for the next call.
        EXPECT_FALSE(JavaTestVm::env()->ExceptionCheck());
        EXPECT_EQ(JavaTestVm::takeJvmWarnings(), 0) << "the JVM reported JNI misuse";
    }
};

TEST_F(MissingJavaTest, AMissingMethodOrClassDoesNothing) {
    NativeManager* nm = NativeManager::getInstance();
    nm->setLocalPush("x", engine::clock().nowPrecise() + 10, 1);
    EXPECT_FALSE(JavaTestVm::env()->ExceptionCheck());
    // With no Java method to ask, the getters answer with neutral values: version 0 and not
    // silent.
    EXPECT_FLOAT_EQ(nm->getAppVer(), 0.0f);
    EXPECT_FALSE(nm->isSilentMode());
    ShareUtils::share(ShareUtils::Twitter, "t", "l", "");
    nm->openURL("https://example.test/app");
#ifdef LH_JNI_WITH_ADS
    AdNetworks::installed().platform->showUnityAdsMovie();  // no AdUtils class at all
#endif
    // The calls that do exist still work after the failed lookups.
    nm->cancelAllLocalPush();
    // Of the calls above, this is the one whose Java method exists, so it is the only record.
    EXPECT_THAT(JavaTestVm::takeCalls(), ElementsAre("cancelAllLocalPush|0"));
}

// Here init and restore exist in Java, while purchase and the catalogue request do not. An
// operation that never reached Java must not leave the bridge busy, since no callback would ever
// come to free it.
TEST_F(MissingJavaTest, BillingWithoutEntryPointsKeepsItsState) {
    ConsumableItemManager::destroyInstance();
    ConsumableItemManager* cim = ConsumableItemManager::getInstance();
    std::vector<PurchaseResult> results;
    cim->init({"a.1"}, [&](PurchaseResult r, const std::string&) { results.push_back(r); });
    cim->purchase("a.1");
    EXPECT_EQ(cim->getPlatform()->getBusyState(), ConsumableItemPlatform::Idle);
    // Neither the purchase nor the request is answered: both callbacks stay silent, and the store
    // counts as not enabled.
    int answers = 0;
    cim->requestConsumableItems([&](bool, ConsumableItemMap&) { ++answers; }, nullptr);
    EXPECT_EQ(cim->getPlatform()->getBusyState(), ConsumableItemPlatform::Idle);
    EXPECT_FALSE(cim->getPlatform()->isEnable());
    // A purchase after the failed ones is still accepted (not refused as busy), and restore exists.
    cim->restore();
    EXPECT_EQ(cim->getPlatform()->getBusyState(), ConsumableItemPlatform::Restoring);
    EXPECT_THAT(results, IsEmpty());
    EXPECT_EQ(answers, 0);
    EXPECT_THAT(JavaTestVm::takeCalls(), ElementsAre("init|a.1", "restore"));
    // The purchase callback refers to a local of this test, so the store, which is still
    // restoring, is destroyed before that local goes.
    ConsumableItemManager::destroyInstance();
}

}  // namespace
