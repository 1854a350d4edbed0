/*
 * Passes ad requests to static Java methods that take and return nothing; if the class or method
 * cannot be found, the request does nothing.
 */
#include "platform/android/AdPlatformCallsAndroid.h"

#include "platform/android/JniHelper.h"

namespace {
void callAdUtils(const char* method) {
    JniStaticMethod m(AdPlatformCallsAndroid::kAdUtilsClass, method, "()V");
    if (m) m.callVoid();
}
}  // namespace

void AdPlatformCallsAndroid::initAd() {
    callAdUtils("initAd");
}
void AdPlatformCallsAndroid::showWallMTBurn() {
    callAdUtils("showWallMTBurn");
}
void AdPlatformCallsAndroid::showUnityAdsMovie() {
    callAdUtils("showUnityAdsMovie");
}
