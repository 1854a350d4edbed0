#pragma once

#include <jni.h>

// Installs the Java-backed services: NativeManager's backend, the billing bridge, sharing and the game's
// own ad calls.
void installAndroidServices();

// Whoever links the game into the app supplies the application object; the entry hook creates it.
using AndroidApplicationFactory = void (*)();
void setAndroidApplicationFactory(AndroidApplicationFactory factory);

extern "C" {
// Called by the Java side with its environment and the activity once the library is loaded.
JNIEXPORT void lanternhill_android_app_init(JNIEnv* env, jobject activity);
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
}
