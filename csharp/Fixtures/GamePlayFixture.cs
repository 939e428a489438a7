// The gameplay assembly of the entry tests, one case per define.
using System;

#if !CASE_NOGAME
#if CASE_INHERITED
public class GameBase {
    public static int Received;
    public void Awake(int value) { Received = value; Engine.Debug.Log("inherited awake " + value); }
}
public class Game : GameBase {}
#else
public class Game {
    public static int Created;
    public static int Received;
#if CASE_V2
    public const string Release = "v2";
#else
    public const string Release = "v1";
#endif
    public Game() { ++Created; }
#if !CASE_NOAWAKE
    public void Awake(int value) {
        Received = value;
#if CASE_THROWS
        Fail();
#endif
        Engine.Debug.Log("awake " + Release + " " + value + " #" + Created);
    }
#endif
    void Fail() { throw new InvalidOperationException("awake failed"); }
    public static string Version() { return Release; }
}
#endif
#endif
