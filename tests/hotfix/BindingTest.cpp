// The binding machine as gameplay code uses it: C# test code
// (csharp/Fixtures/BindingTests.cs) in a child domain calling the generated
// bindings of a running application, and the fixture table's kinds.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "KindsBindings.g.h"
#include "app/BXApplication.h"
#include "boot/Boot.h"
#include "devserver/GameServer.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "hotfix/ILRAdaptor.h"
#include "net/BXSocket.h"
#include "net/BXSocketManager.h"
#include "net/MessageHandler.h"
#include "platform/SDKCallback.h"
#include "res/BXVersionService.h"
#include "res/SQLite3.h"
#include "script/NativeObjects.h"
#include "script/ScriptException.h"
#include "ui/DebugSmallTools.h"
#include "support/QuietCheck.h"
#include "support/ScriptTestSupport.h"
#include "support/TestEngine.h"
#include "util/DeploymentSettings.h"

#include <sqlite3.h>

namespace {

using script::Value;

// Logs its callbacks as warnings, beside the C# Recorder's.
class NativeRecorder : public engine::Component {
public:
    // The tag keeps several recorders apart in one log: "A" gives "native A Start". The fixture
    // tags its own recorder "F", and Said() leaves those messages out.
    std::string tag = "A";

protected:
    // Said() picks the messages out by their "native " prefix and the warning type, so both must
    // stay as they are here.
    void Say(const char* what) { engine::Debug::LogWarning("native " + tag + " " + what); }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override { Say("Update"); }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};

// Fixture that boots the application without its gameplay, loads the C# test assembly into a child
// domain of its own and registers the fixture table on top of the usual bindings. Tests call
// static C# methods by name and compare the text they return. State in the C# classes lasts from
// one Call to the next within a test, which many tests rely on.
class BindingTest : public bxtest::EngineFixture {
protected:
    // The order matters: the runtime starts before any domain is made, process state is reset
    // before the run is prepared, and Framework is loaded before the test assembly. The two
    // objects and the log clearing come last, so a test starts with an empty log.
    void SetUp() override {
        EngineFixture::SetUp();
        scripttest::StartRuntime();
        bx::BXApplication::ResetProcessState();
        bx::FirstSceneOptions o;
        // Without this the application's own gameplay entry would be asked for, and only the test
        // assembly is wanted here.
        o.gameplayEntry = false;
        bx::PrepareRun(o);
        bxtest::QuietVersionCheck(o);
        engine::SceneManager::LoadSceneImmediate(o.sceneName);
        Frames(2);
        domain = script::Domain::CreateChild("bindings");
        domain->LoadAssemblyByName("Framework");
        domain->LoadAssembly("BindingTests", scripttest::ReadFile(scripttest::CSharpDir() / "BindingTests.dll"));
        bx::ILRAdaptor::Init(*domain);
        // Adds the fixture table's calls and components to the binding tables, so that
        // KindsBindings.g.h can be exercised beside the application's own bindings.
        bx::binding::RegisterTable(bx::binding::kKindsCalls, bx::binding::kKindsComponents);
        first = engine::GameObject::Create("first");
        // Tagged before any frame runs, but its Awake and OnEnable have already logged with "A";
        // clearing the log below removes those.
        first->AddComponent<NativeRecorder>()->tag = "F";
        second = engine::GameObject::Create("second");
        log->Clear();
    }
    // Hooks into script code are dropped first, while the domain they point into still exists. The
    // domain goes next, and only then can the slot count be judged.
    void TearDown() override {
        bx::MessageHandler::Clear();
        // A test may have unloaded the domain itself, as the database test does.
        if (domain->IsAlive()) domain->Unload();
        // Checked after every test: an unload must give back all slots, whether or not the script
        // code disposed of its objects.
        EXPECT_EQ(script::NativeObjects::Count(), 0u) << "slots left after the domain unloaded";
        bx::DeploymentSettings::Reset();
        EngineFixture::TearDown();
    }
    // Finds a static method by name and number of arguments, then invokes it with an empty
    // instance. A misspelt type or method throws with its name, so the test fails with a readable
    // message instead of calling through an empty handle.
    Value Call(const std::string& type, const std::string& method, std::vector<Value> args = {}) {
        script::Type t = domain->FindType("BindingTests." + type);
        if (!t) throw std::runtime_error("no type " + type);
        script::Method m = t.FindMethod(method, static_cast<int>(args.size()));
        if (!m) throw std::runtime_error("no method " + type + "." + method);
        return m.Invoke({}, args);
    }
    // For methods that return a string; std::get throws std::bad_variant_access when the result is
    // of another kind, null included.
    std::string Text(const std::string& type, const std::string& method, std::vector<Value> args = {}) {
        return std::get<std::string>(Call(type, method, std::move(args)));
    }
    // Gets the script object for a native one by letting C# find it by name. The name must
    // therefore be unique in the scene and the object still findable, so a face has to be taken
    // before its object is destroyed.
    script::ObjectHandle Face(engine::GameObject* o) {
        return std::get<script::ObjectHandle>(Call("Handles", "Find", {o->name()}));
    }
    // The warnings the recorders logged, in order.
    std::vector<std::string> Said() {
        // Keeps only warnings that start with "native " or "script ", and drops the fixture's own
        // "native F " recorder, which also runs in every frame.
        std::vector<std::string> out;
        for (auto& e : log->Entries())
            if (e.type == engine::LogType::Warning && e.message.rfind("native F ", 0) != 0 &&
                (e.message.rfind("native ", 0) == 0 || e.message.rfind("script ", 0) == 0))
                out.push_back(e.message);
        // Each call empties the whole log, so the next one returns only what came after. Tests
        // also call Said() just to discard messages of their preparation.
        log->Clear();
        return out;
    }

    std::shared_ptr<script::Domain> domain;
    // Plain pointers to objects the scene owns. A test that destroys one must not use its pointer
    // afterwards.
    engine::GameObject* first = nullptr;
    engine::GameObject* second = nullptr;
};

// ---- handles ----

TEST_F(BindingTest, OneScriptObjectPerNativeObject) {
    EXPECT_EQ(Text("Handles", "Identity"), "True True True True 1 True True True");
    EXPECT_EQ(Text("Handles", "MadeAndFound"), "True 5 kept first 1");
    // The object made by script code is looked up natively as a child of first, which shows that
    // parent and layer reached the engine and were not just remembered on the script side.
    engine::Transform* made = first->transform().Find("made");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->layer(), 5);
    EXPECT_EQ(Text("Handles", "Clone"), "True second NullReferenceException: The object you want to instantiate is null.");
    EXPECT_EQ(Text("Handles", "Placement"), "(1.0, 2.0, 3.0) (2.0, 2.0, 2.0) 1,0");
}

TEST_F(BindingTest, ADestroyedObjectThrowsNamingItsType) {
    engine::GameObject::Create("doomed");
    EXPECT_EQ(Text("Handles", "DestroyedHere"),
              "NullReferenceException: The object of type 'GameObject' has been destroyed but you are still trying to "
              "access it.|False");
    // Destroyed natively while script code holds it.
    auto face = Face(second);
    // Immediate destruction needs no frame, so the script call below already meets a dead object
    // through a face that was valid when taken.
    engine::Object::DestroyImmediate(second);
    EXPECT_EQ(Text("Handles", "NameOf", {face}),
              "NullReferenceException: The object of type 'GameObject' has been destroyed but you are still trying to "
              "access it.");
}

// A slot freed by the sweep is reused with a new generation: the stale
// face never reaches the object that now has the slot.
TEST_F(BindingTest, AReusedSlotNeverReachesTheNewObject) {
    auto face = Face(second);
    // The number is kept, because after the destruction it is the only thing left to compare a
    // reused slot with.
    int64_t old = script::NativeHandleOf(script::Peek(face));
    engine::Object::DestroyImmediate(second);
    // Destroying the object does not by itself free its slot for this test; the sweep does, and
    // without it the search below could find no match.
    script::NativeObjects::Sweep();
    int64_t reused = 0;
    engine::GameObject* taker = nullptr;
    // The freed slot need not be the next one handed out, so up to 64 objects are made. Calling
    // Face on each is what gives it a script object and so a slot.
    for (int i = 0; i < 64 && !reused; ++i) {
        auto* o = engine::GameObject::Create("new " + std::to_string(i));
        int64_t h = script::NativeHandleOf(script::Peek(Face(o)));
        // The low 32 bits are the slot and the bits above tell its uses apart. For example
        // 0x100000007 and 0x200000007 share slot 7 but differ as whole handles, which is what the
        // two expectations after the loop ask for.
        if ((h & 0xFFFFFFFF) == (old & 0xFFFFFFFF)) reused = h, taker = o;
    }
    ASSERT_NE(reused, 0) << "the freed slot was not reused";
    EXPECT_NE(reused, old);
    // The slot's new object is another type's business now: the error names the type the call expected.
    EXPECT_EQ(Text("Handles", "Rename", {face, std::string("hijacked")}),
              "NullReferenceException: The object of type 'Object' has been destroyed but you are still trying to "
              "access it.");
    // The object now in the slot still has the name it was made with, so the rename through the
    // stale face did not touch it.
    EXPECT_EQ(taker->name().rfind("new ", 0), 0u);
    EXPECT_EQ(engine::GameObject::Find("hijacked"), nullptr);
}

// ---- sockets: the fault of the reused id ----

TEST_F(BindingTest, ASocketKeptAcrossClearAllSocketsThrowsInsteadOfReachingTheNewOne) {
    // Keep stores the socket on the script side and AfterClear uses it again, so the two calls
    // depend on each other and on this order.
    EXPECT_EQ(Text("Sockets", "Keep"), "True");
    EXPECT_EQ(Text("Sockets", "AfterClear"),
              "False|NullReferenceException: The object of type 'BXSocket' has been destroyed but you are still trying "
              "to access it.|NullReferenceException: The object of type 'BXSocket' has been destroyed but you are still "
              "trying to access it.|False|False");
}

// ---- gameplay-made objects ----

TEST_F(BindingTest, DisposeReleasesAndLaterCallsThrow) {
    // The count is compared with its earlier value, not with zero, because other script objects
    // may hold slots at this point.
    size_t before = script::NativeObjects::Count();
    EXPECT_EQ(Text("Owned", "Timer"),
              "False|NullReferenceException: The object of type 'BXTimer' has been destroyed but you are still trying to "
              "access it.|False");
    EXPECT_EQ(script::NativeObjects::Count(), before);
}

// The connection holds an exclusive lock while it lives: another writer
// gets busy until Dispose, or the domain's unload, closes it.
TEST_F(BindingTest, DisposeAndUnloadCloseTheGameplaysDatabase) {
    std::string path = (std::filesystem::path(writable) / "lock.db").string();
    sqlite3* db = nullptr;
    // The test's own plain connection plays the other writer. The table is made before script code
    // takes its lock, as creating it would be refused afterwards.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (v INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
    // Each call is a transaction of its own that ends with the statement, so a successful write
    // leaves no lock behind. No busy timeout is set, so a locked database answers SQLITE_BUSY at
    // once instead of waiting.
    auto write = [&] { return sqlite3_exec(db, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr); };

    EXPECT_EQ(Text("Owned", "Lock", {path}), "Done True True");
    EXPECT_EQ(write(), SQLITE_BUSY);
    Call("Owned", "Release");
    EXPECT_EQ(write(), SQLITE_OK);

    // The second round takes the lock again but never calls Release: here the unload alone has to
    // close the connection. That the lock can be taken also shows the first round left nothing
    // open.
    EXPECT_EQ(Text("Owned", "Lock", {path}), "Done True True");
    EXPECT_EQ(write(), SQLITE_BUSY);
    // TearDown sees that the domain is no longer alive and does not unload it again.
    domain->Unload();
    EXPECT_EQ(write(), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(BindingTest, AFailedConstructorMakesNoObject) {
    size_t before = script::NativeObjects::Count();
    std::string missing = (std::filesystem::path(writable) / "missing.db").string();
    // Only the start of the message is compared, so whatever follows the path is left open. An
    // unchanged count then shows that the failed constructor kept no slot.
    EXPECT_EQ(Text("Owned", "Bad", {missing}).rfind("Exception: Could not open database file: " + missing, 0), 0u);
    EXPECT_EQ(script::NativeObjects::Count(), before);
}

// ---- each kind both ways ----

TEST_F(BindingTest, KindsCrossBothWays) {
    // One row per C# method, each returning a single text for everything it tried. The method name
    // is also printed on failure, since all rows share one expectation.
    struct Row {
        const char* method;
        const char* expected;
    } rows[] = {
        {"Strings", "True True [] [é]"},
        {"Collections",
         "2,4,6|A,Bé|ab=3,c=6,total=2|(2.0, 3.0, 4.0),(1.0, 1.0, 1.0)|123 True|0|ArgumentNullException: Value cannot be "
         "null.\nParameter name: values"},
        {"Dates", "2020-02-01 08:00 Utc Local 11 03:00:00"},
        {"Enums", "On Auto Off Auto,Off"},
        {"Overloads", "1+10 1+2 text x"},
        {"Events", "changed a,changed a,changed b,tick 11|0|12"},
    };
    for (auto& r : rows) EXPECT_EQ(Text("Kinds", r.method), r.expected) << r.method;
    // The result is a number, not text, so it is read from the value directly.
    EXPECT_EQ(std::get<int32_t>(Call("Kinds", "Apply", {5})), 15);
}

TEST_F(BindingTest, EngineFacilitiesAndEnumsOfTheApplication) {
    // The frame count is taken from the engine because set-up has already run frames, and the
    // script call advances none. 0.01666667 is the 1/60 s frame step.
    EXPECT_EQ(Text("Facilities", "Read"),
              std::to_string(engine::Time::frameCount()) + " 0.01666667 1334x750 LinuxPlayer bx dflt 3 9 0 True Dev True");
    // The two checks below read the same settings natively, so a value that changed only on the
    // script side would fail them.
    EXPECT_EQ(Text("Facilities", "Write"),
              "0.5 Release False ArgumentException: Time scale out of range. Must be between 0 and 100.");
    EXPECT_EQ(bx::BXApplication::Instance().debugLevel(), bx::DebugLevel::Release);
    EXPECT_EQ(engine::PlayerPrefs::GetString("name"), "bx");
}

// ---- callbacks: identity ----

TEST_F(BindingTest, ACallbackRegisteredAgainIsHeldOnceAndMovesToTheEnd) {
    // Registers under two event names. For "Twice" a single "A x" shows that the repeated callback
    // was not held twice; for "Moved" the order "B y,A y" shows that A gave up its first place.
    Call("Callbacks", "RegisterTwice");
    auto& app = bx::BXApplication::Instance();
    app.FireEvent("Twice", "x");
    // Taken hands over the collected calls and forgets them, so "A x" does not appear again in the
    // next expectation.
    EXPECT_EQ(Text("Callbacks", "Taken"), "A x");
    app.FireEvent("Moved", "y");
    EXPECT_EQ(Text("Callbacks", "Taken"), "B y,A y");
}

TEST_F(BindingTest, UpdaterRemovesTheLastOccurrence) {
    // The count is returned as soon as the callbacks are added and removed; which ones are left,
    // and in which order, only shows once a frame has run them.
    EXPECT_EQ(std::get<int32_t>(Call("Callbacks", "UpdaterAdds")), 2);
    Frames(1);
    EXPECT_EQ(Text("Callbacks", "Taken"), "A,B");
    Call("Callbacks", "UpdaterClear");
}

TEST_F(BindingTest, NativeCallbacksComeBackAsCallableDelegates) {
    int called = 0;
    engine::Action original([&] { ++called; });
    // The field is static and the lambda refers to the local counter, so the field must be emptied
    // before this test returns; ClearHooks does that at the end.
    bx::BXVersionService::resultCallback = original;
    // Script code reads the callback, calls it once, as the counter shows, and writes it back. The
    // comparison below holds only if no new wrapper was put around it on the way.
    EXPECT_EQ(Text("Callbacks", "ResultCallback"), "True True");
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(bx::BXVersionService::resultCallback == original);  // handed back, the same native callback

    // The reverse case: a script lambda stored in a native field, read back and called from C#.
    // OnCharge then calls it from native code to show that the field still leads to it.
    Call("Callbacks", "SetCharge");
    EXPECT_EQ(Text("Callbacks", "Taken"), "charge 7 paid");
    bx::SDKCallback::OnCharge(8, "again");  // still the script lambda after the round trip
    EXPECT_EQ(Text("Callbacks", "Taken"), "charge 8 again");
    Call("Callbacks", "ClearHooks");
    EXPECT_FALSE(bx::BXVersionService::resultCallback);
    EXPECT_TRUE(std::get<bool>(Call("Callbacks", "ChargeIsNull")));
}

// The HTTP callback's (result, error): an empty body is "" and no error;
// a failed request is no result and an error text.
TEST_F(BindingTest, HttpResultAndErrorKeepNullApartFromEmpty) {
    httplib::Server server;
    server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
    // Status 204 carries no body and is expected to count as a failed request here, unlike the
    // empty body above, which arrives as "".
    server.Get("/none", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    // Binding before the thread starts makes the port known to the requests below; the thread only
    // serves.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serve([&] { server.listen_after_bind(); });
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    // Both requests are under way at once and may finish in either order, which is why two results
    // are accepted at the end.
    Call("Callbacks", "Get", {base + "/empty"});
    Call("Callbacks", "Get", {base + "/none"});
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string taken;
    // Frames are run until both callbacks have been collected. The limit is in real time, because
    // the answers come from another thread and a frame count would say nothing about how long that
    // takes.
    while (std::chrono::steady_clock::now() < until) {
        Frames(1);
        auto calls = std::get<std::string>(Call("Callbacks", "Taken"));
        // One call may return nothing, one result or both. Joined with commas, "[] null" and later
        // "null error" become "[] null,null error": one comma means two results.
        if (!calls.empty()) taken += (taken.empty() ? "" : ",") + calls;
        if (std::count(taken.begin(), taken.end(), ',') == 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    server.stop();
    // The server must be stopped first or the join would wait forever, and a std::thread destroyed
    // without a join ends the process.
    serve.join();
    EXPECT_TRUE(taken == "[] null,null error" || taken == "null error,[] null") << taken;
}

// ---- sockets: null and "" as the close reason ----

TEST_F(BindingTest, CloseWithNullCallsNoHookAndWithEmptyCallsItWithEmpty) {
    bxdev::GameServer server;
    int port = server.Start(0);
    // Connects from script code and waits until the connection stands. An ASSERT inside a lambda
    // leaves only the lambda, so after a failure the test itself goes on.
    auto connect = [&] {
        Call("Sockets", "Connect", {std::string("127.0.0.1"), port});
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::get<bool>(Call("Sockets", "IsConnected")) && std::chrono::steady_clock::now() < until) {
            // The tiny step keeps engine time almost still while real time passes, so the wait for
            // the network does not use up much game time.
            Frames(1, 0.001f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(std::get<bool>(Call("Sockets", "IsConnected")));
    };
    connect();
    // True asks for a null reason, and the empty text means no hook ran. False below gives "" as
    // the reason: the hook ran, and "[]" is the empty string it received between brackets.
    EXPECT_EQ(Text("Sockets", "Close", {true}), "");
    connect();
    EXPECT_EQ(Text("Sockets", "Close", {false}), "[]");
    server.Stop();
}

// ---- threads ----

TEST_F(BindingTest, ASceneCallFromASocketHookIsRefusedAndRunsFromTheMainThread) {
    Call("Callbacks", "InstallFindingPush");
    auto socket = bx::BXSocketManager::Instance().DefaultSocket();
    // A plain thread takes the part of the socket's own and delivers the message directly, so no
    // connection is needed. After the join the hook has certainly run there, and the next frame
    // can run what it left for the main thread.
    std::thread t([&] { bx::MessageHandler::OnMessageReceived(*socket, bxdev::GameServer::Push("p")); });
    t.join();
    Frames(1);
    // The part before the bar was recorded on the other thread, the part after it on the main
    // thread, where the same search succeeded.
    EXPECT_EQ(Text("Callbacks", "Pushed"),
              "InvalidOperationException: GameObject.Find can only be called from the main thread.|main first");
}

// ---- components ----

TEST_F(BindingTest, AScriptComponentGetsTheEnginesCallbacksInItsOrder) {
    auto* go = engine::GameObject::Create("order");
    // The script component is added between two native ones, so the expected lists show whether it
    // keeps its place in the order of adding.
    go->AddComponent<NativeRecorder>();
    Said();
    EXPECT_EQ(Text("Components", "Add", {Face(go)}), "True True True True 2");
    go->AddComponent<NativeRecorder>()->tag = "C";
    // Drops the Awake and OnEnable messages of adding, so that only the frame's own callbacks are
    // compared.
    Said();
    Frames(1);
    // Each phase runs through all components before the next begins: every Start, then every
    // Update, then every LateUpdate.
    EXPECT_EQ(Said(), (std::vector<std::string>{"native A Start", "script Start", "native C Start", "native A Update",
                                                "script Update", "native C Update", "native A LateUpdate",
                                                "script LateUpdate", "native C LateUpdate"}));
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Said(), (std::vector<std::string>{"native A OnDisable", "script OnDisable", "native C OnDisable",
                                                "native A OnEnable", "script OnEnable", "native C OnEnable"}));
    // Script code disables only its own component, which logs OnDisable at once. On destruction it
    // therefore gets OnDestroy alone, while each native component gets OnDisable and OnDestroy
    // together before the next has its turn.
    Call("Components", "Disable", {Face(go)});
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(Said(), (std::vector<std::string>{"script OnDisable", "native A OnDisable", "native A OnDestroy",
                                                "script OnDestroy", "native C OnDisable", "native C OnDestroy"}));
}

TEST_F(BindingTest, ScriptComponentAwakeAndEnableRunDuringAddComponent) {
    auto* go = engine::GameObject::Create("adding");
    Call("Components", "Add", {Face(go)});
    // No frame has run, so both messages come from within the adding itself, and Start is rightly
    // absent.
    EXPECT_EQ(Said(), (std::vector<std::string>{"script Awake", "script OnEnable"}));
}

TEST_F(BindingTest, AScriptComponentsExceptionIsLoggedAndTheFrameGoesOn) {
    auto* go = engine::GameObject::Create("failing");
    EXPECT_EQ(Text("Components", "AddFailing", {Face(go)}), "True");
    go->AddComponent<NativeRecorder>();
    Said();
    Frames(2);
    EXPECT_EQ(std::get<int32_t>(Call("Components", "Updates", {Face(go)})), 2);
    // One exception per frame: the component was neither switched off after its first failure nor
    // called more than once a frame.
    EXPECT_EQ(log->Count(engine::LogType::Exception, "update failed"), 2u);
    EXPECT_EQ(Said().size(), 5u);  // the native component after it still ran: start, then update and late update twice
}

TEST_F(BindingTest, NativeComponentTypesByTheirScriptClasses) {
    // Two refusals with the same error: a native component that script code may not add, and a
    // type that is no component at all.
    EXPECT_EQ(Text("Components", "Native"),
              "True True True ArgumentException: AddComponent: BXSocketManager cannot be added by script code "
              "ArgumentException: AddComponent: System.String cannot be added by script code");
}

// ---- routines ----

TEST_F(BindingTest, ScriptRoutinesWithEveryWait) {
    auto* go = engine::GameObject::Create("walker");
    Call("Routines", "Add", {Face(go)});
    Call("Routines", "Start", {Face(go)});
    // All steps are compared as frames after this one. If start were 10, at("scaled", 6) would
    // give "scaled@16".
    int64_t start = engine::Time::frameCount();
    auto at = [&](const char* what, int64_t frame) { return std::string(what) + "@" + std::to_string(start + frame); };
    Frames(1, 0.1f);  // the frame wait
    // Five steps of 0.1 s make up the 0.5 s, so the routine goes on in frame 1 + 5 = 6.
    Frames(5, 0.1f);  // 0.5 s of scaled time
    // Two frames give only 0.2 s, the third passes 0.25 s: frame 6 + 3 = 9. The end-of-frame wait
    // and the nested routine's first step then still fall in frame 9.
    Frames(3, 0.1f);  // 0.25 s of real time
    Frames(2, 0.1f);  // the end of frame, then the nested routine's frame
    EXPECT_EQ(Text("Routines", "Steps"), at("start", 0) + "," + at("frame", 1) + "," + at("scaled", 6) + "," +
                                             at("real", 9) + "," + at("end", 9) + "," + at("nested", 9) + "," +
                                             at("nested done", 10) + "," + at("after nested", 10));
    // A started routine as the wait of another: it goes on the frame after.
    Call("Routines", "StartAwaiting", {Face(go)});
    // 1 + 5 + 3 + 2 = 11 frames have passed, so the inner routine starts at 11 and ends at 12, and
    // the waiting one goes on at 13.
    Frames(2);
    EXPECT_EQ(Text("Routines", "Steps"), at("started", 11) + "," + at("started done", 12) + "," + at("awaited", 13));
}

TEST_F(BindingTest, ScriptRoutinesStopOnScriptAndNativeComponents) {
    auto* go = engine::GameObject::Create("walker");
    Call("Routines", "Add", {Face(go)});
    Call("Routines", "StartForever", {Face(go)});
    Frames(2);
    Call("Routines", "StopForever", {Face(go)});
    // Reading the steps also empties them, so the later "" means that nothing was added after the
    // stop.
    std::string ticks = Text("Routines", "Steps");
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), ','), 2) << ticks;  // the first step and two frames
    Frames(2);
    EXPECT_EQ(Text("Routines", "Steps"), "");
    // On a native component: it ends with the component.
    Call("Routines", "StartOnNative", {Face(first)});
    Frames(1);
    ticks = Text("Routines", "Steps");
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), ','), 1) << ticks;
    // Only the component is destroyed and its object stays, so the routine must be tied to the
    // component it was started on.
    engine::Object::DestroyImmediate(first->GetComponent<NativeRecorder>());
    Frames(2);
    EXPECT_EQ(Text("Routines", "Steps"), "");
}

TEST_F(BindingTest, PerformWithDelayGivesItsRoutineForStop) {
    Call("Routines", "Delays");
    // 30 frames of 0.05 s are 1.5 s of engine time, in which the delay that was not stopped has
    // fired.
    Frames(30, 0.05f);
    // The stopped one never fired; the other fired once and stopping it after does nothing.
    EXPECT_EQ(Text("Routines", "StopEnded"), "ok False 1");
}

// ---- the test panel ----

TEST_F(BindingTest, TheGameplayOpensTheTestPanel) {
    // The panel is opened by script code and then found natively by the same name, so both sides
    // speak of one object.
    EXPECT_EQ(Text("TestPanel", "Open"), "pfb_DebugSmallTools(Clone) True True True");
    auto* panel = engine::GameObject::Find("pfb_DebugSmallTools(Clone)");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetComponent<bx::DebugSmallTools>(), nullptr);
    Frames(1);  // its first frame wires the remaining commands
    EXPECT_EQ(panel->GetComponent<bx::DebugSmallTools>()->_textTestMode->text, "关闭测试模式");
}

}  // namespace
