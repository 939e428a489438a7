// The world map's hex grid and small map, and the road search over its
// cells with the records the gameplay code fills.
using System;
using System.Collections.Generic;
using Engine;

public static partial class GLobal {
    // The small map: cell and world positions, the small-map frame, and the
    // border meshes of cells.
    public static class SmallMapTool {
        // (world x, world z) of the cell with column pos.x and row pos.y.
        public static Vector2 Tiled2World(Vector2 pos) { return SmallMapToolCalls.Tiled2World(pos); }
        public static void SetSmallMapParams(Vector2 smallMapLeftTopPos, float worldWidth, float worldHeight,
                                             float cfgmapWidth, float cfgMapHeight) {
            SmallMapToolCalls.SetSmallMapParams(smallMapLeftTopPos, worldWidth, worldHeight, cfgmapWidth, cfgMapHeight);
        }
        public static Vector2 WorldToMap(Vector3 worldPos) { return SmallMapToolCalls.WorldToMap(worldPos); }
        public static Vector3 MapToWorld(Vector2 mapPos) { return SmallMapToolCalls.MapToWorld(mapPos); }
        // Gives the filter the border mesh of mask `border` (0 to 63) and turns its object.
        public static void DrawGridBorder(int border, MeshFilter meshFilters) {
            SmallMapToolCalls.DrawGridBorder(border, meshFilters);
        }
    }
}

// One map point as the gameplay code fills it before a road search.
public partial class MapPointInMainProj {
    public uint Protect;
    public uint Type;
    public uint Owner;
    public uint Id;
    public bool HasGarrison;
    public int Edge;
}

// The static record of one map cell: the centre cell of its block, or empty.
public partial class MapPointDataInMainProj {
    public string BindTo = "";
}

// Where an army is and where it moves (0 while it stands still).
public partial class MapArmyInMainProj {
    public uint LastPoint;
    public uint NextPoint;
}

// Least-cost roads over the map's cells. Made once with the static cell
// records and the city point types; each search fills `result` (one
// dictionary per searcher, cleared by the next search) with the road to
// every cell reached, by cell id. A null record, a null BindTo or a null
// army throws a null-reference exception.
public partial class GetMinRoad {
    // One road: from the start cell to the cell Pid.
    public partial class TheRoad {
        readonly GetMinRoad _owner;
        readonly int _index, _search;
        string _path;
        internal TheRoad(GetMinRoad owner, int index, int search, string pid, long edge, int length) {
            _owner = owner; _index = index; _search = search; Pid = pid; Edge = edge; this.length = length;
        }
        public string Pid { get; private set; }
        // Total cost of the road.
        public long Edge { get; private set; }
        // Number of steps from the start.
        public int length { get; private set; }
        // The cell ids from the start to Pid, joined by "|" (made on first
        // read, while the road's search is the searcher's last).
        public string path {
            get {
                if (_path != null) return _path;
                if (_owner._search.SearchCount != _search)
                    throw new InvalidOperationException("The road " + Pid + " belongs to an earlier search");
                return _path = _owner._search.PathOf(_index);
            }
        }
    }

    readonly RoadSearch _search;
    public readonly Dictionary<string, TheRoad> result = new Dictionary<string, TheRoad>();

    public GetMinRoad(Dictionary<string, MapPointDataInMainProj> poindData, HashSet<uint> cityType) {
        if (poindData == null || cityType == null) throw new NullReferenceException();
        var cells = new string[poindData.Count];
        var bindTo = new string[poindData.Count];
        int i = 0;
        foreach (var kv in poindData) {
            if (kv.Value == null || kv.Value.BindTo == null) throw new NullReferenceException();
            cells[i] = kv.Key;
            bindTo[i++] = kv.Value.BindTo;
        }
        var types = new uint[cityType.Count];
        cityType.CopyTo(types);
        _search = new RoadSearch(cells, bindTo, types);
    }

    // Weighted search: entering a point costs its Edge; it stops once the
    // points of all stationary armies (but the start point) are reached.
    public void Search(string startcid, uint startPointId, out Dictionary<string, TheRoad> roadresult,
                       List<MapArmyInMainProj> armyData, Dictionary<string, MapPointInMainProj> pointInfo,
                       uint selfId, uint allianceId, long currentTime) {
        if (armyData == null) throw new NullReferenceException();
        var last = new uint[armyData.Count];
        var next = new uint[armyData.Count];
        for (int i = 0; i < armyData.Count; ++i) {
            if (armyData[i] == null) throw new NullReferenceException();
            last[i] = armyData[i].LastPoint;
            next[i] = armyData[i].NextPoint;
        }
        SetPoints(pointInfo);
        try {
            _search.Search(startcid, startPointId, last, next, selfId, allianceId, currentTime);
        } finally {
            Collect();
        }
        roadresult = result;
    }

    // Unit-step search: every step costs 1; it stops once the player's own
    // points of the given types (but the start point) are reached.
    public void SearchRoadFromSelfPoint(string startcid, uint startPointId, out Dictionary<string, TheRoad> roadresult,
                                        HashSet<uint> pointType, Dictionary<string, MapPointInMainProj> pointInfo,
                                        uint selfId, uint allianceId, long currentTime) {
        if (pointType == null) throw new NullReferenceException();
        var types = new uint[pointType.Count];
        pointType.CopyTo(types);
        SetPoints(pointInfo);
        try {
            _search.SearchRoadFromSelfPoint(startcid, startPointId, types, selfId, allianceId, currentTime);
        } finally {
            Collect();
        }
        roadresult = result;
    }

    void SetPoints(Dictionary<string, MapPointInMainProj> pointInfo) {
        if (pointInfo == null) throw new NullReferenceException();
        int n = pointInfo.Count, i = 0;
        var ids = new string[n];
        uint[] protect = new uint[n], type = new uint[n], owner = new uint[n], id = new uint[n];
        var edge = new int[n];
        foreach (var kv in pointInfo) {
            MapPointInMainProj p = kv.Value;
            if (p == null) throw new NullReferenceException();
            ids[i] = kv.Key; protect[i] = p.Protect; type[i] = p.Type; owner[i] = p.Owner; id[i] = p.Id; edge[i] = p.Edge;
            ++i;
        }
        _search.SetPoints(ids, protect, type, owner, id, edge);
    }

    void Collect() {
        result.Clear();
        string[] ids = _search.ResultIds();
        long[] edges = _search.ResultEdges();
        int[] lengths = _search.ResultLengths();
        int search = _search.SearchCount;
        for (int i = 0; i < ids.Length; ++i) result[ids[i]] = new TheRoad(this, i, search, ids[i], edges[i], lengths[i]);
    }
}
