// Native methods of the Java ShareUtils: a post finished (on any thread).

#include <jni.h>

#include "game/monetisation/ShareUtils.h"

extern "C" {

JNIEXPORT void JNICALL Java_jp_co_sorano_lanternhill_ShareUtils_shareEndTwitter(JNIEnv*, jclass) {
    ShareUtils::shareEnd(ShareUtils::Twitter);
}

JNIEXPORT void JNICALL Java_jp_co_sorano_lanternhill_ShareUtils_shareEndFaceBook(JNIEnv*, jclass) {
    ShareUtils::shareEnd(ShareUtils::FaceBook);
}

}  // extern "C"
