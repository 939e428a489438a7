#pragma once
// The bridge to the Android runtime: static methods of Java classes called
// through JNI, with Java strings in and out.
//
// One Java virtual machine per process, started on first use (or taken
// over when the process already has one, as on a phone). A thread that
// calls the bridge is attached to the machine on its first call and
// detached when it ends; the thread that started the machine stays
// attached. Start-up options must be set before the first use.
//
// A call:
//   CallStatic<R>(method, args...) -> method id looked up by name and
//   signature (cached per class) -> arguments made Java strings ->
//   CallStatic<Object|Void>Method -> a pending Java exception is taken,
//   cleared and thrown as AndroidJavaException with the Java text ->
//   the result is converted -> every local reference made is released.
// So no call leaves a pending Java exception or a local reference behind,
// whether it succeeds or not.
//
// The machine's own messages are logged as warnings beginning "java: ".
//
// Texts cross as UTF-8 here and UTF-16 on the Java side (characters
// outside the basic plane included); ill-formed UTF-8 becomes U+FFFD. A
// null Java string comes back as the empty text.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Exceptions.h"

namespace engine {

// A failed bridge call: a Java exception (its text, as Throwable.toString
// gives it), a class or method that is missing or has another signature,
// or a machine that cannot start.
class AndroidJavaException : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "AndroidJavaException"; }
};

namespace AndroidJava {

struct Options {
    // The class path of the machine (folders or jar files, ':'-separated).
    std::string classPath = ".";
    // The machine's library; empty: the one found at build time.
    std::string libraryPath;
    // Further machine options ("-Xcheck:jni", "-Xmx64m", ...).
    std::vector<std::string> extraOptions;
};

// Sets the start-up options. Throws InvalidOperationException once the
// machine has started.
void Configure(Options options);
// The options a start uses: those configured, else the class path of the
// environment variable BX_JAVA_CLASSPATH (when set) and the defaults.
Options CurrentOptions();
// Whether this process has a running machine (started here or found).
bool IsStarted();
// Starts the machine when it has not started; throws AndroidJavaException
// when it cannot (the failure is kept: a machine starts once per process).
void EnsureStarted();

// Counters of the bridge, for tests and diagnostics.
struct Stats {
    uint64_t calls = 0;          // static calls made
    uint64_t javaExceptions = 0; // calls that ended in a Java exception
    uint64_t attachedThreads = 0;// threads attached by the bridge
};
Stats GetStats();

}  // namespace AndroidJava

// A Java class found by its name ("ruv.ovirarero.ZeRoduzozu"). The handle
// holds a global reference, released when it is destroyed. Calls may come
// from any thread; the method-id cache is locked.
class AndroidJavaClass {
public:
    // Starts the machine when needed; throws AndroidJavaException when the
    // class cannot be found.
    explicit AndroidJavaClass(const std::string& className);
    ~AndroidJavaClass();
    AndroidJavaClass(const AndroidJavaClass&) = delete;
    AndroidJavaClass& operator=(const AndroidJavaClass&) = delete;

    const std::string& className() const { return _className; }

    // Calls the static method `method` whose parameters are as many
    // java.lang.String as `args` and which returns java.lang.String
    // (R = std::string) or nothing (R = void).
    template <class R, class... A>
    R CallStatic(const std::string& method, const A&... args) {
        static_assert(std::is_same_v<R, void> || std::is_same_v<R, std::string>, "results are texts or nothing");
        static_assert(sizeof...(A) <= MaxArguments, "too many arguments");
        const std::string_view list[sizeof...(A) + 1] = {std::string_view(args)..., std::string_view()};
        if constexpr (std::is_same_v<R, void>) CallVoid(method, list, sizeof...(A));
        else return CallString(method, list, sizeof...(A));
    }

    static constexpr size_t MaxArguments = 4;
    // The JNI signature of a static method taking `arity` strings.
    static const std::string& Signature(size_t arity, bool returnsString);

    struct Impl;  // the library state: the class reference and the method ids

private:
    std::string CallString(const std::string& method, const std::string_view* args, size_t count);
    void CallVoid(const std::string& method, const std::string_view* args, size_t count);
    std::string _className;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
