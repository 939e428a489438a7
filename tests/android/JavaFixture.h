#pragma once
// The Java bridge class of the tests, on a machine started once per test
// process with JNI checking on: a JNI call with a pending exception ends the
// process, and the checker's warnings reach the log as "java: " lines.
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/AndroidJava.h"

namespace bxtest {

inline engine::AndroidJavaClass& JavaFixture() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::AndroidJava::Options options;
        options.classPath = BX_JAVA_CLASSES;
        options.extraOptions = {"-Xcheck:jni", "-XX:+UseSerialGC", "-Xmx64m"};
        engine::AndroidJava::Configure(options);
    });
    static engine::AndroidJavaClass fixture("ruv.ovirarero.ZeRoduzozu");
    return fixture;
}

inline void ResetJava() { JavaFixture().CallStatic<void>("reset"); }
inline void JavaAnswer(const std::string& key, const std::string& value) { JavaFixture().CallStatic<void>("answer", key, value); }
inline void JavaFail(const std::string& method, const std::string& message) {
    JavaFixture().CallStatic<void>("fail", method, message);
}
// The calls the Java side recorded since the last reset, in order.
inline std::vector<std::string> JavaCalls() {
    std::vector<std::string> out;
    std::istringstream in(JavaFixture().CallStatic<std::string>("calls"));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}
// Whether the last argument and answer of a bridge method were let go.
inline bool JavaReferencesReleased() { return JavaFixture().CallStatic<std::string>("referencesReleased") == "true"; }

}  // namespace bxtest
