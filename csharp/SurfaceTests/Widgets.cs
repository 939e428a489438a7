// The UI toolkit, the audio manager and model presses from C#: screen
// adaptation, the component lookup, UI events and buttons, event triggers,
// localized images, sounds on channels and model press callbacks. The
// driver (tests/surface/WidgetsSurfaceTest.cpp) builds the scene and feeds
// the pointer between the steps.
using System;
using System.Collections.Generic;
using Engine;
using Engine.EventSystems;

namespace SurfaceTests {
    static class Calls {
        public static readonly List<string> List = new List<string>();
        public static void Note(string s) { List.Add(s); }
        public static string Taken() { string r = string.Join("|", List.ToArray()); List.Clear(); return r; }
        public static string Message(Action body) {
            try { body(); } catch (Exception e) { return e.GetType().Name + ": " + e.Message; }
            return "nothing thrown";
        }
        public static string Of(Vector2 v) { return v.x + "," + v.y; }
        // Within a few single-precision steps of `expected`.
        public static void Near(float expected, float actual, string what) {
            if (Math.Abs(expected - actual) > 1e-5f * Math.Max(1f, Math.Abs(expected)))
                throw new CheckFailed(what + ": expected " + expected + ", got " + actual);
        }
    }

    public static class Screens {
        // The class and game area as the native side has them; the design
        // space's centre and corner map back and forth.
        public static void Check(int cls, float designAspect, float width, float height, float originX, float originY) {
            SurfaceTests.Check.Eq((AdaptResolution)cls, ScreenAdapt.Resolution, "class");
            Calls.Near(designAspect, ScreenAdapt.DesignAspect, "design aspect");
            Calls.Near(width, ScreenAdapt.RealWidth, "width");
            Calls.Near(height, ScreenAdapt.RealHeight, "height");
            Calls.Near(originX, ScreenAdapt.RealOrigin.x, "origin x");
            Calls.Near(originY, ScreenAdapt.RealOrigin.y, "origin y");
            Vector2 centre = ScreenAdapt.ScreenPixPosToAnchorPos(new Vector2(Screen.width / 2f, Screen.height / 2f));
            Calls.Near(designAspect * 375, centre.x, "centre x");
            Calls.Near(375, centre.y, "centre y");
            Vector2 corner = ScreenAdapt.AnchorPosToScreenPixPos(new Vector2(designAspect * 750, 750));
            Calls.Near(width, corner.x, "corner x");
            Calls.Near(height, corner.y, "corner y");
            SurfaceTests.Check.Eq(BitConverter.ToInt32(BitConverter.GetBytes(ScreenAdapt.MaxAspect), 0), 0x400A94D2, "widest aspect");
            SurfaceTests.Check.Eq(BitConverter.ToInt32(BitConverter.GetBytes(ScreenAdapt.MinAspect), 0), 0x3FE3AB59, "narrowest aspect");
        }
        public static void SetArea(float width, float height) {
            ScreenAdapt.RealWidth = width;
            ScreenAdapt.RealHeight = height;
            ScreenAdapt.RealOrigin = new Vector2(1, 2);
        }
    }

    public static class Lookups {
        static Transform Panel() { return GameObject.Find("Panel").transform; }

        public static void Finds() {
            Transform panel = Panel();
            Engine.UI.Button button = UguiExtension.FindButton(panel, "Ok");
            Check.True(button is BXButton, "the button's face is its most derived class");
            Check.True(ReferenceEquals(button, UguiExtension.Find<BXButton>(panel, "Ok")), "by path");
            Check.True(ReferenceEquals(button, UguiExtension.Find<Engine.UI.Selectable>(panel, 0)), "by index, as a base");
            Engine.UI.Image image = UguiExtension.Find<Engine.UI.Image>(panel, "Ok");
            Check.True(ReferenceEquals(image, UguiExtension.Find<Engine.UI.Graphic>(panel, "Ok", true)), "a graphic is the image");
            RectTransform rect = UguiExtension.Find<RectTransform>(panel, "Ok");
            Check.True(ReferenceEquals(rect, button.transform), "a rect transform is its object's transform");
            Check.Eq("100,60", Calls.Of(rect.sizeDelta), "its size");
            Check.True(UguiExtension.Find<RectTransform>(panel, 1) != null, "a rect transform by index");
            Check.Eq("Welcome", UguiExtension.FindText(panel, "Title").text, "a text");
            Check.True(UguiExtension.Find<Engine.UI.Text>(panel, 1, true) is BXText, "a framework text by index");
        }

        // Each of the lookup's component types, found by path under
        // "Kinds" where the child of its name carries one.
        static readonly Type[] s_kinds = {
            typeof(RectTransform), typeof(Engine.UI.Canvas), typeof(Engine.UI.CanvasScaler),
            typeof(Engine.UI.GraphicRaycaster), typeof(Engine.UI.Graphic), typeof(Engine.UI.Image),
            typeof(Engine.UI.RawImage), typeof(Engine.UI.Text), typeof(Engine.UI.Selectable), typeof(Engine.UI.Button),
            typeof(Engine.UI.Slider), typeof(Engine.UI.InputField), typeof(Engine.UI.Dropdown),
            typeof(Engine.UI.ScrollRect), typeof(Engine.Events.EventTrigger), typeof(Animator), typeof(AudioSource),
            typeof(Camera), typeof(MeshRenderer), typeof(BXButton), typeof(ScaleButton), typeof(UIEventTrigger),
            typeof(ImageTips), typeof(BXStandardUiHolder), typeof(ImageLocalize), typeof(ButtonLocalize),
            typeof(BXScrollRect), typeof(ScrollViewLayers), typeof(ScreenClick), typeof(SoundTrigger), typeof(ModelClick),
        };
        public static string Kinds() {
            Transform kinds = GameObject.Find("Kinds").transform;
            System.Reflection.MethodInfo byPath = null;
            foreach (var m in typeof(UguiExtension).GetMethods())
                if (m.Name == "Find" && m.GetParameters()[1].ParameterType == typeof(string)) byPath = m;
            var found = new List<string>();
            foreach (Type t in s_kinds) {
                object c = byPath.MakeGenericMethod(t).Invoke(null, new object[] { kinds, t.Name, true });
                found.Add(t.IsInstanceOfType(c) ? t.Name : t.Name + " as " + (c == null ? "null" : c.GetType().Name));
            }
            return s_kinds.Length + ": " + string.Join(" ", found.ToArray());
        }

        public static void Misses() {
            Transform panel = Panel();
            Check.True(UguiExtension.Find<BXButton>(panel, "Nope") == null, "a missing child without mustHave");
            Check.True(UguiExtension.Find<Engine.UI.Slider>(panel, "Ok") == null, "a missing component without mustHave");
            Check.True(UguiExtension.FindButton(panel, "Title") == null, "a text is no button");
            Check.Eq("Exception: Can't find the child: Panel - Nope", Calls.Message(() => UguiExtension.Find<BXButton>(panel, "Nope", true)), "missing child");
            Check.Eq("Exception: Can't find the component: Panel/Ok - Engine.UI.Slider", Calls.Message(() => UguiExtension.Find<Engine.UI.Slider>(panel, "Ok", true)), "missing component");
            Check.Eq("Exception: Can't find the component: Panel/Title - BXButton", Calls.Message(() => UguiExtension.Find<BXButton>(panel, 1, true)), "missing component by index");
            Check.Eq("IndexOutOfRangeException: Transform child out of bounds", Calls.Message(() => UguiExtension.Find<BXButton>(panel, 5)), "an index past the children");
            Check.True(Calls.Message(() => UguiExtension.Find<Hint>(panel, "Ok")).StartsWith("ArgumentException: "), "a type the lookup does not know");
            Check.True(Calls.Message(() => UguiExtension.FindButton(null, "Ok")).StartsWith("NullReferenceException: "), "no transform");
        }
    }

    public static class Buttons {
        static PointerEventData s_kept;
        static BXButton Ok() { return (BXButton)UguiExtension.FindButton(GameObject.Find("Panel").transform, "Ok"); }
        static void OnClick() { Calls.Note("onClick"); }

        public static void Wire() {
            BXButton ok = Ok();
            ok.onClick.AddListener(() => Calls.Note("one"));
            ok.onClick.AddListener(() => Calls.Note("two"));
            ok.onClick.AddListener(() => Calls.Note("three"));
            Check.Eq(3, ok.onClick.listenerCount, "three listeners");
            UguiExtension.SetListener(ok.onClick, OnClick);
            Check.Eq(1, ok.onClick.listenerCount, "SetListener leaves its own");
            ok.SetPointerDown(e => {
                s_kept = e;
                Check.True(!e.used, "fresh");
                e.Use();
                Calls.Note("down " + Calls.Of(e.position) + " " + e.button + " " + e.pointerId + " " + e.used + " " + (e.pressEventCamera == null));
            });
            ok.SetPointerUp(e => Calls.Note("up " + Calls.Of(e.pressPosition) + " " + e.dragging));
            ok.SetPointerClick(e => Calls.Note("click " + e.clickCount));
            ok.SoundId = "UI_btn_tongyongdianji";
            ok.IsPlaySound = true;
            Check.Eq("UI_btn_tongyongdianji", ok.SoundId, "sound");
            Check.True(ok.IsPlaySound, "plays its sound");
        }

        // The event data of a finished press is dead.
        public static void Kept() {
            Check.True(s_kept != null && !s_kept.IsAlive, "dead after its call");
            Check.True(Calls.Message(() => Calls.Note(Calls.Of(s_kept.position))).StartsWith("NullReferenceException: "), "a call through it throws");
        }

        public static void LongPress() {
            BXButton ok = Ok();
            ok.LongClickTime = 0.3f;
            Check.Near(0.3f, ok.LongClickTime, "delay");
            ok.BeginLongClick = () => Calls.Note("begin");
            ok.BreakLongClick = () => Calls.Note("break");
            Check.True(ok.BeginLongClick != null && ok.BreakLongClick != null, "both read back");
            ok.BeginLongClick();
            Check.Eq("begin", Calls.Taken(), "the callback read back is the one set");
        }

        public static void Silent() { Ok().IsPlaySound = false; }
    }

    // The widgets' events of one argument: SetListener replaces what was
    // added, a method group added and removed is one listener natively.
    public static class WidgetEvents {
        static void OnFloat(float v) { Calls.Note("float " + v); }
        public static void Wire() {
            Transform widgets = GameObject.Find("Widgets").transform;
            var slider = UguiExtension.Find<Engine.UI.Slider>(widgets, "Slider", true);
            slider.onValueChanged.AddListener(OnFloat);
            slider.onValueChanged.RemoveListener(OnFloat);
            Check.Eq(0, slider.onValueChanged.listenerCount, "a method group removes itself");
            slider.onValueChanged.AddListener(OnFloat);
            slider.onValueChanged.AddListener(v => Calls.Note("other"));
            UguiExtension.SetListener(slider.onValueChanged, v => Calls.Note("slider " + v));
            slider.value = 0.5f;
            Check.Near(0.5f, slider.value, "the slider's value");

            var input = UguiExtension.Find<Engine.UI.InputField>(widgets, 1, true);
            input.onValueChanged.AddListener(t => Calls.Note("other"));
            UguiExtension.SetListener(input.onValueChanged, t => Calls.Note("input " + t));
            UguiExtension.SetListener(input.onEndEdit, t => Calls.Note("end " + t));
            input.text = "abc";
            input.onEndEdit.Invoke(input.text);

            var dropdown = UguiExtension.Find<Engine.UI.Dropdown>(widgets, "Dropdown", true);
            UguiExtension.SetListener(dropdown.onValueChanged, i => Calls.Note("dropdown " + i));
            dropdown.value = 1;
            Check.Eq(1, dropdown.value, "the chosen option");

            var scroll = UguiExtension.Find<Engine.UI.ScrollRect>(widgets, "Scroll", true);
            UguiExtension.SetListener(scroll.onValueChanged, p => Calls.Note("scroll " + Calls.Of(p)));
            scroll.onValueChanged.Invoke(new Vector2(0.25f, 1));

            var button = UguiExtension.FindButton(GameObject.Find("Panel").transform, "Ok");
            button.interactable = false;
            Check.True(!button.interactable, "a button made inert");
        }
    }

    public static class Triggers {
        public static void Wire() {
            var area = GameObject.Find("Area");
            var trigger = area.AddComponent<Engine.Events.EventTrigger>();
            UguiExtension.AddListener(trigger, EventTriggerType.PointerDown, e => Calls.Note("entry down " + (e is PointerEventData)));
            UguiExtension.AddListener(trigger, EventTriggerType.PointerClick, e => Calls.Note("entry click"));
            var drag = GameObject.Find("Drag").AddComponent<UIEventTrigger>();
            drag.SetOnPointerDown(e => Calls.Note("down"));
            drag.SetOnPointerUp(e => Calls.Note("up"));
            drag.SetOnPointerClick(e => Calls.Note("click"));
            drag.SetOnBeginDrag(e => Calls.Note("begin " + e.dragging));
            drag.SetOnDrag(e => Calls.Note("drag " + Calls.Of(e.delta)));
            drag.SetOnEndDrag(e => Calls.Note("end"));
        }
        public static void Clear() { GameObject.Find("Drag").GetComponent<UIEventTrigger>().ClearEvents(); }
    }

    public static class Sounds {
        static AudioManager s_manager;
        public static void Play() {
            s_manager = AudioManager.Instace;
            Check.True(s_manager != null, "the manager");
            s_manager.BgmVolume = 0.5f;
            s_manager.AmbientVolume = 0.75f;
            s_manager.SoundVolume = 0.25f;
            Check.Near(0.5f, s_manager.BgmVolume, "music scale");
            Check.Near(0.75f, s_manager.AmbientVolume, "ambient scale");
            Check.Near(0.25f, s_manager.SoundVolume, "effect scale");
            s_manager.PlaySound(BXAudioType.AS_Bgm, "music/long", 0.8f);
            s_manager.PlaySound(BXAudioType.AS_Tip, "UI_btn_tongyongdianji", 1, 0, 0, 1.5f);
        }
        public static void Pause() { AudioManager.Instace.PauseSound(BXAudioType.AS_Bgm); }
        public static void Gone() {
            Check.True(AudioManager.Instace == null, "no manager once destroyed");
            Check.True(Calls.Message(() => s_manager.PauseSound(BXAudioType.AS_Bgm)).StartsWith("NullReferenceException: "), "a call through the old one throws");
        }
    }

    public static class Localized {
        public static string Sprite(string name) {
            Sprite s = LocalizationImageLoader.LoadLocalizationSprite(name);
            return s == null ? "null" : s.name;
        }
        public static string Instance(string name) {
            GameObject parent = GameObject.Find("Panel");
            GameObject clone = LocalizationImageLoader.LoadLocalizationInstance(name, parent);
            GameObject root = LocalizationImageLoader.LoadLocalizationInstance(name);
            return clone.name + " under " + clone.transform.parent.gameObject.name + ", " + (root.transform.parent == null);
        }
    }

    public static class Models {
        public static void Wire() {
            var cube = GameObject.Find("Cube");
            var click = cube.AddComponent<ModelClick>();
            click.PressDownCallback = p => Calls.Note("press down " + Calls.Of(p));
            click.PressUpCallback = p => Calls.Note("press up " + Calls.Of(p));
            click.PressUpCallback(new Vector2(1, 2));
            Check.Eq("press up 1,2", Calls.Taken(), "the press-up callback reads back");
            UguiExtension.Add3DClickListener(cube, (go, p) => Calls.Note("3d click " + go.name + " " + Calls.Of(p)));
        }
        public static void Unwire() { UguiExtension.Remove3DClickListener(GameObject.Find("Cube")); }
    }

    public static class Taken {
        public static string All() { return Calls.Taken(); }
    }
}
