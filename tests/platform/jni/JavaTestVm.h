#pragma once

#include <jni.h>

#include <string>
#include <vector>

// One JVM for the whole test binary (a process can create only one), started with our Java test
// classes on the class path; the Java side loads the bridge library itself, as the app does.
class JavaTestVm {
  public:
    static void start();
    static JNIEnv* env();
    // The entry hook wrote its own name to the log at start.
    static bool entryHookLogged();
    // The classes without some entry points (the "missing" run of this binary).
    static bool isMissingVariant();

    // The calls the Java classes received since the last take, as "method|arg|arg...".
    static std::vector<std::string> takeCalls();
    // Calls a static void method of a test class; the call must not throw.
    static void callStatic(const char* className, const char* method, const char* signature,
                           std::initializer_list<jvalue> args = {});
    static jobjectArray stringArray(const std::vector<std::string>& values);

    // JNI misuse the JVM reported (-Xcheck:jni) since the last call.
    static int takeJvmWarnings();

    // Log lines seen so far (any thread).
    static std::vector<std::string> logLines();
    static void clearLog();
};
