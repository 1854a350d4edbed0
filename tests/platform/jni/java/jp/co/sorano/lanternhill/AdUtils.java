package jp.co.sorano.lanternhill;

public class AdUtils {
    public static void initAd() {
        Recorder.record("initAd");
    }

    public static void showWallMTBurn() {
        Recorder.record("showWallMTBurn");
    }

    public static void showUnityAdsMovie() {
        Recorder.record("showUnityAdsMovie");
    }

    /** Asks the game for a new movie draw. */
    public static native void showMovie();

    public static void showMovieFromJavaThread() {
        Recorder.onJavaThread(AdUtils::showMovie);
    }
}
