package jp.co.sorano.lanternhill.billing;

import jp.co.sorano.lanternhill.Recorder;

/** The store connection as the native side sees it; the deliver* helpers answer from a Java thread. */
public class BillingHelper {
    public static class ConsumableItemInfo {
        public String itemId;
        public String title;
        public String description;
        public String price;

        public ConsumableItemInfo(String itemId, String title, String description, String price) {
            this.itemId = itemId;
            this.title = title;
            this.description = description;
            this.price = price;
        }
    }

    public static void init(String[] ids) {
        Recorder.record("init", String.join(",", ids));
    }

    public static void requestConsumableItems() {
        Recorder.record("requestConsumableItems");
    }

    public static void purchase(String itemId, String payload) {
        Recorder.record("purchase", itemId, payload);
    }

    public static void restore() {
        Recorder.record("restore");
    }

    public static boolean isEnable() {
        Recorder.record("isEnable");
        return true;
    }

    public static native void callbackInit(boolean success);

    public static native void callbackRequestConsumableItems(boolean success, ConsumableItemInfo[] items);

    public static native void callbackInvalidIds(String[] ids);

    public static native void callbackPurchaseFinished(int result, String itemId);

    public static native void callbackConsumedItem(boolean success, String itemId);

    /** items: id, title, description, price for each product, flattened; null sends a null array. */
    public static void deliverCatalogue(boolean success, String[] items) {
        ConsumableItemInfo[] infos = null;
        if (items != null) {
            infos = new ConsumableItemInfo[items.length / 4];
            for (int i = 0; i < infos.length; i++)
                infos[i] = new ConsumableItemInfo(items[4 * i], items[4 * i + 1], items[4 * i + 2], items[4 * i + 3]);
        }
        final ConsumableItemInfo[] answer = infos;
        Recorder.onJavaThread(() -> callbackRequestConsumableItems(success, answer));
    }

    public static void deliverInvalidIds(String[] ids) {
        Recorder.onJavaThread(() -> callbackInvalidIds(ids));
    }

    public static void deliverPurchaseFinished(int result, String itemId) {
        Recorder.onJavaThread(() -> callbackPurchaseFinished(result, itemId));
    }

    public static void deliverConsumed(boolean success, String itemId) {
        Recorder.onJavaThread(() -> callbackConsumedItem(success, itemId));
    }
}
