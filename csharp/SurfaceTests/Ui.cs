// Translation, alerts and hints from C#.
using System;
using System.Collections.Generic;
using Engine;

namespace SurfaceTests {
    public static class Texts {
        // Translation is off here: texts pass unchanged, records are filled.
        public static void Translation() {
            Check.True(!Lang.Enabled, "off");
            Check.True(Lang.IsZh, "Chinese while off");
            Check.Eq("确定", Lang.Get("确定"), "unchanged");
            Check.Eq("攻击 5 次", Lang.TranslateJsonString("{\"text\": \"攻击 {0} 次\", \"args\": [5]}"), "a text record");
            Check.Eq("plain", Lang.TranslateJsonString("plain"), "not a record");
            Check.Throws<FormatException>(() => Lang.TranslateJsonString("{broken"), "malformed JSON");
            Check.Throws<ArgumentException>(() => Lang.TranslateJsonString("{\"args\": []}"), "incorrect params : {\"args\": []}", "a record without text");
        }
        public static string FromDb(string text) { return Lang.TranslateFromDb(text); }
        public static string Code() { return Lang.CurrentLangCode; }
    }

    public static class Alerts {
        public static readonly List<string> Calls = new List<string>();
        public static void Chains() {
            AlertOkN ok = Alert.OkN("hello");
            Check.True(ReferenceEquals(ok, ok.SetButtonText("Go").SetCallback(() => Calls.Add("ok"))), "OkN's setters chain");
            Check.Eq("hello", ok.AlertText.text, "the text");
            Check.True(ok.AutoClose, "closes itself by default");
            ok.OnClick();
            AlertYesNoN yn = Alert.YesNoN("{0} of {1}", new[] { "one", "two" });
            Check.Eq("one of two", yn.AlertText.text, "the format filled by position");
            Check.True(ReferenceEquals(yn, yn.SetYesButonText("Y").SetNoButonText("N")
                .SetYesCallback(a => Calls.Add("yes " + ReferenceEquals(a, yn))).SetNoCallback(() => Calls.Add("no"))
                .SetButtonClickCallback(() => Calls.Add("click"))), "YesNoN's setters chain");
            yn.Yes();
            yn.No();
            AlertErrorN err = Alert.ErrorN("broken");
            Check.True(err is AlertYesNoN, "an error alert is a two-button alert");
            AlertLoading loading = Alert.Loading("wait");
            Check.True(ReferenceEquals(loading, loading.SetText("still waiting").SetBackgroundEnable(true)), "Loading's setters chain");
            Check.Eq("x", Alert.OkN("x", new string[0]).AlertText.text, "a format without arguments");
        }
        public static void Close() { Alert.DestroyAllAlerts(); }
        public static void DestroyRoot() { Alert.Destroy(); }
        public static string Taken() { string r = string.Join(",", Calls.ToArray()); Calls.Clear(); return r; }
    }

    public static class Hints {
        public static readonly List<string> Calls = new List<string>();
        public static void Show() {
            Hint hint = BXResources.LoadInstance("pfb_Hint").GetComponent<Hint>();
            hint.Reset();
            hint.Text.text = "gold +5";
            Check.True(ReferenceEquals(hint, hint.SetTime(0.2f).SetDistance(10).SetFontSize(20).SetColor(new Color(1, 0, 0, 1)).SetPosition(Vector3.zero)), "chained setters");
            hint.SetDestroyCallback(h => Calls.Add("back " + h.Text.text + " " + ReferenceEquals(h, hint)));
            hint.Show(0);
        }
        public static string Taken() { string r = string.Join(",", Calls.ToArray()); Calls.Clear(); return r; }
    }
}
