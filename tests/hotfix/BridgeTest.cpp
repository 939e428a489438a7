// Domain set-up, value binders, cross-binding adaptors and the reusing
// dictionary, against the script fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/ScriptTestSupport.h"
#include "engine/GameObject.h"
#include "hotfix/Adapt_IComparable.h"
#include "hotfix/Adapt_IEnumerator.h"
#include "hotfix/Adapt_IMessage.h"
#include "hotfix/ILRAdaptor.h"
#include "hotfix/ValueBinders.h"
#include "script/NativeDelegate.h"
#include "script/ScriptException.h"
#include "support/TestEngine.h"

namespace {

using script::Value;
using Kind = script::DelegateRegistration::Kind;

// Fixture with a fresh child domain per test, holding Framework, the script fixtures and
// everything ILRAdaptor::Init registers. Tests push values or objects through static C# methods
// and compare what comes back with the native result.
class BridgeTest : public bxtest::EngineFixture {
protected:
    // Init runs after both assemblies are loaded and exactly once for this domain; the
    // registration test counts entries, so a second call would have to be reckoned with there.
    void SetUp() override {
        EngineFixture::SetUp();
        scripttest::StartRuntime();
        domain = script::Domain::CreateChild("bridge");
        domain->LoadAssemblyByName("Framework");
        domain->LoadAssembly("ScriptFixtures", scripttest::ReadFile(scripttest::CSharpDir() / "ScriptFixtures.dll"));
        bx::ILRAdaptor::Init(*domain);
    }
    // The domain is unloaded while the engine is still up, and skipped if a test has already done
    // it.
    void TearDown() override {
        if (domain->IsAlive()) domain->Unload();
        EngineFixture::TearDown();
    }
    // Takes the full type name with its namespace. The method is chosen by name and number of
    // arguments and invoked without an instance, so it has to be static.
    Value Call(const std::string& type, const std::string& method, std::vector<Value> args = {}) {
        script::Type t = domain->FindType(type);
        script::Method m = t.FindMethod(method, static_cast<int>(args.size()));
        if (!m) throw std::runtime_error("no method " + method);
        return m.Invoke({}, args);
    }
    // A shortcut for the methods of Fixtures.Values that return a string; other classes go through
    // Call with their own name.
    std::string Text(const std::string& method, std::vector<Value> args = {}) {
        return std::get<std::string>(Call("Fixtures.Values", method, std::move(args)));
    }
    // Sends a native value into script code through its binder and reads the answer back through
    // the same binder. Some of the script methods change the value a little, as 41 ticks coming
    // back as 42, which shows that script code read the fields and did not just pass the bytes
    // along.
    template <class Binder, class T>
    T RoundTrip(const std::string& method, const T& v) {
        return bx::FromScriptValue<Binder, T>(Call("Fixtures.Values", method, {bx::ToScriptValue<Binder>(v)}));
    }
    // Shared because the adaptors built in the tests are given the domain as well.
    std::shared_ptr<script::Domain> domain;
};

// ---- registrations ----

TEST_F(BridgeTest, RegistrationsInTheirFixedOrder) {
    auto& reg = domain->registries();
    // An ASSERT, because the lines below read the first, the last and the 87th entry. The three
    // kinds add up: 41 + 39 + 40 = 120.
    ASSERT_EQ(reg.delegates.Registrations().size(), 120u);
    EXPECT_EQ(reg.delegates.Count(Kind::Action), 41u);
    EXPECT_EQ(reg.delegates.Count(Kind::Function), 39u);
    EXPECT_EQ(reg.delegates.Count(Kind::Convertor), 40u);
    auto& first = reg.delegates.Registrations().front();
    EXPECT_EQ(first.kind, Kind::Action);
    EXPECT_EQ(first.signature.ToString(), "(ScrollView,Engine.Vector2,System.Single)->System.Void");
    auto& last = reg.delegates.Registrations().back();
    EXPECT_EQ(last.kind, Kind::Convertor);
    EXPECT_EQ(last.convertor->targetType, "Engine.Events.UIAction<System.Int32>");
    // Index 86 lies after the 41 + 39 = 80 entries of two kinds' worth, so a registration added or
    // dropped before it would shift it and fail here.
    EXPECT_EQ(reg.delegates.Registrations()[86].signature.ToString(), "(BXSocket,user_message)->System.Void");

    // Builds the whole expected sequence: 120 delegates, 10 binders and 5 closing entries, 135 in
    // all. Comparing it as one list checks the order between the groups as well as their content.
    std::vector<std::string> expected(120, "delegate");
    for (const char* b : {"Vector2Binder", "Vector3Binder", "QuaternionBinder", "Color32Binder", "ColorBinder", "RectBinder",
                          "LayerMaskBinder", "KeyframeBinder", "DateTimeBinder", "TimeSpanBinder"})
        expected.push_back(std::string("binder ") + b);
    for (const char* s : {"redirection Engine.Debug::Log", "bindings", "adaptor Adapt_IEnumerator",
                          "adaptor Adapt_IComparable", "adaptor Adapt_IMessage"})
        expected.push_back(s);
    EXPECT_EQ(reg.order, expected);
    EXPECT_TRUE(log->Contains("is ilrt!"));
    EXPECT_TRUE(reg.redirections.Has("Engine.Vector3::Add"));
    EXPECT_TRUE(reg.redirections.Has("Engine.Quaternion::Rotate"));
    // The engine's vector and quaternion operators are redirected, but this colour operator is
    // not.
    EXPECT_FALSE(reg.redirections.Has("Engine.Color::Add"));
    // The result is used through a pointer on the next line, so a missing adaptor must end the
    // test here.
    ASSERT_NE(reg.adaptors.Find("Google.Protobuf.IMessage"), nullptr);
    EXPECT_EQ(reg.adaptors.Find("Google.Protobuf.IMessage")->AdaptorType(), "Adapt_IMessage::Adaptor");
    EXPECT_EQ(reg.adaptors.Find("System.Collections.IEnumerator")->AdaptorType(), "Adapt_IEnumerator::Adaptor");
}

TEST_F(BridgeTest, ASecondDomainGetsTheSameRegistrationsAndConvertorObjects) {
    // This domain loads no assemblies, so equal registrations show that Init does not depend on
    // the script fixtures.
    auto second = script::Domain::CreateChild("second");
    bx::ILRAdaptor::Init(*second);
    auto& a = domain->registries().delegates.Registrations();
    auto& b = second->registries().delegates.Registrations();
    ASSERT_EQ(a.size(), b.size());
    // The convertors are compared by address, not content: both domains must hold the very same
    // objects.
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind) << i;
        EXPECT_EQ(a[i].signature, b[i].signature) << i;
        EXPECT_EQ(a[i].convertor.get(), b[i].convertor.get()) << i;  // same objects
    }
    EXPECT_EQ(domain->registries().order, second->registries().order);
    // TearDown knows only the fixture's own domain, so this one is unloaded here.
    second->Unload();
}

TEST_F(BridgeTest, RegisteredAndUnregisteredShapesAtConversion) {
    auto text = std::get<script::ObjectHandle>(Call("Fixtures.Hooks", "Text"));
    auto native = script::ToNative<void(const std::string&)>(text);  // action (text), registration 52
    native("shape");
    EXPECT_EQ(std::get<std::string>(Call("Fixtures.Hooks", "GetLast")), "shape");
    // The result type takes part in the lookup too: an int going in and an int coming out, 4
    // giving 8.
    auto doubler = std::get<script::ObjectHandle>(Call("Fixtures.Hooks", "Doubler"));  // function (int) giving int
    EXPECT_EQ(script::ToNative<int32_t(int32_t)>(doubler)(4), 8);
    auto wide = std::get<script::ObjectHandle>(Call("Fixtures.Hooks", "Unregistered"));  // action (long): none
    // The conversion itself must throw. The delegate is never called, so an unregistered shape is
    // noticed when it is handed over and not later.
    EXPECT_THROW(script::ToNative<void(int64_t)>(wide), script::InvalidCastException);
}

// Delegate types other than the generic actions and functions reach native
// code through their convertors: a toggle's bool event, a comparison that
// sorts script messages natively.
TEST_F(BridgeTest, ConvertorsConvertOnTheirPaths) {
    auto toggle = std::get<script::ObjectHandle>(Call("Fixtures.Hooks", "Toggle"));
    script::ToNative<void(bool)>(toggle)(true);
    EXPECT_EQ(std::get<std::string>(Call("Fixtures.Hooks", "GetLast")), "toggle True");

    // Each comparison of the native sort below runs the script delegate through this one converted
    // function.
    auto compare = script::ToNative<int32_t(script::ObjectHandle, script::ObjectHandle)>(
        std::get<script::ObjectHandle>(Call("Fixtures.Hooks", "ByIdDescending")));
    std::vector<script::ObjectHandle> logins;
    for (int id : {2, 7, 1, 5})
        logins.push_back(std::get<script::ObjectHandle>(Call("Fixtures.Login", "Make", {id, std::string("n")})));
    // The script comparison answers with a sign, while std::sort wants "comes before", hence the
    // test for below zero. Ids 2, 7, 1, 5 come out as 7, 5, 2, 1.
    std::sort(logins.begin(), logins.end(), [&](auto& a, auto& b) { return compare(a, b) < 0; });
    std::vector<std::vector<uint8_t>> ids;
    // The ids are read from the serialized messages: byte 0 is the tag of the first field and byte
    // 1 its value, which fits one byte because all ids here are below 128.
    for (auto& l : logins) ids.push_back(bx::Adapt_IMessage::Face(l)->Serialize());
    EXPECT_EQ(ids[0][1], 7);
    EXPECT_EQ(ids[1][1], 5);
    EXPECT_EQ(ids[2][1], 2);
    EXPECT_EQ(ids[3][1], 1);
    // The same comparison as a generic function has an adapter of its own, registered too.
    auto generic = std::get<script::ObjectHandle>(Call("Fixtures.Hooks", "UnconvertedComparison"));
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_NO_THROW((script::ToNative<int32_t(script::ObjectHandle, script::ObjectHandle)>(generic)));
}

TEST_F(BridgeTest, ScriptLogWritesTextAndStackTrace) {
    Call("Fixtures.Hooks", "LogLine", {std::string("hello")});
    // The list is held in a local, so that the reference to its last entry stays valid while the
    // next lines read it.
    auto entries = log->Entries();
    auto& e = entries.back();
    EXPECT_EQ(e.type, engine::LogType::Log);
    // The message is the text, an empty line and then the stack trace, so only the start can be
    // compared in full. The trace must name the script method that logged.
    EXPECT_EQ(e.message.rfind("hello\n\n", 0), 0u) << e.message;
    EXPECT_NE(e.message.find("Fixtures.Hooks.LogLine"), std::string::npos) << e.message;
    // std::monostate is the script null. It logs as empty text, but the two line breaks before the
    // trace remain.
    Call("Fixtures.Hooks", "LogLine", {std::monostate{}});
    EXPECT_EQ(log->Entries().back().message.rfind("\n\n", 0), 0u);
}

// ---- value binders ----

TEST_F(BridgeTest, VectorsAndRotationKeepTheirFieldOrder) {
    // Four different numbers, or three here, make a swap of any two fields visible in the text.
    EXPECT_EQ(Text("Fields", {bx::ToScriptValue<bx::Vector3Binder>(engine::Vector3(1, 2, 3))}), "1,2,3");
    EXPECT_EQ(Text("QFields", {bx::ToScriptValue<bx::QuaternionBinder>(engine::Quaternion{1, 2, 3, 4})}), "1,2,3,4");
    // The angles go in as plain floats and the rotation is built on the script side, then compared
    // with the one the engine builds from the same angles.
    auto q = bx::FromScriptValue<bx::QuaternionBinder, engine::Quaternion>(Call("Fixtures.Values", "QEuler", {10.f, 20.f, 30.f}));
    EXPECT_EQ(q, engine::Quaternion::Euler(10, 20, 30));
    // Goes in as a Vector3 and comes out as a Vector2, so the result needs the other binder; z = 3
    // is dropped.
    auto narrow = Call("Fixtures.Values", "Narrow", {bx::ToScriptValue<bx::Vector3Binder>(engine::Vector3(1, 2, 3))});
    EXPECT_EQ((bx::FromScriptValue<bx::Vector2Binder, engine::Vector2>(narrow)), engine::Vector2(1, 2));
}

TEST_F(BridgeTest, RedirectedOperatorsComputeWithTheEngineMaths) {
    // Mixed signs and a fraction, so that a swapped operand or a lost sign changes the results.
    engine::Vector3 a(1, 2, 3), b(-4, 0.5f, 2);
    auto v3 = [&](Value v) { return bx::FromScriptValue<bx::Vector3Binder, engine::Vector3>(v); };
    auto s = [&](engine::Vector3 v) { return bx::ToScriptValue<bx::Vector3Binder>(v); };
    EXPECT_EQ(v3(Call("Fixtures.Values", "Sum", {s(a), s(b)})), a + b);
    // The script multiplies by the argument and then divides by two: (1, 2, 3) with 3 gives (1.5,
    // 3, 4.5).
    EXPECT_EQ(v3(Call("Fixtures.Values", "Scaled", {s(a), 3.f})), a * 3.f / 2.f);
    // The operand order counts: a x b is (2.5, -14, 8.5), while b x a has all signs turned round.
    EXPECT_EQ(v3(Call("Fixtures.Values", "Crossed", {s(a), s(b)})), engine::Vector3::Cross(a, b));
    EXPECT_FLOAT_EQ(std::get<float>(Call("Fixtures.Values", "Length", {s(a)})), a.magnitude());
    EXPECT_TRUE(std::get<bool>(Call("Fixtures.Values", "Same", {s(a), s(a)})));
    EXPECT_FALSE(std::get<bool>(Call("Fixtures.Values", "Same", {s(a), s(b)})));
    // The two-float constructor gives z = 0, also when it runs on a local in place.
    EXPECT_EQ(v3(Call("Fixtures.Values", "V3Two", {5.f, 6.f})), engine::Vector3(5, 6, 0));
    EXPECT_EQ(v3(Call("Fixtures.Values", "V3InPlace", {5.f, 6.f})), engine::Vector3(5, 6, 0));
    EXPECT_EQ(v3(Call("Fixtures.Values", "Widen", {bx::ToScriptValue<bx::Vector2Binder>(engine::Vector2(7, 8))})),
              engine::Vector3(7, 8, 0));
    engine::Quaternion q = engine::Quaternion::Euler(0, 90, 0), r = engine::Quaternion::Euler(30, 0, 0);
    auto sq = [](engine::Quaternion x) { return bx::ToScriptValue<bx::QuaternionBinder>(x); };
    // Rotations do not commute, so this fails if the redirection takes its two operands from the
    // stack in the wrong order.
    EXPECT_EQ((bx::FromScriptValue<bx::QuaternionBinder, engine::Quaternion>(Call("Fixtures.Values", "QMul", {sq(q), sq(r)}))),
              q * r);
    EXPECT_EQ(v3(Call("Fixtures.Values", "QRotate", {sq(q), s(a)})), q * a);
}

TEST_F(BridgeTest, BindersRoundTrip) {
    // The colour comes back as it went in, which needs all four channels in their places.
    EXPECT_EQ(RoundTrip<bx::ColorBinder>("Col", engine::Color{0.1f, 0.2f, 0.3f, 0.4f}), (engine::Color{0.1f, 0.2f, 0.3f, 0.4f}));
    bx::Color32 c{255, 128, 0, 1};
    EXPECT_EQ(RoundTrip<bx::Color32Binder>("C32", c), c);
    EXPECT_EQ(Text("C32Fields", {bx::ToScriptValue<bx::Color32Binder>(c)}), "255,128,0,1");
    // The script adds one to x, so only the first field differs: 1 becomes 2.
    EXPECT_EQ(RoundTrip<bx::RectBinder>("R", engine::Rect{1, 2, 3, 4}), (engine::Rect{2, 2, 3, 4}));
    EXPECT_EQ(RoundTrip<bx::LayerMaskBinder>("Mask", bx::LayerMask{6}), bx::LayerMask{7});
    // The eight values end in tangentMode 9, which has no slot among the binder's seven. It
    // therefore comes back as 0, while the others keep their values.
    bx::Keyframe k{1, 2, 3, 4, 5, 6, 1, 9};
    bx::Keyframe back = RoundTrip<bx::KeyframeBinder>("Key", k);
    EXPECT_EQ(back.outWeight, 6);
    EXPECT_EQ(back.weightedMode, 1);
    EXPECT_EQ(back.tangentMode, 0);  // not carried
    EXPECT_EQ(RoundTrip<bx::TimeSpanBinder>("Span", bx::TimeSpan{41}), bx::TimeSpan{42});
    EXPECT_EQ(bx::KeyframeBinder().SlotCount(), 7u);
}

TEST_F(BridgeTest, DateTimeKeepsTicksAndKind) {
    const int64_t ticks = 638000000000000000LL;
    // The kind shares the eight bytes with the ticks, so each kind is sent to show that neither
    // disturbs the other.
    for (auto kind : {bx::DateTimeKind::Unspecified, bx::DateTimeKind::Utc, bx::DateTimeKind::Local}) {
        bx::DateTime d{ticks, kind};
        bx::DateTime back = RoundTrip<bx::DateTimeBinder>("Date", d);
        EXPECT_EQ(back.Ticks(), d.Ticks());
        EXPECT_EQ(back.Kind(), d.Kind());
    }
    EXPECT_EQ(Text("DateKind", {bx::ToScriptValue<bx::DateTimeBinder>(bx::DateTime{ticks, bx::DateTimeKind::Local})}),
              "Local " + std::to_string(ticks));
    // A slot whose top two bits are 11 reads as Local.
    uint64_t raw = static_cast<uint64_t>(ticks) | 0xC000000000000000ULL;
    // A hand-made slot, since the binder would not be asked to write these bits from a normal
    // date. The ticks are below 2^62, so setting the top two bits leaves them unchanged.
    script::StructValue slot{"System.DateTime", std::vector<uint8_t>(8)};
    std::memcpy(slot.bytes.data(), &raw, 8);
    EXPECT_EQ((bx::FromScriptValue<bx::DateTimeBinder, bx::DateTime>(slot).Kind()), bx::DateTimeKind::Local);
    // Masked ticks beyond the date-time range are out of range.
    raw = 0x3FFFFFFFFFFFFFFFULL;
    // Here the top two bits are 0 and the other 62 are all set, giving 4611686018427387903 ticks,
    // more than the 3155378975999999999 of the last date-time.
    std::memcpy(slot.bytes.data(), &raw, 8);
    EXPECT_THROW((bx::FromScriptValue<bx::DateTimeBinder, bx::DateTime>(slot)), engine::ArgumentOutOfRangeException);
}

TEST_F(BridgeTest, AnotherTypeIsAnInvalidCast) {
    // Both directions of a mismatch: a plain float read as a vector natively, and below it a
    // Vector2 handed to a script method that expects a Vector3.
    EXPECT_THROW((bx::FromScriptValue<bx::Vector3Binder, engine::Vector3>(Value(1.0f))), engine::Exception);
    EXPECT_THROW(Call("Fixtures.Values", "Fields", {bx::ToScriptValue<bx::Vector2Binder>(engine::Vector2())}),
                 script::InvalidCastException);
}

// ---- adaptors ----

TEST_F(BridgeTest, MessageFaceSerializesThroughWriteTo) {
    auto login = std::get<script::ObjectHandle>(Call("Fixtures.Login", "Make", {5, std::string("bob")}));
    auto face = bx::Adapt_IMessage::Face(login);
    EXPECT_EQ(face->TypeNamespace(), "Fixtures");
    EXPECT_EQ(face->TypeName(), "Login");
    // Protobuf's wire form: 8 is field 1 as a varint with value 5, then 18 is field 2 with a
    // length, 3, and the bytes of "bob". That makes 2 + 2 + 3 = 7 bytes, the size expected below.
    EXPECT_EQ(face->Serialize(), (std::vector<uint8_t>{8, 5, 18, 3, 'b', 'o', 'b'}));
    EXPECT_EQ(face->CalculateSize(), 7);
    // Starts from a blank instance, so everything the copy serializes afterwards must have come
    // from Parse.
    auto copy = bx::Adapt_IMessage::Face(*domain, domain->FindType("Fixtures.Login").CreateInstance());
    copy->Parse({8, 9, 18, 2, 'a', 'l'});
    EXPECT_EQ(copy->Serialize(), (std::vector<uint8_t>{8, 9, 18, 2, 'a', 'l'}));
    // Invoke takes a method by its index, and 3 lies outside the face's range.
    EXPECT_THROW(face->Invoke(3, {}), engine::IndexOutOfRangeException);
}

TEST_F(BridgeTest, MessageWithoutWriteToFailsOnEveryCall) {
    auto partial = bx::Adapt_IMessage::Face(*domain, domain->FindType("Fixtures.Partial").CreateInstance());
    // Done twice, because a lookup that failed once must fail with the same message again and not
    // pass silently the second time.
    for (int i = 0; i < 2; ++i) {
        try {
            partial->Serialize();
            // Reached only when Serialize did not throw.
            FAIL();
        } catch (const engine::Exception& e) {
            EXPECT_STREQ(e.what(), "can't find the method: Fixtures.Partial.WriteTo:, paramCount=1");
        }
    }
    EXPECT_EQ(partial->CalculateSize(), 0);
}

TEST_F(BridgeTest, ComparableFace) {
    // Makes the instance without running a constructor and then calls the one with a single
    // argument, so the score gets its value from there.
    auto score = [&](int v) {
        auto t = domain->FindType("Fixtures.Score");
        auto o = t.CreateInstance(false);
        t.FindMethod(".ctor", 1).Invoke(o, {v});
        return o;
    };
    bx::Adapt_IComparable::Adaptor a(domain, score(3));
    EXPECT_TRUE(log->Contains("adapt ctor: Fixtures.Score"));
    // Only the sign is checked: 3 against 5 is below zero, 3 against 1 above it.
    EXPECT_LT(a.CompareTo(score(5)), 0);
    EXPECT_GT(a.CompareTo(score(1)), 0);
    bx::Adapt_IComparable::Adaptor bare(domain, domain->FindType("Fixtures.Bare").CreateInstance());
    // Comparing through this object gives 0 instead of an error, and the repeated call shows that
    // the answer stays the same once the first lookup has been made.
    EXPECT_EQ(bare.CompareTo(score(1)), 0);
    EXPECT_EQ(bare.CompareTo(score(1)), 0);
}

TEST_F(BridgeTest, EnumeratorFaceLookups) {
    bx::Adapt_IEnumerator::Adaptor e(domain, domain->FindType("Fixtures.ExplicitCurrent").CreateInstance());
    // The sequence has two items: two moves succeed and the third reports the end.
    EXPECT_TRUE(e.MoveNext());
    EXPECT_EQ(std::get<std::string>(e.CurrentValue()), "item1");
    EXPECT_TRUE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());
    e.Reset();
    e.Dispose();  // no Dispose: nothing happens
    bx::Adapt_IEnumerator::Adaptor bare(domain, domain->FindType("Fixtures.Bare").CreateInstance());
    // This object does not work as an enumerator, yet the face answers calmly: no next item, null
    // as the current value and the type's full name as its text.
    EXPECT_FALSE(bare.MoveNext());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(bare.CurrentValue()));
    EXPECT_EQ(bare.ToString(), "Fixtures.Bare");
    bx::Adapt_IEnumerator::Adaptor named(domain, domain->FindType("Fixtures.Named").CreateInstance());
    EXPECT_EQ(named.ToString(), "named!");
}

// An empty component, needed only because a routine has to be started on one.
class RoutineHost : public engine::Component {};

TEST_F(BridgeTest, ScriptRoutineRunsAsAnEngineRoutine) {
    auto routine = std::get<script::ObjectHandle>(Call("Fixtures.Routines", "Walk"));
    auto* go = engine::GameObject::Create("host");
    auto* host = go->AddComponent<RoutineHost>();
    // The adaptor makes the script enumerator look like a native routine, so the engine steps it
    // like its own.
    host->StartCoroutine(std::make_shared<bx::Adapt_IEnumerator::Adaptor>(domain, routine));
    auto count = [&] { return std::get<int32_t>(Call("Fixtures.Routines", "GetSteps")); };
    EXPECT_EQ(count(), 1);  // the first step runs at start
    Frames(1);
    EXPECT_EQ(count(), 2);  // after the frame wait
    // Thirty frames of 1/60 s are 0.5 s, so the third step must not have come yet.
    Frames(30, 1.0f / 60);
    EXPECT_EQ(count(), 2);  // half of the one-second wait
    // Together 70 frames, about 1.17 s, which is past the one second with some room for rounding.
    Frames(40, 1.0f / 60);
    EXPECT_EQ(count(), 3);
}

// ---- the reusing dictionary ----

TEST_F(BridgeTest, DictionaryReusesItsEnumerators) {
    auto run = [&](const char* m) { return std::get<std::string>(Call("Fixtures.Dict", m)); };
    // Two passes over the keys give the same digits, and "same" reports that both used one
    // enumerator object.
    EXPECT_EQ(run("KeysTwice"), "123|123|same");
    EXPECT_EQ(run("PairsReused"), "1=a;2=b;3=c;same|end:0,null");
    // Loops inside one another are the hard case for reuse: each outer key still sees the full
    // "abc", so the inner loop has not disturbed the outer one's position.
    EXPECT_EQ(run("Nested"), "abc1;abc2;abc3;|outer:1");
    EXPECT_EQ(run("ResetAndPlain"), "null|not implemented");
    // Changing the dictionary during a loop must still be reported, even though the enumerator is
    // a reused one.
    EXPECT_EQ(run("Changed"), "invalid operation");
}

TEST_F(BridgeTest, GenericTypeTable) {
    EXPECT_EQ(std::get<std::string>(Call("Fixtures.Generic", "Describe")),
              "264|_MapTouchMovePer+MapEvent`1[System.Int32]|Engine.Events.UIEvent`1[Engine.Vector2]|fresh");
}

}  // namespace
