/*
 * Runs script fixtures in a child domain and checks what crosses between native and script code:
 * values, exceptions, object handles and delegates. A test looks up a type by name, then a method
 * by name and argument count, and invokes it with Values that are converted on the way in and out.
 * The delegate tests first register signatures with the domain, then turn script delegates into
 * native callables and call them from several threads. Unloading the domain ends the life of what
 * was taken from it: later use must raise StaleHandleError, even where the native wrapper still
 * exists.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/ScriptTestSupport.h"
#include "hotfix/FrameworkBindings.h"
#include "script/Domain.h"
#include "script/NativeDelegate.h"
#include "script/Registries.h"
#include "script/ScriptException.h"

using script::Value;

namespace {

// Gives each test a child domain of its own, so a test can unload it without disturbing the next
// one. The root domain could not serve, since it refuses to unload.
class ScriptDomainTest : public ::testing::Test {
protected:
    void SetUp() override {
        scripttest::StartRuntime();
        bx::RegisterFrameworkBindings();
        domain = script::Domain::CreateChild("test");
        domain->LoadAssemblyByName("Framework");
        domain->LoadAssembly("ScriptFixtures", scripttest::ReadFile(scripttest::CSharpDir() / "ScriptFixtures.dll"));
    }
    void TearDown() override {
        // The pointer is null if SetUp failed before the domain was made, and some tests have
        // already unloaded it themselves.
        if (domain && domain->IsAlive()) domain->Unload();
    }
    // Calls a static method: the empty handle passed to Invoke means there is no target object.
    // The number of arguments takes part in the lookup. EXPECT is used because gtest's ASSERT
    // macros need a function that returns void.
    Value Call(const std::string& type, const std::string& method, std::vector<Value> args = {}) {
        script::Type t = domain->FindType(type);
        EXPECT_TRUE(t) << type;
        script::Method m = t.FindMethod(method, static_cast<int>(args.size()));
        EXPECT_TRUE(m) << method;
        return m.Invoke({}, args);
    }
    std::shared_ptr<script::Domain> domain;
};

TEST_F(ScriptDomainTest, InvokesWithConvertedValues) {
    EXPECT_EQ(std::get<int32_t>(Call("Fixtures.Basics", "Add", {2, 40})), 42);
    // The accented letter takes two bytes in UTF-8, so this also checks the string conversion in
    // both directions.
    EXPECT_EQ(std::get<std::string>(Call("Fixtures.Basics", "Echo", {std::string("héllo")})), "héllo!");
    // 2^40 does not fit in 32 bits, so a value cut to an int on either way would fail here.
    EXPECT_EQ(std::get<int64_t>(Call("Fixtures.Basics", "Wide", {int64_t{1} << 40})), int64_t{1} << 41);
    EXPECT_EQ(std::get<int64_t>(Call("Fixtures.Basics", "Wide", {int32_t{3}})), 6);  // widened
    EXPECT_DOUBLE_EQ(std::get<double>(Call("Fixtures.Basics", "Half", {3.0})), 1.5);
    EXPECT_EQ(std::get<bool>(Call("Fixtures.Basics", "Not", {true})), false);
    EXPECT_EQ(std::get<int32_t>(Call("Fixtures.Basics", "Boxed", {7})), 7);
    auto obj = std::get<script::ObjectHandle>(Call("Fixtures.Basics", "Make"));
    EXPECT_EQ(obj.TypeName(), "Fixtures.Basics");
    // Field reads 7 on an object built by its constructor. An instance made without one reads 0,
    // as a later test shows.
    EXPECT_EQ(std::get<int32_t>(script::TypeOf(obj).FindMethod("Field", 0).Invoke(obj)), 7);
}

TEST_F(ScriptDomainTest, WrongArgumentsAreClearErrors) {
    script::Method add = domain->FindType("Fixtures.Basics").FindMethod("Add", 2);
    // Too few arguments are refused, not filled up with defaults.
    EXPECT_THROW(add.Invoke({}, {1}), script::InvalidCastException);
    try {
        add.Invoke({}, {std::string("x"), 1});
        FAIL();
    } catch (const script::InvalidCastException& e) {
        // The message names the type given, the type wanted and the method, so the faulty call can
        // be found from the log alone.
        EXPECT_STREQ(e.what(), "Cannot pass string as System.Int32 to Add");
    }
    // Widening is allowed but narrowing is checked by value: 2^40 is beyond Int32 and must not be
    // truncated.
    EXPECT_THROW(add.Invoke({}, {int64_t{1} << 40, 1}), script::InvalidCastException);  // out of range
    script::Method field = domain->FindType("Fixtures.Basics").FindMethod("Field", 0);
    // An instance method called without a target fails as a native exception before it can run.
    EXPECT_THROW(field.Invoke({}), engine::NullReferenceException);
}

TEST_F(ScriptDomainTest, ScriptExceptionCarriesItsStackTrace) {
    try {
        Call("Fixtures.Basics", "Throw");
        FAIL();
    } catch (const script::ScriptException& e) {
        EXPECT_STREQ(e.ClassName(), "ArgumentException");
        EXPECT_STREQ(e.what(), "bad argument");
        // Both the frame that threw and its caller must be in the trace, hence two searches.
        EXPECT_NE(e.ScriptStackTrace().find("Fixtures.Basics.Inner"), std::string::npos) << e.ScriptStackTrace();
        EXPECT_NE(e.ScriptStackTrace().find("Fixtures.Basics.Throw"), std::string::npos);
    }
}

TEST_F(ScriptDomainTest, TypesMethodsAndInstances) {
    // A missing type gives an empty handle that tests false. It does not throw, unlike a missing
    // assembly name.
    EXPECT_FALSE(domain->FindType("Fixtures.Missing"));
    script::Type derived = domain->FindType("Fixtures.Derived");
    ASSERT_TRUE(derived);
    EXPECT_EQ(derived.BaseType().FullName(), "Fixtures.Basics");
    EXPECT_TRUE(derived.IsScriptType());
    EXPECT_FALSE(domain->FindType("System.String").IsScriptType());
    // Inherited methods are found; virtual calls reach the override.
    auto d = derived.CreateInstance();
    EXPECT_EQ(std::get<int32_t>(derived.FindMethod("Field", 0).Invoke(d)), 7);
    EXPECT_EQ(std::get<std::string>(derived.FindMethod("Who", 0).Invoke(d)), "derived");
    // A lookup that finds no method with this argument count also gives an empty handle.
    EXPECT_FALSE(derived.FindMethod("Twice", 2));
    // Without the constructor the fields keep their zero values.
    script::Type basics = domain->FindType("Fixtures.Basics");
    // The same method gave 7 after construction, so the 0 proves that the constructor was skipped.
    EXPECT_EQ(std::get<int32_t>(basics.FindMethod("Field", 0).Invoke(basics.CreateInstance(false))), 0);
    // No parameterless constructor: the object is made without one.
    script::Type noDefault = domain->FindType("Fixtures.NoDefaultCtor");
    // Asking for the constructor with true is no error when the type lacks a parameterless one.
    EXPECT_EQ(std::get<int32_t>(noDefault.FindMethod("Field", 0).Invoke(noDefault.CreateInstance(true))), 0);
    // A private parameterless constructor runs.
    script::Type priv = domain->FindType("Fixtures.PrivateCtor");
    priv.CreateInstance(true);
    EXPECT_TRUE(priv.FindMethod(".ctor", 0));
}

TEST_F(ScriptDomainTest, UnloadMakesEveryHandleStale) {
    // The object and the method are both taken before the unload, so that the two kinds of handle
    // are tested for going stale.
    auto obj = domain->FindType("Fixtures.Basics").CreateInstance();
    script::Method field = domain->FindType("Fixtures.Basics").FindMethod("Field", 0);
    ASSERT_TRUE(obj.IsValid());
    domain->Unload();
    EXPECT_FALSE(obj.IsValid());
    EXPECT_FALSE(domain->IsAlive());
    try {
        field.Invoke(obj);
        FAIL();
    } catch (const script::StaleHandleError& e) {
        EXPECT_NE(std::string(e.what()).find("unloaded"), std::string::npos);
    }
    EXPECT_THROW(obj.TypeName(), script::StaleHandleError);
    EXPECT_THROW(domain->FindType("Fixtures.Basics"), script::StaleHandleError);
    EXPECT_THROW(script::Domain::Root()->Unload(), engine::InvalidOperationException);
    // A fresh domain loads the same assembly again.
    domain = script::Domain::CreateChild("again");
    // The new domain is stored in the fixture's member, so Call looks its types up there and
    // TearDown unloads it.
    domain->LoadAssembly("ScriptFixtures", scripttest::ReadFile(scripttest::CSharpDir() / "ScriptFixtures.dll"));
    EXPECT_EQ(std::get<int32_t>(Call("Fixtures.Basics", "Add", {1, 2})), 3);
}

// Both domains load the same image, yet their types are distinct. A matching full name is
// therefore not enough for an object to be accepted.
TEST_F(ScriptDomainTest, ObjectsNeverCrossDomains) {
    auto other = script::Domain::CreateChild("other");
    other->LoadAssembly("ScriptFixtures", scripttest::ReadFile(scripttest::CSharpDir() / "ScriptFixtures.dll"));
    auto foreign = other->FindType("Fixtures.Basics").CreateInstance();
    script::Method field = domain->FindType("Fixtures.Basics").FindMethod("Field", 0);
    // Here the foreign object is the target; below it is an argument to a method whose own target
    // is valid.
    EXPECT_THROW(field.Invoke(foreign), script::InvalidCastException);
    auto score = domain->FindType("Fixtures.Score").FindMethod("CompareTo", 1);
    auto mine = domain->FindType("Fixtures.Score").CreateInstance(false);
    EXPECT_THROW(score.Invoke(mine, {foreign}), script::InvalidCastException);
    // TearDown unloads the fixture's domain alone, so this one has to be unloaded here.
    other->Unload();
}

TEST_F(ScriptDomainTest, MalformedImageIsRefused) {
    // Starts with the signature of a PE image but ends after five bytes. Bad bytes are an argument
    // error, whereas an unknown name is a lookup error.
    EXPECT_THROW(domain->LoadAssembly("Broken", {'M', 'Z', 0, 1, 2}), engine::ArgumentException);
    EXPECT_THROW(domain->LoadAssembly("Empty", {}), engine::ArgumentException);
    EXPECT_THROW(domain->LoadAssemblyByName("NoSuchAssembly"), script::ScriptLookupError);
}

// ---- delegates ----

class ScriptDelegateTest : public ScriptDomainTest {
protected:
    // Signatures are registered per domain, so the base SetUp has to create the domain first.
    // Actions return nothing; for functions the parameter types come first, in order, and the
    // return type last.
    void SetUp() override {
        ScriptDomainTest::SetUp();
        auto& shapes = domain->registries().delegates;
        shapes.RegisterAction({"System.String"});
        shapes.RegisterFunction({"System.Int32"}, "System.Int32");
        shapes.RegisterFunction({"System.Single", "System.Double", "System.Int64"}, "System.Boolean");
    }
public:
    // Public because MakeDoubler, a free function, calls it.
    script::ObjectHandle Hook(const char* name) { return std::get<script::ObjectHandle>(Call("Fixtures.Hooks", name)); }
protected:
    // Reads back what the script recorded, which shows that a call with no result really arrived.
    std::string Last() { return std::get<std::string>(Call("Fixtures.Hooks", "GetLast")); }
};

TEST_F(ScriptDelegateTest, RegisteredShapesConvertAndCall) {
    auto text = script::ToNative<void(const std::string&)>(Hook("Text"));
    text("hello");
    EXPECT_EQ(Last(), "hello");
    auto doubler = script::ToNative<int32_t(int32_t)>(Hook("Doubler"));
    EXPECT_EQ(doubler(21), 42);
}

// Made in a frame of its own, so that no stray copy of the delegate's address
// on this stack keeps the collector from moving it.
[[gnu::noinline]] engine::Delegate<int32_t(int32_t)> MakeDoubler(ScriptDelegateTest& t) {
    return script::ToNative<int32_t(int32_t)>(t.Hook("Doubler"));
}

TEST_F(ScriptDelegateTest, ConvertedDelegateOutlivesCollections) {
    // The handle that Hook returned was a temporary and is already gone, so on the native side the
    // converted delegate alone still refers to the script object.
    auto doubler = MakeDoubler(*this);
    for (int i = 0; i < 3; ++i) {
        // Calling again after each round would fail if the delegate kept an old address for an
        // object that was moved or freed.
        Call("Fixtures.Hooks", "Churn");
        EXPECT_EQ(doubler(i), 2 * i);
    }
}

// Numbers and booleans cross as words, without Value; a C++ shape that is not
// exactly the script's still converts through Value.
TEST_F(ScriptDelegateTest, WordShapesCallThrowAndGoStaleLikeTheOthers) {
    auto below = script::ToNative<bool(float, double, int64_t)>(Hook("Below"));
    // One argument changes at a time from the first call, so each false shows that this argument
    // arrived: 3.5 for 1.5, then 0 for 1.
    EXPECT_TRUE(below(1.5f, 2.5, 1));
    EXPECT_FALSE(below(3.5f, 2.5, 1));
    EXPECT_FALSE(below(1.5f, 2.5, 0));
    // The registration that counts is the script's own (Int32)->Int32. No shape taking Int64 and
    // returning Int32 is registered, yet the conversion works.
    auto widened = script::ToNative<int32_t(int64_t)>(Hook("Doubler"));
    EXPECT_EQ(widened(21), 42);
    auto thrower = script::ToNative<int32_t(int32_t)>(Hook("IntThrower"));
    try {
        thrower(7);
        FAIL();
    } catch (const script::ScriptException& e) {
        // The word path must keep the message, class name and trace, just as an ordinary Invoke
        // does.
        EXPECT_STREQ(e.what(), "no 7");
        EXPECT_STREQ(e.ClassName(), "InvalidOperationException");
        EXPECT_NE(e.ScriptStackTrace().find("IntThrower"), std::string::npos) << e.ScriptStackTrace();
    }
    // A thread that never attached is attached by the call.
    auto doubler = script::ToNative<int32_t(int32_t)>(Hook("Doubler"));
    int32_t fromThread = 0;
    // Joining at once makes the plain int safe to read on the next line.
    std::thread([&] { fromThread = doubler(21); }).join();
    EXPECT_EQ(fromThread, 42);
    domain->Unload();
    EXPECT_THROW(below(1, 2, 3), script::StaleHandleError);
    EXPECT_THROW(doubler(1), script::StaleHandleError);
}

TEST_F(ScriptDelegateTest, UnregisteredShapeFailsAtConversion) {
    try {
        // The conversion itself throws, before any call, so a missing registration shows up where
        // the delegate is handed over.
        script::ToNative<void(int64_t)>(Hook("Unregistered"));
        FAIL();
    } catch (const script::InvalidCastException& e) {
        EXPECT_NE(std::string(e.what()).find("No delegate adapter registered for System.Action"), std::string::npos)
            << e.what();
        // The full signature is in the message, which tells the reader what to register.
        EXPECT_NE(std::string(e.what()).find("(System.Int64)->System.Void"), std::string::npos) << e.what();
    }
}

TEST_F(ScriptDelegateTest, ScriptExceptionPassesThroughTheDelegate) {
    // The string argument takes this call through Value, so it covers the path that the word
    // shapes bypass.
    auto thrower = script::ToNative<void(const std::string&)>(Hook("Thrower"));
    try {
        thrower("x");
        FAIL();
    } catch (const script::ScriptException& e) {
        EXPECT_STREQ(e.what(), "hook failed: x");
    }
}

TEST_F(ScriptDelegateTest, DelegateReleasedWithItsDomainIsAClearError) {
    auto text = script::ToNative<void(const std::string&)>(Hook("Text"));
    domain->Unload();
    try {
        text("late");
        FAIL();
    } catch (const script::StaleHandleError& e) {
        // The delegate can still name its domain after the unload. The name is the one given to
        // CreateChild in SetUp.
        EXPECT_NE(std::string(e.what()).find("unloaded domain \"test\""), std::string::npos) << e.what();
    }
}

TEST_F(ScriptDelegateTest, HookCalledFromAnotherThreadIsAttached) {
    auto text = script::ToNative<void(const std::string&)>(Hook("Text"));
    // Kept to prove below that the hook ran on the worker's thread and was not passed back to this
    // one.
    int32_t mainThread = std::get<int32_t>(Call("Fixtures.Hooks", "MainThread"));
    // An exception that leaves a thread's function ends the process, so the worker hands its
    // message over in this string. It is read after the join.
    std::string error;
    std::thread worker([&] {
        try {
            // Must outlive the call below, since the attachment is tied to this object's scope.
            script::ThreadAttachment attach;
            EXPECT_TRUE(script::Runtime::IsCurrentThreadAttached());
            text("from worker");
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    worker.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(Last(), "from worker");
    EXPECT_NE(std::get<int32_t>(Call("Fixtures.Hooks", "GetLastThread")), mainThread);
    // A thread that did not attach itself is attached by the call.
    std::thread unattached([&] {
        try {
            text("auto attached");
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    unattached.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(Last(), "auto attached");
}

TEST_F(ScriptDelegateTest, UnloadWhileAnAttachedThreadLives) {
    auto text = script::ToNative<void(const std::string&)>(Hook("Text"));
    // Hands the turn back and forth: the receiver sets 1 after its first call, this thread unloads
    // and sets 2, and the receiver then calls again. Without it the unload could come before the
    // first call or after the second.
    std::atomic<int> stage{0};
    std::string error;
    std::thread receiver([&] {
        script::ThreadAttachment attach;
        text("before");
        stage = 1;
        while (stage != 2) std::this_thread::yield();
        try {
            text("after");
        } catch (const script::StaleHandleError& e) {
            error = e.what();
        }
    });
    while (stage != 1) std::this_thread::yield();
    domain->Unload();  // the receiver thread is alive and attached
    stage = 2;
    // The string is not atomic, so it may be compared only once the receiver has finished.
    receiver.join();
    EXPECT_EQ(error, "The script delegate belongs to the unloaded domain \"test\"");
}

TEST_F(ScriptDelegateTest, NativeFailureIsRaisedInTheScript) {
    // The opposite direction: a native function called by the script throws, and the script
    // catches it as an exception of its own. The text it returns shows that both the type name and
    // the message survive the crossing.
    EXPECT_EQ(std::get<std::string>(Call("Fixtures.Hooks", "CallNativeThrow")),
              "ArgumentNullException: Value cannot be null.\nParameter name: message");
}

}  // namespace
