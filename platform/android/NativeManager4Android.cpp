/*
 * Forwards the game's requests to static methods of the Java activity and hands their answers
 * back. A forwarding method looks its Java method up for that one call, turns its strings into
 * local Java references and passes the arguments in the order of the JNI signature. When the
 * lookup fails, void methods do nothing and the others return 0, false or an empty string. The
 * locale is the exception: it comes from java.util.Locale, through a static call and then an
 * instance call.
 */
#include "platform/android/NativeManager4Android.h"

#include <climits>
#include <cmath>

#include "engine/base/Clock.h"
#include "platform/android/JniHelper.h"

int NativeManager4Android::delaySecondsUntil(double fireTime, double now) {
    const double delay = std::trunc(fireTime - now);
    // NaN fails both range checks below and would reach the cast, which is undefined for it.
    if (std::isnan(delay)) return 0;
    // The limits are compared as doubles because casting an out-of-range double to int is
    // undefined.
    if (delay >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (delay <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(delay);
}

void NativeManager4Android::setLocalPush(const std::string& message, double fireTime, int tag) {
    JniStaticMethod m(kActivityClass, "setLocalPush", "(Ljava/lang/String;II)V");
    if (!m) return;
    // Built only after the check above, since env() can be null when the lookup failed.
    JniLocal<jstring> text(m.env(), JniHelper::newString(m.env(), message));
    // fireTime must be on the same clock as nowPrecise(), because only their difference reaches
    // Java.
    m.callVoid({jniArg(text.get()), jniArgInt(delaySecondsUntil(fireTime, engine::clock().nowPrecise())),
                jniArgInt(tag)});
}

void NativeManager4Android::cancelAllLocalPush() {
    JniStaticMethod m(kActivityClass, "cancelAllLocalPush", "(I)V");
    if (m) m.callVoid({jniArgInt(0)});
}

float NativeManager4Android::getAppVer() {
    JniStaticMethod m(kActivityClass, "getVersionFloat", "()F");
    // 0 also stands for a Java exception, so a caller cannot tell failure from a real 0.
    return m ? m.callFloat(0.0f) : 0.0f;
}

bool NativeManager4Android::isSilentMode() {
    JniStaticMethod m(kActivityClass, "isSilentMode", "()Z");
    return m ? m.callBoolean(false) : false;
}

void NativeManager4Android::gaiScreenTracker(const std::string& screenName) {
    JniStaticMethod m(kActivityClass, "gaiScreenTracker", "(Ljava/lang/String;)V");
    if (!m) return;
    JniLocal<jstring> name(m.env(), JniHelper::newString(m.env(), screenName));
    m.callVoid({jniArg(name.get())});
}

void NativeManager4Android::gaiEventTracker(const std::string& category, const std::string& action,
                                            const std::string& label, int value) {
    JniStaticMethod m(kActivityClass, "gaiEventTracker",
                      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V");
    if (!m) return;
    JNIEnv* env = m.env();
    JniLocal<jstring> c(env, JniHelper::newString(env, category));
    JniLocal<jstring> a(env, JniHelper::newString(env, action));
    JniLocal<jstring> l(env, JniHelper::newString(env, label));
    // JNI reads each jvalue by the signature's type, so order and builder must match it; the
    // compiler checks neither.
    m.callVoid({jniArg(c.get()), jniArg(a.get()), jniArg(l.get()), jniArgInt(value)});
}

void NativeManager4Android::metapsTrackPurchase(const std::string& itemId, double price,
                                                const std::string& currency) {
    JniStaticMethod m(kActivityClass, "metapsTrackPurchase", "(Ljava/lang/String;DLjava/lang/String;)V");
    if (!m) return;
    JNIEnv* env = m.env();
    JniLocal<jstring> id(env, JniHelper::newString(env, itemId));
    JniLocal<jstring> cur(env, JniHelper::newString(env, currency));
    m.callVoid({jniArg(id.get()), jniArgDouble(price), jniArg(cur.get())});
}

void NativeManager4Android::openURL(const std::string& url) {
    JniStaticMethod m(kActivityClass, "openURL", "(Ljava/lang/String;)V");
    if (!m) return;
    JniLocal<jstring> address(m.env(), JniHelper::newString(m.env(), url));
    m.callVoid({jniArg(address.get())});
}

std::string NativeManager4Android::systemLocale() {
    JniStaticMethod getDefault("java/util/Locale", "getDefault", "()Ljava/util/Locale;");
    if (!getDefault) return {};
    JNIEnv* env = getDefault.env();
    JniLocal<jobject> locale(env, getDefault.callObject());
    if (!locale) return {};
    // toLanguageTag is an instance method, which JniStaticMethod cannot call, so it is looked up
    // on the object's class.
    JniLocal<jclass> type(env, env->GetObjectClass(locale.get()));
    jmethodID toLanguageTag = env->GetMethodID(type.get(), "toLanguageTag", "()Ljava/lang/String;");
    if (!toLanguageTag) {
        // A failed GetMethodID leaves a Java error pending, which must be cleared before further
        // JNI calls.
        JniHelper::clearException(env, "Locale.toLanguageTag");
        return {};
    }
    JniLocal<jstring> tag(env, static_cast<jstring>(env->CallObjectMethod(locale.get(), toLanguageTag)));
    // The exception check comes first so that it runs even when the tag is null.
    if (JniHelper::clearException(env, "Locale.toLanguageTag") || !tag) return {};
    // "und": the locale names no language (Locale.ROOT).
    std::string text = JniHelper::toString(env, tag.get());
    return text == "und" ? std::string() : text;
}
