// One call of a string method of the Java bridge class through the engine's
// bridge beside the same call made directly through JNI with the class and
// method ids cached.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <jni.h>

#include "engine/AndroidJava.h"

namespace {

engine::AndroidJavaClass& Bridge() {
    static engine::AndroidJavaClass* bridge = [] {
        engine::AndroidJava::Options options;
        options.classPath = BX_JAVA_CLASSES;
        options.extraOptions = {"-XX:+UseSerialGC", "-Xmx64m"};
        engine::AndroidJava::Configure(options);
        return new engine::AndroidJavaClass("ruv.ovirarero.ZeRoduzozu");
    }();
    // Each run starts with an empty record of calls and the answer set.
    bridge->CallStatic<void>("reset");
    bridge->CallStatic<void>("answer", "getDeviceId", "device-7");
    return *bridge;
}

void BM_BridgeStringCall(benchmark::State& state) {
    auto& bridge = Bridge();
    for (auto _ : state) benchmark::DoNotOptimize(bridge.CallStatic<std::string>("getDeviceId", "arg"));
}
BENCHMARK(BM_BridgeStringCall);

void BM_DirectJniStringCall(benchmark::State& state) {
    Bridge();
    void* library = dlopen(BX_LIBJVM_PATH, RTLD_NOW | RTLD_NOLOAD);
    auto created = reinterpret_cast<jint (*)(JavaVM**, jsize, jsize*)>(dlsym(library, "JNI_GetCreatedJavaVMs"));
    JavaVM* vm = nullptr;
    jsize count = 0;
    created(&vm, 1, &count);
    JNIEnv* env = nullptr;
    vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10);
    jclass local = env->FindClass("ruv/ovirarero/ZeRoduzozu");
    jclass cls = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    jmethodID id = env->GetStaticMethodID(cls, "getDeviceId", "(Ljava/lang/String;)Ljava/lang/String;");
    for (auto _ : state) {
        jstring arg = env->NewStringUTF("arg");
        auto result = static_cast<jstring>(env->CallStaticObjectMethod(cls, id, arg));
        std::string text;
        if (result) {
            const char* chars = env->GetStringUTFChars(result, nullptr);
            text = chars;
            env->ReleaseStringUTFChars(result, chars);
        }
        env->DeleteLocalRef(result);
        env->DeleteLocalRef(arg);
        benchmark::DoNotOptimize(text);
    }
    env->DeleteGlobalRef(cls);
}
BENCHMARK(BM_DirectJniStringCall);

}  // namespace

BENCHMARK_MAIN();
