// The C# half of the world-scene binding tests (tests/hotfix/WorldBindingTest.cpp):
// gameplay code moving an object on a path mover, setting effect layers and
// making, copying and reading the animation player's records. Each entry
// point returns what it saw as text; the native half steps frames and asserts.
using System;
using System.Collections.Generic;
using System.Text;
using Assets.AnimPlayer;
using Engine;

namespace WorldBindingTests {
    static class T {
        public static string Try(Action a) {
            try { a(); return "ok"; } catch (Exception e) { return e.GetType().Name + ": " + e.Message; }
        }
        public static string V(Vector3 v) { return v.x.ToString("0.00") + "," + v.y.ToString("0.00") + "," + v.z.ToString("0.00"); }
    }

    // The movers' owner: it steps every mover it runs once per frame.
    public class Marching : MonoBehaviour {
        public readonly List<SmoothMove> Movers = new List<SmoothMove>();
        void Update() { foreach (SmoothMove m in Movers) m.GlobalUpdate(); }
    }

    public static class Movers {
        static SmoothMove s_mover;

        // A mover on a new object along three points 10 units apart, two
        // seconds for the whole way, stepped by its owner.
        public static string SetOut() {
            var army = new GameObject("army");
            s_mover = army.AddComponent<SmoothMove>();
            var path = new List<Vector3> { new Vector3(0, 0, 0), new Vector3(10, 0, 0), new Vector3(20, 0, 0) };
            s_mover.Init(path, 2f);
            s_mover.StartMove();
            new GameObject("owner").AddComponent<Marching>().Movers.Add(s_mover);
            return T.V(army.transform.position) + "|" + ReferenceEquals(army.GetComponent<SmoothMove>(), s_mover);
        }
        public static string Where() { return T.V(s_mover.transform.position); }
        // Goto faces the object along its stretch at once.
        public static string Jump(float time) {
            s_mover.Goto(time);
            return Where() + "|" + T.V(s_mover.transform.forward);
        }
        // The server wants path point 2 in `seconds`, the whole way now taking `total`.
        public static string Verify(int point, int seconds, int total) {
            return T.Try(() => s_mover.VerifyPoint(point, seconds, (uint)total));
        }
        public static void Stop() { s_mover.StopMove(); }
        public static string Refusals() {
            var lone = new GameObject("lone").AddComponent<SmoothMove>();
            return T.Try(() => lone.Init(new List<Vector3>(), 1f)) + "|" + T.Try(() => lone.Goto(1)) + "|" +
                   T.Try(() => s_mover.Init(null, 1f));
        }
    }

    public static class Effects {
        public static string Layers() {
            var root = new GameObject("effect");
            var child = new GameObject("spark");
            child.transform.SetParent(root.transform);
            child.SetActive(false);
            EffectExtension.SetLayerToChildren(root, 5);
            return root.layer + "," + child.layer + "|" + T.Try(() => EffectExtension.SetLayerToChildren(null, 1));
        }
    }

    public static class Records {
        static string Of(MoveInfo m) {
            return T.V(m.target) + ";" + T.V(m.distance) + ";" + T.V(m.randomOffset) + ";" + m.isByLastDirection + ";" +
                   T.V(m.speed) + ";" + m.targetSpeed + ";" + m.easeX + m.easeY + m.easeZ + ";" + m.isLocal;
        }
        static string Of(AnimClip c) {
            return "'" + c.name + "' " + c.isDelay + " " + c.timeMode + " " + c.time + " " + c.timeOffset + " " +
                   c.isInheritLastTimeOffset + " " + c.loopNum + " " + c.moveMode + " " + c.isResetRotation + " " +
                   c.isLookAtTarget + " " + T.V(c.newRotation) + " " + c.isInheritRotation + " [" + Of(c.moveInfo) + "] [" +
                   T.V(c.rotateSpeed.speed) + ";" + c.rotateSpeed.isWorld + "]";
        }

        public static string Defaults() {
            var e = new AnimEvent();
            var asset = new AnimPlayAsset();
            return Of(new AnimClip()) + "|" + e.Type + " " + e.TriggerIndex + " " + e.TriggerTime + "|" +
                   asset.anims.Count + " " + asset.events.Count + "|" + (new AnimClip().moveInfo != new AnimClip().moveInfo);
        }

        public static string Copies() {
            var source = new AnimClip();
            source.name = "leap";
            source.isDelay = true;
            source.timeMode = TimeMode.ByMove;
            source.time = 2.5f;
            source.timeOffset = 3;
            source.isInheritLastTimeOffset = true;
            source.loopNum = 4;
            source.moveMode = MoveMode.ByTarget;
            source.isResetRotation = true;
            source.isLookAtTarget = true;
            source.newRotation = new Vector3(0, 90, 0);
            source.isInheritRotation = true;
            MoveInfo m = source.moveInfo;
            m.target = new Vector3(1, 2, 3);
            m.distance = new Vector3(4, 5, 6);
            m.randomOffset = new Vector3(0.5f, 0, 0);
            m.isByLastDirection = true;
            m.speed = new Vector3(7, 8, 9);
            m.targetSpeed = 10;
            m.easeX = 2;
            m.easeY = 3;
            m.easeZ = 4;
            m.isLocal = true;
            source.rotateSpeed.speed = new Vector3(0, 30, 0);
            source.rotateSpeed.isWorld = true;

            var copy = new AnimClip(source);
            bool partsNew = !ReferenceEquals(copy.moveInfo, source.moveInfo) && !ReferenceEquals(copy.rotateSpeed, source.rotateSpeed);
            copy.moveInfo.speed = new Vector3(-1, -1, -1);
            return Of(copy) + "|" + partsNew + "|" + T.V(source.moveInfo.speed) + "|" +
                   Of(MoveInfo.Create(m)) + "|" + T.V(RotateSpeed.Create(source.rotateSpeed).speed) + "|" +
                   T.Try(() => new AnimClip(null));
        }

        // The asset's lists hold its own records: a record read from the list
        // is the one the asset keeps.
        public static string AssetLists() {
            var asset = new AnimPlayAsset();
            var e = new AnimEvent();
            e.Type = EventType.Landing;
            e.TriggerIndex = 1;
            e.TriggerTime = TriggerTime.End;
            asset.anims = new List<AnimClip> { new AnimClip(), new AnimClip() };
            asset.events = new List<AnimEvent> { e };
            asset.anims[1].name = "second";
            AnimEvent back = asset.events[0];
            return asset.anims.Count + " " + asset.anims[1].name + " " + ReferenceEquals(back, e) + " " + back.Type + " " +
                   back.TriggerIndex + " " + back.TriggerTime;
        }

        // The list types stand in the generic type table.
        public static string ListTypes() {
            Type[] t = HotfixGenericType.GetGenericTypes();
            return (t[203] == typeof(List<AnimClip>)) + " " + (t[204] == typeof(List<AnimEvent>)) + " " +
                   (t[34] == typeof(Dictionary<EventType, Action>)) + " " + (t[35] == typeof(Dictionary<TriggerTime, EventType>));
        }
    }
}
