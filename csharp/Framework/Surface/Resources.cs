// The resource front's generic and routine forms, the database reader's
// typed column read, and the zip utilities' sliced extraction as routines.
using System;
using System.Collections;
using System.IO;

public static partial class BXResources {
    // The asset `assetName` as T: an asset class (TextAsset, Sprite,
    // AudioClip, Material, AnimationClip, Mesh, ScriptableObject, ...), a
    // scene-object template (GameObject), or a component class (the
    // template's component). Null (logged) when there is none.
    public static T Load<T>(string assetName) where T : Engine.Object {
        return Load_Internal(assetName, typeof(T)) as T;
    }

    // A waiting scene load of the resource queue.
    public sealed partial class MultiBundleLoader {
        readonly SceneLoad _load;
        internal MultiBundleLoader(SceneLoad load) { _load = load; }
        public string Name { get { return _load.Name; } }
        public bool IsDone { get { return _load.IsDone; } }
    }

    // Queues the load of scene `sceneName`; onSceneLoaded runs once its
    // dependency bundles are open (a few per frame).
    public static MultiBundleLoader LoadSceneAssetBundleAsyn(string sceneName, Action onSceneLoaded) {
        SceneLoad load = LoadSceneAssetBundleAsyn_Internal(sceneName, onSceneLoaded);
        return load == null ? null : new MultiBundleLoader(load);
    }
}

public partial class SQLiteConnection {
    // Column `index` of the current row as `clrType` (string, the integer
    // and floating kinds, bool, decimal, enums, byte[]); null for a Null
    // column. Another type throws NotSupportedException.
    public object ReadCol(int index, SQLite3.ColType type, Type clrType) {
        if (clrType == null) throw new ArgumentNullException("clrType");
        int kind = KindOf(clrType);
        if (kind < 0) throw new NotSupportedException("Don't know how to read " + clrType);
        object v = ReadCol_Internal(index, type, kind);
        if (v == null) return null;
        if (clrType.IsEnum) return Enum.ToObject(clrType, (int)v);
        if (clrType == typeof(decimal)) return Convert.ToDecimal((double)v);
        return v;
    }

    static readonly Type[] s_kinds = {
        typeof(string), typeof(int), typeof(bool), typeof(double), typeof(float), typeof(Enum), typeof(long),
        typeof(uint), typeof(decimal), typeof(byte), typeof(ushort), typeof(short), typeof(sbyte), typeof(byte[]),
        typeof(DateTime), typeof(char), typeof(Guid), typeof(TimeSpan), typeof(ulong),
    };
    static int KindOf(Type t) {
        if (t.IsEnum) return 5;
        return Array.IndexOf(s_kinds, t);
    }
}

public static partial class BXZip {
    // Extracts the archive entry by entry in per-frame slices of about
    // 512000 compressed bytes: run it as a routine (StartCoroutine). It ends
    // with progress 1.0; a failure ends it and is raised to whatever runs it.
    public static IEnumerator UnZipAsync(string zipedFile, string strDirectory, string password, bool overWrite,
                                         Action<float> onProgress) {
        return UnZipAsync_Internal(zipedFile, strDirectory, password, overWrite, onProgress);
    }
    // The same for a readable stream (read whole when called).
    public static IEnumerator UnZipAsync(Stream stream, string strDirectory, string password, bool overWrite,
                                         Action<float> onProgress) {
        if (stream == null) throw new ArgumentNullException("stream");
        var copy = new MemoryStream();
        stream.CopyTo(copy);
        return UnZipAsyncBytes_Internal(copy.ToArray(), strDirectory, password, overWrite, onProgress);
    }
}

// A native routine as a C# enumerator: each MoveNext runs it to its next
// wait, and Current is that wait as the engine's routines take it.
public partial class NativeRoutine : IEnumerator {
    public bool MoveNext() {
        bool more;
        try {
            more = MoveNext_Internal();
        } catch {
            Dispose();
            throw;
        }
        if (!more) Dispose();
        return more;
    }
    public object Current {
        get {
            switch (WaitKind) {
                case 1: return new Engine.WaitForSeconds((float)WaitSeconds);
                case 2: return new Engine.WaitForSecondsRealtime((float)WaitSeconds);
                case 3: return new Engine.WaitForEndOfFrame();
                case 4:
                case 5: return Nested;
                default: return null;
            }
        }
    }
    public void Reset() { throw new NotSupportedException(); }
}
