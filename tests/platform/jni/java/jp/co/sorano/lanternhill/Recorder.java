package jp.co.sorano.lanternhill;

import java.util.ArrayList;
import java.util.List;

/** Every call the native side makes into our Java classes, as "method|arg|arg...", in order. */
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();

    private Recorder() {}

    public static synchronized void record(String method, Object... args) {
        StringBuilder line = new StringBuilder(method);
        for (Object a : args) line.append('|').append(a);
        calls.add(line.toString());
    }

    /** The calls recorded so far; the record starts empty again. */
    public static synchronized String[] take() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    /** Runs the task on a new Java thread and waits for it, as the store and share libraries would. */
    public static void onJavaThread(Runnable task) {
        Thread t = new Thread(task, "java-callback");
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
