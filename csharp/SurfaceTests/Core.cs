// The application core as gameplay code reaches it: the application
// object's hooks and constants, the gated logger, pools, the shared
// utilities, unix times and countdown texts, and the interval timer.
using System;
using System.Collections.Generic;
using System.Text;
using Engine;

namespace SurfaceTests {
    // Constants written in the binding assembly, as one text each for the
    // driver to hold against the native values.
    public static class Constants {
        public static string EventKeys() {
            return string.Join("|", new[] {
                BXApplication.EventOnApplicationPause, BXApplication.EventOnApplicationQuit,
                BXApplication.EventOnDebugLevelChange, BXApplication.EventOnEnterGame,
                BXApplication.EventOnForceRefreshServerList, BXApplication.EventOnSwitchServerOnOff });
        }
        public static string LocalSaveKeys() {
            return string.Join("|", new[] { LocalSave.LoginName, LocalSave.LoginPasswords, LocalSave.LastServer,
                                             LocalSave.Lang, LocalSave.new_id.ToString(), LocalSave.LastConnectedServer });
        }
        public static string NetworkErrors() {
            return string.Join("|", new[] { NetworkError.ERR_UNDEFINED_OPCODE, NetworkError.ERR_INVOKE_JAVA_METHOD,
                NetworkError.ERR_SERVER_STOPPED, NetworkError.ERR_UNAUTHEN, NetworkError.ERR_FAILED_TO_LOGIN,
                NetworkError.ERR_JSON_FAILED, NetworkError.ERR_ACCOUNT_CONFLICT, NetworkError.ERR_HEART_BEAT_FAILED,
                NetworkError.ERR_SERVER_EXCEPTION });
        }
        // An event key fires the callbacks registered under the constant.
        public static readonly List<string> Fired = new List<string>();
        public static string FiredText() { return string.Join(",", Fired.ToArray()); }
        public static void RegisterPause() {
            BXApplication.Instance().RegisterEvent(BXApplication.EventOnApplicationPause, t => Fired.Add(t));
        }
    }

    public static class App {
        public static readonly List<string> Calls = new List<string>();

        public static void CameraAndInstance() {
            Check.True(ReferenceEquals(BXApplication.Instance(), BXApplication.Instance()), "one application object");
            Camera camera = BXApplication.Instance().UiAdapterCamera;
            Check.True(camera != null, "the UI adapter camera");
            Check.Eq("UiAdapterCamera", camera.gameObject.name, "its object");
            Check.True(BXApplication.Instance().DebugEnable(), "Dev enables debugging");
            Check.True(BXApplication.IsFirstEntryGame, "the first entry");
        }
        public static void TipClick() {
            BXApplication.RegisterTipClickCallback((image, text) => Calls.Add((image == null ? "null" : image.gameObject.name) + " " + text));
        }
        public static void Report() {
            try {
                throw new InvalidOperationException("gameplay broke");
            } catch (Exception e) {
                BXApplication.ReportException(e, "from the gameplay");
                BXSDKService.ReportException(e, "from the gameplay again");
            }
            Check.Throws<ArgumentNullException>(() => BXApplication.ReportException(null, "x"), "a null exception");
        }
        // A delayed call returns its handle; a stopped one never runs.
        public static void Delays() {
            BXApplication.PerformWithDelay(0.5f, () => Calls.Add("kept"));
            Coroutine stopped = BXApplication.PerformWithDelay(0.5f, () => Calls.Add("stopped"));
            Check.True(stopped != null, "a handle");
            BXApplication.Stop(stopped);
            BXApplication.PerformInNextFrame(() => Calls.Add("next frame"));
        }
        public static string Taken() { string r = string.Join(",", Calls.ToArray()); Calls.Clear(); return r; }
    }

    public static class Log {
        public static void Gated() {
            GameObject ctx = new GameObject("log context");
            BXDebug.Log("plain");
            BXDebug.Log("with context", ctx);
            BXDebug.LogFormat("format {0}+{1}", 1, "two");
            BXDebug.LogWarningFormat(ctx, "warning {0}", 3);
            BXDebug.LogError("error");
            BXDebug.LogException(new InvalidOperationException("boom"));
        }
        public static void Release() {
            BXApplication.Instance().DebugLevel = DebugLevel.Release;
            Check.True(!BXDebug.LogEnable(), "the gate closes at Release");
            BXDebug.Log("silent");
            BXDebug.LogFormat("silent {0}", 1);
            BXDebug.LogError("silent error");
            BXApplication.Instance().DebugLevel = DebugLevel.Dev;
        }
        public static void Probes() {
            BXDebug.TimeStart(3);
            float t = BXDebug.TimeEnd(3, "probe");
            Check.True(t >= 0, "a duration");
            Check.Throws<IndexOutOfRangeException>(() => BXDebug.TimeStart(-1), "a negative probe");
            Check.Throws<IndexOutOfRangeException>(() => BXDebug.TimeEnd(5000), "a probe past the array");
        }
    }

    public static class Pools {
        class Item { public int N; }

        public static void Growth() {
            int made = 0;
            var pool = PoolFactory.Create(() => new Item { N = ++made }, null, null);
            Check.Eq(4, pool.FreeCount, "made at once");
            Check.Eq(0, pool.UsingCount, "none out");
            var got = new List<Item>();
            for (int i = 0; i < 5; ++i) got.Add(pool.Get());
            Check.Eq(3, pool.FreeCount, "the fifth Get spawns four more");
            Check.Eq(5, pool.UsingCount, "five out");
            Check.Eq(4, got[0].N, "the one made last comes first");
            pool.Put(got[0]);
            pool.Put(got[0]);
            Check.Eq(4, pool.FreeCount, "a second Put of a free object is refused");
            pool.Clear();
            Check.Eq(0, pool.FreeCount, "cleared");
            pool.Get();
            Check.Eq(3, pool.FreeCount, "Get after Clear spawns the initial size");

            var doubling = PoolFactory.Create(() => new Item(), null, null, 4);
            doubling.ExpandRule = PoolExpandRule.Double;
            for (int i = 0; i < 5; ++i) doubling.Get();
            Check.Eq(8, doubling.UsingCount + doubling.FreeCount, "Double grows to eight made");
        }
        public static void Callbacks() {
            var seen = new List<string>();
            var pool = PoolFactory.Create(() => new Item(), o => seen.Add("get"), o => seen.Add("put"), 1);
            Item a = pool.Get();
            pool.Put(a);
            Check.Eq("put,get,put", string.Join(",", seen.ToArray()), "put on spawn, get on Get, put on Put");
        }
        public static void Errors() {
            Check.Throws<ArgumentNullException>(() => PoolFactory.Create<Item>(null, null, null), "createFunc must not be null!", "no creation callback");
            var pool = PoolFactory.Create(() => new Item(), null, null, 1);
            Check.Throws<NullReferenceException>(() => pool.Put(null), "a null object");
            var empty = PoolFactory.Create(() => new Item(), null, null, 0);
            Check.Throws<InvalidOperationException>(() => empty.Get(), "growth that makes nothing");
            var nulls = PoolFactory.Create<Item>(() => null, null, null, 0);
            nulls.ExpandRule = PoolExpandRule.One;
            Check.Throws<NullReferenceException>(() => nulls.Get(), "a creation callback giving null");
        }
        // Bound objects keep one script object each, so a pooled scene object comes back as itself.
        public static void SceneObjects() {
            int n = 0;
            var pool = PoolFactory.Create(() => new GameObject("pooled " + ++n), o => o.SetActive(true), o => o.SetActive(false), 2);
            GameObject a = pool.Get();
            Check.True(a.activeSelf, "active while out");
            pool.Put(a);
            Check.True(!a.activeSelf, "inactive while pooled");
            Check.True(ReferenceEquals(a, pool.Get()), "the same object back");
        }
        public static void TextBuilders() {
            StringBuilder b = StringBuilderPool.Get();
            b.Append("text");
            StringBuilderPool.Release(b);
            StringBuilderPool.Release(b);
            Check.Eq(1, StringBuilderPool.FreeCount, "one copy kept");
            StringBuilder again = StringBuilderPool.Get();
            Check.True(ReferenceEquals(b, again), "the released builder back");
            Check.Eq(0, again.Length, "emptied");
        }
    }

    public static class Utilities {
        public static void Numbers() {
            long[] inputs = { 9999, 10000, 12999, 10000000, 10000000000, -5000 };
            string[] expected = { "9999", "10K", "12K", "10M", "10B", "-5000" };
            for (int i = 0; i < inputs.Length; ++i) {
                Check.Eq(expected[i], GLobal.NumFormat(inputs[i]), "NumFormat " + inputs[i]);
                Check.Eq(expected[i], GLobal.NumFormatRes(inputs[i]), "NumFormatRes " + inputs[i]);
            }
        }
        public static void Colours() {
            Color c = GLobal.ChangeColor(0xFF8000);
            Check.Near(1, c.r, "red");
            Check.Near(128f / 255, c.g, "green");
            Check.Near(0, c.b, "blue");
            Check.Near(1, c.a, "opaque");
            Color a = GLobal.ChangeColorWithAlpha(0x00000080);
            Check.Near(128f / 255, a.a, "alpha from the low byte");
        }
        public static void Curves() {
            Vector3 s = new Vector3(0, 0, 0), c = new Vector3(1, 2, 0), e = new Vector3(2, 0, 0);
            Check.Eq(new Vector3(1, 1, 0), GLobal.Bezier2(s, c, e, 0.5f), "the curve's middle");
            Check.Eq(new Vector3(1, 0, 0), GLobal.Bezier2Tangent(s, c, e, 0.5f), "the unit tangent there");
            Check.Eq(new Vector3(1, 5, 4), VectorExtensions.MoveMinusQuarterCircle(new Vector3(1, 5, 1), new Vector3(4, 5, 1)), "a quarter turn");
            Check.Eq("900150983cd24fb0d6963f7d28e17f72", Util.EncryptWithMD5("abc"), "MD5 of abc");
        }
        public static void PackagedFiles() {
            byte[] b = GLobal.LoadFileBytesFromStreamingAssets("surface/packaged.txt");
            Check.Eq("packaged", Encoding.UTF8.GetString(b), "the packaged file");
            Check.True(GLobal.LoadFileBytesFromStreamingAssets("surface/missing.txt", false) == null, "a missing file, not needed");
            Check.Throws<Exception>(() => GLobal.LoadFileBytesFromStreamingAssets("surface/missing.txt"), "a missing file that must be there");
            Check.True(GLobal.LoadFileBytesFromStreamingAssets("../outside.txt", false) == null, "a name leaving the folder");
            Check.Throws<Exception>(() => GLobal.LoadFileBytesFromStreamingAssets("../outside.txt"), "the same when it must be there");
        }
    }

    public static class Times {
        public static void Conversions() {
            Check.Eq(TimeParse.TimeStampZero, TimeParse.Timestamp2DateTime(0), "timestamp 0");
            Check.Eq(DateTimeKind.Utc, TimeParse.TimeStampZero.Kind, "of kind UTC");
            Check.Eq(new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc), TimeParse.TimeStampZero, "1970-01-01");
            Check.Eq(1609459200L, TimeParse.DateTime2TimeStamp(new DateTime(2021, 1, 1, 0, 0, 0, DateTimeKind.Utc)), "2021-01-01");
            Check.Eq(new DateTime(2021, 1, 1, 8, 0, 0), TimeParse.TimeStamp2CertainDate(1609459200, 8), "at UTC+8");
            Check.Eq(DateTimeKind.Local, TimeParse.Timestamp2LocalDateTime(1609459200).Kind, "local kind");
            Check.Eq("2021-01-01 00:00:00", TimeParse.TimeStamp2String(1609459200, "yyyy-MM-dd HH:mm:ss"), "a date text");
            string local = TimeParse.TimeStamp2LocalString(1609459200, "yyyy-MM-dd HH:mm:ss");
            Check.Eq(1609459200L, TimeParse.String2Timestamp(local, "yyyy-MM-dd HH:mm:ss"), "read back as local time");
            long now = TimeParse.UtcTimestamp;
            Check.True(Math.Abs(now - TimeParse.DateTime2TimeStamp(DateTime.UtcNow)) <= 2, "now");
            Check.True(TimeParse.UtcTimeSpan.Ticks > 0 && TimeParse.LocalTimeSpan.Ticks > 0, "spans since 1970");
            Check.True(System.Text.RegularExpressions.Regex.IsMatch(TimeParse.UtcTimeFlag, @"^\d\d:\d\d:\d\d\.\d\d\d$"), "time of day " + TimeParse.UtcTimeFlag);
            Check.True(System.Text.RegularExpressions.Regex.IsMatch(TimeParse.LocalTimeFlag, @"^\d\d:\d\d:\d\d\.\d\d\d$"), "local time of day");
            Check.Throws<FormatException>(() => TimeParse.String2Timestamp("1/1", "yyyy-MM-dd"), "a text not of the pattern");
        }
        public static void Countdowns() {
            object[,] cases = {
                { TimeParse.TimeFormat(3725), "01:02:05" }, { TimeParse.TimeFormat(90061), "25:01:01" },
                { TimeParse.TimeFormat(90061, true), "01:01:01:01" }, { TimeParse.TimeFormat(-5), "-00:00:05" },
                { TimeParse.TimeFormat(0.9f), "00:00:00" }, { TimeParse.TimeFormat(8640000, true), "100:00:00:00" },
                { TimeParse.TimeFormat1(90061, true, "天"), "01天 01:01:01" }, { TimeParse.TimeFormat1(90061, false, "天"), "25:01:01" },
                { TimeParse.TimeFormat2(3725), "01h02min05sec" }, { TimeParse.TimeFormat2(60), "01min" },
                { TimeParse.TimeFormat2(90061, true), "1d01h01min01sec" }, { TimeParse.TimeFormat2(0), "" },
                { TimeParse.TimeFormat3(3725), "62:05" }, { TimeParse.TimeFormat3(5), "00:05" },
            };
            for (int i = 0; i < cases.GetLength(0); ++i) Check.Eq((string)cases[i, 1], (string)cases[i, 0], "countdown case " + i);
        }
    }

    public static class Timer {
        static BXTimer s_timer;
        public static void Arm() {
            s_timer = new BXTimer(1);
            Check.True(!s_timer.PerSecond(), "the first poll arms");
        }
        public static string Poll() {
            return s_timer.PerSecond() + " " + s_timer.DeltaTime;
        }
        public static void Done() {
            s_timer.Clear();
            Check.True(!s_timer.PerSecond(), "a cleared timer arms again");
            s_timer.Dispose();
        }
    }
}
