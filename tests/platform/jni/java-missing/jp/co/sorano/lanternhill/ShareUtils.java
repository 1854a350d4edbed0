package jp.co.sorano.lanternhill;

/** Sharing without a Twitter entry point. */
public class ShareUtils {
    public static void shareFaceBook(String text, String link, String image) {
        Recorder.record("shareFaceBook", text, link, image);
    }
}
