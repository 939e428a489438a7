// The resource front, the version service, the keyed database and the zip
// utilities from C#.
using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using Engine;

namespace SurfaceTests {
    public static class Assets {
        public static void Kinds() {
            var units = BXResources.Load<Engine.ScriptableObject>("data/units");
            Check.True(units != null && units.json.Contains("Knight"), "a data asset");
            Check.True(BXResources.Load<GameObject>("pfb_UnitCard") != null, "a template");
            AlertOkN alert = BXResources.Load<AlertOkN>("AlertOkN");
            Check.True(alert != null, "a template's component by its class");
            Check.True(BXResources.Load<Engine.TextAsset>("nothing/here") == null, "none for a missing asset");
            Check.True(BXResources.Load<Engine.Sprite>("data/units") == null, "none for another kind");
            GameObject clone = BXResources.LoadInstance("pfb_UnitCard");
            Check.Eq("pfb_UnitCard(Clone)", clone.name, "a new clone");
            Check.True(!ReferenceEquals(clone, BXResources.LoadInstance("pfb_UnitCard")), "each call clones");
            var parent = new GameObject("parent");
            GameObject cached = BXResources.Instantiate("pfb_UnitCard", parent);
            Check.True(ReferenceEquals(cached, BXResources.Instantiate("pfb_UnitCard", parent)), "the runtime's one cached clone");
            Check.Throws<NullReferenceException>(() => BXResources.LoadInstance("nothing"), "The object you want to instantiate is null.", "a missing template");
            BxResUnit.Unload("pfb_UnitCard");
            Check.True(BXResources.HOTUPDATE_FINISHED, "set once the version check has ended");
        }
        public static string SceneLoad() {
            BXResources.MultiBundleLoader loader = BXResources.LoadSceneAssetBundleAsyn("nothing", () => {});
            return loader == null ? "null" : loader.Name;
        }
        public static string Folders(string db) {
            return FileStrategy.WritableDir() + "|" + FileStrategy.FindOrCopyDB(db);
        }
        public static string Versions() { return VersionManager.GetVersion() + "|" + VersionManager.IsNewVersion() + "|" + VersionManager.IsUpdateVersion(); }
        public static void VersionCallback() {
            int calls = 0;
            BXVersionService.resultCallback = () => ++calls;
            BXVersionService.resultCallback();
            Check.Eq(1, calls, "the result callback read back and called");
        }
    }

    public static class Database {
        public static string Read(string key, string path) {
            var db = new SQLiteConnection(key, path, SQLiteOpenFlags.ReadOnly);
            db.CommandText = "SELECT id, name, score, ratio, data, kind, missing FROM t ORDER BY id";
            db.Prepare();
            var rows = new List<string>();
            Check.Eq(7, db.GetColumnCont(), "columns");
            Check.Eq("name", db.ColumnName16(1), "a column's name");
            while (db.Step() == SQLite3.Result.Row) {
                long id = (long)db.ReadCol(0, db.ColumnType(0), typeof(long));
                string name = (string)db.ReadCol(1, db.ColumnType(1), typeof(string));
                uint score = (uint)db.ReadCol(2, db.ColumnType(2), typeof(uint));
                double ratio = (double)db.ReadCol(3, db.ColumnType(3), typeof(double));
                byte[] data = (byte[])db.ReadCol(4, db.ColumnType(4), typeof(byte[]));
                DayOfWeek kind = (DayOfWeek)db.ReadCol(5, db.ColumnType(5), typeof(DayOfWeek));
                object missing = db.ReadCol(6, db.ColumnType(6), typeof(string));
                rows.Add(id + " " + name + " " + score + " " + ratio + " " + data.Length + " " + kind + " " + (missing == null));
            }
            Check.Eq(SQLite3.ColType.Null, db.ColumnType(6), "a Null column");
            Check.Throws<NotSupportedException>(() => db.ReadCol(0, SQLite3.ColType.Integer, typeof(object)), "a type that cannot be read");
            db.FinalizeStmt();
            db.Close();
            Check.True(!db.IsOpen, "closed");
            db.Dispose();
            return string.Join(",", rows.ToArray());
        }
        public static string WrongKey(string path) {
            return Check.Throws<Exception>(() => {
                var db = new SQLiteConnection("wrong", path, SQLiteOpenFlags.ReadOnly);
                try { db.CommandText = "SELECT * FROM t"; db.Prepare(); } finally { db.Dispose(); }
            }, "a wrong key");
        }
    }

    // Routines of the zip tests run on a script component.
    public class Runner : MonoBehaviour {}

    public static class Zips {
        public static readonly List<string> Progress = new List<string>();
        static string s_root;

        public static void Archive(string root) {
            s_root = root;
            string src = Path.Combine(root, "AssetBundle");
            Directory.CreateDirectory(Path.Combine(src, "sub"));
            File.WriteAllText(Path.Combine(src, "a.txt"), "alpha");
            File.WriteAllText(Path.Combine(src, "sub", "b.txt"), "beta");
            File.WriteAllText(Path.Combine(src, "b.manifest"), "left out");
            Check.Eq(null, BXZip.Zip(root, src, p => {}), "zip");
            string zip = Path.Combine(root, "AssetBundle.zip");
            Check.True(File.Exists(zip), "named after the folder");
            Check.Eq(null, BXZip.Unzip(zip, Path.Combine(root, "whole"), p => {}), "whole extraction");
            Check.Eq("beta", File.ReadAllText(Path.Combine(root, "whole", "sub", "b.txt")), "a file of a folder");
            Check.True(!File.Exists(Path.Combine(root, "whole", "b.manifest")), "manifests left out");
            Check.Eq(null, BXZip.UnZip(zip, Path.Combine(root, "entries"), "", true, null), "entry by entry");
            Check.Eq("alpha", File.ReadAllText(Path.Combine(root, "entries", "a.txt")), "its file");
            Check.True(BXZip.UnZip(Path.Combine(root, "none.zip"), Path.Combine(root, "x"), "", true, null) != null, "a failure's text");
            string text = "压缩 text " + new string('z', 500);
            Check.Eq(text, BXZip.DecompressString(BXZip.CompressString(text)), "gzip and Base64 round trip");
            Check.Eq("", BXZip.DecompressString(BXZip.CompressString("")), "the empty text");
            Check.Throws<FormatException>(() => BXZip.DecompressString("not base64!"), "not Base64");
        }
        public static void Sliced() {
            var go = new GameObject("zip runner");
            Runner r = go.AddComponent<Runner>();
            string zip = Path.Combine(s_root, "AssetBundle.zip");
            r.StartCoroutine(BXZip.UnZipAsync(zip, Path.Combine(s_root, "sliced"), "", true, p => Progress.Add(p.ToString("F1"))));
            r.StartCoroutine(BXZip.UnZipAsync(new MemoryStream(File.ReadAllBytes(zip)), Path.Combine(s_root, "stream"), "", true, null));
        }
        public static string SlicedResult() {
            return Progress[Progress.Count - 1] + " " + File.ReadAllText(Path.Combine(s_root, "sliced", "sub", "b.txt")) + " " +
                   File.ReadAllText(Path.Combine(s_root, "stream", "a.txt"));
        }
    }
}
