package ruv.ovirarero;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The native side of the Android bridge as the framework's tests and a
 * desktop run see it. Each bridge method records its call as
 * "method(argument)" ("DoAppExit" has no argument and records its bare name)
 * and answers from a table the caller sets: the answer for "method(argument)"
 * first, then the one for "method", else null. A method given a failure
 * throws an IllegalStateException with that message instead.
 */
public final class ZeRoduzozu {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> answers = new HashMap<>();
    private static final Map<String, String> failures = new HashMap<>();
    private static WeakReference<String> lastArgument = new WeakReference<>(null);
    private static WeakReference<String> lastResult = new WeakReference<>(null);

    private ZeRoduzozu() {}

    // ---- the table ----------------------------------------------------------

    public static synchronized void reset() {
        calls.clear();
        answers.clear();
        failures.clear();
        lastArgument = new WeakReference<>(null);
        lastResult = new WeakReference<>(null);
    }

    /** The answer of `key`: a method name, or "method(argument)". */
    public static synchronized void answer(String key, String value) { answers.put(key, value); }

    /** Calls of `method` throw IllegalStateException(message). */
    public static synchronized void fail(String method, String message) { failures.put(method, message); }

    /** The calls recorded since the last reset, one a line. */
    public static synchronized String calls() { return String.join("\n", calls); }

    /**
     * "true" when, after a full collection, neither the last argument nor the
     * last answer is still reachable: the caller kept no reference to them.
     */
    public static String referencesReleased() {
        System.gc();
        synchronized (ZeRoduzozu.class) {
            return Boolean.toString(lastArgument.get() == null && lastResult.get() == null);
        }
    }

    /** How many live threads of the machine carry that name. */
    public static String liveThreads(String name) {
        int count = 0;
        for (Thread t : Thread.getAllStackTraces().keySet())
            if (t.isAlive() && t.getName().equals(name)) count++;
        return Integer.toString(count);
    }

    private static synchronized String record(String method, String argument) {
        lastArgument = new WeakReference<>(argument);
        String key = method + "(" + argument + ")";
        calls.add(argument == null ? method : key);
        String failure = failures.get(method);
        if (failure != null) throw new IllegalStateException(failure);
        String value = answers.containsKey(key) ? answers.get(key) : answers.get(method);
        // A new object each time, so that a kept reference shows.
        String result = value == null ? null : new String(value);
        lastResult = new WeakReference<>(result);
        return result;
    }

    // ---- the bridge methods -------------------------------------------------

    public static String PlatformGetName(String s) { return record("PlatformGetName", s); }
    public static String PlatformGetChannel(String s) { return record("PlatformGetChannel", s); }
    public static String getPlatformOS(String s) { return record("getPlatformOS", s); }
    public static String getPackageName(String s) { return record("getPackageName", s); }
    public static String getAppCountry(String s) { return record("getAppCountry", s); }
    public static String getAdsChannel(String s) { return record("getAdsChannel", s); }
    public static String getDeviceModel(String s) { return record("getDeviceModel", s); }
    public static String getDevicePushId(String s) { return record("getDevicePushId", s); }
    public static String getDeviceId(String s) { return record("getDeviceId", s); }
    public static String getDeviceImei(String s) { return record("getDeviceImei", s); }
    public static String getDeviceIdfa(String s) { return record("getDeviceIdfa", s); }
    public static String getMainServerUrl(String s) { return record("getMainServerUrl", s); }
    public static String getCurrency(String s) { return record("getCurrency", s); }
    public static String getLanguage(String s) { return record("getLanguage", s); }
    public static String getSDKConfig(String s) { return record("getSDKConfig", s); }
    public static String getGameConfig(String s) { return record("getGameConfig", s); }
    public static String PlatformLoginWithChannel(String s) { return record("PlatformLoginWithChannel", s); }
    public static String PlatfromSwitchAccountWithChannel(String s) { return record("PlatfromSwitchAccountWithChannel", s); }
    public static String doChannelLogout(String s) { return record("doChannelLogout", s); }
    public static String PlatformLogin(String s) { return record("PlatformLogin", s); }
    public static String PlatformSwitchAccount(String s) { return record("PlatformSwitchAccount", s); }
    public static String PlatformPay(String s) { return record("PlatformPay", s); }
    public static String doPackageUpdate(String s) { return record("doPackageUpdate", s); }
    public static String gameInitSuccess(String s) { return record("gameInitSuccess", s); }
    public static String PlatformOpenKefu(String s) { return record("PlatformOpenKefu", s); }
    public static String PlatformDoSdkExit(String s) { return record("PlatformDoSdkExit", s); }
    public static String DoAppExit() { return record("DoAppExit", null); }
    public static String PlatformSubmitUinfo(String s) { return record("PlatformSubmitUinfo", s); }
    public static String PlatformCreateUinfo(String s) { return record("PlatformCreateUinfo", s); }
    public static String PlatformCompleteGuide(String s) { return record("PlatformCompleteGuide", s); }
    public static String afLogEvent(String s) { return record("afLogEvent", s); }
    public static String PlatformLogEvent(String s) { return record("PlatformLogEvent", s); }
    public static String getInitTimeMillis(String s) { return record("getInitTimeMillis", s); }
    public static String getClipBoardString(String s) { return record("getClipBoardString", s); }
    public static String setClipBoardString(String s) { return record("setClipBoardString", s); }
    public static void copyAssetBundleZip(String s) { record("copyAssetBundleZip", s); }
    public static void PlatformShareScreenshots(String s) { record("PlatformShareScreenshots", s); }
    public static void PlatformInitNaverCafe(String s) { record("PlatformInitNaverCafe", s); }
    public static void PlatformOpenNaverCafe(String s) { record("PlatformOpenNaverCafe", s); }
    public static String onGameLogout(String s) { return record("onGameLogout", s); }
}
