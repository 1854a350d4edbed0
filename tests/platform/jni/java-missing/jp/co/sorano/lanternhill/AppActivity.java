package jp.co.sorano.lanternhill;

/** An activity that lacks setLocalPush, getVersionFloat and openURL. */
public class AppActivity {
    static {
        System.load(System.getProperty("lanternhill.lib"));
    }

    public static void cancelAllLocalPush(int value) {
        Recorder.record("cancelAllLocalPush", value);
    }
}
