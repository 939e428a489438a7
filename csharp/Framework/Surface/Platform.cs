// The platform SDK as gameplay code reaches it: the one platform instance
// behind IPlatform, and the records that cross the platform boundary (their
// field names are their JSON keys).
using System;
using System.Text;

// The operations of the phone's native SDK offered to the gameplay code.
// Login, account switches and pay answer later through SDKCallback's slots.
public interface IPlatform {
    string getPlatformName();
    string GetChannel();
    string GetPlatformOSType();
    string GetPackageName();
    string GetAdsChannel();
    string GetDeviceModel();
    string GetDevicePushId();
    string GetDeviceId();
    string GetDeviceIdIMEI();
    string GetCurrencyCode();
    string GetLanguage();
    bool IsOversea();
    void DoLoginWithChannel(string channel);
    void SwitchAccountWithChannel(string channel);
    void SwitchChannelAccountInGame(string channel);
    void DoLogin();
    void SwitchAccount();
    void DoPay(string data);
    void OpenCustomerService(string data);
    void SubmitUinfo(string data);
    void CreateUinfo(string data);
    void AFLogEvent(string eventName, string extra);
    void SetClipBoardString(string text);
}

public static partial class PlatformSdk {
    static readonly IPlatform s_instance = new Current();

    // The platform instance (made on first use for the build's platform type).
    public static IPlatform GetInstance() { return s_instance; }

    // Every call goes to the instance the framework holds at that moment.
    sealed class Current : IPlatform {
        public string getPlatformName() { return getPlatformName_Internal(); }
        public string GetChannel() { return GetChannel_Internal(); }
        public string GetPlatformOSType() { return GetPlatformOSType_Internal(); }
        public string GetPackageName() { return GetPackageName_Internal(); }
        public string GetAdsChannel() { return GetAdsChannel_Internal(); }
        public string GetDeviceModel() { return GetDeviceModel_Internal(); }
        public string GetDevicePushId() { return GetDevicePushId_Internal(); }
        public string GetDeviceId() { return GetDeviceId_Internal(); }
        public string GetDeviceIdIMEI() { return GetDeviceIdIMEI_Internal(); }
        public string GetCurrencyCode() { return GetCurrencyCode_Internal(); }
        public string GetLanguage() { return GetLanguage_Internal(); }
        public bool IsOversea() { return IsOversea_Internal(); }
        public void DoLoginWithChannel(string channel) { DoLoginWithChannel_Internal(channel); }
        public void SwitchAccountWithChannel(string channel) { SwitchAccountWithChannel_Internal(channel); }
        public void SwitchChannelAccountInGame(string channel) { SwitchChannelAccountInGame_Internal(channel); }
        public void DoLogin() { DoLogin_Internal(); }
        public void SwitchAccount() { SwitchAccount_Internal(); }
        public void DoPay(string data) { DoPay_Internal(data); }
        public void OpenCustomerService(string data) { OpenCustomerService_Internal(data); }
        public void SubmitUinfo(string data) { SubmitUinfo_Internal(data); }
        public void CreateUinfo(string data) { CreateUinfo_Internal(data); }
        public void AFLogEvent(string eventName, string extra) { AFLogEvent_Internal(eventName, extra); }
        public void SetClipBoardString(string text) { SetClipBoardString_Internal(text); }
    }
}

// A login answer: code 1 is success.
public partial class P_LoginData {
    public int code;
    public string login_id;
    public string login_session;
    public string login_channel;
    public string msg;

    static P_LoginData Make(int code, string login_id, string login_session, string login_channel, string msg) {
        return new P_LoginData { code = code, login_id = login_id, login_session = login_session,
                                 login_channel = login_channel, msg = msg };
    }
    // The record as the JSON writer writes it.
    internal string ToJson() {
        return Json.Object("code", code, "login_id", login_id, "login_session", login_session,
                           "login_channel", login_channel, "msg", msg);
    }
}

public class P_SdkParamWithFunc {
    public string callback;
    public string otherParams;
}

public class P_PayParams {
    public string callback;
    public string otherParams;
}

public class P_PlatformLogEvent {
    public string eventName = "";
    public string extra = "";
}

public class P_UpdateParams {
    public string url;
    public int mode;
    public int force;
}

public class P_LangConfig {
    public string DefaultLang;
    public int LangMode;
}

public class DeviceInfo {
    public string Device, Gpu, GLESVersion, Cpu, TotalMemory, OS, Screen, Channel, Platform;
}

public partial class SDKCallback {
    public class P_ReceiveCodeData {
        public int code;
        public string msg;
    }
}

// A compact JSON object of numbers and texts (a null text as "": native
// records have no null texts).
internal static class Json {
    internal static string Object(params object[] pairs) {
        var b = new StringBuilder("{");
        for (int i = 0; i < pairs.Length; i += 2) {
            if (i > 0) b.Append(',');
            Text(b, (string)pairs[i]);
            b.Append(':');
            object v = pairs[i + 1];
            if (v == null || v is string) Text(b, (string)v ?? "");
            else b.Append(Convert.ToString(v, System.Globalization.CultureInfo.InvariantCulture));
        }
        return b.Append('}').ToString();
    }
    static void Text(StringBuilder b, string s) {
        b.Append('"');
        foreach (char c in s) {
            switch (c) {
                case '"': b.Append("\\\""); break;
                case '\\': b.Append("\\\\"); break;
                case '\n': b.Append("\\n"); break;
                case '\r': b.Append("\\r"); break;
                case '\t': b.Append("\\t"); break;
                default:
                    if (c < 0x20) b.Append("\\u").Append(((int)c).ToString("x4"));
                    else b.Append(c);
                    break;
            }
        }
        b.Append('"');
    }
}
