// The C# half of the binding tests (tests/hotfix/BindingTest.cpp): gameplay
// code as a user writes it, against the generated bindings. Each entry
// point returns what it saw as text; the native half sets the scene up,
// steps frames and asserts.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Text;
using Engine;
using Fixtures;

namespace BindingTests {
    static class T {
        // "ok", or the exception's class and message.
        public static string Try(Action a) {
            try { a(); return "ok"; } catch (Exception e) { return e.GetType().Name + ": " + e.Message; }
        }
        public static string Join<E>(IEnumerable<E> items) {
            var sb = new StringBuilder();
            foreach (E e in items) { if (sb.Length > 0) sb.Append(","); sb.Append(e); }
            return sb.ToString();
        }
    }

    // ---- handles ----
    public static class Handles {
        // "first" (with a component) and "second" are made natively.
        public static string Identity() {
            GameObject a = GameObject.Find("first"), b = GameObject.Find("first");
            var byObject = new Dictionary<GameObject, int> { { a, 1 } };
            var list = new List<Engine.Object> { GameObject.Find("second"), a };
            list.Remove(b);
            Component c1 = a.GetComponent<Component>(), c2 = b.GetComponent<Component>();
            return ReferenceEquals(a, b) + " " + (a.transform == b.transform) + " " + (a.transform.gameObject == a) +
                   " " + byObject.ContainsKey(b) + " " + list.Count + " " + ReferenceEquals(c1, c2) + " " +
                   (c1.gameObject == a) + " " + a.IsAlive;
        }
        // A made object found again by its path is the same object.
        public static string MadeAndFound() {
            var made = new GameObject("made");
            made.transform.SetParent(GameObject.Find("first").transform);
            Transform found = GameObject.Find("first").transform.Find("made");
            made.layer = 5;
            made.tag = "kept";
            return (found == made.transform) + " " + found.gameObject.layer + " " + found.gameObject.tag + " " +
                   made.transform.parent.gameObject.name + " " + GameObject.Find("first").transform.childCount;
        }
        public static GameObject Find(string name) { return GameObject.Find(name); }
        public static string NameOf(GameObject o) {
            string name = null;
            string r = T.Try(() => name = o.name);
            return r == "ok" ? name : r;
        }
        public static string Rename(GameObject o, string name) { return T.Try(() => o.name = name); }
        public static string DestroyedHere() {
            GameObject doomed = GameObject.Find("doomed");
            Engine.Object.DestroyImmediate(doomed);
            return T.Try(() => doomed.SetActive(true)) + "|" + doomed.IsAlive;
        }
        public static string Clone() {
            GameObject first = GameObject.Find("first");
            GameObject copy = Engine.Object.Instantiate(first, GameObject.Find("second").transform);
            return (copy != first) + " " + copy.transform.parent.gameObject.name + " " +
                   T.Try(() => Engine.Object.Instantiate(null));
        }
        public static string Placement() {
            Transform t = GameObject.Find("second").transform;
            t.position = new Vector3(1, 2, 3);
            t.localScale = new Vector3(2, 2, 2);
            t.rotation = Quaternion.Euler(0, 90, 0);
            Vector3 p = t.position;
            Vector3 fwd = t.forward;
            return p + " " + t.localScale + " " + Math.Round(fwd.x, 3) + "," + Math.Round(fwd.z, 3);
        }
    }

    // ---- sockets ----
    public static class Sockets {
        static BXSocket s_old;
        public static readonly List<string> Closes = new List<string>();
        public static int Connected;
        public static string ConnectError;

        public static string Keep() {
            s_old = BXSocketManager.Instance.DefaultSocket;
            return (s_old == BXSocketManager.Instance.DefaultSocket).ToString();
        }
        public static string AfterClear() {
            BXSocketManager.Instance.ClearAllSockets();
            BXSocket now = BXSocketManager.Instance.DefaultSocket;
            return (now == s_old) + "|" + T.Try(() => s_old.IsConnected()) + "|" + T.Try(() => s_old.Close()) + "|" +
                   now.IsConnected() + "|" + s_old.IsAlive;
        }
        public static void Connect(string host, int port) {
            BXSocket socket = BXSocketManager.Instance.DefaultSocket;
            socket.OnClose = reason => Closes.Add(reason == null ? "null" : "[" + reason + "]");
            socket.Connect(host, port, () => ++Connected, e => ConnectError = e);
        }
        public static bool IsConnected() { return BXSocketManager.Instance.DefaultSocket.IsConnected(); }
        public static string Close(bool withNull) {
            if (withNull) BXSocketManager.Instance.DefaultSocket.Close(null);
            else BXSocketManager.Instance.DefaultSocket.Close("");
            return T.Join(Closes);
        }
    }

    // ---- objects the gameplay makes ----
    public static class Owned {
        public static string Timer() {
            var t = new BXTimer(1);
            bool first = t.PerSecond();
            t.Dispose();
            string after = T.Try(() => t.PerSecond());
            t.Dispose();
            return first + "|" + after + "|" + t.IsAlive;
        }
        static SQLiteConnection s_db;
        public static string Lock(string path) {
            s_db = new SQLiteConnection("", path, SQLiteOpenFlags.ReadWrite);
            s_db.CommandText = "BEGIN EXCLUSIVE";
            s_db.Prepare();
            return s_db.Step() + " " + s_db.IsOpen + " " + (s_db.DatabasePath == path);
        }
        public static void Release() { s_db.Dispose(); }
        public static string Bad(string path) {
            return T.Try(() => new SQLiteConnection("", path, SQLiteOpenFlags.ReadOnly));
        }
    }

    // ---- the kinds of the fixture table ----
    public static class Kinds {
        public static string Strings() {
            return (Fixtures.Kinds.Echo(null) == null) + " " + (Fixtures.Kinds.Echo("") == "") + " " +
                   Fixtures.Kinds.Plain(null) + " " + Fixtures.Kinds.Plain("é");
        }
        public static string Collections() {
            var counters = new List<Counter> { new Counter(3), new Counter(1), new Counter(2) };
            List<Counter> sorted = Fixtures.Kinds.Sorted(counters);
            Dictionary<string, int> counted = Fixtures.Kinds.Counted(new Dictionary<string, int> { { "ab", 1 }, { "c", 5 } });
            var keys = new List<string>(counted.Keys);
            keys.Sort(StringComparer.Ordinal);
            var pairs = new List<string>();
            foreach (string k in keys) pairs.Add(k + "=" + counted[k]);
            string r = T.Join(Fixtures.Kinds.Doubled(new List<int> { 1, 2, 3 })) + "|" +
                       T.Join(Fixtures.Kinds.Upper(new[] { "a", "bé" })) + "|" + T.Join(pairs) + "|" +
                       T.Join(Fixtures.Kinds.Shift(new[] { new Vector3(1, 2, 3), Vector3.zero }, Vector3.one)) + "|" +
                       sorted[0].Value + sorted[1].Value + sorted[2].Value + " " + ReferenceEquals(sorted[0], counters[1]) +
                       "|" + Fixtures.Kinds.Doubled(new List<int>()).Count + "|" + T.Try(() => Fixtures.Kinds.Doubled(null));
            foreach (Counter c in counters) c.Dispose();
            return r;
        }
        public static string Dates() {
            DateTime d = Fixtures.Kinds.AddDays(new DateTime(2020, 1, 31, 8, 0, 0, DateTimeKind.Utc));
            DateTime local = Fixtures.Kinds.AddDays(new DateTime(2020, 1, 1, 0, 0, 0, DateTimeKind.Local), 10);
            return d.ToString("yyyy-MM-dd HH:mm") + " " + d.Kind + " " + local.Kind + " " + local.Day + " " +
                   Fixtures.Kinds.Twice(TimeSpan.FromMinutes(90));
        }
        public static string Enums() {
            return Fixtures.Kinds.Next() + " " + Fixtures.Kinds.Next(Mode.On) + " " + Fixtures.Kinds.Next((Mode)7) + " " +
                   T.Join(Fixtures.Kinds.Modes());
        }
        public static string Overloads() {
            return Fixtures.Kinds.Join(1) + " " + Fixtures.Kinds.Join(1, 2) + " " + Fixtures.Kinds.Join("x");
        }
        static readonly List<string> s_events = new List<string>();
        static void OnChanged(string s) { s_events.Add("changed " + s); }
        public static string Events() {
            s_events.Clear();
            Fixtures.Kinds.Changed += OnChanged;
            Fixtures.Kinds.Changed += OnChanged;
            Fixtures.Kinds.Fire("a");
            Fixtures.Kinds.Changed -= OnChanged;
            Fixtures.Kinds.Fire("b");
            Fixtures.Kinds.Changed -= OnChanged;
            Fixtures.Kinds.Fire("c");
            var counter = new Counter(10);
            Action<int> onTick = v => s_events.Add("tick " + v);
            counter.Ticked += onTick;
            counter.Tick();
            counter.Ticked -= onTick;
            counter.Tick();
            string r = T.Join(s_events) + "|" + Fixtures.Kinds.ChangedCount() + "|" + counter.Value;
            counter.Dispose();
            return r;
        }
        public static int Apply(int x) { return Fixtures.Kinds.Apply(v => v * 3, x); }
    }

    // ---- callbacks both ways ----
    public static class Callbacks {
        public static readonly List<string> Calls = new List<string>();
        static void A(string s) { Calls.Add("A " + s); }
        static void B(string s) { Calls.Add("B " + s); }
        static void TickA() { Calls.Add("A"); }
        static void TickB() { Calls.Add("B"); }

        public static void RegisterTwice() {
            BXApplication app = BXApplication.Instance();
            app.RegisterEvent("Twice", A);
            app.RegisterEvent("Twice", A);
            app.RegisterEvent("Moved", A);
            app.RegisterEvent("Moved", B);
            app.RegisterEvent("Moved", A);
        }
        public static int UpdaterAdds() {
            Updater u = BXApplication.Instance().Updater;
            u.Add(TickA);
            u.Add(TickB);
            u.Add(TickA);
            u.Remove(TickA);
            u.Remove(() => Calls.Add("never added"));
            return u.Count;
        }
        public static void UpdaterClear() { BXApplication.Instance().Updater.Clear(); }
        public static string Taken() { string r = T.Join(Calls); Calls.Clear(); return r; }

        // The native result callback, called and handed back.
        public static string ResultCallback() {
            Action cb = BXVersionService.resultCallback;
            cb();
            BXVersionService.resultCallback = cb;
            return (BXVersionService.resultCallback == cb) + " " + (cb.Target is NativeCallback);
        }
        public static void SetCharge() {
            SDKCallback.OnCharge = (code, msg) => Calls.Add("charge " + code + " " + msg);
            Action<int, string> read = SDKCallback.OnCharge;
            read(7, "paid");
            SDKCallback.OnCharge = read;
        }
        public static void ClearHooks() {
            BXVersionService.resultCallback = null;
            SDKCallback.OnCharge = null;
        }
        public static bool ChargeIsNull() { return SDKCallback.OnCharge == null; }

        // The HTTP callback: (result, error), null and "" apart.
        public static void Get(string url) {
            BXHttp.Instance.Send(null, url, (result, error) =>
                Calls.Add((result == null ? "null" : "[" + result + "]") + " " + (error == null ? "null" : "error")));
        }

        public static readonly List<string> Log = new List<string>();
        public static string PushError;
        public static void InstallFindingPush() {
            MessageHandler.OnPush = (socket, m) => {
                PushError = T.Try(() => GameObject.Find("first"));
                socket.RunInMainThread(() => Log.Add("main " + GameObject.Find("first").name));
            };
        }
        public static string Pushed() { return PushError + "|" + T.Join(Log); }
    }

    // ---- components ----
    public class Recorder : MonoBehaviour {
        void Say(string what) { Engine.Debug.LogWarning("script " + what); }
        void Awake() { Say("Awake"); }
        void OnEnable() { Say("OnEnable"); }
        void Start() { Say("Start"); }
        void Update() { Say("Update"); }
        void LateUpdate() { Say("LateUpdate"); }
        void OnDisable() { Say("OnDisable"); }
        void OnDestroy() { Say("OnDestroy"); }
    }
    public class Failing : MonoBehaviour {
        public int updates;
        void Update() { ++updates; throw new InvalidOperationException("update failed"); }
    }
    public class Plain : MonoBehaviour {}

    public static class Components {
        public static string Add(GameObject go) {
            Recorder r = go.AddComponent<Recorder>();
            return (go.GetComponent<Recorder>() == r) + " " + (r.gameObject == go) + " " +
                   (go.GetComponent<MonoBehaviour>() == r) + " " + (r.GetComponent<Recorder>() == r) + " " +
                   go.GetComponents<Component>().Length;
        }
        public static string AddFailing(GameObject go) {
            go.AddComponent<Failing>();
            return go.AddComponent<Plain>().enabled.ToString();
        }
        public static int Updates(GameObject go) { return go.GetComponent<Failing>().updates; }
        public static string Native() {
            GameObject managers = GameObject.Find("Managers");
            return (managers.GetComponent<BXSocketManager>() == BXSocketManager.Instance) + " " +
                   (managers.GetComponent<Recorder>() == null) + " " + (managers.GetComponent<BXHttp>() == BXHttp.Instance) +
                   " " + T.Try(() => managers.AddComponent<BXSocketManager>()) + " " +
                   T.Try(() => managers.AddComponent(typeof(string)));
        }
        public static void Disable(GameObject go) { go.GetComponent<Recorder>().enabled = false; }
    }

    // ---- routines ----
    public class Walker : MonoBehaviour {
        public static readonly List<string> Steps = new List<string>();
        static void Step(string what) { Steps.Add(what + "@" + Time.frameCount); }
        public static IEnumerator Walk() {
            Step("start");
            yield return null;
            Step("frame");
            yield return new WaitForSeconds(0.5f);
            Step("scaled");
            yield return new WaitForSecondsRealtime(0.25f);
            Step("real");
            yield return new WaitForEndOfFrame();
            Step("end");
            yield return Inner("nested");
            Step("after nested");
        }
        static IEnumerator Inner(string name) {
            Step(name);
            yield return null;
            Step(name + " done");
        }
        public static IEnumerator Forever() {
            while (true) {
                Step("tick");
                yield return null;
            }
        }
        public IEnumerator AwaitRoutine() {
            Coroutine inner = StartCoroutine(Inner("started"));
            yield return inner;
            Step("awaited");
        }
    }

    public static class Routines {
        static Coroutine s_forever;
        public static void Add(GameObject go) { go.AddComponent<Walker>(); }
        public static void Start(GameObject go) { go.GetComponent<Walker>().StartCoroutine(Walker.Walk()); }
        public static void StartForever(GameObject go) { s_forever = go.GetComponent<Walker>().StartCoroutine(Walker.Forever()); }
        public static void StopForever(GameObject go) { go.GetComponent<Walker>().StopCoroutine(s_forever); }
        public static void StartAwaiting(GameObject go) { Walker w = go.GetComponent<Walker>(); w.StartCoroutine(w.AwaitRoutine()); }
        public static void StartOnNative(GameObject go) { go.GetComponent<Component>().StartCoroutine(Walker.Forever()); }
        public static string Steps() { string r = T.Join(Walker.Steps); Walker.Steps.Clear(); return r; }

        public static int Fired;
        static Coroutine s_delayed, s_kept;
        public static void Delays() {
            s_delayed = BXApplication.PerformWithDelay(1f, () => ++Fired);
            BXApplication.Stop(s_delayed);
            s_kept = BXApplication.PerformWithDelay(1f, () => ++Fired);
        }
        public static string StopEnded() { return T.Try(() => BXApplication.Stop(s_kept)) + " " + s_kept.IsAlive + " " + Fired; }
    }

    // ---- what the benchmarks measure ----
    public static class Loops {
        static Counter s_counter;
        public static long Static(int n) {
            long sum = 0;
            for (int i = 0; i < n; ++i) sum += Fixtures.Kinds.Plus(i & 0xFFFF);
            return sum;
        }
        public static long Instance(int n) {
            if (s_counter == null) s_counter = new Counter(1);
            long sum = 0;
            for (int i = 0; i < n; ++i) sum += s_counter.Add(i & 0xFFFF);
            return sum;
        }
        // Managed bytes allocated by n instance calls (the nursery is not
        // collected within so few).
        public static long Allocated(int n) {
            Instance(1);
            long before = GC.GetTotalMemory(false);
            Instance(n);
            return GC.GetTotalMemory(false) - before;
        }
        public static void AddTickers(GameObject parent, int n) {
            for (int i = 0; i < n; ++i) {
                var go = new GameObject("ticker");
                go.transform.SetParent(parent.transform);
                go.AddComponent<Ticker>();
            }
        }
    }
    public class Ticker : MonoBehaviour {
        public int ticks;
        void Update() { ++ticks; }
    }

    // ---- engine facilities ----
    public static class Facilities {
        public static string Read() {
            PlayerPrefs.SetString("name", "bx");
            PlayerPrefs.SetInt("count", 3);
            return Time.frameCount + " " + Time.deltaTime + " " + Screen.width + "x" + Screen.height + " " +
                   Application.platform + " " + PlayerPrefs.GetString("name") + " " + PlayerPrefs.GetString("none", "dflt") +
                   " " + PlayerPrefs.GetInt("count") + " " + PlayerPrefs.GetInt("none", 9) + " " + PlayerPrefs.GetFloat("none") +
                   " " + PlayerPrefs.HasKey("name") + " " + BXApplication.Instance().DebugLevel + " " +
                   BXApplication.Instance().DebugEnable();
        }
        public static string Write() {
            Time.timeScale = 0.5f;
            BXApplication.Instance().DebugLevel = DebugLevel.Release;
            return Time.timeScale + " " + BXApplication.Instance().DebugLevel + " " + BXApplication.Instance().DebugEnable() +
                   " " + T.Try(() => Time.timeScale = -1);
        }
    }

    // ---- the test panel ----
    public static class TestPanel {
        // Opened as gameplay code opens it: the clone, found again by its object.
        public static string Open() {
            DebugSmallTools panel = DebugSmallTools.Open();
            GameObject found = GameObject.Find(panel.gameObject.name);
            return panel.gameObject.name + " " + (found == panel.gameObject) + " " +
                   ReferenceEquals(found.GetComponent<DebugSmallTools>(), panel) + " " + (panel.transform.Find("Input") != null);
        }
    }
}
