// Object pools over the framework's native pool (Pool<T> of scene objects,
// hints, images, texts and script objects), and the pool of text builders.
using System;
using System.Collections.Generic;
using System.Text;

// A pool: objects made by the creation callback, handed out by Get (the one
// returned last first) and taken back by Put; onGet runs on each object
// handed out, onPut on each object taken back and on each new one. A second
// Put of an object already in the pool is refused with an information line.
public sealed partial class Pool<T> where T : class {
    readonly ScriptPool _pool;

    internal Pool(Func<T> creatFunc, Action<T> onGet, Action<T> onPut, int initSize) {
        _pool = new ScriptPool(creatFunc == null ? null : new Func<object>(() => creatFunc()),
                               onGet == null ? null : new Action<object>(o => onGet((T)o)),
                               onPut == null ? null : new Action<object>(o => onPut((T)o)), initSize);
    }

    public T Get() { return (T)_pool.Get(); }
    public void Put(T obj) { _pool.Put(obj); }
    // Drops the free objects; the next Get makes the initial number again.
    public void Clear() { _pool.Clear(); }
    public int FreeCount { get { return _pool.FreeCount; } }
    // The objects out of the pool (made minus free).
    public int UsingCount { get { return _pool.UsingCount; } }
    public PoolExpandRule ExpandRule { get { return _pool.ExpandRule; } set { _pool.ExpandRule = value; } }
}

public static class PoolFactory {
    // A pool of `initSize` objects made at once, growing by the InitSize rule.
    // A null creatFunc throws "createFunc must not be null!".
    public static Pool<T> Create<T>(Func<T> creatFunc, Action<T> onGet, Action<T> onPut, int initSize = 4)
        where T : class {
        return new Pool<T>(creatFunc, onGet, onPut, initSize);
    }
}

// A pool of text builders: Get hands out a free builder or a new empty one;
// Release empties a builder and takes it back. Releasing the builder that
// was released last logs "Internal error. Trying to destroy object that is
// already released to pool." and keeps one copy, so a builder never reaches
// two users. Main thread.
public static class StringBuilderPool {
    static readonly Stack<StringBuilder> s_free = new Stack<StringBuilder>();
    static readonly HashSet<StringBuilder> s_members = new HashSet<StringBuilder>();

    public static StringBuilder Get() {
        if (s_free.Count == 0) return new StringBuilder();
        StringBuilder b = s_free.Pop();
        s_members.Remove(b);
        return b;
    }

    public static void Release(StringBuilder toRelease) {
        if (toRelease == null) throw new NullReferenceException();
        toRelease.Length = 0;
        if (!s_members.Add(toRelease)) {
            Engine.Debug.LogError("Internal error. Trying to destroy object that is already released to pool.");
            return;
        }
        s_free.Push(toRelease);
    }

    public static int FreeCount { get { return s_free.Count; } }
}
