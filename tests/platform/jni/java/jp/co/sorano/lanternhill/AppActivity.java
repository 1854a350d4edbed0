package jp.co.sorano.lanternhill;

/** The activity's static services as the native side sees them; every call is recorded. */
public class AppActivity {
    static {
        System.load(System.getProperty("lanternhill.lib"));
    }

    public static float versionFloat = 1.0f;
    public static boolean silent = false;

    public static void setLocalPush(String message, int delaySeconds, int tag) {
        Recorder.record("setLocalPush", message, delaySeconds, tag);
    }

    public static void cancelAllLocalPush(int value) {
        Recorder.record("cancelAllLocalPush", value);
    }

    public static float getVersionFloat() {
        Recorder.record("getVersionFloat");
        return versionFloat;
    }

    public static boolean isSilentMode() {
        Recorder.record("isSilentMode");
        return silent;
    }

    public static void gaiScreenTracker(String screen) {
        if ("throw".equals(screen)) throw new IllegalStateException("tracker is down");
        Recorder.record("gaiScreenTracker", screen, Thread.currentThread().getName());
    }

    public static void gaiEventTracker(String category, String action, String label, int value) {
        Recorder.record("gaiEventTracker", category, action, label, value);
    }

    public static void metapsTrackPurchase(String itemId, double price, String currency) {
        Recorder.record("metapsTrackPurchase", itemId, price, currency);
    }

    public static void openURL(String url) {
        Recorder.record("openURL", url);
    }

    /** The reward of a movie the Java side played. */
    public static native void delayShowAlert();

    public static void rewardFromJavaThread() {
        Recorder.onJavaThread(AppActivity::delayShowAlert);
    }
}
