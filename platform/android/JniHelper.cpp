/*
 * Carries calls and strings between native code and the Java VM. setJavaVM() has to run before
 * getEnv() can give a thread its environment, and setClassLoaderFrom() supplies the loader that
 * findClass() falls back on. JniStaticMethod builds on these: its constructor resolves
 * environment, class and method, and its call functions return a fallback if that failed or Java
 * threw. Exceptions are logged and cleared by clearException(), so they don't stay pending for the
 * next JNI call. Text crosses as UTF-16, converted here to and from UTF-8.
 */
#include "platform/android/JniHelper.h"

#include <atomic>
#include <mutex>

#include "engine/base/Log.h"

namespace {

// Atomic because getEnv() may read it on a different thread from the one that set it.
std::atomic<JavaVM*> g_vm{nullptr};
// Guards g_classLoader and g_loadClass, which are replaced and used as a pair.
std::mutex g_loaderMutex;
jobject g_classLoader = nullptr;  // global reference
// A method ID is not a reference, so it is never released.
jmethodID g_loadClass = nullptr;

// Detaches a thread we attached when that thread ends; a thread that dies attached upsets the VM.
struct AttachedThread {
    // Stays null on threads that getEnv() did not attach, so threads belonging to Java are not
    // detached by us.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

// Writes one code point as one to four bytes, six bits in each continuation byte. U+3042 becomes
// E3 81 82. The caller has already replaced lone surrogates.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    g_vm = vm;
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm;
}

// Returns the calling thread's environment, attaching the thread if the VM doesn't know it yet.
// Null means there is no VM or the attach failed. The pointer is valid on this thread only.
JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm;
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    if (got != JNI_EDETACHED) {
        engine::logf("JniHelper: GetEnv failed (%d)", static_cast<int>(got));
        return nullptr;
    }
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) {
        engine::log("JniHelper: could not attach the thread to the VM");
        return nullptr;
    }
    // Set only after a successful attach; this arms the detach at thread exit.
    t_attached.vm = vm;
    return attached;
}

// Remembers the class loader of the given object's class. A failure at any step keeps the previous
// loader.
void JniHelper::setClassLoaderFrom(JNIEnv* env, jobject appObject) {
    if (!env || !appObject) return;
    JniLocal<jclass> objectClass(env, env->GetObjectClass(appObject));
    JniLocal<jclass> classClass(env, env->FindClass("java/lang/Class"));
    JniLocal<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
    if (clearException(env, "class loader lookup") || !classClass || !loaderClass) return;
    jmethodID getLoader = env->GetMethodID(classClass.get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
    jmethodID loadClass =
        env->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (clearException(env, "class loader methods") || !getLoader || !loadClass) return;
    // getClassLoader is a method of java.lang.Class, so it is called on the object's class and not
    // on the object itself.
    JniLocal<jobject> loader(env, env->CallObjectMethod(objectClass.get(), getLoader));
    if (clearException(env, "getClassLoader") || !loader) return;
    std::lock_guard lock(g_loaderMutex);
    if (g_classLoader) env->DeleteGlobalRef(g_classLoader);
    // The local reference ends with this function; a global one can be used later and from other
    // threads.
    g_classLoader = env->NewGlobalRef(loader.get());
    g_loadClass = loadClass;
}

// Tries the VM's own lookup first, then the remembered loader, because FindClass on a natively
// attached thread does not see the app's classes. The result is a local reference that the caller
// must delete.
jclass JniHelper::findClass(JNIEnv* env, const char* className) {
    if (!env) return nullptr;
    jclass found = env->FindClass(className);
    if (found) return found;
    // A failed FindClass leaves an exception pending, and the loadClass call below must not be
    // made with one.
    env->ExceptionClear();
    std::lock_guard lock(g_loaderMutex);
    if (!g_classLoader) {
        engine::logf("JniHelper: class %s not found", className);
        return nullptr;
    }
    // loadClass expects dots where FindClass expects slashes: java/lang/Class becomes
    // java.lang.Class.
    std::string dotted(className);
    for (char& c : dotted)
        if (c == '/') c = '.';
    JniLocal<jstring> name(env, newString(env, dotted));
    found = static_cast<jclass>(env->CallObjectMethod(g_classLoader, g_loadClass, name.get()));
    if (clearException(env, className) || !found) {
        engine::logf("JniHelper: class %s not found", className);
        return nullptr;
    }
    return found;
}

// Returns true if an exception was pending, after logging and clearing it. Callers take true to
// mean that the result of the preceding call is unusable.
bool JniHelper::clearException(JNIEnv* env, const char* context) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Has to come before the lookups below, since toString cannot be called while the exception is
    // pending.
    env->ExceptionClear();
    std::string description = "(no description)";
    if (thrown) {
        JniLocal<jthrowable> t(env, thrown);
        // Uses env->FindClass directly: findClass() calls this function while holding
        // g_loaderMutex, so going back through it would deadlock.
        JniLocal<jclass> throwableClass(env, env->FindClass("java/lang/Throwable"));
        jmethodID toStringId =
            throwableClass ? env->GetMethodID(throwableClass.get(), "toString", "()Ljava/lang/String;")
                           : nullptr;
        if (toStringId) {
            JniLocal<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(t.get(), toStringId)));
            if (!env->ExceptionCheck() && text) description = toString(env, text.get());
        }
        // Looking up or calling toString may itself have thrown.
        env->ExceptionClear();
    }
    engine::logf("JNI: Java exception in %s: %s", context, description.c_str());
    return true;
}

// Decodes strictly, turning each byte that starts no valid sequence into U+FFFD, so malformed
// input never fails the conversion.
std::u16string JniHelper::utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        char32_t c = kReplacement;
        size_t len = 1;
        if (b0 < 0x80) {
            c = b0;
        } else {
            size_t need = 0;
            // The smallest value that needs this length. It rejects overlong forms: C0 80 decodes
            // to 0, below 0x80, and comes out as two U+FFFD.
            char32_t min = 0;
            if ((b0 & 0xE0) == 0xC0) {
                need = 1, c = b0 & 0x1F, min = 0x80;
            } else if ((b0 & 0xF0) == 0xE0) {
                need = 2, c = b0 & 0x0F, min = 0x800;
            } else if ((b0 & 0xF8) == 0xF0) {
                need = 3, c = b0 & 0x07, min = 0x10000;
            }
            // The index of the last continuation byte must lie inside the input, so a sequence cut
            // off at the end is rejected.
            bool ok = need > 0 && i + need < s.size();
            for (size_t k = 1; ok && k <= need; ++k) {
                const auto b = static_cast<unsigned char>(s[i + k]);
                if ((b & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                c = (c << 6) | (b & 0x3F);
            }
            if (ok && c >= min && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
                len = need + 1;
            } else {
                c = kReplacement;
                // Skips only the lead byte, so a valid character right after a broken sequence is
                // still decoded.
                len = 1;
            }
        }
        // Values above the 16-bit range become a surrogate pair: U+1F3EE leaves 0xF3EE, which
        // gives D83C DFEE.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += len;
    }
    return out;
}

std::string JniHelper::utf16ToUtf8(std::u16string_view s) {
    std::string out;
    // Three bytes per unit is the upper bound, as a surrogate pair takes four bytes for two units.
    out.reserve(s.size() * 3);
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // Joins a high surrogate with the low one after it: D83C DFEE gives U+1F3EE again. A
        // surrogate without its partner becomes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

// Goes through UTF-16 because NewStringUTF expects Java's modified UTF-8, which encodes characters
// above U+FFFF differently. Returns a local reference.
jstring JniHelper::newString(JNIEnv* env, std::string_view utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string JniHelper::toString(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    // Copies the characters into our buffer, so there is nothing to release afterwards.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return utf16ToUtf8(units);
}

// Each failed step returns with method_ unset, which the call functions check. The environment
// belongs to this thread, so the object must be used and destroyed on the thread that created it.
JniStaticMethod::JniStaticMethod(const char* className, const char* methodName, const char* signature)
    : context_(std::string(className) + "." + methodName) {
    env_ = JniHelper::getEnv();
    if (!env_) return;
    class_ = JniHelper::findClass(env_, className);
    if (!class_) return;
    method_ = env_->GetStaticMethodID(class_, methodName, signature);
    if (!method_) {
        env_->ExceptionClear();
        engine::logf("JNI: static method %s %s not found", context_.c_str(), signature);
    }
}

JniStaticMethod::~JniStaticMethod() {
    if (class_) env_->DeleteLocalRef(class_);
}

// The arguments must match the signature given to the constructor in number, order and type;
// nothing here checks them.
void JniStaticMethod::callVoid(std::initializer_list<jvalue> args) {
    if (!method_) return;
    env_->CallStaticVoidMethodA(class_, method_, args.begin());
    JniHelper::clearException(env_, context_.c_str());
}

bool JniStaticMethod::callBoolean(bool fallback, std::initializer_list<jvalue> args) {
    if (!method_) return fallback;
    const jboolean result = env_->CallStaticBooleanMethodA(class_, method_, args.begin());
    // After an exception the returned value means nothing, so the fallback replaces it.
    if (JniHelper::clearException(env_, context_.c_str())) return fallback;
    return result == JNI_TRUE;
}

float JniStaticMethod::callFloat(float fallback, std::initializer_list<jvalue> args) {
    if (!method_) return fallback;
    const jfloat result = env_->CallStaticFloatMethodA(class_, method_, args.begin());
    if (JniHelper::clearException(env_, context_.c_str())) return fallback;
    return result;
}

// Null can mean a failed lookup, an exception or a null from Java. Otherwise the caller owns the
// local reference.
jobject JniStaticMethod::callObject(std::initializer_list<jvalue> args) {
    if (!method_) return nullptr;
    jobject result = env_->CallStaticObjectMethodA(class_, method_, args.begin());
    if (JniHelper::clearException(env_, context_.c_str())) return nullptr;
    return result;
}
