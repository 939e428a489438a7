// The world-scene bindings as gameplay code uses them: C# test code
// (csharp/Fixtures/WorldBindingTests.cs) in a child domain moving an object
// on a path mover, setting effect layers and handling the animation
// player's records through the generated bindings.
#include <gtest/gtest.h>

#include "boot/Boot.h"
#include "engine/GameObject.h"
#include "hotfix/ILRAdaptor.h"
#include "script/Domain.h"
#include "script/NativeObjects.h"
#include "support/ScriptTestSupport.h"
#include "support/TestEngine.h"
#include "world/SmoothMove.h"

namespace {

class WorldBindingTest : public bxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scripttest::StartRuntime();
        bx::PrepareRun({});
        domain = script::Domain::CreateChild("world");
        domain->LoadAssemblyByName("Framework");
        domain->LoadAssembly("WorldBindingTests", scripttest::ReadFile(scripttest::CSharpDir() / "WorldBindingTests.dll"));
        bx::ILRAdaptor::Init(*domain);
    }
    void TearDown() override {
        if (domain->IsAlive()) domain->Unload();
        EXPECT_EQ(script::NativeObjects::Count(), 0u) << "slots left after the domain unloaded";
        EngineFixture::TearDown();
    }
    std::string Text(const std::string& type, const std::string& method, std::vector<script::Value> args = {}) {
        script::Type t = domain->FindType("WorldBindingTests." + type);
        script::Method m = t.FindMethod(method, static_cast<int>(args.size()));
        if (!m) throw std::runtime_error("no method " + type + "." + method);
        auto v = m.Invoke({}, args);
        return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
    }

    std::shared_ptr<script::Domain> domain;
};

TEST_F(WorldBindingTest, AnObjectMadeInScriptMovesAlongItsPathStepByItsOwner) {
    EXPECT_EQ(Text("Movers", "SetOut"), "0.00,0.00,0.00|True");
    auto* army = engine::GameObject::Find("army");
    ASSERT_NE(army, nullptr);
    ASSERT_NE(army->GetComponent<bx::SmoothMove>(), nullptr);
    Frames(30);  // half a second of two: a quarter of the way
    EXPECT_EQ(Text("Movers", "Where"), "5.00,0.00,0.00");

    // Point 2 (the end) in one second on a whole way of four: the pace
    // covers the remaining three quarters of the way in that second.
    EXPECT_EQ(Text("Movers", "Verify", {int32_t{2}, int32_t{1}, int32_t{4}}), "ok");
    Frames(30);
    EXPECT_EQ(Text("Movers", "Where"), "12.50,0.00,0.00");
    Frames(30);
    EXPECT_EQ(Text("Movers", "Where"), "20.00,0.00,0.00");

    EXPECT_EQ(Text("Movers", "Jump", {1.0f}), "5.00,0.00,0.00|1.00,0.00,0.00");
    Text("Movers", "Stop");
    Frames(10);
    EXPECT_EQ(Text("Movers", "Where"), "5.00,0.00,0.00");
    EXPECT_EQ(Text("Movers", "Verify", {int32_t{3}, int32_t{1}, int32_t{4}}),
              "IndexOutOfRangeException: path point 3 is not on the path (3 points)");
    EXPECT_EQ(Text("Movers", "Refusals"),
              "ArgumentException: a path needs at least one point|"
              "InvalidOperationException: SmoothMove has no path: Init it before Goto|"
              "ArgumentNullException: Value cannot be null.\nParameter name: pathList");
}

TEST_F(WorldBindingTest, EffectLayersReachEveryObjectBelow) {
    EXPECT_EQ(Text("Effects", "Layers"), "5,5|ArgumentNullException: Value cannot be null.\nParameter name: obj");
}

TEST_F(WorldBindingTest, AnimationPlayerRecordsHoldTheirDefaultsAndCopyDeeply) {
    const std::string zero = "0.00,0.00,0.00";
    EXPECT_EQ(Text("Records", "Defaults"),
              "'' False ByAnim 1 0 False 0 BySpeed False False " + zero + " False [" + zero + ";" + zero + ";" + zero +
                  ";False;" + zero + ";0;111;False] [" + zero + ";False]|None 0 None|0 0|True");
    EXPECT_EQ(Text("Records", "Copies"),
              // The copy: every field but the two inherit flags; its move is a new
              // one with the source's values but isByLastDirection.
              "'leap' True ByMove 2.5 3 False 4 ByTarget True True 0.00,90.00,0.00 False "
              "[1.00,2.00,3.00;4.00,5.00,6.00;0.50,0.00,0.00;False;-1.00,-1.00,-1.00;10;234;True] "
              "[0.00,30.00,0.00;True]|True|"
              // The source's move is untouched by the copy's change.
              "7.00,8.00,9.00|"
              "1.00,2.00,3.00;4.00,5.00,6.00;0.50,0.00,0.00;False;7.00,8.00,9.00;10;234;True|0.00,30.00,0.00|"
              "ArgumentNullException: Value cannot be null.\nParameter name: anim");
    EXPECT_EQ(Text("Records", "AssetLists"), "2 second True Landing 1 End");
    EXPECT_EQ(Text("Records", "ListTypes"), "True True True True");
}

}  // namespace
