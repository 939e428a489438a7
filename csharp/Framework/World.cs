// World-scene components as gameplay code sees them: path movers and the
// effect layer operation, each reached by its object's name.
using System;
using System.Collections.Generic;
using Engine;

public partial class SmoothMove {
    readonly string _objectName;
    SmoothMove(string objectName) { _objectName = objectName; }

    // A new object of that name at the scene root, carrying a mover.
    public static SmoothMove Create(string objectName) {
        Create_Internal(objectName);
        return new SmoothMove(objectName);
    }
    // The mover on the first active object of that name.
    public static SmoothMove Of(string objectName) { return new SmoothMove(objectName); }

    public string ObjectName { get { return _objectName; } }

    public void Init(List<Vector3> pathList, float time, int smooth = 11) {
        if (pathList == null) throw new ArgumentNullException("pathList");
        byte[] packed = new byte[pathList.Count * 12];
        for (int i = 0; i < pathList.Count; ++i) {
            Put(packed, i * 12, pathList[i].x);
            Put(packed, i * 12 + 4, pathList[i].y);
            Put(packed, i * 12 + 8, pathList[i].z);
        }
        Init_Internal(_objectName, packed, time, smooth);
    }
    public void Goto(float time) { Goto_Internal(_objectName, time); }
    public void StartMove() { StartMove_Internal(_objectName); }
    public void StopMove() { StopMove_Internal(_objectName); }
    public void VerifyPoint(int pointId, int time, uint newTotalMoveTime) { VerifyPoint_Internal(_objectName, pointId, time, newTotalMoveTime); }
    // One step; the owner calls it once per frame for every mover it runs.
    public void GlobalUpdate() { GlobalUpdate_Internal(_objectName); }
    // The world position of the mover's object.
    public Vector3 position {
        get { return new Vector3(Position_Internal(_objectName, 0), Position_Internal(_objectName, 1), Position_Internal(_objectName, 2)); }
    }

    static void Put(byte[] to, int at, float value) {
        byte[] b = BitConverter.GetBytes(value);
        if (!BitConverter.IsLittleEndian) Array.Reverse(b);
        Buffer.BlockCopy(b, 0, to, at, 4);
    }
}

public partial class EffectExtension {
    EffectExtension() {}
    // Sets the layer of the named object and of every object below it, inactive ones included.
    public static void SetLayerToChildren(string objectName, int layer) { SetLayerToChildren_Internal(objectName, layer); }
}
