// The game-server connection as gameplay code sees it. Sockets, the
// dispatcher's hooks and the request layer are bound in bindings.table;
// envelopes arrive as user_message objects holding copies of their fields
// (and of their bytes, which the request layer reads back).
using System;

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

public static partial class BaseRpc {
    // The reply delivery, the shape of MessageHandler.OnGame (receive thread).
    public static void OnGame(BXSocket socket, user_message message) {
        if (message == null) throw new ArgumentNullException("message");
        OnGameEnvelope(socket, message._envelope);
    }
}
