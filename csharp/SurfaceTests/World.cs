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
}
