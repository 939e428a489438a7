// The UI toolkit, the audio manager and model presses from C#
// (csharp/SurfaceTests/Widgets.cs): the driver builds a canvas with a
// button, a text and two pointer targets, and feeds the pointer through the
// engine's input between the C# steps.
#include <filesystem>

#include "SurfaceFixture.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Widgets.h"
#include "engine/Application.h"
#include "support/UiScene.h"
#include "engine/Animator.h"
#include "engine/Renderer.h"
#include "ui/BXButton.h"
#include "ui/BXScrollRect.h"
#include "ui/BXStandardUiHolder.h"
#include "ui/ButtonLocalize.h"
#include "ui/ImageLocalize.h"
#include "ui/ImageTips.h"
#include "ui/ScaleButton.h"
#include "ui/ScreenClick.h"
#include "ui/ScrollViewLayers.h"
#include "ui/UIEventTrigger.h"
#include "world/ModelClick.h"
#include "world/SoundTrigger.h"
#include "ui/BXText.h"
#include "ui/LocalizationImageLoader.h"
#include "ui/ScreenAdapt.h"
#include "world/AudioManager.h"

using engine::Vector2;

namespace {

// Checks widgets, sounds, screen adaptation and model presses from both sides: C# steps attach
// listeners or change settings, the tests move a simulated pointer or step frames, and the results
// are read back as text or from the native components. This class names the C# assembly for two
// fixtures, one with a ready canvas and pointer targets, the other with a chosen screen size and
// no canvas. Listeners have to be wired before the pointer moves, and what they recorded is
// collected afterwards through Taken.
class WidgetsAssembly : public surfacetest::SurfaceFixture {
protected:
    WidgetsAssembly() : SurfaceFixture("SurfaceWidgetsTests") {}
};

// UiHelpers wraps the assembly fixture, so a test can use the canvas and pointer helpers together
// with Run and Text.
class WidgetsSurfaceTest : public bxtest::UiHelpers<WidgetsAssembly> {
protected:

    // The bundles have to be in the read-only folder before the launch scene opens, which is why
    // they are copied in this hook and not in SetUp.
    void BeforeFirstScene(bx::FirstSceneOptions&) override {
        std::filesystem::copy(std::string(BX_UI_FIXTURES) + "/media/AssetBundle", readOnly + "/AssetBundle",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    void SetUp() override {
        UiHelpers::SetUp();
        // One step length serves Hold and the plain Frames calls, so times in the tests turn into
        // frame counts the same way.
        step = 0.05f;
        auto* canvas = MakeCanvas("canvas");
        auto* panel = engine::GameObject::Create("Panel", canvas->gameObject());
        engine::RectTransform::Of(panel);
        // The button keeps the same position vector that the tests tap, so moving ok moves both
        // the widget and the pointer.
        okButton = MakeGraphic("Ok", panel, ok, {100, 60})->gameObject()->AddComponent<bx::BXButton>();
        MakeGraphic<bx::BXText>("Title", panel, {600, 600}, {200, 50})->text = "Welcome";
        MakeGraphic("Area", canvas->gameObject(), area, {100, 100});
        MakeGraphic("Drag", canvas->gameObject(), drag, {100, 100});
        // One frame lets the new canvas and its graphics settle before a step looks them up or the
        // pointer aims at them.
        Frames(1, step);
    }
    // Turns seconds into whole frames, rounding to the nearest. 0.05f is slightly more than 0.05,
    // so 0.4 / step comes to just under 8; adding 0.5 makes it 8 frames, where plain truncation
    // would give 7.
    void Hold(double seconds) { Frames(static_cast<int>(seconds / step + 0.5), step); }
    // Reaches the audio source through the live manager, so the manager must exist; at throws for
    // a channel that was not registered.
    engine::AudioSource& Channel(bx::BXAudioType type) {
        return *bx::AudioManager::Instace()->m_audioSourceInfoDIc.at(type).m_source;
    }
    // Reads what the listeners recorded since the last call. Reading also empties the record,
    // which is why the tests can expect just the newest events, or an empty text when nothing
    // fired.
    std::string Taken() { return Text("Taken", "All"); }

    const Vector2 ok{300, 300}, area{900, 300}, drag{900, 600};
    bx::BXButton* okButton = nullptr;
};

// ---- screen adaptation ----

struct Screen {
    int width, height;
    // The class that this size must fall into, asserted before the C# comparison starts.
    bx::AdaptResolution cls;
};

class ScreenCase : public WidgetsAssembly, public testing::WithParamInterface<Screen> {
protected:
    // The size is set before the launch scene so that the adaptation starts from it and not from
    // the default screen.
    void BeforeFirstScene(bx::FirstSceneOptions&) override {
        engine::Screen::SetResolution(GetParam().width, GetParam().height);
    }
};

TEST_P(ScreenCase, TheClassAndGameAreaAreTheNativeOnesAndMapBothWays) {
    // The design aspect is about 1.7787, that of 1334x750. 2048x1536 gives 1.333, which is
    // narrower and so Vertical; 3200x1440 gives 2.222, which is wider and so Horizontal.
    ASSERT_EQ(bx::ScreenAdapt::Resolution(), GetParam().cls);
    // The native values go in as arguments, and the C# step compares them with what its own side
    // reads.
    Run("Screens", "Check",
        {static_cast<int32_t>(bx::ScreenAdapt::Resolution()), bx::ScreenAdapt::DesignAspect(), bx::ScreenAdapt::RealWidth(),
         bx::ScreenAdapt::RealHeight(), bx::ScreenAdapt::RealOrigin().x, bx::ScreenAdapt::RealOrigin().y});
    // Only width and height are passed; the origin of 1,2 expected below is set by the step
    // itself. Reading all of it natively shows that the change went through to the shared state.
    Run("Screens", "SetArea", {1000.0f, 500.0f});
    EXPECT_EQ(bx::ScreenAdapt::RealWidth(), 1000.0f);
    EXPECT_EQ(bx::ScreenAdapt::RealHeight(), 500.0f);
    EXPECT_EQ(bx::ScreenAdapt::RealOrigin(), Vector2(1, 2));
}

// The default screen is used whole; a 4:3 one has bars at top and bottom,
// a 20:9 one at the sides.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenCase,
                         testing::Values(Screen{1334, 750, bx::AdaptResolution::Expected},
                                         Screen{2048, 1536, bx::AdaptResolution::Vertical},
                                         Screen{3200, 1440, bx::AdaptResolution::Horizontal}));

// ---- component lookup ----

TEST_F(WidgetsSurfaceTest, LookupsFindEachComponentByPathAndIndex) {
    Run("Lookups", "Finds");
    Run("Lookups", "Misses");
}

TEST_F(WidgetsSurfaceTest, EachOfTheLookupsComponentTypesIsFoundAsItsScriptClass) {
    auto* kinds = engine::GameObject::Create("Kinds", MakeCanvas("kinds canvas")->gameObject());
    // Collects the names in the order they are added, parted by single blanks. The C# step must
    // return the same list, and the 31 in the final check is the number of add calls, so a new
    // kind has to change both.
    std::string expected;
    // The null pointer only carries the type T, which lets the lambda deduce the component to add.
    // The name is given separately because some entries look up a base class through a derived
    // component.
    auto add = [&]<class T>(const char* name, T*) {
        engine::GameObject::Create(name, kinds)->AddComponent<T>();
        expected += std::string(expected.empty() ? "" : " ") + name;
    };
    add("RectTransform", static_cast<engine::RectTransform*>(nullptr));
    add("Canvas", static_cast<engine::ui::Canvas*>(nullptr));
    add("CanvasScaler", static_cast<engine::ui::CanvasScaler*>(nullptr));
    add("GraphicRaycaster", static_cast<engine::ui::GraphicRaycaster*>(nullptr));
    add("Graphic", static_cast<engine::ui::RawImage*>(nullptr));
    add("Image", static_cast<engine::ui::Image*>(nullptr));
    add("RawImage", static_cast<engine::ui::RawImage*>(nullptr));
    add("Text", static_cast<engine::ui::Text*>(nullptr));
    add("Selectable", static_cast<engine::ui::Slider*>(nullptr));
    add("Button", static_cast<engine::ui::Button*>(nullptr));
    add("Slider", static_cast<engine::ui::Slider*>(nullptr));
    add("InputField", static_cast<engine::ui::InputField*>(nullptr));
    add("Dropdown", static_cast<engine::ui::Dropdown*>(nullptr));
    add("ScrollRect", static_cast<engine::ui::ScrollRect*>(nullptr));
    // A scroll rect stands in for the event trigger here, and appears again below under its own
    // name.
    add("EventTrigger", static_cast<bx::BXScrollRect*>(nullptr));
    add("Animator", static_cast<engine::Animator*>(nullptr));
    add("AudioSource", static_cast<engine::AudioSource*>(nullptr));
    add("Camera", static_cast<engine::Camera*>(nullptr));
    add("MeshRenderer", static_cast<engine::MeshRenderer*>(nullptr));
    add("BXButton", static_cast<bx::ScaleButton*>(nullptr));
    add("ScaleButton", static_cast<bx::ScaleButton*>(nullptr));
    add("UIEventTrigger", static_cast<bx::UIEventTrigger*>(nullptr));
    add("ImageTips", static_cast<bx::ImageTips*>(nullptr));
    add("BXStandardUiHolder", static_cast<bx::BXStandardUiHolder*>(nullptr));
    add("ImageLocalize", static_cast<bx::ImageLocalize*>(nullptr));
    add("ButtonLocalize", static_cast<bx::ButtonLocalize*>(nullptr));
    add("BXScrollRect", static_cast<bx::BXScrollRect*>(nullptr));
    add("ScrollViewLayers", static_cast<bx::ScrollViewLayers*>(nullptr));
    add("ScreenClick", static_cast<bx::ScreenClick*>(nullptr));
    add("SoundTrigger", static_cast<bx::SoundTrigger*>(nullptr));
    add("ModelClick", static_cast<bx::ModelClick*>(nullptr));
    // A base class finds a derived component (a slider is a selectable, a
    // framework scroll view an event trigger) as its own script class.
    EXPECT_EQ(Text("Lookups", "Kinds"), "31: " + expected);
}

// ---- buttons and UI events ----

TEST_F(WidgetsSurfaceTest, AClickThroughThePlayersInputReachesTheScriptListeners) {
    Run("Buttons", "Wire");
    Tap(ok);
    // The records come in the order of dispatch, with the button's onClick ahead of the click
    // trigger. The last number is the click count, which the second tap raises to 2.
    EXPECT_EQ(Taken(), "down 300,300 Left -1 True True|up 300,300 False|onClick|click 1");
    // The button's sound played on the operation channel (clips carry their
    // file's name).
    EXPECT_EQ(Channel(bx::BXAudioType::AS_Operation).clip()->name(), "ui_btn_tongyongdianji");
    Run("Buttons", "Kept");
    Run("Buttons", "Silent");
    // The next press (a double click) gets a live record of its own, and no
    // sound.
    Channel(bx::BXAudioType::AS_Operation).Stop();
    Tap(ok);
    EXPECT_EQ(Taken(), "down 300,300 Left -1 True True|up 300,300 False|onClick|click 2");
    // The channel was stopped just before the tap, so it could be playing now only if that tap had
    // started a sound.
    EXPECT_FALSE(Channel(bx::BXAudioType::AS_Operation).isPlaying());
}

TEST_F(WidgetsSurfaceTest, ALongPressSetFromScriptSuppressesTheClick) {
    Run("Buttons", "Wire");
    Run("Buttons", "LongPress");
    Press(ok);
    // Eight frames of 0.05 s, which must outlast the long press time set by the LongPress step.
    Hold(0.4);
    Release(ok);
    // Releasing ends the long press before the up event, and neither onClick nor click follows.
    EXPECT_EQ(Taken(), "down 300,300 Left -1 True True|begin|break|up 300,300 False");
}

TEST_F(WidgetsSurfaceTest, TheWidgetsEventsTakeScriptListenersOfEachKind) {
    // The step finds these widgets by name, so they have to exist before Wire runs.
    auto* widgets = engine::GameObject::Create("Widgets");
    engine::GameObject::Create("Slider", widgets)->AddComponent<engine::ui::Slider>();
    engine::GameObject::Create("Input", widgets)->AddComponent<engine::ui::InputField>();
    // Two options make index 1 valid, which is the value the dropdown event reports.
    engine::GameObject::Create("Dropdown", widgets)->AddComponent<engine::ui::Dropdown>()->AddOptions(
        std::vector<std::string>{"one", "two"});
    engine::GameObject::Create("Scroll", widgets)->AddComponent<engine::ui::ScrollRect>();
    Run("WidgetEvents", "Wire");
    // No pointer has moved yet: the Wire step changes the widgets itself, and their listeners
    // answer within it. It also leaves the Ok button inert.
    EXPECT_EQ(Taken(), "slider 0.5|input abc|end abc|dropdown 1|scroll 0.25,1");
    EXPECT_FALSE(okButton->interactable());
    // An inert button takes no click.
    Tap(ok);
    EXPECT_EQ(Taken(), "");
}

TEST_F(WidgetsSurfaceTest, TriggerEntriesAndTheSixPointerCallbacks) {
    Run("Triggers", "Wire");
    Tap(area);
    EXPECT_EQ(Taken(), "entry down True|entry click");
    Press(drag);
    MoveTo(drag + Vector2(30, 0));
    // Deltas count from the previous position, not from the press: 30 and then 40 to the right
    // report as 30 and 10. The release at the same place adds no further drag.
    MoveTo(drag + Vector2(40, 0));
    Release(drag + Vector2(40, 0));
    EXPECT_EQ(Taken(), "down|begin False|drag 30,0|drag 10,0|up|click|end");
    Run("Triggers", "Clear");
    // With the callbacks cleared, the same target must record nothing.
    Tap(drag);
    EXPECT_EQ(Taken(), "");
}

// ---- localized images ----

TEST_F(WidgetsSurfaceTest, LocalizedSpritesAndTemplatesAreTheLoadersOwn) {
    for (std::string name : {"title", "btn", "banner_only_zh", "nothing_here"}) {
        auto native = bx::LocalizationImageLoader::LoadLocalizationSprite(name);
        // The native loader decides what is expected, so a name without a sprite passes when both
        // sides find none.
        EXPECT_EQ(Text("Localized", "Sprite", {name}), native ? native->name() : "null") << name;
    }
    EXPECT_EQ(Text("Localized", "Instance", {std::string("pfb_Banner")}), "pfb_Banner(Clone) under Panel, True");
}

// ---- sounds ----

TEST_F(WidgetsSurfaceTest, SoundsPlayOnTheirChannelsWithTheScalesSetFromScript) {
    Run("Sounds", "Play");
    Frames(1, step);
    engine::AudioSource& music = Channel(bx::BXAudioType::AS_Bgm);
    ASSERT_TRUE(music.clip());
    EXPECT_EQ(music.clip()->name(), "long");
    EXPECT_TRUE(music.isPlaying());
    // 0.8 times a scale of 0.5 gives 0.4.
    EXPECT_FLOAT_EQ(music.volume(), 0.8f * 0.5f);
    engine::AudioSource& tip = Channel(bx::BXAudioType::AS_Tip);
    EXPECT_EQ(tip.clip()->name(), "ui_btn_tongyongdianji");
    EXPECT_FLOAT_EQ(tip.volume(), 0.25f);
    EXPECT_FLOAT_EQ(tip.pitch(), 1.5f);
    Run("Sounds", "Pause");
    EXPECT_FALSE(music.isPlaying());
    // The manager is destroyed at once, so the last step meets the sound calls without one.
    engine::Object::DestroyImmediate(bx::AudioManager::Instace().Get());
    Run("Sounds", "Gone");
}

// ---- model presses ----

TEST_F(WidgetsSurfaceTest, ModelPressCallbacksSetFromScriptRunOnTheCollidersPresses) {
    auto* cam = engine::GameObject::Create("cam");
    // From z -10 the camera looks along positive z at the cube in the origin, and the 8 by 8
    // collider covers the middle of its view.
    cam->transform().set_position({0, 0, -10});
    cam->AddComponent<engine::Camera>();
    auto* cube = engine::GameObject::Create("Cube");
    cube->AddComponent<engine::BoxCollider>()->size = {8, 8, 1};
    Run("Models", "Wire");
    // Half of the default 1334x750 screen, so the ray runs through the cube's centre.
    const Vector2 centre{667, 375};
    Tap(centre);
    EXPECT_EQ(Taken(), "press down 667,375|press up 667,375|3d click Cube 667,375");
    Run("Models", "Unwire");
    Tap(centre);
    // Unwire takes away the 3D click, while the press callbacks still report.
    EXPECT_EQ(Taken(), "press down 667,375|press up 667,375");
}

}  // namespace
