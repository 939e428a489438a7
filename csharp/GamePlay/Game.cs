// The sample gameplay: entered once per application object with
// 2147483647, it greets, watches the quit event and quits after a short
// scripted session.
using System;

public class Game {
    public static float SessionSeconds = 2f;
#if RELEASE_UPDATE
    const string Build = "updated";
#else
    const string Build = "shipped";
#endif

    public void Awake(int token) {
        Engine.Debug.Log("GamePlay (" + Build + ") awake " + token + (BXApplication.IsFirstEntryGame() ? " (first entry)" : " (restart)"));
        BXApplication.RegisterEvent("OnApplicatonQuit", OnQuit);
        BXApplication.PerformInNextFrame(() => Engine.Debug.Log("GamePlay first frame"));
        BXApplication.PerformWithDelay(SessionSeconds, () => {
            Engine.Debug.Log("GamePlay session over");
            BXApplication.Quit();
        });
    }

    void OnQuit(string text) { Engine.Debug.Log("GamePlay quit: " + text); }
}
