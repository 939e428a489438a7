// Sections: [SECTION] texts, [SECTION] the machine and thread attachment,
// [SECTION] Java exceptions, [SECTION] classes and calls.
#include "engine/AndroidJava.h"

#include "engine/Log.h"
#include "engine/Utf16.h"

#include <dlfcn.h>
#include <jni.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#ifndef BX_LIBJVM_PATH
#define BX_LIBJVM_PATH "libjvm.so"
#endif

namespace engine {

// ---- [SECTION] texts ----------------------------------------------------------------

static_assert(sizeof(jchar) == sizeof(char16_t), "Java texts are UTF-16 units");

namespace {

// A local reference released when the holder ends.
class LocalRef {
public:
    LocalRef(JNIEnv* env, jobject ref) : _env(env), _ref(ref) {}
    ~LocalRef() {
        if (_ref) _env->DeleteLocalRef(_ref);
    }
    LocalRef(LocalRef&& o) noexcept : _env(o._env), _ref(o._ref) { o._ref = nullptr; }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef& operator=(LocalRef&&) = delete;
    jobject get() const { return _ref; }

private:
    JNIEnv* _env;
    jobject _ref;
};

// The text of a Java string; the caller keeps its reference.
std::string ReadJavaString(JNIEnv* env, jstring s) {
    if (!s) return {};
    jsize n = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    if (!chars) return {};  // out of memory: the pending error is taken by the caller
    std::string out = ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(n)));
    env->ReleaseStringChars(s, chars);
    return out;
}

// ---- [SECTION] the machine and thread attachment ---------------------------------------

using CreateVmFn = jint (*)(JavaVM**, void**, void*);
using CreatedVmsFn = jint (*)(JavaVM**, jsize, jsize*);

struct Machine {
    std::mutex mutex;
    bool configured = false;
    AndroidJava::Options options;
    std::atomic<JavaVM*> vm{nullptr};
    std::string startFailure;  // kept: a machine starts once per process
    jclass throwable = nullptr;      // global
    jmethodID throwableToString = nullptr;
    std::atomic<uint64_t> calls{0}, javaExceptions{0}, attachedThreads{0};
};

Machine& M() {
    static Machine* machine = new Machine;  // lives as long as the machine: never destroyed
    return *machine;
}

AndroidJava::Options DefaultOptions() {
    AndroidJava::Options options;
    if (const char* path = std::getenv("BX_JAVA_CLASSPATH"); path && *path) options.classPath = path;
    return options;
}

// The machine's own messages (its warnings, -Xcheck:jni findings) go to the
// engine's log rather than to the process's standard streams.
jint JNICALL ForwardMachineMessage(FILE*, const char* format, va_list args) {
    char buffer[2048];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n <= 0) return n;
    std::string text(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (!text.empty()) Debug::LogWarning("java: " + text);
    return n;
}

// The attachment of a thread the bridge attached; detached when the thread ends.
struct Attachment {
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local Attachment t_attachment;

void Start(Machine& m) {
    // Callers hold m.mutex.
    if (m.vm.load() || !m.startFailure.empty()) return;
    AndroidJava::Options options = m.configured ? m.options : DefaultOptions();
    std::string library = options.libraryPath.empty() ? std::string(BX_LIBJVM_PATH) : options.libraryPath;
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        m.startFailure = "the Java virtual machine cannot be loaded from " + library + ": " + (why ? why : "unknown");
        return;
    }
    auto created = reinterpret_cast<CreatedVmsFn>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
    auto create = reinterpret_cast<CreateVmFn>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!created || !create) {
        m.startFailure = "the Java virtual machine library " + library + " lacks the invocation interface";
        return;
    }
    JavaVM* vm = nullptr;
    jsize count = 0;
    JNIEnv* env = nullptr;
    if (created(&vm, 1, &count) == JNI_OK && count > 0) {
        // The process already runs a machine (a phone's own): attach to it.
        if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10) == JNI_EDETACHED &&
            vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            m.startFailure = "the running Java virtual machine refused this thread";
            return;
        }
    } else {
        std::vector<std::string> texts;
        texts.push_back("-Djava.class.path=" + options.classPath);
        // The host process keeps its own handling of termination signals.
        texts.push_back("-Xrs");
        // No attach socket: with -Xrs the machine would open one in /tmp at
        // start, and nothing outside the process has to reach into it.
        texts.push_back("-XX:+DisableAttachMechanism");
        for (auto& o : options.extraOptions) texts.push_back(o);
        std::vector<JavaVMOption> vmOptions(texts.size() + 1);
        for (size_t i = 0; i < texts.size(); ++i) {
            vmOptions[i].optionString = texts[i].data();
            vmOptions[i].extraInfo = nullptr;
        }
        static char hookName[] = "vfprintf";
        vmOptions.back().optionString = hookName;
        vmOptions.back().extraInfo = reinterpret_cast<void*>(&ForwardMachineMessage);
        JavaVMInitArgs args;
        args.version = JNI_VERSION_10;
        args.nOptions = static_cast<jint>(vmOptions.size());
        args.options = vmOptions.data();
        args.ignoreUnrecognized = JNI_FALSE;
        jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
        if (rc != JNI_OK) {
            m.startFailure = "the Java virtual machine did not start (JNI code " + std::to_string(rc) + ")";
            return;
        }
    }
    jclass local = env->FindClass("java/lang/Throwable");
    if (!local) {
        env->ExceptionClear();
        m.startFailure = "the Java virtual machine has no java.lang.Throwable";
        return;
    }
    m.throwable = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    m.throwableToString = env->GetMethodID(m.throwable, "toString", "()Ljava/lang/String;");
    if (!m.throwableToString) env->ExceptionClear();
    m.vm.store(vm);
}

// The environment of the calling thread, attaching it when needed.
JNIEnv* Env() {
    Machine& m = M();
    JavaVM* vm = m.vm.load();
    if (!vm) {
        AndroidJava::EnsureStarted();
        vm = m.vm.load();
    }
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) throw AndroidJavaException("the Java virtual machine does not offer JNI 10");
    JavaVMAttachArgs args{JNI_VERSION_10, const_cast<char*>("bx-native"), nullptr};
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK)
        throw AndroidJavaException("this thread cannot be attached to the Java virtual machine");
    // The process's first thread stays attached until the machine goes with the process.
    if (syscall(SYS_gettid) != getpid()) t_attachment.vm = vm;
    m.attachedThreads.fetch_add(1);
    return env;
}

// ---- [SECTION] Java exceptions ----------------------------------------------------------

// Takes the pending Java exception (there must be one), clears it and gives its text.
std::string TakeJavaException(JNIEnv* env) {
    Machine& m = M();
    LocalRef thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    m.javaExceptions.fetch_add(1);
    std::string text = "java.lang.Throwable";
    if (thrown.get() && m.throwableToString) {
        LocalRef described(env, env->CallObjectMethod(thrown.get(), m.throwableToString));
        if (env->ExceptionCheck()) env->ExceptionClear();  // toString itself threw: keep the plain text
        else if (described.get()) text = ReadJavaString(env, static_cast<jstring>(described.get()));
    }
    return text;
}

// `what` names the looked-up class or method when the Java text may not.
void ThrowIfPending(JNIEnv* env, const std::string& what = "") {
    if (!env->ExceptionCheck()) return;
    std::string text = TakeJavaException(env);
    throw AndroidJavaException(what.empty() ? text : text + " (" + what + ")");
}

}  // namespace

namespace AndroidJava {

void Configure(Options options) {
    Machine& m = M();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.vm.load()) throw InvalidOperationException("the Java virtual machine has started: its options are fixed");
    m.options = std::move(options);
    m.configured = true;
}

Options CurrentOptions() {
    Machine& m = M();
    std::lock_guard<std::mutex> lock(m.mutex);
    return m.configured ? m.options : DefaultOptions();
}

bool IsStarted() { return M().vm.load() != nullptr; }

void EnsureStarted() {
    Machine& m = M();
    if (m.vm.load()) return;
    std::lock_guard<std::mutex> lock(m.mutex);
    Start(m);
    if (!m.vm.load()) throw AndroidJavaException(m.startFailure);
}

Stats GetStats() {
    Machine& m = M();
    return Stats{m.calls.load(), m.javaExceptions.load(), m.attachedThreads.load()};
}

}  // namespace AndroidJava

// ---- [SECTION] classes and calls -----------------------------------------------------------

struct AndroidJavaClass::Impl {
    jclass cls = nullptr;  // global
    std::mutex mutex;
    // Method ids by name, one table per arity and result kind.
    std::unordered_map<std::string, jmethodID> methods[AndroidJavaClass::MaxArguments + 1][2];
};

AndroidJavaClass::AndroidJavaClass(const std::string& className) : _className(className), _impl(std::make_unique<Impl>()) {
    JNIEnv* env = Env();
    std::string binaryName = className;
    for (auto& c : binaryName)
        if (c == '.') c = '/';
    LocalRef local(env, env->FindClass(binaryName.c_str()));
    ThrowIfPending(env, "class " + className);
    if (!local.get()) throw AndroidJavaException("class " + className + ": not found");
    _impl->cls = static_cast<jclass>(env->NewGlobalRef(local.get()));
    if (!_impl->cls) throw AndroidJavaException("class " + className + ": no global reference");
}

AndroidJavaClass::~AndroidJavaClass() {
    if (!_impl || !_impl->cls) return;
    try {
        Env()->DeleteGlobalRef(_impl->cls);
    } catch (...) {
        // A thread that can no longer attach leaves the reference to the machine.
    }
}

const std::string& AndroidJavaClass::Signature(size_t arity, bool returnsString) {
    static const auto table = [] {
        std::vector<std::string> t;
        for (size_t n = 0; n <= MaxArguments; ++n)
            for (bool text : {false, true}) {
                std::string sig = "(";
                for (size_t i = 0; i < n; ++i) sig += "Ljava/lang/String;";
                sig += text ? ")Ljava/lang/String;" : ")V";
                t.push_back(std::move(sig));
            }
        return t;
    }();
    if (arity > MaxArguments) throw ArgumentOutOfRangeException("a bridge call takes at most 4 arguments");
    return table[arity * 2 + (returnsString ? 1 : 0)];
}

namespace {

jmethodID StaticMethod(JNIEnv* env, AndroidJavaClass::Impl& impl, const std::string& className, const std::string& method,
                       size_t arity, bool returnsString) {
    auto& table = impl.methods[arity][returnsString ? 1 : 0];
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        auto it = table.find(method);
        if (it != table.end()) return it->second;
    }
    const std::string& signature = AndroidJavaClass::Signature(arity, returnsString);
    jmethodID id = env->GetStaticMethodID(impl.cls, method.c_str(), signature.c_str());
    // A missing method leaves NoSuchMethodError pending.
    ThrowIfPending(env, "static " + className + "." + method + signature);
    if (!id) throw AndroidJavaException("java.lang.NoSuchMethodError: " + method + signature);
    std::lock_guard<std::mutex> lock(impl.mutex);
    table.emplace(method, id);
    return id;
}

bool IsPlainAscii(std::string_view s) {
    for (char c : s)
        if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The arguments as Java strings, released when the holder ends.
struct JavaArguments {
    JNIEnv* env;
    jvalue values[AndroidJavaClass::MaxArguments + 1] = {};
    size_t made = 0;
    JavaArguments(JNIEnv* e, const std::string_view* args, size_t count) : env(e) {
        for (size_t i = 0; i < count; ++i) {
            jstring s;
            // Plain ASCII reads the same in the machine's modified UTF-8.
            if (IsPlainAscii(args[i])) {
                s = env->NewStringUTF(std::string(args[i]).c_str());
            } else {
                std::u16string text = ToUtf16(args[i]);
                s = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
            }
            if (!s) ThrowIfPending(env, "argument " + std::to_string(i));
            values[i].l = s;
            made = i + 1;
        }
    }
    ~JavaArguments() {
        for (size_t i = 0; i < made; ++i) env->DeleteLocalRef(values[i].l);
    }
    JavaArguments(const JavaArguments&) = delete;
    JavaArguments& operator=(const JavaArguments&) = delete;
};

}  // namespace

std::string AndroidJavaClass::CallString(const std::string& method, const std::string_view* args, size_t count) {
    JNIEnv* env = Env();
    jmethodID id = StaticMethod(env, *_impl, _className, method, count, true);
    JavaArguments arguments(env, args, count);
    M().calls.fetch_add(1, std::memory_order_relaxed);
    LocalRef result(env, env->CallStaticObjectMethodA(_impl->cls, id, arguments.values));
    ThrowIfPending(env);
    std::string text = ReadJavaString(env, static_cast<jstring>(result.get()));
    ThrowIfPending(env);
    return text;
}

void AndroidJavaClass::CallVoid(const std::string& method, const std::string_view* args, size_t count) {
    JNIEnv* env = Env();
    jmethodID id = StaticMethod(env, *_impl, _className, method, count, false);
    JavaArguments arguments(env, args, count);
    M().calls.fetch_add(1, std::memory_order_relaxed);
    env->CallStaticVoidMethodA(_impl->cls, id, arguments.values);
    ThrowIfPending(env);
}

}  // namespace engine
