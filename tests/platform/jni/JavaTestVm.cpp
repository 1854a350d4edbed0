/*
 * Hosts a real JVM inside the gtest process and lets the tests look at both sides of the bridge. A
 * global environment runs the start once before the tests: the log sink, virtual clock and
 * Director are set up first, then the JVM, then the app's entry hook, so the hook's own log line
 * is captured. After that, tests push calls into Java with callStatic and read what Java received
 * with takeCalls. Log lines and JVM warnings gather in file-level state that other threads may
 * write, hence the mutex and the atomic.
 */
#include "tests/platform/jni/JavaTestVm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "platform/android/AndroidServices.h"
#include "platform/android/JniHelper.h"

namespace {

// Filled by JNI_CreateJavaVM and also the "already started" mark that start() tests.
JavaVM* g_vm = nullptr;
std::mutex g_logMutex;
std::vector<std::string> g_log;
bool g_entryHookLogged = false;
std::string g_writableDir;

std::atomic<int> g_jvmWarnings{0};

// The JVM's own messages; -Xcheck:jni reports JNI misuse (a call with an exception pending, a bad
// reference) as "WARNING in native method", which the tests turn into failures.
jint JNICALL jvmPrintf(FILE* stream, const char* format, va_list args) {
    char buffer[2048];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    if (std::strstr(buffer, "WARNING in native method")) ++g_jvmWarnings;
    return std::fputs(buffer, stream) >= 0 ? static_cast<jint>(std::strlen(buffer)) : 0;
}

// The view is copied into an owned string under the lock, because lines can arrive from Java or
// worker threads while a test reads the log.
void captureLog(std::string_view line, void*) {
    std::lock_guard lock(g_logMutex);
    g_log.emplace_back(line);
}

}  // namespace

bool JavaTestVm::isMissingVariant() {
    const char* variant = std::getenv("LH_JNI_VARIANT");
    return variant && std::string(variant) == "missing";
}

void JavaTestVm::start() {
    if (g_vm) return;
    engine::setLogSink(&captureLog, nullptr);
    // With a fixed virtual time, push delays computed from the clock come out the same on each
    // run.
    engine::setClock(std::make_unique<engine::VirtualClock>(1'700'000'000.0));
    engine::Director::getInstance();
#ifdef LH_JNI_WITH_ADS
    // The movie reward reaches DataManager, which keeps its settings in the writable directory.
    char dir[] = "/tmp/lh-jni-XXXXXX";
    // mkdtemp rewrites the X's in place, so dir holds the real path afterwards. A failure returns
    // from start() with g_writableDir still empty, and TearDown then deletes nothing.
    ASSERT_NE(mkdtemp(dir), nullptr);
    g_writableDir = dir;
    engine::FileUtils::getInstance().setWritablePath(dir);
#endif

    // The options keep raw pointers into classPath and library, so both strings must stay alive
    // and unchanged until the JVM has been created.
    std::string classPath = std::string("-Djava.class.path=") +
                            (isMissingVariant() ? LH_JNI_MISSING_CLASSES_DIR : LH_JNI_CLASSES_DIR);
    std::string library = std::string("-Dlanternhill.lib=") + LH_ANDROID_LIBRARY;
    JavaVMOption options[4] = {};
    options[0].optionString = classPath.data();
    options[1].optionString = library.data();
    options[2].optionString = const_cast<char*>("-Xcheck:jni");
    options[3].optionString = const_cast<char*>("vfprintf");
    options[3].extraInfo = reinterpret_cast<void*>(&jvmPrintf);
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = 4;
    args.options = options;
    // An option the JVM does not know makes creation fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args), JNI_OK);

    // What the app's activity does at start: load the library (its static block) and call the entry hook.
    jclass activityClass = env->FindClass("jp/co/sorano/lanternhill/AppActivity");
    ASSERT_NE(activityClass, nullptr);
    // AllocObject makes the instance without running a constructor.
    jobject activity = env->AllocObject(activityClass);
    ASSERT_NE(activity, nullptr);
    lanternhill_android_app_init(env, activity);
    // Remembered in a flag now, since a later clearLog would erase the line.
    for (const std::string& line : logLines())
        if (line == "main: lanternhill_android_app_init") g_entryHookLogged = true;
    env->DeleteLocalRef(activity);
    env->DeleteLocalRef(activityClass);
}

int JavaTestVm::takeJvmWarnings() {
    // Reading and resetting in one atomic step means a warning raised at the same moment is
    // counted now or next time, not lost.
    return g_jvmWarnings.exchange(0);
}

bool JavaTestVm::entryHookLogged() {
    return g_entryHookLogged;
}

JNIEnv* JavaTestVm::env() {
    return JniHelper::getEnv();
}

std::vector<std::string> JavaTestVm::takeCalls() {
    JNIEnv* e = env();
    jclass recorder = e->FindClass("jp/co/sorano/lanternhill/Recorder");
    jmethodID take = e->GetStaticMethodID(recorder, "take", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(e->CallStaticObjectMethod(recorder, take));
    std::vector<std::string> out;
    // Checked before the array is touched, as its value means nothing after a throw.
    // ExceptionDescribe also clears the exception.
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        ADD_FAILURE() << "Recorder.take threw";
        return out;
    }
    const jsize n = e->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(e->GetObjectArrayElement(array, i));
        out.push_back(JniHelper::toString(e, s));
        // This thread does not return to Java between calls, so local references would pile up
        // unless freed here.
        e->DeleteLocalRef(s);
    }
    e->DeleteLocalRef(array);
    e->DeleteLocalRef(recorder);
    return out;
}

void JavaTestVm::callStatic(const char* className, const char* method, const char* signature,
                            std::initializer_list<jvalue> args) {
    JNIEnv* e = env();
    jclass cls = e->FindClass(className);
    ASSERT_NE(cls, nullptr) << className;
    jmethodID id = e->GetStaticMethodID(cls, method, signature);
    ASSERT_NE(id, nullptr) << method;
    e->CallStaticVoidMethodA(cls, id, args.begin());
    // Saved first, because ExceptionDescribe clears the pending exception that the final assertion
    // asks about.
    const bool threw = e->ExceptionCheck();
    if (threw) e->ExceptionDescribe();
    e->DeleteLocalRef(cls);
    ASSERT_FALSE(threw) << method;
}

// Returns a local reference that the caller must delete.
jobjectArray JavaTestVm::stringArray(const std::vector<std::string>& values) {
    JNIEnv* e = env();
    jclass stringClass = e->FindClass("java/lang/String");
    jobjectArray array = e->NewObjectArray(static_cast<jsize>(values.size()), stringClass, nullptr);
    for (size_t i = 0; i < values.size(); ++i) {
        jstring s = JniHelper::newString(e, values[i]);
        e->SetObjectArrayElement(array, static_cast<jsize>(i), s);
        e->DeleteLocalRef(s);
    }
    e->DeleteLocalRef(stringClass);
    return array;
}

std::vector<std::string> JavaTestVm::logLines() {
    // Returns a copy, so callers can loop over it without holding the lock.
    std::lock_guard lock(g_logMutex);
    return g_log;
}

void JavaTestVm::clearLog() {
    std::lock_guard lock(g_logMutex);
    g_log.clear();
}

namespace {
class VmEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { JavaTestVm::start(); }
    void TearDown() override {
        if (g_writableDir.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(g_writableDir, ignored);
    }
};
// Registered during static initialisation, before any test runs; gtest takes ownership of the
// object.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new VmEnvironment);
}  // namespace
