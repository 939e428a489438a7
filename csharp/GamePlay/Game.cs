// The sample gameplay: entered once per application object with
// 2147483647, it greets, registers the network hooks, connects socket 0 to
// the game server, sends three requests and logs their replies in order (and
// the server's push), shows an alert it chains and quits after a short
// session. On the way it tours the framework: a data asset and a template
// clone from the bundles, a row of the keyed database shipped beside them, a
// hint from a pool, the server list over HTTP, a road on a small map and the
// platform's name, each with a log line "GamePlay ...". Its UI tour reads
// the screen's class and game area, wires a menu button that the player
// clicks through its input, starts an ambient sound, loads a localized
// sprite and sets a model's press callbacks. It shows three texts:
// a translated label, a rich text with a link and an Arabic label laid out
// right to left. A script component on its own object keeps the session's
// clock: a routine that counts the session's seconds and a timer it holds by
// its handle; a per-frame callback registered at entry removes itself on its
// first run. Meanwhile an army walks a road of four map cells on a path
// mover, its pace corrected once on the way as the server would.
using System;
using System.Collections.Generic;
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
        WalkArmy();

        ShowTexts();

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
        Tour();
    }

    // ---- the tour of the framework ----

    Pool<Hint> _hints;

    void Tour() {
        Engine.Debug.Log("GamePlay platform: " + PlatformSdk.GetInstance().getPlatformName());
        TourBundles();
        TourDatabase();
        TourHint();
        TourRoad();
        TourMapCamera();
        TourHttp();
        TourUi();
    }

    // ---- the UI tour ----

    bool _clicked;

    void TourUi() {
        var centre = ScreenAdapt.ScreenPixPosToAnchorPos(new Engine.Vector2(Engine.Screen.width / 2f, Engine.Screen.height / 2f));
        Engine.Debug.Log("GamePlay screen: " + ScreenAdapt.Resolution + ", design aspect " + ScreenAdapt.DesignAspect.ToString("F4")
                         + ", game area " + ScreenAdapt.RealWidth + "x" + ScreenAdapt.RealHeight
                         + " at " + ScreenAdapt.RealOrigin.x + "," + ScreenAdapt.RealOrigin.y
                         + ", centre " + centre.x.ToString("F1") + "," + centre.y.ToString("F1"));

        // A menu button, clicked by the player's input.
        Engine.GameObject menu = BXResources.LoadInstance("pfb_GamePlayMenu");
        BXButton start = UguiExtension.Find<BXButton>(menu.transform, "Start", true);
        start.SoundId = "sound/click";
        UguiExtension.SetListener(start.onClick, OnStartClicked);
        start.SetPointerDown(e => {
            if (!_clicked) Engine.Debug.Log("GamePlay button: pressed at " + e.position.x + "," + e.position.y);
        });
        var at = ((Engine.RectTransform)start.transform).anchoredPosition;
        Engine.Debug.Log("GamePlay button: ready at " + at.x + "," + at.y);

        // An ambient loop on its channel, at half the ambient scale.
        AudioManager audio = AudioManager.Instace;
        audio.AmbientVolume = 0.5f;
        audio.PlaySound(BXAudioType.AS_Ambient, "amb/birds", 0.8f);
        Engine.Debug.Log("GamePlay sound: amb/birds on " + BXAudioType.AS_Ambient + " (ambient scale " + audio.AmbientVolume + ")");

        Engine.Sprite flag = LocalizationImageLoader.LoadLocalizationSprite("gp_flag");
        Engine.Debug.Log("GamePlay localized sprite: " + (flag == null ? "none" : flag.name));

        var model = new Engine.GameObject("GamePlay model").AddComponent<ModelClick>();
        model.PressDownCallback = p => Engine.Debug.Log("GamePlay model pressed at " + p.x + "," + p.y);
        model.PressUpCallback = p => Engine.Debug.Log("GamePlay model released at " + p.x + "," + p.y);
        Engine.Debug.Log("GamePlay model: press callbacks " + (model.PressUpCallback != null ? "set" : "missing"));
    }

    void OnStartClicked() {
        if (_clicked) return;
        _clicked = true;
        Engine.Debug.Log("GamePlay button: clicked");
    }

    // A data asset and a clone of a template, both from the bundles.
    void TourBundles() {
        var units = BXResources.Load<Engine.ScriptableObject>("data/units");
        if (units == null) { Engine.Debug.LogWarning("GamePlay data: missing"); return; }
        int count = units.json.Split(new[] { "\"id\"" }, StringSplitOptions.None).Length - 1;
        Engine.Debug.Log("GamePlay data: " + count + " units");
        Engine.GameObject card = BXResources.LoadInstance("pfb_UnitCard");
        var name = card.transform.Find("Name").gameObject.GetComponent<Engine.UI.Text>();
        name.text = "Spearman";
        Engine.Debug.Log("GamePlay card: " + card.name + " shows " + name.text);
    }

    // One row of the keyed database, with the key shipped beside it.
    void TourDatabase() {
        byte[] key = GLobal.LoadFileBytesFromStreamingAssets("q47.db.key", false);
        if (key == null) { Engine.Debug.LogWarning("GamePlay database: no key"); return; }
        var db = new SQLiteConnection(Encoding.UTF8.GetString(key), FileStrategy.FindOrCopyDB("q47.db"), SQLiteOpenFlags.ReadOnly);
        try {
            db.CommandText = "SELECT name, attack, speed FROM unit WHERE id = 3";
            db.Prepare();
            if (db.Step() == SQLite3.Result.Row) {
                string unit = (string)db.ReadCol(0, db.ColumnType(0), typeof(string));
                int attack = (int)db.ReadCol(1, db.ColumnType(1), typeof(int));
                float speed = (float)db.ReadCol(2, db.ColumnType(2), typeof(float));
                Engine.Debug.Log("GamePlay database: " + unit + " attack " + attack + " speed " + speed.ToString("F1"));
            }
            db.FinalizeStmt();
        } finally {
            db.Close();
            db.Dispose();
        }
    }

    // A hint from a pool of hints; it comes back once it has faded out.
    void TourHint() {
        _hints = PoolFactory.Create(() => BXResources.LoadInstance("pfb_Hint").GetComponent<Hint>(),
                                    h => h.gameObject.SetActive(true), h => h.gameObject.SetActive(false), 1);
        Hint hint = _hints.Get();
        hint.Reset();
        hint.Text.text = "Welcome, commander";
        hint.SetDestroyCallback(h => {
            _hints.Put(h);
            Engine.Debug.Log("GamePlay hint back in its pool (" + _hints.FreeCount + " free)");
        });
        hint.SetTime(0.5f).Show(0);
        Engine.Debug.Log("GamePlay hint: " + hint.Text.text);
    }

    // The cheapest road on a small map of 4 x 4 cells to the cell of a
    // standing army; the cell 1,1 is another player's, under protection.
    void TourRoad() {
        var cells = new Dictionary<string, MapPointDataInMainProj>();
        var points = new Dictionary<string, MapPointInMainProj>();
        uint n = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                string id = x + "," + y;
                cells[id] = new MapPointDataInMainProj();
                points[id] = new MapPointInMainProj { Id = ++n, Edge = 1 };
            }
        points["1,1"].Owner = 99;
        points["1,1"].Protect = 100;
        var search = new GetMinRoad(cells, new HashSet<uint>());
        var armies = new List<MapArmyInMainProj> { new MapArmyInMainProj { LastPoint = points["3,2"].Id } };
        Dictionary<string, GetMinRoad.TheRoad> roads;
        search.Search("0,0", points["0,0"].Id, out roads, armies, points, 1, 0, 50);
        GetMinRoad.TheRoad road;
        if (roads.TryGetValue("3,2", out road))
            Engine.Debug.Log("GamePlay road to 3,2: " + road.path + " (cost " + road.Edge + ")");
        else
            Engine.Debug.LogWarning("GamePlay road to 3,2: none");
    }

    // The map camera of the bundles looks at cell 3,2 from height 40 (zoom class 1); the
    // ground point under the centre of the screen is that cell's centre.
    void TourMapCamera() {
        BXResources.LoadInstance("pfb_MapCamera");
        _MapTouchMovePer map = _MapTouchMovePer.Instance;
        if (map == null) { Engine.Debug.LogWarning("GamePlay map camera: missing"); return; }
        map.MapScaleEvent.AddListener(c => Engine.Debug.Log("GamePlay map zoom class " + c));
        Engine.Vector3 cell = GLobal.GetWorldPosByMapPos(new Engine.Vector3(3, 0, 2));
        map.MoveToMapWithY(new Engine.Vector3(cell.x, 40, cell.z), 0, () => {
            Engine.Vector3 ground = map.GetPointInScreenCenter();
            Engine.Debug.Log("GamePlay map camera over 3,2: ground " + ground.x.ToString("F2") + "," + ground.z.ToString("F2"));
        });
    }

    // The server list from the HTTP services of the chosen server.
    void TourHttp() {
        BXHttp.Instance.Send(null, BXServerConfig.GetServerListUrl(), (result, error) => {
            if (result != null) Engine.Debug.Log("GamePlay server list: " + (result.Contains("\"list\"") ? "received" : result));
            else Engine.Debug.LogWarning("GamePlay server list failed: " + error);
        });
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
        echo.MergeFrom(new CodedInputStream(reply.Callback == null ? null : reply.Callback.D));
        int n = Interlocked.Increment(ref _replies);
        Engine.Debug.Log("GamePlay reply " + n + ": " + echo.Text);
        if (n == RequestCount) socket.RunInMainThread(() => EndSession("GamePlay (" + Build + "): " + n + " replies"));
    }

    // Receive thread.
    void OnPush(BXSocket socket, user_message push) {
        Engine.Debug.Log("GamePlay push: " + Encoding.UTF8.GetString(push.Callback == null ? new byte[0] : push.Callback.D));
    }

    // Main thread: the alert, then the quit.
    void EndSession(string text) {
        if (Interlocked.Exchange(ref _ended, 1) != 0) return;
        Alert.OkN(Lang.Get(text)).SetButtonText(Lang.Get("OK")).SetCallback(() => Engine.Debug.Log("GamePlay alert answered"));
        Engine.Debug.Log("GamePlay alert: " + text);
        BXApplication.PerformWithDelay(SessionSeconds, () => {
            Engine.Debug.Log("GamePlay session over");
            BXApplication.Quit();
        });
    }

    void OnQuit(string text) { Engine.Debug.Log("GamePlay quit: " + text); }

    // The sample's texts: a translated label, a rich text with a link and an
    // Arabic label laid out right to left.
    void ShowTexts() {
        var texts = new Engine.GameObject("GamePlay texts");
        var title = new Engine.GameObject("GamePlay title");
        title.transform.SetParent(texts.transform);
        var label = title.AddComponent<BXText>();
        label.text = "欢迎来到王国";
        label.Localize = true;
        label.Translate();

        var link = new Engine.GameObject("GamePlay link");
        link.transform.SetParent(texts.transform);
        var rich = link.AddComponent<Velm.UI.RichText>();
        rich.text = "<a=city:12,34>" + Lang.Get("前往城市") + "</a> <u>12,34</u>";
        rich.onLink += OnLink;
        rich.SetEmptyClick(() => Engine.Debug.Log("GamePlay texts clicked"));

        var arabic = new Engine.GameObject("GamePlay arabic");
        arabic.transform.SetParent(texts.transform);
        var rtl = arabic.AddComponent<BXText>();
        rtl.IsArabicMix = true;
        rtl.text = "مرحبا بكم 2024";
        Engine.Debug.Log("GamePlay texts: " + label.text + " | " + rich.text);
    }

    void OnLink(string parameter) { Engine.Debug.Log("GamePlay link: " + parameter); }

    // Runs once: it removes itself from the per-frame callbacks.
    void OnFirstUpdate() {
        BXApplication.Instance().Updater.Remove(OnFirstUpdate);
        Engine.Debug.Log("GamePlay first update (" + BXApplication.Instance().Updater.Count + " left)");
    }

    // ---- the army on its road ----
    public static float ArmyWalkSeconds = 1.5f;
    SmoothMove _army;
    int _armyFrames;

    void WalkArmy() {
        // The centres of the map cells 0,0 1,1 2,0 3,1 (odd rows shift half a cell toward -x).
        const float sqrt3 = 1.7320508f;
        var road = new List<Engine.Vector3> {
            new Engine.Vector3(0, 0, 0), new Engine.Vector3(sqrt3 / 2, 0, -1.5f),
            new Engine.Vector3(2 * sqrt3, 0, 0), new Engine.Vector3(2.5f * sqrt3, 0, -1.5f),
        };
        var army = new Engine.GameObject("army");
        _army = army.AddComponent<SmoothMove>();
        EffectExtension.SetLayerToChildren(army, 0);
        _army.Init(road, ArmyWalkSeconds);
        _army.StartMove();
        Engine.Debug.Log("GamePlay army sets out from " + Text(_army.transform.position));
        // The mover's owner steps it once per frame.
        BXApplication.Instance().Updater.Add(StepArmy);
    }

    void StepArmy() {
        _army.GlobalUpdate();
        ++_armyFrames;
        // Half way the server asks for the last cell to be reached in a second,
        // on a whole road of two.
        if (_armyFrames == 20) _army.VerifyPoint(3, 1, 2);
        Engine.Vector3 p = _army.transform.position;
        if (Math.Abs(p.x - 2.5f * 1.7320508f) < 1e-3f && Math.Abs(p.z + 1.5f) < 1e-3f) {
            _army.StopMove();
            BXApplication.Instance().Updater.Remove(StepArmy);
            Engine.Debug.Log("GamePlay army arrived at " + Text(p) + " after " + _armyFrames + " frames");
        }
    }

    static string Text(Engine.Vector3 p) { return "(" + p.x.ToString("0.00") + ", " + p.z.ToString("0.00") + ")"; }
}
