/*
 * Sends a post through one of two Java methods that share a signature, so only the method name
 * depends on the network. True means the call was made, even if Java threw; false means the method
 * was not found.
 */
#include "platform/android/SharePlatformAndroid.h"

#include "platform/android/JniHelper.h"

bool SharePlatformAndroid::share(bool twitter, const std::string& text, const std::string& link,
                                 const std::string& imagePath) {
    JniStaticMethod m(kShareClass, twitter ? "shareTwitter" : "shareFaceBook",
                      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (!m) return false;
    JNIEnv* env = m.env();
    JniLocal<jstring> t(env, JniHelper::newString(env, text));
    JniLocal<jstring> l(env, JniHelper::newString(env, link));
    JniLocal<jstring> i(env, JniHelper::newString(env, imagePath));
    m.callVoid({jniArg(t.get()), jniArg(l.get()), jniArg(i.get())});
    return true;
}
