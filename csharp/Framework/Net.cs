// The game-server connection as gameplay code sees it: the default socket,
// its hooks, the dispatcher's hooks and the request layer. Sockets are
// named by a native id; envelopes arrive as copies of their fields (and of
// their bytes, which the request layer reads back).
using System;

public partial class BXServerConfig {
    private BXServerConfig() {}
}

public partial class BXSocketManager {
    static readonly BXSocketManager s_instance = new BXSocketManager();
    private BXSocketManager() {}
    public static BXSocketManager Instance {
        get {
            if (!HasInstance_Internal()) throw new NullReferenceException("Object reference not set to an instance of an object");
            return s_instance;
        }
    }
    public BXSocket DefaultSocket { get { return new BXSocket(DefaultSocket_Internal()); } }
    public void ClearAllSockets() { ClearAllSockets_Internal(); }
}

public partial class BXSocket {
    readonly long _id;
    internal BXSocket(long id) { _id = id; }
    internal long Id { get { return _id; } }
    // Made by the framework for a hook's call.
    static BXSocket Make(long id) { return new BXSocket(id); }

    public void Connect(string host, int port, Action onConnected, Action<string> onConnectFailed) {
        Connect_Internal(_id, host, port, onConnected, onConnectFailed);
    }
    public void Close() { Close_Internal(_id); }
    public bool IsConnected() { return IsConnected_Internal(_id); }
    public void RunInMainThread(Action action) { RunInMainThread_Internal(_id, action); }
    public Action<string> OnClose { set { SetOnClose_Internal(_id, value); } }
    public Action<BXSocket, string> OnError { set { SetOnError_Internal(_id, value); } }
    public override bool Equals(object o) { var s = o as BXSocket; return s != null && s._id == _id; }
    public override int GetHashCode() { return _id.GetHashCode(); }
}

public partial class user_message {
    public int opcode;
    public uint MessageId;
    // The reply's part: result code, data, text and server timestamp.
    public uint r;
    public byte[] d;
    public string msg;
    public ulong ts;
    // The call part of a request (handler and function names, data).
    public string handleName;
    public string funcName;
    public byte[] data;
    internal byte[] _envelope;

    static user_message Make(int opcode, uint messageId, uint r, byte[] d, string msg, ulong ts,
                             string handleName, string funcName, byte[] data, byte[] envelope) {
        return new user_message {
            opcode = opcode, MessageId = messageId, r = r, d = d, msg = msg, ts = ts,
            handleName = handleName, funcName = funcName, data = data, _envelope = envelope,
        };
    }
}

public partial class Request {
    public user_message Data;
    static Request Make(user_message data) { return new Request { Data = data }; }
}

public partial class MessageHandler {
    private MessageHandler() {}
    // Called on the socket's receive thread, in arrival order.
    public static Action<BXSocket, user_message> OnGame { set { SetOnGame_Internal(value); } }
    public static Action<BXSocket, user_message> OnPush { set { SetOnPush_Internal(value); } }
}

public partial class BaseRpc {
    private BaseRpc() {}
    // The callback runs on the receive thread; hand engine work to the main
    // thread through the socket's RunInMainThread.
    public static void Send(Google.Protobuf.IMessage message, Action<BXSocket, user_message, Request> callback,
                            bool isShowLoading = true, bool isTouchBlocking = false) {
        Send_Internal(message, callback, isShowLoading, isTouchBlocking);
    }
    // The reply delivery, the shape of MessageHandler.OnGame.
    public static void OnGame(BXSocket socket, user_message message) {
        if (socket == null) throw new ArgumentNullException("socket");
        if (message == null) throw new ArgumentNullException("message");
        OnGame_Internal(socket.Id, message._envelope);
    }
}

public partial class Lang {
    private Lang() {}
}

public partial class Alert {
    private Alert() {}
}
