// Native methods of BillingHelper. Each copies what Java passed while the references are valid and hands
// the work to the game thread, where it reaches the bridge only if it still exists then.

#include <jni.h>

#include <string>
#include <vector>

#include "game/monetisation/ConsumableItemManager.h"
#include "platform/android/ConsumableItemManagerAndroid.h"
#include "platform/android/GameThread.h"
#include "platform/android/JniHelper.h"

namespace {

// Plain C++ copy of one Java item. Local references and the JNIEnv belong to the calling thread,
// so only strings cross to the game thread.
struct ItemFields {
    std::string itemId, title, description, price;
};

// Looks the field up by name on the item's class. A missing field and a null value both give an
// empty string; the missing field's exception is cleared because the next JNI call must not run
// with one pending.
std::string stringField(JNIEnv* env, jobject object, jclass cls, const char* name) {
    jfieldID field = env->GetFieldID(cls, name, "Ljava/lang/String;");
    if (!field) {
        JniHelper::clearException(env, name);
        return {};
    }
    JniLocal<jstring> value(env, static_cast<jstring>(env->GetObjectField(object, field)));
    return JniHelper::toString(env, value.get());
}

// Null elements become empty strings, so the result keeps the array's length and order. The array
// itself must not be null.
std::vector<std::string> stringArray(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> out;
    const jsize n = env->GetArrayLength(array);
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        // Released on each turn, so a long array does not pile up local references.
        JniLocal<jstring> s(env, static_cast<jstring>(env->GetObjectArrayElement(array, i)));
        out.push_back(JniHelper::toString(env, s.get()));
    }
    return out;
}

}  // namespace

extern "C" {

// The init result is not used; the function exists so that the Java native method has something to
// bind to.
JNIEXPORT void JNICALL Java_jp_co_sorano_lanternhill_billing_BillingHelper_callbackInit(JNIEnv*, jclass,
                                                                                        jboolean) {}

// Copies the items on the Java thread, then adds them to the manager on the game thread. A null
// array is still reported, with the success flag unchanged and nothing added.
JNIEXPORT void JNICALL Java_jp_co_sorano_lanternhill_billing_BillingHelper_callbackRequestConsumableItems(
    JNIEnv* env, jclass, jboolean success, jobjectArray items) {
    std::vector<ItemFields> copied;
    if (items) {
        const jsize n = env->GetArrayLength(items);
        for (jsize i = 0; i < n; ++i) {
            JniLocal<jobject> item(env, env->GetObjectArrayElement(items, i));
            // A null entry is dropped here, whereas stringArray keeps one as an empty string.
            if (!item) continue;
            JniLocal<jclass> cls(env, env->GetObjectClass(item.get()));
            copied.push_back({stringField(env, item.get(), cls.get(), "itemId"),
                              stringField(env, item.get(), cls.get(), "title"),
                              stringField(env, item.get(), cls.get(), "description"),
                              stringField(env, item.get(), cls.get(), "price")});
        }
    }
    const bool ok = success == JNI_TRUE;
    runOnGameThread([ok, copied = std::move(copied)] {
        // Read inside the task and not captured, because the bridge can be destroyed between the
        // callback and the frame that runs this.
        ConsumableItemManagerAndroid* bridge = ConsumableItemManagerAndroid::self;
        ConsumableItemManager* cim = bridge ? bridge->owner() : nullptr;
        if (!cim) return;
        for (const ItemFields& f : copied) cim->addItem(f.itemId, f.title, f.description, f.price);
        // Runs after the additions, so the list passed on already contains this batch.
        bridge->callbackConsumableItems(ok, cim->getItems());
    });
}

JNIEXPORT void JNICALL Java_jp_co_sorano_lanternhill_billing_BillingHelper_callbackInvalidIds(
    JNIEnv* env, jclass, jobjectArray ids) {
    if (!ids) return;
    // The capture is evaluated now, on the Java thread, while ids is still a valid reference.
    runOnGameThread([copied = stringArray(env, ids)]() mutable {
        if (ConsumableItemManagerAndroid* bridge = ConsumableItemManagerAndroid::self)
            bridge->callbackInvalidIds(copied);
    });
}

JNIEXPORT void JNICALL Java_jp_co_sorano_lanternhill_billing_BillingHelper_callbackPurchaseFinished(
    JNIEnv* env, jclass, jint result, jstring itemId) {
    // A bought item is reported as a success only once it has been consumed.
    if (result == static_cast<jint>(PurchaseResult::SUCCESS)) return;
    // The number is cast straight to the enum, so Java's result codes must equal the values of
    // PurchaseResult.
    runOnGameThread([result, id = JniHelper::toString(env, itemId)] {
        if (ConsumableItemManagerAndroid* bridge = ConsumableItemManagerAndroid::self)
            bridge->callbackPurcase(static_cast<PurchaseResult>(result), id);
    });
}

// Ends a purchase: SUCCESS if the item was consumed, otherwise CONSUME_FAILURE. Since
// callbackPurchaseFinished drops its own SUCCESS, this is the place where success reaches the
// bridge.
JNIEXPORT void JNICALL Java_jp_co_sorano_lanternhill_billing_BillingHelper_callbackConsumedItem(
    JNIEnv* env, jclass, jboolean success, jstring itemId) {
    const PurchaseResult result =
        success == JNI_TRUE ? PurchaseResult::SUCCESS : PurchaseResult::CONSUME_FAILURE;
    runOnGameThread([result, id = JniHelper::toString(env, itemId)] {
        if (ConsumableItemManagerAndroid* bridge = ConsumableItemManagerAndroid::self)
            bridge->callbackPurcase(result, id);
    });
}

}  // extern "C"
