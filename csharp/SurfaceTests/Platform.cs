// The platform instance, its callback slots and records from C#.
using System;
using System.Collections.Generic;

namespace SurfaceTests {
    public static class Sdk {
        public static readonly List<string> Calls = new List<string>();

        public static string Names() {
            IPlatform p = PlatformSdk.GetInstance();
            Check.True(ReferenceEquals(p, PlatformSdk.GetInstance()), "one instance");
            p.SetClipBoardString("copied");
            p.SubmitUinfo("{}");
            p.CreateUinfo("{}");
            p.AFLogEvent("event", "extra");
            return p.getPlatformName() + "|" + p.GetChannel() + "|" + p.GetDeviceId() + "|" + p.IsOversea() + "|" + PlatformSdk.PlatformType;
        }
        public static void Slots() {
            SDKCallback.OnLoginCallback = d => Calls.Add("login " + d.code + " " + d.login_id + " " + d.login_session + " " + d.login_channel);
            SDKCallback.OnLoginError = msg => Calls.Add("error " + msg);
            SDKCallback.OnSdkAccountChange = d => Calls.Add("change " + d.login_id);
            SDKCallback.OnChannelAccountChange = d => Calls.Add("channel " + d.login_id);
            SDKCallback.OnCharge = (code, msg) => Calls.Add("charge " + code);
        }
        // A slot read back is callable with a record made in C#.
        public static void ReadBack() {
            Action<P_LoginData> read = SDKCallback.OnLoginCallback;
            read(new P_LoginData { code = 1, login_id = "c#", login_session = "s\"q", login_channel = "ch" });
        }
        public static void Pay() { PlatformSdk.GetInstance().DoPay("{\"item\": 1}"); }
        public static bool ChannelEmpty() { return SDKCallback.OnChannelAccountChange == null; }
        public static string Taken() { string r = string.Join(",", Calls.ToArray()); Calls.Clear(); return r; }
    }
}
