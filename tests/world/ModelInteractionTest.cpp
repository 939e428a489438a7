// Model interaction: click and long press of models, transparency modes,
// and turning models and showcase cameras by drags.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/UI.h"
#include "support/UiScene.h"
#include "ui/AppRunFixture.h"
#include "world/ModelAlpha.h"
#include "world/ModelClick.h"
#include "world/TouchRotate.h"

using engine::Vector2;

namespace {

// Runs a ModelClick on a box in front of a camera and logs its five callbacks as text in calls, so
// that a test can compare kind, position and order in one go. Input is fed through InputFeed and
// takes effect as frames are run.
class ModelClickTest : public bxtest::AppRunFixture {
protected:
    void SetUp() override {
        AppRunFixture::SetUp();
        StartApp();
        auto* cam = engine::GameObject::Create("cam");
        cam->transform().set_position({0, 0, -10});
        cam->AddComponent<engine::Camera>();
        auto* model = engine::GameObject::Create("model");
        model->AddComponent<engine::BoxCollider>()->size = {8, 8, 1};
        click = model->AddComponent<bx::ModelClick>();
        // Builds a callback that logs its label and the position cut to whole pixels, such as
        // "down 667,375". It keeps only the label's pointer, which is enough because string
        // literals are passed.
        auto note = [this](const char* what) {
            return [this, what](Vector2 p) {
                calls.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                                std::to_string(static_cast<int>(p.y)));
            };
        };
        click->set_PressDownCallback(note("down"));
        click->set_PressUpCallback(note("up"));
        click->set_ClickCallback(note("click"));
        click->set_LongClickCallBack(note("long"));
        click->set_BreakLongClickCallback(note("break"));
    }
    // Press and Release each run one frame, so 0.02 s have to be added for each when a test works
    // out how long a press has lasted.
    void Press(Vector2 p) {
        engine::InputFeed::PressMouseAt(p);
        Frames(1, kDt);
    }
    void Hold(Vector2 p, double seconds) {
        engine::InputFeed::MoveMouse(p);
        // Adding 0.5 rounds to the nearest frame count instead of cutting off: 0.1 s gives 5
        // frames and 0.3 s gives 15.
        Frames(static_cast<int>(seconds / kDt + 0.5), kDt);
    }
    void Release(Vector2 p) {
        engine::InputFeed::ReleaseMouseAt(p);
        Frames(1, kDt);
    }
    static constexpr float kDt = 0.02f;
    const Vector2 centre{667, 375};
    bx::ModelClick* click = nullptr;
    std::vector<std::string> calls;
};

TEST_F(ModelClickTest, AQuickPressClicksWithoutALongPress) {
    Press(centre);
    Hold({670, 375}, 0.1);
    Release({670, 375});
    // The release came about 0.14 s after the press began, before the 0.2 s check. These 15 frames
    // carry the test past that check before the calls are compared.
    Hold({670, 375}, 0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"down 667,375", "up 670,375", "click 670,375"}));
    // Without a click callback the check finds the press spent.
    click->set_ClickCallback(nullptr);
    calls.clear();
    Press(centre);
    Release(centre);
    Hold(centre, 0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"down 667,375", "up 667,375"}));
    EXPECT_EQ(click->pressState(), bx::ModelClick::PressState::None);
}

TEST_F(ModelClickTest, AStillPressLongPressesAndItsReleaseBreaksShifted) {
    Press(centre);
    Hold({669, 376}, 0.3);
    Release({669, 376});
    // The break that follows a release is reported 10 pixels further on both axes: 669,376 becomes
    // 679,386. It comes after the "up", which has the true position.
    EXPECT_EQ(calls, (std::vector<std::string>{"down 667,375", "long 669,376", "up 669,376", "break 679,386"}));
}

TEST_F(ModelClickTest, MovingAwayBreaksALongPressDuringTheHold) {
    Press(centre);
    Hold(centre, 0.3);
    Hold({667 + 11, 375}, 0.1);
    Release({667 + 11, 375});
    // Eleven pixels is over the limit of 10, so the break comes while the button is still held and
    // at the true position, without the shift. The release then adds only its "up", not a second
    // break.
    EXPECT_EQ(calls, (std::vector<std::string>{"down 667,375", "long 667,375", "break 678,375", "up 678,375"}));
}

// Pins down both sides of the limit: a long press or a click needs less than 10 pixels of
// movement, and breaking a held long press needs more than 10. At exactly 10 none of them happens.
TEST_F(ModelClickTest, TenPixelsAwayIsNeitherALongPressNorAClick) {
    Press(centre);
    Hold({677, 375}, 0.3);  // exactly 10 pixels when the check runs
    Release({677, 375});
    EXPECT_EQ(calls, (std::vector<std::string>{"down 667,375", "up 677,375"}));
    calls.clear();
    // A long press held exactly 10 pixels away does not break during the hold.
    Press(centre);
    Hold(centre, 0.3);
    Hold({677, 375}, 0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"down 667,375", "long 667,375"}));
}

TEST_F(ModelClickTest, PressesAndReleasesOverTheUiAreIgnored) {
    auto* canvasObject = engine::GameObject::Create("canvas");
    canvasObject->AddComponent<engine::ui::Canvas>();
    canvasObject->AddComponent<engine::ui::GraphicRaycaster>();
    auto* panel = engine::GameObject::Create("panel", canvasObject)->AddComponent<engine::ui::Image>();
    engine::ui::Canvas::ForceUpdateCanvases();
    // Puts the panel over the point that is pressed, so that the pointer meets the UI before the
    // model.
    panel->transform().set_position({667, 375, 0});
    Press(centre);
    Hold(centre, 0.3);
    Release(centre);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ModelClickTest, ALongPressCheckNeverFiresForAnEndedPress) {
    // Released over the UI: the press ends without a report, and its check
    // must not turn it into a long press afterwards.
    auto* canvasObject = engine::GameObject::Create("canvas");
    canvasObject->AddComponent<engine::ui::Canvas>();
    canvasObject->AddComponent<engine::ui::GraphicRaycaster>();
    auto* panel = engine::GameObject::Create("panel", canvasObject)->AddComponent<engine::ui::Image>();
    engine::ui::Canvas::ForceUpdateCanvases();
    // Here the panel sits away from the centre: the press reaches the model, and only the release
    // lands on the UI.
    panel->transform().set_position({100, 100, 0});
    Press(centre);
    Hold({100, 100}, 0.05);  // dragged off onto the UI, still within nothing of the press
    Release({100, 100});
    // Press, three held frames and release make 0.1 s, so another 0.3 s goes well past the 0.2 s
    // mark where a leftover check would fire.
    Hold({100, 100}, 0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"down 667,375"}));
    // A new press soon after an old one: only its own check, at its own 0.2 s.
    calls.clear();
    // Without this the short first press could add a "click" to the calls compared below.
    click->set_ClickCallback(nullptr);
    // The first press takes one frame to press, five held and one to release, 0.14 s in all. Its
    // 0.2 s mark therefore falls while the second press is down, and a check not tied to its own
    // press would report a long press too early.
    Press(centre);
    Hold(centre, 0.1);
    Release(centre);
    Press(centre);
    Hold(centre, 0.14);  // 0.16 s after the first press began, 0.14 after the second
    EXPECT_EQ(calls, (std::vector<std::string>{"down 667,375", "up 667,375", "down 667,375"}));
    // Five more frames take the second press past its own 0.2 s mark, and only now may the long
    // press be reported.
    Hold(centre, 0.1);
    EXPECT_EQ(calls.back(), "long 667,375");
}

// ---- transparency -----------------------------------------------------------------------

class ModelAlphaTest : public bxtest::EngineFixture {
protected:
    // Makes a material that declares only the given properties, so that a test can leave out the
    // ones the code under test looks for. The colour starts with alpha 1, which shows later
    // whether the alpha was touched.
    std::shared_ptr<engine::Material> Make(const char* name, std::initializer_list<const char*> props) {
        auto m = std::make_shared<engine::Material>();
        m->set_name(name);
        for (auto* p : props) m->Declare(p);
        m->set_color({0.2f, 0.4f, 0.6f, 1});
        return m;
    }
    std::vector<std::shared_ptr<engine::Material>> shared;
};

TEST_F(ModelAlphaTest, ModesSetBlendDepthKeywordsAndQueue) {
    // The state expected after switching to a mode. A null keyword means that no shader keyword
    // may be left on.
    struct Case {
        bx::ModelAlpha::RenderingMode mode;
        int src, dst;
        const char* keyword;
        int queue;
    };
    using M = bx::ModelAlpha::RenderingMode;
    const Case cases[] = {{M::Opaque, 1, 0, nullptr, -1},
                          {M::Cutout, 1, 0, "_ALPHATEST_ON", 2450},
                          {M::Fade, 5, 10, "_ALPHABLEND_ON", 3000},
                          {M::Transparent, 1, 10, "_ALPHAPREMULTIPLY_ON", 3000}};
    engine::Material m;
    // A keyword left over from before: the first case, Opaque, has to switch it off. The same
    // material then goes through all the modes, so each one must also clear the keyword of the
    // mode before it.
    m.EnableKeyword("_ALPHATEST_ON");
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        bx::ModelAlpha::SetMaterialRenderingMode(m, c.mode);
        EXPECT_EQ(m.GetInt("_SrcBlend"), c.src);
        EXPECT_EQ(m.GetInt("_DstBlend"), c.dst);
        EXPECT_EQ(m.GetInt("_ZWrite"), 1);
        EXPECT_EQ(m.renderQueue(), c.queue);
        std::vector<std::string> on = m.shaderKeywords();
        EXPECT_EQ(on, c.keyword ? std::vector<std::string>{c.keyword} : std::vector<std::string>{});
    }
    // 7 is no value of the enum. The material has to stay as the last case, Transparent, left it,
    // which the queue of 3000 shows.
    bx::ModelAlpha::SetMaterialRenderingMode(m, static_cast<M>(7));  // nothing
    EXPECT_EQ(m.renderQueue(), 3000);
}

TEST_F(ModelAlphaTest, TheComponentSwitchesItsRenderersOwnMaterials) {
    auto full = Make("full", {"_SrcBlend", "_DstBlend", "_Color"});
    auto plain = Make("plain", {"_Color"});
    auto bare = Make("bare", {});
    auto* model = engine::GameObject::Create("model");
    // The object stays inactive while the materials and the start values are set, because
    // activating it is what makes the component read them.
    model->SetActive(false);
    auto* renderer = model->AddComponent<engine::MeshRenderer>();
    renderer->set_sharedMaterials({engine::Ref<engine::Material>(full), engine::Ref<engine::Material>(plain),
                                   engine::Ref<engine::Material>(bare)});
    auto* alpha = model->AddComponent<bx::ModelAlpha>();
    alpha->_enableInit = true;
    alpha->_initAlpha = 0.25f;
    model->SetActive(true);  // created: Fade
    // The renderer's own copies, which carry "(Instance)" in their names. They are fetched after
    // the activation, so they show what the component did to them.
    auto own = renderer->materials();
    EXPECT_EQ(own[0]->GetInt("_SrcBlend"), 5);
    EXPECT_FLOAT_EQ(own[0]->color().a, 0.25f);
    EXPECT_FLOAT_EQ(own[0]->color().b, 0.6f);
    EXPECT_EQ(full->GetInt("_SrcBlend"), 0);  // the shared one is untouched
    EXPECT_EQ(log->Count(engine::LogType::Warning, "material don't have property _SrcBlend :plain (Instance)"), 1u);
    // A material without _SrcBlend is left out of the mode switch as a whole: it gets a warning
    // and its queue stays at -1.
    EXPECT_EQ(own[1]->renderQueue(), -1);
    alpha->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(own[0]->color().a, 0.5f);
    EXPECT_FLOAT_EQ(own[1]->color().a, 0.5f);
    EXPECT_FLOAT_EQ(own[2]->color().a, 1);  // no "_Color": skipped
    log->Clear();
    alpha->SwitchRenderingMode(bx::ModelAlpha::RenderingMode::Opaque);
    EXPECT_EQ(own[0]->GetInt("_DstBlend"), 0);
    // One warning each for plain and bare, which both lack _SrcBlend. The log was cleared first so
    // that those from the start do not count.
    EXPECT_EQ(log->Count(engine::LogType::Warning, "material don't have property"), 2u);
}

// ---- turning by drags -----------------------------------------------------------------

class TouchRotateTest : public bxtest::UiSceneFixture {
protected:
    engine::EventTrigger* Area() {
        auto* canvas = MakeCanvas("canvas");
        auto* area = MakeGraphic("area", canvas->gameObject(), {400, 400}, {400, 400});
        return area->gameObject()->AddComponent<engine::EventTrigger>();
    }
    // Euler angles read back from 0 to 360, so a turn of -10 degrees shows as 350.
    float Yaw(engine::GameObject* o) { return o->transform().eulerAngles().y; }
};

TEST_F(TouchRotateTest, AModelTurnsWhileIdleStopsAtAPressAndFollowsADrag) {
    auto* model = engine::GameObject::Create("model");
    auto* rotate = engine::GameObject::Create("rotator")->AddComponent<bx::TouchRotateModel>();
    rotate->_model = engine::Ref<engine::GameObject>(model);
    rotate->_eventTrigger = engine::Ref<engine::EventTrigger>(Area());
    Frames(10);
    EXPECT_NEAR(Yaw(model), 350, 1e-2f);  // one degree a frame, the other way
    Press({400, 400});
    Frames(5);
    EXPECT_NEAR(Yaw(model), 350, 1e-2f);  // stopped at the press
    Release({400, 400});  // a tap without a drag leaves it stopped
    Frames(5);
    EXPECT_NEAR(Yaw(model), 350, 1e-2f);
    Press({400, 400});
    MoveTo({420, 400});  // begins the drag: recorded only
    // The drag counts from 420, where it began, not from the press at 400: 40 pixels at a quarter
    // of a degree each, taken from 350, give 340.
    MoveTo({460, 400});  // 40 pixels: -10 degrees
    EXPECT_NEAR(Yaw(model), 340, 1e-2f);
    Release({460, 400});
    Frames(2);
    // Two frames at one degree each are enough to get below 338.5. A drag sets the model turning
    // again, while the tap above did not.
    EXPECT_LT(Yaw(model), 340 - 1.5f);  // turning on its own again
}

TEST_F(TouchRotateTest, AShowcaseCameraTurnsAboutTheWorldsUp) {
    auto* cam = engine::GameObject::Create("cam");
    cam->transform().set_eulerAngles({30, 0, 0});
    auto* rotate = engine::GameObject::Create("rotator")->AddComponent<bx::TouchRotate>();
    rotate->_uiCamera = engine::Ref<engine::GameObject>(cam);
    rotate->_eventTrigger = engine::Ref<engine::EventTrigger>(Area());
    // Lets the component start before the first press, so that it is already listening to the
    // trigger.
    Frames(1);
    Press({400, 400});
    MoveTo({420, 400});
    MoveTo({440, 400});
    Release({440, 400});
    engine::Vector3 e = cam->transform().eulerAngles();
    // Only the 20 pixels from 420 to 440 count, a quarter of a degree each. The camera turns the
    // positive way for a drag to the right, the model above the negative way.
    EXPECT_NEAR(e.y, 5, 1e-2f);
    EXPECT_NEAR(e.x, 30, 1e-2f);  // the pitch is kept: the turn is about the world's up
}

}  // namespace
