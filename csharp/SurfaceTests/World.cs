// The world map's hex grid, small map and road search from C#.
using System;
using System.Collections.Generic;
using Engine;

namespace SurfaceTests {
    public static class Grid {
        // The rings and areas as one text each, for the driver to hold against the native searches.
        public static string Rings() {
            return string.Join(" ", GLobal.SearchAroud("2,3").ToArray()) + "|" +
                   string.Join(" ", GLobal.SearchAroud(2, 3, 2).ToArray()) + "|" +
                   string.Join(" ", GLobal.SearchAroudArea("2,3", 2).ToArray());
        }
        public static void Positions() {
            for (int y = -3; y <= 3; ++y)
                for (int x = -3; x <= 3; ++x) {
                    Vector3 world = GLobal.GetWorldPosByMapPos(new Vector3(x, 0, y));
                    Check.Eq(new Vector2(x, y), GLobal.GetMapGridPosByClickPos(world), "the cell under the centre of " + x + "," + y);
                    Vector2 t = GLobal.SmallMapTool.Tiled2World(new Vector2(x, y));
                    Check.Near(world.x, t.x, "Tiled2World x");
                    Check.Near(world.z, t.y, "Tiled2World z");
                }
            GLobal.SmallMapTool.SetSmallMapParams(new Vector2(10, 20), 100, 200, 50, 40);
            Vector2 m = GLobal.SmallMapTool.WorldToMap(new Vector3(60, 0, 120));
            Check.Eq(new Vector2(25, 20), m, "world to small map");
            Check.Eq(new Vector3(60, 0, 120), GLobal.SmallMapTool.MapToWorld(m), "and back");
            Check.Throws<FormatException>(() => GLobal.SearchAroud("x,1"), "a column that is not a number");
            Check.Throws<IndexOutOfRangeException>(() => GLobal.SearchAroud("7"), "an id without a comma");
        }
        public static void Borders() {
            var go = new GameObject("border");
            MeshFilter f = go.AddComponent<MeshFilter>();
            GLobal.SmallMapTool.DrawGridBorder(0, f);
            Check.Eq(6, f.sharedMesh.vertexCount, "the plain hexagon");
            GLobal.SmallMapTool.DrawGridBorder(32, f);
            Check.True(f.sharedMesh.vertexCount > 6, "a bordered edge adds corners");
            Check.Throws<ArgumentOutOfRangeException>(() => GLobal.SmallMapTool.DrawGridBorder(64, f), "a mask past six bits");
            Check.Throws<NullReferenceException>(() => GLobal.SmallMapTool.DrawGridBorder(1, null), "no filter");
        }
    }

    public static class Roads {
        static Dictionary<string, MapPointDataInMainProj> Cells(int w, int h) {
            var cells = new Dictionary<string, MapPointDataInMainProj>();
            for (int y = 0; y < h; ++y) for (int x = 0; x < w; ++x) cells[x + "," + y] = new MapPointDataInMainProj();
            return cells;
        }
        static Dictionary<string, MapPointInMainProj> Points(int w, int h) {
            var points = new Dictionary<string, MapPointInMainProj>();
            uint n = 0;
            for (int y = 0; y < h; ++y) for (int x = 0; x < w; ++x) points[x + "," + y] = new MapPointInMainProj { Id = ++n, Edge = 2 };
            return points;
        }

        public static void Searches() {
            var points = Points(3, 3);
            var search = new GetMinRoad(Cells(3, 3), new HashSet<uint>());
            Dictionary<string, GetMinRoad.TheRoad> roads;
            search.Search("0,0", 1, out roads, new List<MapArmyInMainProj>(), points, 0, 0, 0);
            Check.True(ReferenceEquals(roads, search.result), "the searcher's one result");
            Check.Eq(8, roads.Count, "no target: every other cell");
            Check.True(!roads.ContainsKey("0,0"), "never the start");
            GetMinRoad.TheRoad road;
            Check.True(roads.TryGetValue("2,2", out road), "a road to the far corner");
            Check.Eq((long)(2 * road.length), road.Edge, "weighted by the entry costs");
            Check.Eq("0,0", road.path.Split('|')[0], "from the start");
            Check.Eq("2,2", roads["2,2"].Pid, "indexed read");
            GetMinRoad.TheRoad unread = roads["2,1"];
            // Unit steps, stopping at the player's own point of type 5.
            points["2,0"].Owner = 7;
            points["2,0"].Type = 5;
            search.SearchRoadFromSelfPoint("0,0", 1, out roads, new HashSet<uint> { 5 }, points, 7, 0, 0);
            Check.Eq(2, roads["2,0"].length, "two steps");
            Check.Eq(2L, roads["2,0"].Edge, "one per step");
            Check.Throws<InvalidOperationException>(() => { string p = unread.path; }, "a road of an earlier search, unread");
            Check.Eq("0,0", road.path.Split('|')[0], "a road read before keeps its path");
        }
        public static void Nulls() {
            var cells = Cells(2, 2);
            cells["1,1"] = null;
            Check.Throws<NullReferenceException>(() => new GetMinRoad(cells, new HashSet<uint>()), "a null cell record");
            cells = Cells(2, 2);
            cells["1,1"].BindTo = null;
            Check.Throws<NullReferenceException>(() => new GetMinRoad(cells, new HashSet<uint>()), "a null BindTo");
            var search = new GetMinRoad(Cells(2, 2), new HashSet<uint>());
            Dictionary<string, GetMinRoad.TheRoad> roads;
            Check.Throws<NullReferenceException>(() => search.Search("0,0", 1, out roads, new List<MapArmyInMainProj> { null }, Points(2, 2), 0, 0, 0), "a null army");
            var points = Points(2, 2);
            points["1,0"] = null;
            Check.Throws<NullReferenceException>(() => search.Search("0,0", 1, out roads, new List<MapArmyInMainProj>(), points, 0, 0, 0), "a null point record");
            points = Points(2, 2);
            points.Remove("1,0");
            Check.Throws<NullReferenceException>(() => search.Search("0,0", 1, out roads, new List<MapArmyInMainProj>(), points, 0, 0, 0), "a cell without its point record");
        }
    }
    // The map and city cameras as the gameplay code reaches them; the driver
    // builds the scene, feeds the touches and checks the native side.
    public static class Cameras {
        static readonly List<string> s_events = new List<string>();
        // One decimal; what rounds to zero is written 0.0 (no sign).
        static string F(float v) {
            return Math.Abs(v) < 0.05f ? "0.0" : v.ToString("F1", System.Globalization.CultureInfo.InvariantCulture);
        }
        static string P(Vector3 p) { return F(p.x) + "," + F(p.y) + "," + F(p.z); }

        public static void Reach() {
            _MapTouchMovePer map = _MapTouchMovePer.Instance;
            Check.True(map != null, "the scene's map camera");
            Check.Eq("MapCamera", map.Camera.gameObject.name, "its camera");
            Check.True(map.GetComponent(typeof(_MapTouchMovePer)) != null, "found as a component");
            Check.Eq(-100f, map.MinX, "MinX");
            Check.Eq(120f, map.MaxY, "MaxY");
            // New bounds take effect through CaculParam: the camera stands at their centre at MinY.
            map.MinX = -40; map.MaxX = 60; map.MinZ = -10; map.MaxZ = 30; map.MinY = 25;
            map.CaculParam();
            Check.Eq("10.0,25.0,10.0", P(map.transform.position), "the centre of the new bounds");
            map.MinX = -100; map.MaxX = 100; map.MinZ = -200; map.MaxZ = 200; map.MinY = 20;
            map.CaculParam();
            _CityTouchMovePer city = _CityTouchMovePer.Instance;
            Check.Eq("CityCamera", city.Camera.gameObject.name, "the city camera");
            Check.Eq("1.0,5.7,0.0", P(city.GetPosOffset()), "the city offset");
        }

        public static void Listen() {
            s_events.Clear();
            _MapTouchMovePer map = _MapTouchMovePer.Instance;
            map.MoveEvent.AddListener(() => s_events.Add("move"));
            map.MapClickEvent.AddListener(p => s_events.Add("click " + P(p)));
            map.MapScaleEvent.AddListener(c => s_events.Add("class " + c));
            map.MoveEvent.AddListener(null);
        }

        // The events since the last call, and where the camera and the ground under the centre are.
        public static string Events() {
            string text = string.Join("|", s_events.ToArray());
            s_events.Clear();
            return text;
        }
        public static string Where() {
            _MapTouchMovePer map = _MapTouchMovePer.Instance;
            return P(map.transform.position) + " over " + P(map.GetPointInScreenCenter());
        }

        public static void Moves() {
            _MapTouchMovePer map = _MapTouchMovePer.Instance;
            map.MoveToMapWithY(new Vector3(10, 70, 30), 0, () => s_events.Add("done"));
            Check.Eq("class 1|move|done", Events(), "at once: the zoom class first, then the move, then the callback");
            Check.True(Where().EndsWith(" over 10.0,0.0,30.0"), "looking at the map point: " + Where());
            map.MoveToMapWithMaxY(new Vector3(0, 0, 0));
            Check.Eq(120f, map.transform.position.y, "MaxY");
            map.MoveToMapWithMinY(new Vector3(0, 0, 0));
            Check.Eq(20f, map.transform.position.y, "MinY");
            map.MoveToMap(new Vector3(-20, 999, 5));
            Check.Eq(20f, map.transform.position.y, "the present height");
            Check.Eq("class 2|move|class 0|move|move", Events(), "two class changes and three moves");
            Check.Throws<NullReferenceException>(() => map.MoveToCity(Vector3.zero, Vector3.zero, 0.6f, null, true, 90),
                                                 "a turn without the object to turn");
        }

        // A tweened move: the callback runs when it completes, frames later.
        public static void StartTweenedMove() {
            _MapTouchMovePer.Instance.MoveToMap(new Vector3(30, 0, -40), 0.5f, () => s_events.Add("arrived"));
        }
    }
}
