// Native methods the Java ad code calls: a new movie draw, and the reward of a movie played on the Java
// side. Both run on the game thread.

#include <jni.h>

#include "game/monetisation/AdManager.h"
#include "game/monetisation/AdUtils.h"
#include "platform/android/GameThread.h"

extern "C" {

JNIEXPORT void JNICALL Java_jp_co_sorano_lanternhill_AdUtils_showMovie(JNIEnv*, jclass) {
    runOnGameThread([] { AdManager::getInstance()->showMovieAd(); });
}

JNIEXPORT void JNICALL Java_jp_co_sorano_lanternhill_AppActivity_delayShowAlert(JNIEnv*, jclass) {
    runOnGameThread([] { AdUtils::getInstance()->delayShowAlert(); });
}

}  // extern "C"
