// How native objects and callbacks cross into gameplay code.
//
// A NativeObject is the C# face of a native object: it carries one handle
// (a slot of the native table and the slot's generation). The framework
// makes one face per native object while that object lives, so == (which
// compares faces), dictionaries and Remove work. A call through a face whose
// object was destroyed, released or replaced throws a NullReferenceException
// naming the type. Objects the gameplay code makes (with new) are released
// by Dispose or when the gameplay domain unloads; nothing is released by
// the collector.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Threading;

public abstract partial class NativeObject {
    internal long _handle;

    // True while the native object lives.
    public bool IsAlive { get { return _handle != 0 && IsAlive_Internal(_handle); } }

    internal static long HandleOf(NativeObject o) { return o == null ? 0 : o._handle; }
    internal static void Release(NativeObject o) { if (o != null && o._handle != 0) Release_Internal(o._handle); }
}

// The native identity of a delegate: one key per target object and method,
// so two delegates that compare equal (a method group converted twice) are
// one callback natively. A delegate made for a native callback gives that
// callback's id back (negative).
internal static class DelegateKeys {
    static readonly ConditionalWeakTable<object, Dictionary<IntPtr, long>> s_byTarget =
        new ConditionalWeakTable<object, Dictionary<IntPtr, long>>();
    static readonly Dictionary<IntPtr, long> s_static = new Dictionary<IntPtr, long>();
    static readonly ConditionalWeakTable<Delegate, object> s_multicast = new ConditionalWeakTable<Delegate, object>();
    static long s_next;

    internal static long Of(Delegate d) {
        if (d == null) return 0;
        NativeCallback native = d.Target as NativeCallback;
        if (native != null) return -native.Id;
        if (d.GetInvocationList().Length != 1) {
            // A combined delegate: itself is its identity.
            return (long)s_multicast.GetValue(d, k => (object)Interlocked.Increment(ref s_next));
        }
        IntPtr method = d.Method.MethodHandle.Value;
        Dictionary<IntPtr, long> map = d.Target == null ? s_static : s_byTarget.GetOrCreateValue(d.Target);
        lock (map) {
            long id;
            if (!map.TryGetValue(method, out id)) {
                id = Interlocked.Increment(ref s_next);
                map[method] = id;
            }
            return id;
        }
    }
}

// A native callback as a C# delegate: made once per native callback, it
// calls the native side with its arguments boxed.
public sealed partial class NativeCallback {
    internal readonly long Id;
    NativeCallback(long id) { Id = id; }

    static readonly Dictionary<long, Delegate> s_made = new Dictionary<long, Delegate>();

    internal static T Of<T>(long id, Func<NativeCallback, T> make) where T : class {
        if (id == 0) return null;
        lock (s_made) {
            Delegate d;
            if (!s_made.TryGetValue(id, out d)) {
                d = (Delegate)(object)make(new NativeCallback(id));
                s_made[id] = d;
            }
            return (T)(object)d;
        }
    }

    public void Act0() { Invoke_Internal(Id, new object[0]); }
    public void Act1<A0>(A0 a0) { Invoke_Internal(Id, new object[] { a0 }); }
    public void Act2<A0, A1>(A0 a0, A1 a1) { Invoke_Internal(Id, new object[] { a0, a1 }); }
    public void Act3<A0, A1, A2>(A0 a0, A1 a1, A2 a2) { Invoke_Internal(Id, new object[] { a0, a1, a2 }); }
    public void Act4<A0, A1, A2, A3>(A0 a0, A1 a1, A2 a2, A3 a3) { Invoke_Internal(Id, new object[] { a0, a1, a2, a3 }); }
    public R Fn0<R>() { return (R)Invoke_Internal(Id, new object[0]); }
    public R Fn1<A0, R>(A0 a0) { return (R)Invoke_Internal(Id, new object[] { a0 }); }
    public R Fn2<A0, A1, R>(A0 a0, A1 a1) { return (R)Invoke_Internal(Id, new object[] { a0, a1 }); }
    public R Fn3<A0, A1, A2, R>(A0 a0, A1 a1, A2 a2) { return (R)Invoke_Internal(Id, new object[] { a0, a1, a2 }); }
    public R Fn4<A0, A1, A2, A3, R>(A0 a0, A1 a1, A2 a2, A3 a3) { return (R)Invoke_Internal(Id, new object[] { a0, a1, a2, a3 }); }
}

// Collections as the internal calls pass them: dictionaries as a pair of
// arrays, enums as their values.
internal static class NativeMaps {
    internal static K[] Keys<K, V>(Dictionary<K, V> d) {
        if (d == null) return null;
        K[] keys = new K[d.Count];
        d.Keys.CopyTo(keys, 0);
        return keys;
    }
    internal static V[] Values<K, V>(Dictionary<K, V> d) {
        if (d == null) return null;
        V[] values = new V[d.Count];
        d.Values.CopyTo(values, 0);
        return values;
    }
    internal static Dictionary<K, V> ToDictionary<K, V>(object[] pair) {
        if (pair == null) return null;
        K[] keys = (K[])pair[0];
        V[] values = (V[])pair[1];
        var d = new Dictionary<K, V>(keys.Length);
        for (int i = 0; i < keys.Length; ++i) d[keys[i]] = values[i];
        return d;
    }
    internal static int[] EnumsToInts<E>(E[] values) {
        if (values == null) return null;
        int[] r = new int[values.Length];
        for (int i = 0; i < r.Length; ++i) r[i] = Convert.ToInt32(values[i]);
        return r;
    }
    internal static E[] IntsToEnums<E>(int[] values) {
        if (values == null) return null;
        E[] r = new E[values.Length];
        for (int i = 0; i < r.Length; ++i) r[i] = (E)Enum.ToObject(typeof(E), values[i]);
        return r;
    }
}
