/*
 * Sends billing requests to static Java methods and publishes the live bridge through self, where
 * the native callbacks find it. A send returns false when the Java method cannot be found or, in
 * sendInit, when the id array cannot be created. True means only that the call was made: an
 * exception thrown by Java is logged and cleared inside callVoid and does not change the result.
 */
#include "platform/android/ConsumableItemManagerAndroid.h"

#include "platform/android/JniHelper.h"

ConsumableItemManagerAndroid* ConsumableItemManagerAndroid::self = nullptr;

ConsumableItemManagerAndroid::ConsumableItemManagerAndroid() {
    self = this;
}

ConsumableItemManagerAndroid::~ConsumableItemManagerAndroid() {
    // A newer bridge may have taken over self. If A is created, then B, and A is destroyed last,
    // self must go on pointing to B.
    if (self == this) self = nullptr;
}

bool ConsumableItemManagerAndroid::sendInit(const std::vector<std::string>& ids) {
    JniStaticMethod m(kBillingClass, "init", "([Ljava/lang/String;)V");
    if (!m) return false;
    JNIEnv* env = m.env();
    JniLocal<jclass> stringClass(env, env->FindClass("java/lang/String"));
    JniLocal<jobjectArray> array(
        env, env->NewObjectArray(static_cast<jsize>(ids.size()), stringClass.get(), nullptr));
    if (JniHelper::clearException(env, "BillingHelper.init ids") || !array) return false;
    for (size_t i = 0; i < ids.size(); ++i) {
        JniLocal<jstring> id(env, JniHelper::newString(env, ids[i]));
        env->SetObjectArrayElement(array.get(), static_cast<jsize>(i), id.get());
    }
    m.callVoid({jniArg(array.get())});
    return true;
}

bool ConsumableItemManagerAndroid::sendRequestConsumableItems() {
    JniStaticMethod m(kBillingClass, "requestConsumableItems", "()V");
    if (!m) return false;
    m.callVoid();
    return true;
}

bool ConsumableItemManagerAndroid::sendPurchase(const std::string& itemId) {
    JniStaticMethod m(kBillingClass, "purchase", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!m) return false;
    JniLocal<jstring> id(m.env(), JniHelper::newString(m.env(), itemId));
    JniLocal<jstring> payload(m.env(), JniHelper::newString(m.env(), ""));
    m.callVoid({jniArg(id.get()), jniArg(payload.get())});
    return true;
}

bool ConsumableItemManagerAndroid::sendRestore() {
    JniStaticMethod m(kBillingClass, "restore", "()V");
    if (!m) return false;
    m.callVoid();
    return true;
}

// Keeps "could not ask" apart from "no": nullopt means the method was not found, while false means
// Java answered false or threw.
std::optional<bool> ConsumableItemManagerAndroid::queryEnable() const {
    // Declared "()Z": reading a boolean from a void method would be undefined.
    JniStaticMethod m(kBillingClass, "isEnable", "()Z");
    if (!m) return std::nullopt;
    return m.callBoolean(false);
}
