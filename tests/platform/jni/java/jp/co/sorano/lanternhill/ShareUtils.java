package jp.co.sorano.lanternhill;

public class ShareUtils {
    public static void shareTwitter(String text, String link, String image) {
        Recorder.record("shareTwitter", text, link, image);
    }

    public static void shareFaceBook(String text, String link, String image) {
        Recorder.record("shareFaceBook", text, link, image);
    }

    public static native void shareEndTwitter();

    public static native void shareEndFaceBook();

    public static void finishFromJavaThread(boolean twitter) {
        Recorder.onJavaThread(() -> {
            if (twitter) shareEndTwitter();
            else shareEndFaceBook();
        });
    }
}
