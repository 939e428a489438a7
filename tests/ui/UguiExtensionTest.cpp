// Listener and lookup helpers, the 3D listeners, the event trigger of six
// callbacks, the tooltip image, the tap effect and the holder of UI parts.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/SceneManager.h"
#include "support/Templates.h"
#include "support/UiScene.h"
#include "res/BXResources.h"
#include "ui/AppRunFixture.h"
#include "ui/BXStandardUiHolder.h"
#include "ui/ImageTips.h"
#include "ui/ScreenAdapt.h"
#include "ui/ScreenClick.h"
#include "ui/UIEventTrigger.h"
#include "ui/UguiExtension.h"
#include "world/ModelClick.h"

using bx::UguiExtension;
using engine::Vector2;

namespace {

class UguiExtensionTest : public bxtest::UiHelpers<bxtest::AppRunFixture> {
protected:
    void SetUp() override {
        UiHelpers::SetUp();
        // All tests here run with the app started.
        StartApp();
    }
};

TEST_F(UguiExtensionTest, SetListenerLeavesExactlyTheNewListener) {
    engine::UIEvent<> plain;
    engine::UIEvent<int, float, bool, std::string> four;
    std::vector<std::string> calls;
    // Three old listeners on each event show that the setter clears the whole list, not just the
    // last entry.
    for (int i = 0; i < 3; ++i) {
        plain.AddListener([&calls, i] { calls.push_back("old" + std::to_string(i)); });
        four.AddListener([&calls](int, float, bool, std::string) { calls.push_back("old"); });
    }
    UguiExtension::SetListener(plain, [&] { calls.push_back("new"); });
    // The text is built from three of the four arguments, so "four7!" shows that they arrive in
    // their places.
    UguiExtension::SetListener(four, [&](int i, float, bool b, std::string s) {
        calls.push_back(s + std::to_string(i) + (b ? "!" : ""));
    });
    EXPECT_EQ(plain.listenerCount(), 1);
    plain.Invoke();
    four.Invoke(7, 0.5f, true, "four");
    EXPECT_EQ(calls, (std::vector<std::string>{"new", "four7!"}));
}

TEST_F(UguiExtensionTest, TriggerEntriesRunForRealPointerEvents) {
    auto* canvas = MakeCanvas("canvas");
    auto* area = MakeGraphic("area", canvas->gameObject(), {300, 300}, {100, 100});
    auto* trigger = area->gameObject()->AddComponent<engine::EventTrigger>();
    std::vector<std::string> calls;
    // PointerUp is added first on purpose: the calls below follow the order of the events, not the
    // order of adding.
    UguiExtension::AddListener(trigger, engine::EventTriggerType::PointerUp,
                               [&](engine::BaseEventData&) { calls.push_back("up"); });
    UguiExtension::AddListener(trigger, engine::EventTriggerType::PointerDown,
                               [&](engine::BaseEventData&) { calls.push_back("down"); });
    Tap({300, 300});
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "up"}));
    // Each event type got an entry of its own, with one listener in it.
    EXPECT_EQ(trigger->triggers.size(), 2u);
    EXPECT_EQ(trigger->triggers[1].callback.listenerCount(), 1);
    EXPECT_THROW(UguiExtension::AddListener(nullptr, engine::EventTriggerType::Drag, [](engine::BaseEventData&) {}),
                 engine::NullReferenceException);
}

TEST_F(UguiExtensionTest, FindLooksUpChildComponentsAndNamesWhatIsMissing) {
    auto* panel = engine::GameObject::Create("Panel");
    // The inner call creates Buttons under Panel before Ok is placed in it, which gives the path
    // Panel/Buttons/Ok.
    auto* ok = engine::GameObject::Create("Ok", engine::GameObject::Create("Buttons", panel));
    auto* button = ok->AddComponent<engine::ui::Button>();
    auto* label = engine::GameObject::Create("Label", ok)->AddComponent<engine::ui::Text>();
    auto& t = panel->transform();
    EXPECT_EQ(UguiExtension::FindButton(&t, "Buttons/Ok"), button);
    EXPECT_EQ(UguiExtension::FindText(&t, "Buttons/Ok/Label", true), label);
    // Without the third argument a missing component and a missing child both give null; with it
    // they throw an error that names what is missing.
    EXPECT_EQ(UguiExtension::Find<bx::ImageTips>(&t, "Buttons/Ok"), nullptr);
    EXPECT_EQ(UguiExtension::Find<engine::ui::Button>(&t, "Buttons/Cancel"), nullptr);
    struct Case {
        std::function<void()> call;
        std::string text;
    };
    // A missing child is named by the start object and the path that was asked for, a missing
    // component by the full path of the object found and the type's name. Looking up by index
    // gives the same message, with the child's name in the path.
    const Case cases[] = {
        {[&] { UguiExtension::Find<engine::ui::Button>(&t, "Buttons/Cancel", true); },
         "Can't find the child: Panel - Buttons/Cancel"},
        {[&] { UguiExtension::FindText(&t, "Buttons/Ok", true); },
         "Can't find the component: Panel/Buttons/Ok - Engine.UI.Text"},
        {[&] { UguiExtension::Find<bx::ModelClick>(&t, "Buttons/Ok", true); },
         "Can't find the component: Panel/Buttons/Ok - ModelClick"},
        {[&] { UguiExtension::Find<engine::ui::Image>(&t, 0, true); },
         "Can't find the component: Panel/Buttons - Engine.UI.Image"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.call();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const engine::Exception& e) {
            EXPECT_EQ(e.what(), c.text);
        }
    }
    auto* buttons = ok->transform().parent();
    EXPECT_EQ(UguiExtension::Find<engine::ui::Button>(buttons, 0), button);
    // Buttons has one child, so index 1 is out of range. That throws even though no error was
    // asked for, unlike an unknown path.
    EXPECT_THROW(UguiExtension::Find<engine::ui::Button>(buttons, 1), engine::IndexOutOfRangeException);
}

TEST_F(UguiExtensionTest, ThreeDimensionalListenersGoThroughModelClick) {
    auto* cam = engine::GameObject::Create("cam");
    // The camera stands back from the origin, where the model is, so a tap at the screen's centre,
    // (667, 375), hits the model's box.
    cam->transform().set_position({0, 0, -10});
    cam->AddComponent<engine::Camera>();
    auto* model = engine::GameObject::Create("model");
    model->AddComponent<engine::BoxCollider>()->size = {4, 4, 1};
    std::vector<std::string> calls;
    // Makes a listener that records its label, the object's name and the x of the pointer. It
    // refers to calls, which therefore has to outlive the listeners' use.
    auto note = [&](const char* what) {
        return [&calls, what](engine::GameObject* go, Vector2 p) {
            calls.push_back(std::string(what) + " " + go->name() + " " + std::to_string(static_cast<int>(p.x)));
        };
    };
    UguiExtension::Add3DClickListener(model, note("old click"));
    UguiExtension::Add3DClickListener(model, note("click"));  // replaces
    UguiExtension::Add3DPressDownListener(model, note("down"));
    UguiExtension::Add3DPressUpListener(model, note("up"));
    // All the listener kinds share a single ModelClick on the object, and each kind holds one
    // callback.
    EXPECT_EQ(model->GetComponents<bx::ModelClick>().size(), 1u);
    Tap({667, 375});
    EXPECT_EQ(calls, (std::vector<std::string>{"down model 667", "up model 667", "click model 667"}));
    calls.clear();
    UguiExtension::Remove3DClickListener(model);
    UguiExtension::Remove3DPressDownListener(model);
    Tap({667, 375});
    // Removing the click and press listeners leaves the release listener working.
    EXPECT_EQ(calls, (std::vector<std::string>{"up model 667"}));
    UguiExtension::Remove3DClickListener(cam);  // no ModelClick: nothing
    EXPECT_EQ(cam->GetComponent<bx::ModelClick>(), nullptr);
    // A null object and a null callback are both refused with an argument error.
    EXPECT_THROW(UguiExtension::Add3DLongClickListener(nullptr, note("x")), engine::ArgumentNullException);
    EXPECT_THROW(UguiExtension::Add3DBreakLongListener(model, nullptr), engine::ArgumentNullException);
}

TEST_F(UguiExtensionTest, TheEventTriggerTurnsSixEventsIntoCallbacks) {
    auto* canvas = MakeCanvas("canvas");
    auto* area = MakeGraphic("area", canvas->gameObject(), {300, 300}, {200, 200});
    auto* trigger = area->gameObject()->AddComponent<bx::UIEventTrigger>();
    std::vector<std::string> calls;
    auto note = [&](const char* what) { return [&calls, what](engine::PointerEventData&) { calls.push_back(what); }; };
    trigger->SetOnPointerDown(note("old down"));
    // Setting a callback again replaces the earlier one, so "old down" never appears below.
    trigger->SetOnPointerDown(note("down"));
    trigger->SetOnPointerUp(note("up"));
    trigger->SetOnPointerClick(note("click"));
    trigger->SetOnBeginDrag(note("begin"));
    trigger->SetOnDrag(note("drag"));
    trigger->SetOnEndDrag(note("end"));
    Press({300, 300});
    MoveTo({330, 300});
    Release({330, 300});
    // The release lands on the object that was pressed, so a click follows although the pointer
    // was dragged. Release and click both come before the end of the drag.
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "begin", "drag", "up", "click", "end"}));
    trigger->ClearEvents();
    calls.clear();
    Tap({300, 300});
    EXPECT_TRUE(calls.empty());
}

TEST_F(UguiExtensionTest, ImageTipsRaiseTheTooltipOnAClickThatIsNotADrag) {
    std::vector<std::string> tips;
    // The callback is registered statically and refers to the local list, so it has to be taken
    // out again before the test ends.
    bx::BXApplication::RegisterTipClickCallback([&](engine::ui::Image* image, const std::string& args) {
        tips.push_back((image ? image->gameObject()->name() : std::string("none")) + " " + args);
    });
    auto* canvas = MakeCanvas("canvas");
    auto* image = MakeGraphic("icon", canvas->gameObject(), {300, 300}, {100, 100});
    auto* tip = image->gameObject()->AddComponent<bx::ImageTips>();
    tip->set_Args("item 42");
    Tap({300, 300});
    EXPECT_EQ(tips, (std::vector<std::string>{"icon item 42"}));
    Press({300, 300});
    MoveTo({330, 300});  // a drag on the image
    Release({330, 300});
    // The click event does arrive after such a drag, so the component itself must tell the drag
    // apart and stay silent.
    EXPECT_EQ(tips.size(), 1u);
    tip->set_Disable(true);
    // The trigger is gone only after a frame has passed, so the lookup waits for one.
    Frames(1);
    EXPECT_EQ(image->gameObject()->GetComponent<bx::UIEventTrigger>(), nullptr);
    tip->set_Disable(false);  // does not bring the trigger back
    // With the trigger removed for good, the tap reaches nothing and the count stays at 1.
    Tap({300, 300});
    EXPECT_EQ(tips.size(), 1u);
    bx::BXApplication::RegisterTipClickCallback(nullptr);
}

TEST_F(UguiExtensionTest, TheTapEffectFollowsEveryReleaseAndStaysAcrossScenes) {
    auto* effect = bx::BXResources::LoadInstance("pfb_ScreenClick");
    ASSERT_NE(effect, nullptr);
    auto* click = effect->GetComponent<bx::ScreenClick>();
    // The scale is worked out once the component has started, which takes a frame.
    Frames(1);
    EXPECT_FLOAT_EQ(click->Scale, 1);  // 1334 x 750, no bars: 750 / 750
    EXPECT_TRUE(effect->dontDestroyOnLoad());
    ASSERT_TRUE(click->animator && click->effectRect);
    Tap({200, 100});
    ASSERT_EQ(click->animator->plays().size(), 1u);
    EXPECT_EQ(click->animator->plays()[0].state, "ani_Screen_Click");
    EXPECT_EQ(click->animator->plays()[0].layer, 0);
    // Starting at time 0 makes the animation begin anew with each release.
    EXPECT_FLOAT_EQ(click->animator->plays()[0].normalizedTime, 0);
    // At a scale of 1 the position in design units equals the pixel position of the tap.
    EXPECT_EQ(click->effectRect->anchoredPosition(), (Vector2{200, 100}));
    engine::SceneManager::RegisterScene("Other", 5, [] {});
    // The effect must survive the change of scene; the check after it fails if the component was
    // destroyed with the old one.
    engine::SceneManager::LoadSceneImmediate("Other");
    EXPECT_TRUE(click);
    // A taller game area: fewer design units per pixel.
    bx::ScreenAdapt::set_RealHeight(1500);
    auto* second = engine::GameObject::Create("second")->AddComponent<bx::ScreenClick>();
    Frames(1);
    // 750 design units over 1500 pixels. A new component is used, so that its scale is worked out
    // from the changed height.
    EXPECT_FLOAT_EQ(second->Scale, 0.5f);
}

TEST_F(UguiExtensionTest, TheHolderListsItsParts) {
    auto* holder = engine::GameObject::Create("holder")->AddComponent<bx::BXStandardUiHolder>();
    auto* text = engine::GameObject::Create("t", holder->gameObject())->AddComponent<engine::ui::Text>();
    // The parts are listed by hand, and List gives back the same component, not a copy.
    holder->uiBehaviours.emplace_back(text);
    ASSERT_EQ(holder->List().size(), 1u);
    EXPECT_EQ(holder->List()[0].Get(), text);
}

}  // namespace
