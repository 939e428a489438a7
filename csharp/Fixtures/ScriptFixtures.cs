// Script-side fixtures of the runtime layer and bridge tests.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Text;
using System.Threading;
using Engine;
using Google.Protobuf;

namespace Fixtures {
    public class Basics {
        public int field = 7;
        public static int Add(int a, int b) { return a + b; }
        public static string Echo(string s) { return s + "!"; }
        public static long Wide(long v) { return v * 2; }
        public static double Half(double v) { return v / 2; }
        public static bool Not(bool v) { return !v; }
        public static object Boxed(int v) { return v; }
        public static Basics Make() { return new Basics(); }
        public int Field() { return field; }
        public static void Throw() { Inner(); }
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        static void Inner() { throw new ArgumentException("bad argument"); }
        public virtual string Who() { return "base"; }
    }
    public class Derived : Basics {
        public override string Who() { return "derived"; }
        public int Twice(int v) { return v * 2; }
    }
    public class NoDefaultCtor {
        public int field = 5;
        public NoDefaultCtor(int v) { field = v; }
        public int Field() { return field; }
    }
    class PrivateCtor {
        public static int Made;
        PrivateCtor() { ++Made; }
    }

    public class Hooks {
        public static string Last = "";
        public static int Calls;
        public static int LastThread;
        public static Action<string> Text() {
            return s => { Last = s; ++Calls; LastThread = Thread.CurrentThread.ManagedThreadId; };
        }
        public static Func<int, int> Doubler() { return v => v * 2; }
        public static Func<float, double, long, bool> Below() { return (f, d, l) => f < d && l > 0; }
        public static Func<int, int> IntThrower() { return v => { throw new InvalidOperationException("no " + v); }; }
        // Fills the nursery and collects, so that unpinned young objects move.
        public static void Churn() {
            object[] keep = new object[1000];
            for (int i = 0; i < 200000; ++i) keep[i % keep.Length] = new byte[64];
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
        public static Action<long> Unregistered() { return v => { }; }
        // A toggle's value event, and a comparison of messages for a native sort.
        public static Engine.Events.UIAction<bool> Toggle() { return on => { Last = "toggle " + on; ++Calls; }; }
        public static Comparison<IMessage> ByIdDescending() {
            return (a, b) => ((Login)b).id.CompareTo(((Login)a).id);
        }
        public static Func<IMessage, IMessage, int> UnconvertedComparison() { return (a, b) => 0; }
        public static Action<string> Thrower() { return s => { throw new InvalidOperationException("hook failed: " + s); }; }
        public static string GetLast() { return Last; }
        public static int GetCalls() { return Calls; }
        public static int GetLastThread() { return LastThread; }
        public static int MainThread() { return Thread.CurrentThread.ManagedThreadId; }
        public static bool RegisterEnter() {
            return BXApplication.Instance().RegisterEvent("OnEnterGame", s => { Last = "entered " + s; ++Calls; });
        }
        public static bool RegisterOn(string evt) {
            return BXApplication.Instance().RegisterEvent(evt, s => { Last = evt + ":" + s; ++Calls; });
        }
        public static string CallNativeThrow() {
            try { BaseRpc.Send(null, null); return "no throw"; }
            catch (Exception e) { return e.GetType().Name + ": " + e.Message; }
        }
        public static void LogLine(string s) { Engine.Debug.Log(s); }
    }

    public class Values {
        public static Vector2 V2(float x, float y) { return new Vector2(x, y); }
        public static Vector3 V3(float x, float y, float z) { return new Vector3(x, y, z); }
        public static Vector3 V3Two(float x, float y) { return new Vector3(x, y); }
        public static Vector3 V3InPlace(float x, float y) { Vector3 v = new Vector3(9, 9, 9); v = new Vector3(x, y); return v; }
        public static string Fields(Vector3 v) { return v.x + "," + v.y + "," + v.z; }
        public static string QFields(Quaternion q) { return q.x + "," + q.y + "," + q.z + "," + q.w; }
        public static Vector3 Sum(Vector3 a, Vector3 b) { return a + b; }
        public static Vector3 Scaled(Vector3 a, float s) { return s * a / 2; }
        public static Vector3 Crossed(Vector3 a, Vector3 b) { return Vector3.Cross(a, b); }
        public static float Length(Vector3 a) { return a.magnitude; }
        public static bool Same(Vector3 a, Vector3 b) { return a == b; }
        public static Vector3 Widen(Vector2 a) { return a; }
        public static Vector2 Narrow(Vector3 a) { return a; }
        public static Quaternion QMul(Quaternion a, Quaternion b) { return a * b; }
        public static Vector3 QRotate(Quaternion a, Vector3 v) { return a * v; }
        public static Quaternion QEuler(float x, float y, float z) { return Quaternion.Euler(x, y, z); }
        public static Color Col(Color c) { return c; }
        public static Color32 C32(Color32 c) { return c; }
        public static string C32Fields(Color32 c) { return c.r + "," + c.g + "," + c.b + "," + c.a; }
        public static Rect R(Rect r) { r.x += 1; return r; }
        public static LayerMask Mask(LayerMask m) { m.value |= 1; return m; }
        public static Keyframe Key(Keyframe k) { return k; }
        public static DateTime Date(DateTime d) { return d; }
        public static string DateKind(DateTime d) { return d.Kind.ToString() + " " + d.Ticks; }
        public static TimeSpan Span(TimeSpan t) { return t + TimeSpan.FromTicks(1); }
    }

    // ---- routines and enumerators ----
    public class Routines {
        public static int Steps;
        public static int GetSteps() { return Steps; }
        public static IEnumerator Walk() {
            ++Steps;
            yield return null;
            ++Steps;
            yield return new WaitForSeconds(1f);
            ++Steps;
        }
    }
    public class ExplicitCurrent : IEnumerator {
        int _n;
        object IEnumerator.Current { get { return "item" + _n; } }
        public bool MoveNext() { return ++_n <= 2; }
        public void Reset() { _n = 0; }
    }
    public class Bare {}
    public class Named { public override string ToString() { return "named!"; } }

    public class Score : IComparable {
        public int value;
        public Score(int v) { value = v; }
        public int CompareTo(object o) { return value.CompareTo(((Score)o).value); }
    }

    public class Login : IMessage {
        public int id;
        public string name = "";
        public void MergeFrom(CodedInputStream input) {
            uint tag;
            while ((tag = input.ReadTag()) != 0) {
                if (tag == 8) id = input.ReadInt32();
                else if (tag == 18) name = input.ReadString();
                else input.SkipLastField(tag);
            }
        }
        public void WriteTo(CodedOutputStream output) {
            if (id != 0) { output.WriteRawTag(8); output.WriteInt32(id); }
            if (name.Length != 0) { output.WriteRawTag(18); output.WriteString(name); }
        }
        public int CalculateSize() {
            int n = 0;
            if (id != 0) n += 1 + CodedOutputStream.ComputeInt32Size(id);
            if (name.Length != 0) n += 1 + CodedOutputStream.ComputeStringSize(name);
            return n;
        }
        public static Login Make(int id, string name) { Login l = new Login(); l.id = id; l.name = name; return l; }
    }
    // Not a message: lacks WriteTo.
    public class Partial {
        public void MergeFrom(CodedInputStream input) {}
        public int CalculateSize() { return 0; }
    }

    public class Generic {
        public static string Describe() {
            Type[] t = HotfixGenericType.GetGenericTypes();
            bool fresh = !object.ReferenceEquals(t, HotfixGenericType.GetGenericTypes());
            return t.Length + "|" + t[0] + "|" + t[t.Length - 1] + "|" + (fresh ? "fresh" : "shared");
        }
    }

    // ---- the reusing dictionary ----
    public class Dict {
        static ILRDictionary<uint, string> Make() {
            ILRDictionary<uint, string> d = new ILRDictionary<uint, string>();
            d[1] = "a"; d[2] = "b"; d[3] = "c";
            return d;
        }
        public static string KeysTwice() {
            ILRDictionary<uint, string> d = Make();
            StringBuilder sb = new StringBuilder();
            object first = null, second = null;
            first = d.ForKey.GetEnumerator();
            foreach (uint k in d.ForKey) sb.Append(k);
            sb.Append("|");
            second = d.ForKey.GetEnumerator();
            foreach (uint k in d.ForKey) sb.Append(k);
            sb.Append(object.ReferenceEquals(first, second) ? "|same" : "|different");
            return sb.ToString();
        }
        public static string PairsReused() {
            ILRDictionary<uint, string> d = Make();
            object pair = null;
            bool same = true;
            StringBuilder sb = new StringBuilder();
            foreach (ILRDictionary<uint, string>.KeyValueRef kv in d) {
                if (pair == null) pair = kv; else same &= object.ReferenceEquals(pair, kv);
                sb.Append(kv.Key).Append("=").Append(kv.Value).Append(";");
            }
            ILRDictionary<uint, string>.KeyValueRef last = (ILRDictionary<uint, string>.KeyValueRef)pair;
            sb.Append(same ? "same" : "different");
            sb.Append("|end:").Append(last.Key).Append(",").Append(last.Value == null ? "null" : last.Value);
            return sb.ToString();
        }
        public static string Nested() {
            ILRDictionary<uint, string> d = Make();
            StringBuilder sb = new StringBuilder();
            foreach (uint k in d.ForKey) {
                foreach (string v in d.ForValue) sb.Append(v);
                sb.Append(k).Append(";");
            }
            int outer = 0;
            foreach (uint k in d.ForKey) { ++outer; foreach (uint k2 in d.ForKey) {} }
            sb.Append("|outer:").Append(outer);
            return sb.ToString();
        }
        public static string ResetAndPlain() {
            ILRDictionary<uint, string> d = Make();
            IEnumerator e = d.ForKey.GetEnumerator();
            e.MoveNext();
            string plain = e.Current == null ? "null" : "value";
            try { e.Reset(); return plain + "|no throw"; }
            catch (NotImplementedException) { return plain + "|not implemented"; }
        }
        public static string Changed() {
            ILRDictionary<uint, string> d = Make();
            try { foreach (uint k in d.ForKey) d[k + 10] = "x"; return "no throw"; }
            catch (InvalidOperationException) { return "invalid operation"; }
        }
    }
}

namespace Fixtures {
    // Dispatcher hooks set from script code; the tests call them from
    // threads of their own.
    public class NetHooks {
        public static string Last = "";
        public static int Calls;
        public static void InstallPush() {
            MessageHandler.OnPush = (socket, m) => {
                Last = (int)m.Opcode + ":" + System.Text.Encoding.UTF8.GetString(m.Callback == null ? new byte[0] : m.Callback.D) + ":" + (socket != null);
                System.Threading.Interlocked.Increment(ref Calls);
            };
        }
        public static void Clear() { MessageHandler.OnPush = null; }
        public static void ShowAlert(string text) { Alert.OkN(text); }
        public static string GetLast() { return Last; }
        public static int GetCalls() { return Calls; }
    }
}
