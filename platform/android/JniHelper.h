#pragma once

#include <jni.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Access to the Java side from any thread. Every call looks its class and method up afresh, and leaves
// no Java exception pending: a missing class or method, or an exception thrown by the Java code, is
// logged and cleared, so the next JNI call on that thread is safe.
class JniHelper {
  public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment (JNI 1.6). A thread without one is attached, and detached again
    // when it ends. Null when there is no VM.
    static JNIEnv* getEnv();

    // Keeps the class loader of the app's own classes: a thread attached from native code only sees the
    // system's classes, so lookups fall back to this loader.
    static void setClassLoaderFrom(JNIEnv* env, jobject appObject);
    // A local reference to the class ("a/b/C"), or null (nothing pending).
    static jclass findClass(JNIEnv* env, const char* className);

    // Logs and clears a pending exception; true when there was one.
    static bool clearException(JNIEnv* env, const char* context);

    // Java strings from UTF-8 and back. Real UTF-8 (characters beyond U+FFFF included) is converted
    // through UTF-16, which NewStringUTF's modified UTF-8 cannot take; broken sequences become U+FFFD.
    static jstring newString(JNIEnv* env, std::string_view utf8);
    static std::string toString(JNIEnv* env, jstring text);
    static std::u16string utf8ToUtf16(std::string_view utf8);
    static std::string utf16ToUtf8(std::u16string_view utf16);
};

// A local reference that is deleted when it goes out of scope: a thread attached from native code never
// returns to Java, so its local references would otherwise live as long as the thread.
template <class T>
class JniLocal {
  public:
    JniLocal(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    JniLocal(const JniLocal&) = delete;
    JniLocal& operator=(const JniLocal&) = delete;
    ~JniLocal() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

  private:
    JNIEnv* env_;
    T ref_;
};

// One static Java method, looked up on construction. When the class or the method is missing the call
// is not valid (and nothing is pending); a caller then does nothing at all.
class JniStaticMethod {
  public:
    JniStaticMethod(const char* className, const char* methodName, const char* signature);
    JniStaticMethod(const JniStaticMethod&) = delete;
    JniStaticMethod& operator=(const JniStaticMethod&) = delete;
    ~JniStaticMethod();

    explicit operator bool() const { return method_ != nullptr; }
    JNIEnv* env() const { return env_; }

    // Each call clears (and logs) an exception the Java code threw.
    void callVoid(std::initializer_list<jvalue> args = {});
    bool callBoolean(bool fallback, std::initializer_list<jvalue> args = {});
    float callFloat(float fallback, std::initializer_list<jvalue> args = {});
    // A new local reference the caller deletes; null when the call is not valid or threw.
    jobject callObject(std::initializer_list<jvalue> args = {});

  private:
    JNIEnv* env_ = nullptr;
    jclass class_ = nullptr;
    jmethodID method_ = nullptr;
    std::string context_;
};

// jvalue builders for JniStaticMethod calls.
inline jvalue jniArg(jobject o) {
    jvalue v;
    v.l = o;
    return v;
}
inline jvalue jniArgInt(jint i) {
    jvalue v;
    v.i = i;
    return v;
}
inline jvalue jniArgDouble(jdouble d) {
    jvalue v;
    v.d = d;
    return v;
}
