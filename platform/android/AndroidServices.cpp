/*
 * Connects the game to its Java-backed services and starts the application. The entry hook records
 * the VM and the app's class loader, installs the services and then runs the registered factory,
 * so the factory's code finds them in place. setAndroidApplicationFactory has to run before that
 * hook, which reads the pointer once and skips a null one.
 */
#include "platform/android/AndroidServices.h"

#include <memory>

#include "engine/base/Log.h"
#include "game/monetisation/AdNetworks.h"
#include "game/monetisation/ConsumableItemManager.h"
#include "game/monetisation/ShareUtils.h"
#include "game/services/NativeManager.h"
#include "platform/android/AdPlatformCallsAndroid.h"
#include "platform/android/ConsumableItemManagerAndroid.h"
#include "platform/android/JniHelper.h"
#include "platform/android/NativeManager4Android.h"
#include "platform/android/SharePlatformAndroid.h"

namespace {
AndroidApplicationFactory g_applicationFactory = nullptr;
}

void setAndroidApplicationFactory(AndroidApplicationFactory factory) {
    g_applicationFactory = factory;
}

void installAndroidServices() {
    NativeManager::getInstance()->setBackend(std::make_unique<NativeManager4Android>());
    // Hands over a factory, not an object: the bridge's constructor, which sets
    // ConsumableItemManagerAndroid::self, runs when the factory is called.
    ConsumableItemManager::setPlatformFactory(
        [] { return std::make_unique<ConsumableItemManagerAndroid>(); });
    ShareUtils::setPlatform(std::make_unique<SharePlatformAndroid>());
    // The networks' own SDK bridges are the vendors' packages; only the game's Java ad calls are ours.
    AdNetworks::installed().platform = std::make_unique<AdPlatformCallsAndroid>();
}

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

JNIEXPORT void lanternhill_android_app_init(JNIEnv* env, jobject activity) {
    engine::logf("main: %s", __func__);
    JavaVM* vm = nullptr;
    if (env && env->GetJavaVM(&vm) == JNI_OK) JniHelper::setJavaVM(vm);
    JniHelper::setClassLoaderFrom(env, activity);
    installAndroidServices();
    if (g_applicationFactory) g_applicationFactory();
}

}  // extern "C"
