package jp.co.sorano.lanternhill.billing;

import jp.co.sorano.lanternhill.Recorder;

/** A store without purchase, requestConsumableItems and isEnable. */
public class BillingHelper {
    public static void init(String[] ids) {
        Recorder.record("init", String.join(",", ids));
    }

    public static void restore() {
        Recorder.record("restore");
    }
}
