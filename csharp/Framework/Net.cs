// The game-server connection as gameplay code sees it. Sockets, the
// dispatcher's hooks and the request layer are bound in bindings.table; the
// envelope types are messages of their own (built here, sent, received and
// read), and envelopes arrive in hooks as user_message objects read from
// their bytes.
using System;
using Google.Protobuf;

// The kinds of envelope.
public enum opcode {
    None = 0, ReqNeedCallback = 1, ReqNoCallback = 2, AckNeedCallback = 3, AckNoCallback = 4,
    ClientHeartBeat = 5, ServerHeartBeat = 6,
}

// The request part of an envelope.
public sealed partial class call_data : IMessage {
    string _handleName = "", _funcName = "";
    byte[] _data = new byte[0];
    public string HandleName { get { return _handleName; } set { _handleName = value ?? ""; } }
    public string FuncName { get { return _funcName; } set { _funcName = value ?? ""; } }
    public byte[] Data { get { return _data; } set { _data = value ?? new byte[0]; } }

    public void MergeFrom(CodedInputStream input) {
        uint tag;
        while ((tag = input.ReadTag()) != 0) {
            if (tag == 10) HandleName = input.ReadString();
            else if (tag == 18) FuncName = input.ReadString();
            else if (tag == 26) Data = input.ReadBytes();
            else input.SkipLastField(tag);
        }
    }
    public void WriteTo(CodedOutputStream output) {
        if (_handleName.Length != 0) { output.WriteRawTag(10); output.WriteString(_handleName); }
        if (_funcName.Length != 0) { output.WriteRawTag(18); output.WriteString(_funcName); }
        if (_data.Length != 0) { output.WriteRawTag(26); output.WriteBytes(_data); }
    }
    public int CalculateSize() {
        int n = 0;
        if (_handleName.Length != 0) n += 1 + CodedOutputStream.ComputeStringSize(_handleName);
        if (_funcName.Length != 0) n += 1 + CodedOutputStream.ComputeStringSize(_funcName);
        if (_data.Length != 0) n += 1 + CodedOutputStream.ComputeBytesSize(_data);
        return n;
    }
    public static readonly MessageParser<call_data> Parser = new MessageParser<call_data>(() => new call_data());
}

// The reply part of an envelope: result code, data, text and server timestamp.
public sealed partial class callback_data : IMessage {
    byte[] _d = new byte[0];
    string _msg = "";
    public uint R { get; set; }
    public byte[] D { get { return _d; } set { _d = value ?? new byte[0]; } }
    public string Msg { get { return _msg; } set { _msg = value ?? ""; } }
    public ulong Ts { get; set; }

    public void MergeFrom(CodedInputStream input) {
        uint tag;
        while ((tag = input.ReadTag()) != 0) {
            if (tag == 8) R = input.ReadUInt32();
            else if (tag == 18) D = input.ReadBytes();
            else if (tag == 26) Msg = input.ReadString();
            else if (tag == 32) Ts = input.ReadUInt64();
            else input.SkipLastField(tag);
        }
    }
    public void WriteTo(CodedOutputStream output) {
        if (R != 0) { output.WriteRawTag(8); output.WriteUInt32(R); }
        if (_d.Length != 0) { output.WriteRawTag(18); output.WriteBytes(_d); }
        if (_msg.Length != 0) { output.WriteRawTag(26); output.WriteString(_msg); }
        if (Ts != 0) { output.WriteRawTag(32); output.WriteUInt64(Ts); }
    }
    public int CalculateSize() {
        int n = 0;
        if (R != 0) n += 1 + CodedOutputStream.ComputeRawVarint32Size(R);
        if (_d.Length != 0) n += 1 + CodedOutputStream.ComputeBytesSize(_d);
        if (_msg.Length != 0) n += 1 + CodedOutputStream.ComputeStringSize(_msg);
        if (Ts != 0) n += 1 + CodedOutputStream.ComputeRawVarint64Size(Ts);
        return n;
    }
    public static readonly MessageParser<callback_data> Parser = new MessageParser<callback_data>(() => new callback_data());
}

// The envelope: its kind, the request id, and the request or reply part
// (absent until set).
public sealed partial class user_message : IMessage {
    public opcode Opcode { get; set; }
    public uint MessageId { get; set; }
    public call_data Call { get; set; }
    public callback_data Callback { get; set; }

    public void MergeFrom(CodedInputStream input) {
        uint tag;
        while ((tag = input.ReadTag()) != 0) {
            if (tag == 8) Opcode = (opcode)input.ReadInt32();
            else if (tag == 16) MessageId = input.ReadUInt32();
            else if (tag == 26) { if (Call == null) Call = new call_data(); input.ReadMessage(Call); }
            else if (tag == 34) { if (Callback == null) Callback = new callback_data(); input.ReadMessage(Callback); }
            else input.SkipLastField(tag);
        }
    }
    public void WriteTo(CodedOutputStream output) {
        if (Opcode != opcode.None) { output.WriteRawTag(8); output.WriteInt32((int)Opcode); }
        if (MessageId != 0) { output.WriteRawTag(16); output.WriteUInt32(MessageId); }
        if (Call != null) { output.WriteRawTag(26); output.WriteMessage(Call); }
        if (Callback != null) { output.WriteRawTag(34); output.WriteMessage(Callback); }
    }
    public int CalculateSize() {
        int n = 0;
        if (Opcode != opcode.None) n += 1 + CodedOutputStream.ComputeInt32Size((int)Opcode);
        if (MessageId != 0) n += 1 + CodedOutputStream.ComputeRawVarint32Size(MessageId);
        if (Call != null) n += 1 + CodedOutputStream.ComputeMessageSize(Call);
        if (Callback != null) n += 1 + CodedOutputStream.ComputeMessageSize(Callback);
        return n;
    }
    public static readonly MessageParser<user_message> Parser = new MessageParser<user_message>(() => new user_message());

    // The envelope's bytes, as native code reads it back.
    internal byte[] ToByteArray() { var o = new CodedOutputStream(); WriteTo(o); return o.ToArray(); }
    static user_message Make(byte[] envelope) { return Parser.ParseFrom(envelope); }
}

public partial class Request {
    user_message _data;
    // The request envelope as sent.
    public user_message Data { get { if (_data == null) _data = user_message.Parser.ParseFrom(Envelope_Internal()); return _data; } }
}

public static partial class BaseRpc {
    // The reply delivery, the shape of MessageHandler.OnGame (receive thread).
    public static void OnGame(BXSocket socket, user_message message) {
        if (message == null) throw new ArgumentNullException("message");
        OnGameEnvelope(socket, message.ToByteArray());
    }
}

// Error codes offered to the gameplay code; the framework raises none.
public static class NetworkError {
    public const int ERR_UNDEFINED_OPCODE = -1;
    public const int ERR_INVOKE_JAVA_METHOD = -2;
    public const int ERR_SERVER_STOPPED = -3;
    public const int ERR_UNAUTHEN = -4;
    public const int ERR_FAILED_TO_LOGIN = -5;
    public const int ERR_JSON_FAILED = -6;
    public const int ERR_ACCOUNT_CONFLICT = -7;
    public const int ERR_HEART_BEAT_FAILED = -8;
    public const int ERR_SERVER_EXCEPTION = -9;
}
