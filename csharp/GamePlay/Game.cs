// The sample gameplay: entered once per application object with
// 2147483647, it greets, registers the network hooks, connects socket 0 to
// the game server, sends three requests and logs their replies in order (and
// the server's push), shows an alert and quits after a short session. A
// script component on its own object keeps the session's clock: a routine
// that counts the session's seconds and a timer it holds by its handle; a
// per-frame callback registered at entry removes itself on its first run.
using System;
using System.Text;
using System.Threading;
using Google.Protobuf;

namespace Demo {
    // A request of handler "Demo", function "Say": one text field, which the
    // development game server echoes in the reply's data.
    public sealed class Echo_Say : IMessage {
        public string Text = "";
        public void MergeFrom(CodedInputStream input) {
            uint tag;
            while ((tag = input.ReadTag()) != 0) {
                if (tag == 10) Text = input.ReadString();
                else input.SkipLastField(tag);
            }
        }
        public void WriteTo(CodedOutputStream output) {
            if (Text.Length == 0) return;
            output.WriteRawTag(10);
            output.WriteString(Text);
        }
        public int CalculateSize() { return Text.Length == 0 ? 0 : 1 + CodedOutputStream.ComputeStringSize(Text); }
    }
}

// The session's clock: a script component on the object "GamePlay".
public class SessionClock : Engine.MonoBehaviour {
    BXTimer _timer;
    int _seconds;

    void Awake() { _timer = new BXTimer(1); }
    void Start() { StartCoroutine(Count()); }
    void Update() { _timer.PerSecond(); }
    void OnDestroy() { _timer.Dispose(); }

    System.Collections.IEnumerator Count() {
        while (true) {
            yield return new Engine.WaitForSeconds(1f);
            ++_seconds;
            Engine.Debug.Log("GamePlay clock: " + _seconds + " s");
        }
    }
}

public class Game {
    public static float SessionSeconds = 2f;
    public const int RequestCount = 3;
    // Seconds without all replies before the session gives up.
    public static float ReplyTimeoutSeconds = 5f;
#if RELEASE_UPDATE
    const string Build = "updated";
#else
    const string Build = "shipped";
#endif

    int _replies;
    ulong _serverTime;  // milliseconds, from the replies
    int _ended;

    public void Awake(int token) {
        Engine.Debug.Log("GamePlay (" + Build + ") awake " + token + (BXApplication.IsFirstEntryGame ? " (first entry)" : " (restart)"));
        BXApplication.Instance().RegisterEvent("OnApplicatonQuit", OnQuit);
        BXApplication.Instance().Updater.Add(OnFirstUpdate);
        new Engine.GameObject("GamePlay").AddComponent<SessionClock>();
        BXApplication.PerformInNextFrame(() => Engine.Debug.Log("GamePlay first frame"));
        BXApplication.RegisterSyncTimestamp(ts => _serverTime = ts);
        MessageHandler.OnGame = BaseRpc.OnGame;
        MessageHandler.OnPush = OnPush;
        BaseRpc.Init();
        // On the restart after an update the sample runs the install-time
        // unpacker: after a new installation it unpacks the shipped archive,
        // otherwise it checks the version once more.
        if (!BXApplication.IsFirstEntryGame) TestNewAssetsManager.TestAssetsManager();

        BXSocket socket = BXSocketManager.Instance.DefaultSocket;
        socket.OnClose = reason => Engine.Debug.Log("GamePlay socket closed: " + reason);
        socket.OnError = (s, error) => Engine.Debug.LogWarning("GamePlay socket error: " + error);
        string host = BXServerConfig.GameServerHost();
        int port = BXServerConfig.GameServerPort();
        Engine.Debug.Log("GamePlay connecting to " + host + ":" + port);
        socket.Connect(host, port, () => OnConnected(socket), error => {
            Engine.Debug.LogWarning("GamePlay connect failed: " + error);
            EndSession("GamePlay: no game server");
        });
        BXApplication.PerformWithDelay(ReplyTimeoutSeconds, () => EndSession("GamePlay: no replies"));
    }

    // Main thread.
    void OnConnected(BXSocket socket) {
        Engine.Debug.Log("GamePlay connected (" + Build + ")");
        for (int i = 1; i <= RequestCount; ++i)
            BaseRpc.Send(new Demo.Echo_Say { Text = "request " + i }, OnReply);
    }

    // Receive thread, in request order.
    void OnReply(BXSocket socket, user_message reply, Request request) {
        var echo = new Demo.Echo_Say();
        echo.MergeFrom(new CodedInputStream(reply.d));
        int n = Interlocked.Increment(ref _replies);
        Engine.Debug.Log("GamePlay reply " + n + ": " + echo.Text);
        if (n == RequestCount) socket.RunInMainThread(() => EndSession("GamePlay (" + Build + "): " + n + " replies"));
    }

    // Receive thread.
    void OnPush(BXSocket socket, user_message push) {
        Engine.Debug.Log("GamePlay push: " + Encoding.UTF8.GetString(push.d ?? new byte[0]));
    }

    // Main thread: the alert, then the quit.
    void EndSession(string text) {
        if (Interlocked.Exchange(ref _ended, 1) != 0) return;
        Alert.OkN(Lang.Get(text));
        BXApplication.PerformWithDelay(SessionSeconds, () => {
            Engine.Debug.Log("GamePlay session over");
            BXApplication.Quit();
        });
    }

    void OnQuit(string text) { Engine.Debug.Log("GamePlay quit: " + text); }

    // Runs once: it removes itself from the per-frame callbacks.
    void OnFirstUpdate() {
        BXApplication.Instance().Updater.Remove(OnFirstUpdate);
        Engine.Debug.Log("GamePlay first update (" + BXApplication.Instance().Updater.Count + " left)");
    }
}
