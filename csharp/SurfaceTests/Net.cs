// The network layer as gameplay code reaches it: frame buffers, envelopes
// built and read in C#, requests with their one Request object, sockets'
// close and hooks, HTTP and the server addresses.
using System;
using System.Collections.Generic;
using System.Text;
using System.Threading;
using Google.Protobuf;

namespace Demo {
    // Handler "Demo", function "Say": one text, echoed by the development game server.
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

namespace SurfaceTests {
    public static class Envelopes {
        public static void Buffers() {
            var b = new ByteArray(64);
            b.WriteStringUInt(Encoding.UTF8.GetBytes("héllo"));
            Check.Eq(6, b.ReadInt(), "the count, big-endian");
            b.Offset(-4);
            Check.Eq("héllo", b.ReadStringUInt(), "the text read back");
            Check.Throws<ArgumentOutOfRangeException>(() => b.ReadInt(), "a read past the written length");
            Check.Throws<ArgumentNullException>(() => b.WriteStringUInt(null), "null bytes");
            b.Dispose();
        }
        // Built in C#, written in the wire format and parsed back.
        public static void RoundTrip() {
            var m = new user_message { Opcode = opcode.ReqNeedCallback, MessageId = 2047 };
            m.Call = new call_data { HandleName = "Demo", FuncName = "Say", Data = new byte[] { 1, 2, 3 } };
            m.Callback = new callback_data { R = 7, D = new byte[] { 9 }, Msg = "ok", Ts = 1234567890123UL };
            var o = new CodedOutputStream();
            m.WriteTo(o);
            byte[] bytes = o.ToArray();
            Check.Eq(m.CalculateSize(), bytes.Length, "the computed size");
            user_message r = user_message.Parser.ParseFrom(bytes);
            Check.Eq(opcode.ReqNeedCallback, r.Opcode, "opcode");
            Check.Eq(2047u, r.MessageId, "id");
            Check.Eq("Demo|Say|3", r.Call.HandleName + "|" + r.Call.FuncName + "|" + r.Call.Data.Length, "call part");
            Check.Eq("7|9|ok|1234567890123", r.Callback.R + "|" + r.Callback.D[0] + "|" + r.Callback.Msg + "|" + r.Callback.Ts, "reply part");
            Check.True(new user_message().Call == null, "parts absent by default");
            Check.Eq(0, new user_message().CalculateSize(), "an empty envelope");
        }
    }

    public static class Requests {
        public static readonly List<string> Replies = new List<string>();
        static Request s_sent;
        static string s_sameRequest;

        static void OnReply(BXSocket socket, user_message reply, Request request) {
            var echo = new Demo.Echo_Say();
            if (reply.Callback != null) echo.MergeFrom(new CodedInputStream(reply.Callback.D));
            lock (Replies) {
                Replies.Add(reply.MessageId + ":" + echo.Text + ":" + (reply.Callback == null ? "-" : reply.Callback.Ts.ToString()));
                if (s_sent != null && s_sameRequest == null) s_sameRequest = ReferenceEquals(request, s_sent) + " " + (request.OnError != null);
            }
        }

        public static void Init() {
            MessageHandler.OnGame = BaseRpc.OnGame;
            BaseRpc.Init();
        }
        public static void Connect(string host, int port) {
            BXSocket socket = BXSocketManager.Instance.DefaultSocket;
            socket.Connect(host, port, () => Replies.Add("connected"), e => Replies.Add("failed " + e));
        }
        public static bool IsConnected() { return BXSocketManager.Instance.DefaultSocket.IsConnected(); }

        // Send gives the filed request; its script object is the one the reply callback gets.
        public static void SendOne(string text, string dataInfo) {
            s_sent = BaseRpc.Send(new Demo.Echo_Say { Text = text }, OnReply, false, false, dataInfo);
            Check.True(s_sent != null, "a request");
            s_sent.OnError = (m, r) => Replies.Add("error hook " + m.MessageId);
            Check.Eq("Demo", s_sent.Data.Call.HandleName, "handler: the namespace");
            Check.Eq("Say", s_sent.Data.Call.FuncName, "function: the piece after the first _");
            Check.Eq(opcode.ReqNeedCallback, s_sent.Data.Opcode, "a request envelope");
            Check.True(!s_sent.IsBlockTouch && !s_sent.IsLoading, "neither blocking nor loading");
            // The gameplay code calls its own error hook.
            s_sent.OnError(s_sent.Data, s_sent);
        }
        public static void Send(string text) { BaseRpc.Send(new Demo.Echo_Say { Text = text }, OnReply, false, false); }
        // The id of the request sent, or "null" when the write failed.
        public static string TrySend(string text) {
            Request r = BaseRpc.Send(new Demo.Echo_Say { Text = text }, OnReply);
            return r == null ? "null" : r.Data.MessageId.ToString();
        }
        public static string SameRequest() { lock (Replies) return s_sameRequest ?? ""; }

        // A reply built in C# and handed to the delivery as the dispatcher would.
        public static void DeliverBuilt(uint id, string text, ulong ts) {
            var echo = new Demo.Echo_Say { Text = text };
            var o = new CodedOutputStream();
            echo.WriteTo(o);
            var reply = new user_message { Opcode = opcode.ReqNeedCallback, MessageId = id,
                                           Callback = new callback_data { R = 0, D = o.ToArray(), Msg = "", Ts = ts } };
            BaseRpc.OnGame(BXSocketManager.Instance.DefaultSocket, reply);
        }
        public static void Errors() {
            Check.Throws<ArgumentNullException>(() => BaseRpc.Send(null, OnReply), "a null message");
            Check.Throws<ArgumentException>(() => BaseRpc.Send(new NoUnderscore(), OnReply, false), "a type name without _");
            Check.Throws<NullReferenceException>(() => BaseRpc.Send(new Demo.Echo_Say(), OnReply, true, true), "blocking before Init");
        }
        sealed class NoUnderscore : IMessage {
            public void MergeFrom(CodedInputStream input) {}
            public void WriteTo(CodedOutputStream output) {}
            public int CalculateSize() { return 0; }
        }
        public static string Taken() {
            lock (Replies) { string r = string.Join(",", Replies.ToArray()); Replies.Clear(); return r; }
        }
    }

    public static class Sockets {
        public static readonly List<string> Seen = new List<string>();
        public static void Hooks() {
            BXSocket socket = BXSocketManager.Instance.DefaultSocket;
            socket.OnClose = reason => Seen.Add("closed " + reason);
            socket.OnError = (s, e) => Seen.Add("error " + e);
            Action<string> onClose = socket.OnClose;
            Check.True(onClose != null && socket.OnError != null, "the hooks read back");
        }
        public static void Close(string reason) { BXSocketManager.Instance.DefaultSocket.Close(reason); }
        public static string Taken() { string r = string.Join(",", Seen.ToArray()); Seen.Clear(); return r; }
    }

    public static class Http {
        public static readonly List<string> Calls = new List<string>();
        public static void Get(string url) {
            Check.True(ReferenceEquals(BXHttp.Instance, BXHttp.Instance), "one HTTP component");
            BXHttp.Instance.Send(null, url, (result, error) => Calls.Add((result ?? "null") + "|" + (error == null ? "null" : "error")));
        }
        public static string Taken() { string r = string.Join(",", Calls.ToArray()); Calls.Clear(); return r; }
    }

    public static class Addresses {
        public static string All() {
            return BXServerConfig.GetServerListOnOff() + "\n" + BXServerConfig.GetServerListUrl() + "\n" +
                   BXServerConfig.GetServerNoticeUrl("7") + "\n" + BXServerConfig.GetServerDeviceUrl() + "\n" +
                   BXServerConfig.GetUpdateUrl();
        }
    }
}
