/*
 * Drives a real engine frame by frame and checks what components, routines, scenes, stored
 * settings, messages and templates do as time passes. Most cases build objects on the fixture's
 * engine, advance it with Frames() and compare what was recorded. The probe writes its callbacks
 * through a file-wide pointer into the running fixture's vector, so that pointer has to be set
 * before a probe wakes and cleared before the vector dies. Routines report through pointers to
 * locals of the test body, which must outlive the frames that resume them. The template cases rely
 * on a component type registered during static initialisation.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Messages.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

// Borrowed, not owned: it points at the vector of the running EngineTest and is null outside one.
std::vector<std::string>* g_calls = nullptr;

class Probe : public Component {
public:
    // Usually set after AddComponent returns, so callbacks that run inside that call are recorded
    // without the prefix.
    std::string tagName;
    bool throwInUpdate = false;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (throwInUpdate) throw InvalidOperationException("boom");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) {
        // Prefix and callback name are joined without a separator, so the tag "b." gives
        // "b.Update". With no vector set the note is dropped.
        if (g_calls) g_calls->push_back(tagName + what);
    }
};

class EngineTest : public bxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_calls = &calls;
    }
    // The base goes first while g_calls is still set, so callbacks it triggers land in a vector
    // that is still alive. Clearing the pointer afterwards keeps it from dangling once the fixture
    // is destroyed.
    void TearDown() override {
        EngineFixture::TearDown();
        g_calls = nullptr;
    }
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(EngineTest, CallbacksRunInLifecycleOrder) {
    auto* o = GameObject::Create("a");
    o->AddComponent<Probe>();
    Frames(2);
    eng->Pause(true);
    eng->Pause(false);
    eng->Shutdown();
    // Two frames give one Start but two Update and LateUpdate pairs. Shutdown alone accounts for
    // the last three entries, with Quit ahead of the disabling and destroying.
    std::vector<std::string> expected{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "Update", "LateUpdate",
                                      "Pause", "Resume", "Quit", "OnDisable", "OnDestroy"};
    EXPECT_EQ(calls, expected);
}

TEST_F(EngineTest, ComponentsOfInactiveObjectsWakeWhenActivated) {
    auto* o = GameObject::Create("a");
    // Deactivated before the component is added, so that adding it cannot wake it.
    o->SetActive(false);
    o->AddComponent<Probe>();
    EXPECT_TRUE(calls.empty());
    // A whole frame passes as well, to show that the frame loop does not wake or start it either.
    Frames(1);
    EXPECT_TRUE(calls.empty());
    o->SetActive(true);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST_F(EngineTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    auto* a = GameObject::Create("a")->AddComponent<Probe>();
    a->tagName = "a.";
    a->throwInUpdate = true;
    GameObject::Create("b")->AddComponent<Probe>()->tagName = "b.";
    // Drops what adding the probes recorded, so only entries of the coming frame can satisfy the
    // search.
    calls.clear();
    Frames(1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "b.Update"), calls.end());
    // The logged text joins the exception's type name and its message.
    EXPECT_TRUE(log->Contains(LogType::Exception, "InvalidOperationException: boom"));
}

TEST_F(EngineTest, DestroyAtFrameEndAndRefTestsDead) {
    auto* o = GameObject::Create("a");
    auto* p = o->AddComponent<Probe>();
    Ref<GameObject> ref(o);
    Ref<Probe> pref(p);
    Frames(1);
    // Destroy only takes effect at the end of a frame, so both the object and its component stay
    // reachable until the next Frames() call has finished.
    Object::Destroy(o);
    EXPECT_TRUE(ref);  // still alive until the end of the frame
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(pref);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    // Going through a dead reference throws instead of touching the destroyed component.
    EXPECT_THROW(pref->enabled(), NullReferenceException);
}

// Destroys its own object in the middle of Update and then writes to itself, so the callback
// depends on something other than the object keeping the component alive until it returns.
class SelfDestroyer : public Component {
protected:
    void Update() override {
        DestroyImmediate(gameObject());
        // still safe: the frame loop holds this component
        set_name("after");
    }
};

TEST_F(EngineTest, ObjectDestroyingItselfInsideItsCallbackIsSafe) {
    GameObject::Create("a")->AddComponent<SelfDestroyer>();
    // The first frame does the destroying; the second shows that the loop copes with the component
    // being gone.
    Frames(2);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(EngineTest, ReparentKeepsLocalPlacementWhenAsked) {
    auto* parent = GameObject::Create("p");
    parent->transform().set_localPosition({10, 0, 0});
    auto* child = GameObject::Create("c");
    child->transform().set_localPosition({1, 2, 3});
    // With false the local placement is kept and the world one follows the parent: 10 + 1 gives x
    // = 11. With true, as for the object "o" below, the world placement is kept and the local one
    // has to change.
    child->transform().SetParent(&parent->transform(), false);
    EXPECT_EQ(child->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(child->transform().position(), Vector3(11, 2, 3));
    auto* other = GameObject::Create("o");
    other->transform().set_position({5, 5, 5});
    other->transform().SetParent(&parent->transform(), true);
    EXPECT_EQ(other->transform().position(), Vector3(5, 5, 5));
    EXPECT_EQ(parent->transform().Find("c"), &child->transform());
    // The parent has two children, "c" and "o", so 2 is the first index past the end.
    EXPECT_THROW(parent->transform().GetChild(2), IndexOutOfRangeException);
}

// ---- routines -------------------------------------------------------------

class Runner : public Component {};

// Counts its own progress: 1 once started, 2 after the timed wait, 3 one frame later. The pointer
// is copied into the coroutine, the int is not, so the int must live as long as the routine can be
// resumed.
Routine Counter(int* steps, double seconds) {
    ++*steps;
    co_yield WaitForSeconds(seconds);
    ++*steps;
    co_yield NextFrame();
    ++*steps;
}


TEST_F(EngineTest, ScaledWaitStandsStillAtTimeScaleZero) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    int steps = 0;
    r->StartCoroutine(Counter(&steps, 1.0));
    EXPECT_EQ(steps, 1);  // first step runs at once
    Time::set_timeScale(0);
    Frames(120);
    EXPECT_EQ(steps, 1);
    Time::set_timeScale(1);
    // Three steps of 0.25 s make 0.75 s, short of the 1 s wait; the fourth reaches it exactly, as
    // 0.25 has no rounding error in binary. The 120 frames at scale zero must have added nothing.
    Frames(3, 0.25f);
    EXPECT_EQ(steps, 1);
    Frames(1, 0.25f);
    EXPECT_EQ(steps, 2);
    Frames(1);
    EXPECT_EQ(steps, 3);
}

TEST_F(EngineTest, RoutineStopsWithHandleAndWithComponent) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    int a = 0, b = 0;
    auto h = r->StartCoroutine(Counter(&a, 0.5));
    r->StartCoroutine(Counter(&b, 0.5));
    r->StopCoroutine(h);
    EXPECT_FALSE(h.IsRunning());
    Object::Destroy(r->gameObject());
    // Long enough for the half-second waits to run out had either routine survived. Both counts
    // keep the 1 from the first step, which ran inside StartCoroutine.
    Frames(100);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

Routine Inner(std::vector<int>* order) {
    order->push_back(2);
    co_yield NextFrame();
    order->push_back(3);
}

// Yielding another routine starts it within the same step, hence 1 and 2 before a frame has run.
// The outer one resumes in the very frame in which the inner one ends, so 3 and 4 arrive together.
Routine Nesting(std::vector<int>* order) {
    order->push_back(1);
    co_yield Inner(order);
    order->push_back(4);
}

TEST_F(EngineTest, NestedRoutineRunsToItsEndFirst) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    std::vector<int> order;
    r->StartCoroutine(Nesting(&order));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    Frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(EngineTest, RealSecondsAndConditionWaits) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    bool flag = false;
    int done = 0;
    // State comes in as parameters because a coroutine copies those into its own frame, whereas
    // lambda captures stay in the closure object and die with it.
    auto body = [](bool* f, int* d) -> Routine {
        co_yield WaitUntil([f] { return *f; });
        ++*d;
        co_yield WaitForSecondsRealtime(1);
        ++*d;
    };
    r->StartCoroutine(body(&flag, &done));
    Frames(3);
    EXPECT_EQ(done, 0);
    flag = true;
    Frames(1);
    EXPECT_EQ(done, 1);
    Time::set_timeScale(0);  // real time goes on
    // A scaled wait would never end at time scale zero, so reaching 2 shows that this one ignores
    // the scale.
    Frames(61);
    EXPECT_EQ(done, 2);
}

// ---- scenes, settings, messages ---------------------------------------------

TEST_F(EngineTest, SceneLoadKeepsOnlySurvivors) {
    int builds = 0;
    // The builder runs on each load and holds builds by reference, so the scene must not be loaded
    // after the test body returns.
    SceneManager::RegisterScene("first", 0, [&] {
        ++builds;
        GameObject::Create("scene-object");
    });
    SceneManager::LoadSceneImmediate("first");
    auto* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    // Tells the first scene's object from the one of the same name that the second load builds; a
    // search by name could not.
    Ref<GameObject> old(GameObject::Find("scene-object"));
    SceneManager::LoadScene(0);  // outside a frame: at once
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(old);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_NE(GameObject::Find("scene-object"), nullptr);
    EXPECT_THROW(SceneManager::LoadScene("missing"), ArgumentException);
}

TEST_F(EngineTest, StoredSettingsSurviveARestartOnlyWhenSaved) {
    PlayerPrefs::SetString("s", "text");
    PlayerPrefs::SetInt("i", 7);
    PlayerPrefs::SetFloat("f", 0.5f);
    PlayerPrefs::Save();
    // Set after Save(), so it exists only in memory and the restart loses it.
    PlayerPrefs::SetInt("unsaved", 1);
    RestartEngine();
    EXPECT_EQ(PlayerPrefs::GetString("s"), "text");
    EXPECT_EQ(PlayerPrefs::GetInt("i"), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("s", -3), -3);  // other type: default
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
    PlayerPrefs::DeleteKey("s");
    EXPECT_FALSE(PlayerPrefs::HasKey("s"));
    // Saving must not leave its temporary file beside the real one.
    EXPECT_FALSE(std::filesystem::exists(writable + "/PlayerPrefs.json.tmp"));
}

TEST_F(EngineTest, DamagedSettingsFileStartsEmpty) {
    { std::ofstream(writable + "/PlayerPrefs.json") << "{ not json"; }
    // The stream was a temporary and is closed by now, so the restart reads the broken text from
    // disk.
    RestartEngine();
    EXPECT_FALSE(PlayerPrefs::HasKey("anything"));
    EXPECT_TRUE(log->Contains(LogType::Error, "stored settings unreadable"));
}

// Registers its handler on waking. The handler captures this, so it must not be called once the
// component is gone.
class Receiver : public Component {
public:
    std::string got;

protected:
    void Awake() override {
        RegisterMessageHandler("OnLogin", [this](const std::string& t) { got = t; });
    }
};

TEST_F(EngineTest, MessagesReachNamedObjectNextFrame) {
    auto* r = GameObject::Create("BXApplication")->AddComponent<Receiver>();
    // The message is queued rather than delivered inside the call, which is why got is still empty
    // before the frame.
    SendMessage("BXApplication", "OnLogin", "{\"a\":1}");
    EXPECT_EQ(r->got, "");
    Frames(1);
    EXPECT_EQ(r->got, "{\"a\":1}");
    // The object exists but has no handler of this name; the error appears once the frame tries to
    // deliver.
    SendMessage("BXApplication", "Nope", "x");
    Frames(1);
    EXPECT_TRUE(log->Contains(LogType::Error, "SendMessage Nope has no receiver!"));
}

TEST_F(EngineTest, ApplicationSettingsAndQuit) {
    Application::set_targetFrameRate(60);
    QualitySettings::set_vSyncCount(0);
    Screen::set_sleepTimeout(Screen::NeverSleep);
    Time::set_fixedDeltaTime(0.033f);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.033f);
    Application::Quit();
    // Quit was requested before the loop began, so Run returns without counting a single frame.
    eng->Run({1000, -1, 1.0f / 60});
    EXPECT_EQ(Time::frameCount(), 0);
}

// Stopping from inside must not free the coroutine while its step is still executing. The first
// increment therefore happens, and the second is never reached.
Routine StopsEverything(Component* owner, int* after) {
    co_yield NextFrame();
    owner->StopAllCoroutines();  // ends this very routine inside its own step
    ++*after;
    co_yield NextFrame();
    ++*after;
}

// The same stop from one level down, where the outer routine is waiting on the one that stops them
// both.
Routine NestedStopper(Component* owner, int* after) { co_yield StopsEverything(owner, after); }

TEST_F(EngineTest, RoutineStoppingItselfInsideItsStepIsSafe) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    int direct = 0, nested = 0;
    r->StartCoroutine(StopsEverything(r, &direct));
    Frames(3);
    EXPECT_EQ(direct, 1);  // it finished the step it was in, then ended
    r->StartCoroutine(NestedStopper(r, &nested));
    Frames(3);
    EXPECT_EQ(nested, 1);
    r->StartCoroutine(StopsEverything(r, &direct));
    // The routine has only run to its first yield, so destroying the owner ends it before the
    // increment and direct keeps the 1 from the earlier run.
    Object::DestroyImmediate(r->gameObject());
    Frames(2);
    EXPECT_EQ(direct, 1);
}

TEST(HexText, RoundTripsAndRefusesWhatIsNotHex) {
    const uint8_t bytes[] = {0x00, 0x7f, 0xa5, 0xff};
    std::string hex = engine::HexText(bytes, sizeof bytes);
    EXPECT_EQ(hex, "007fa5ff");
    std::vector<uint8_t> back;
    // Either letter case is accepted when reading, while writing gives lower case and keeps
    // leading zeros.
    ASSERT_TRUE(engine::FromHexText("007FA5ff", back));
    EXPECT_EQ(back, std::vector<uint8_t>(std::begin(bytes), std::end(bytes)));
    // In turn: an odd number of digits, a letter past f, a trailing space and a sign.
    for (const char* bad : {"abc", "0g", "0 ", "-1"}) EXPECT_FALSE(engine::FromHexText(bad, back)) << bad;
    EXPECT_TRUE(engine::FromHexText("", back));
    EXPECT_TRUE(back.empty());
}

#include "engine/ComponentRegistry.h"
#include "engine/Template.h"
#include "engine/UI.h"

namespace {

// A component whose fields point at parts of its own tree, as the
// framework's alerts and panels do.
class Wired : public Component {
public:
    Ref<ui::Text> caption;
    Ref<GameObject> content;
    Ref<ui::Canvas> canvas;
    Vector2 size;
    Color tint;
    bool wokeWired = false;

protected:
    // Notes whether the references were already filled in when the component woke; wiring them
    // later would leave this false.
    void Awake() override { wokeWired = caption && content && canvas; }
};

// The constant exists only to run the registration before main, so templates can name the type.
// The last argument of each Field call is the key used under "fields" in the JSON.
const bool kWiredRegistered = [] {
    ComponentRegistry::Register<Wired>("TestWired");
    ComponentRegistry::Field(&Wired::caption, "TestWired", "caption");
    ComponentRegistry::Field(&Wired::content, "TestWired", "content");
    ComponentRegistry::Field(&Wired::canvas, "TestWired", "canvas");
    ComponentRegistry::Field(&Wired::size, "TestWired", "size");
    ComponentRegistry::Field(&Wired::tint, "TestWired", "tint");
    return true;
}();

TEST_F(EngineTest, TemplateReferencesPointIntoEachCloneBeforeItWakes) {
    // Reference paths start at the root of the clone, and they also reach "Content", which is
    // inactive.
    auto tpl = ObjectTemplate::FromJson("wired", R"({"name": "wired",
      "components": [{"type": "Canvas"}, {"type": "TestWired", "fields": {
        "caption": {"ref": "Button/Text"}, "content": {"ref": "Content"}, "canvas": {"ref": ""},
        "size": [600, 40], "tint": [0, 0, 0, 0.5]}}],
      "children": [{"name": "Content", "active": false},
                   {"name": "Button", "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]})");
    auto* a = tpl->Instantiate();
    auto* b = tpl->Instantiate();
    auto* wa = a->GetComponent<Wired>();
    ASSERT_TRUE(wa);
    EXPECT_TRUE(wa->wokeWired);
    EXPECT_EQ(wa->caption.Get(), a->transform().Find("Button/Text")->gameObject()->GetComponent<ui::Text>());
    EXPECT_EQ(wa->content.Get(), a->transform().Find("Content")->gameObject());
    EXPECT_EQ(wa->canvas.Get(), a->GetComponent<ui::Canvas>());
    EXPECT_NE(b->GetComponent<Wired>()->caption.Get(), wa->caption.Get());  // each clone its own parts
    EXPECT_FLOAT_EQ(wa->size.x, 600);
    EXPECT_FLOAT_EQ(wa->tint.a, 0.5f);
    // A copy of a live tree points into the copy.
    auto* c = Instantiate(a);
    auto* wc = c->GetComponent<Wired>();
    EXPECT_EQ(wc->caption.Get(), c->transform().Find("Button/Text")->gameObject()->GetComponent<ui::Text>());
    EXPECT_EQ(wc->canvas.Get(), c->GetComponent<ui::Canvas>());
}

TEST_F(EngineTest, TemplateReferencesThatFindNothingAreLoggedAndLeftEmpty) {
    auto tpl = ObjectTemplate::FromJson("wired", R"({"name": "wired",
      "components": [{"type": "TestWired", "fields": {"caption": {"ref": "Nope"}, "content": "Content",
                                                       "size": "wide"}}]})");
    // A path without a target, plain text in place of a reference and text in place of a vector
    // are each logged with type and field name, and the component is still created.
    auto* made = tpl->Instantiate();
    auto* w = made->GetComponent<Wired>();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->caption);
    EXPECT_FALSE(w->content);
    EXPECT_TRUE(log->Contains(LogType::Error, "reference 'Nope' of TestWired.caption finds no object"));
    EXPECT_TRUE(log->Contains(LogType::Error, "field 'content' of TestWired is not a reference"));
    EXPECT_TRUE(log->Contains(LogType::Error, "field 'size' of TestWired has a wrong value"));
}

}  // namespace
