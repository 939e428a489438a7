// The native bodies of the binding assembly's internal calls. Their
// signatures are checked against the generated table at link time.
#include <cmath>
#include <cstring>
#include <mutex>

#include "app/BXApplication.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "hotfix/FrameworkBindings.h"
#include "hotfix/ILRAdaptor.h"
#include "res/VersionManager.h"
#include "script/Interop.h"
#include "script/NativeDelegate.h"

namespace bx {

void RegisterFrameworkBindings() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (size_t i = 0; i < kFrameworkBindingCount; ++i)
            script::AddInternalCall(kFrameworkBindings[i].scriptMethod, kFrameworkBindings[i].function);
    });
}

const void* FindFrameworkBinding(const char* scriptMethod) {
    for (size_t i = 0; i < kFrameworkBindingCount; ++i)
        if (std::strcmp(kFrameworkBindings[i].scriptMethod, scriptMethod) == 0) return kFrameworkBindings[i].function;
    return nullptr;
}

}  // namespace bx

namespace bx::icall {

using script::RawObject;
using script::RawString;

// ---- [SECTION] log ----

void Debug_Log(RawString* message, RawString* trace) { R_Debug::Debug_Log(script::ToUtf8(message), script::ToUtf8(trace)); }
void Debug_LogWarning(RawString* message) { engine::Debug::LogWarning(script::ToUtf8(message)); }
void Debug_LogError(RawString* message) { engine::Debug::LogError(script::ToUtf8(message)); }

// ---- [SECTION] application object ----

namespace {
script::ObjectHandle Callback(RawObject* cb) {
    if (!cb) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: callback");
    return script::Hold(cb);
}
}  // namespace

bool BXApplication_RegisterEvent(RawString* evt, RawObject* callback) {
    auto native = script::ToNative<void(const std::string&)>(Callback(callback));
    return BXApplication::Instance().RegisterEvent(script::ToUtf8(evt), native);
}
void BXApplication_PerformInNextFrame(RawObject* callback) {
    BXApplication::PerformInNextFrame(script::ToNative<void()>(Callback(callback)));
}
void BXApplication_PerformWithDelay(float delayTime, RawObject* callback) {
    BXApplication::PerformWithDelay(delayTime, script::ToNative<void()>(Callback(callback)));
}
void BXApplication_Quit() { BXApplication::Quit(); }
void BXApplication_SetUid(RawString* uid) { BXApplication::SetUid(script::ToUtf8(uid)); }
bool BXApplication_IsFirstEntryGame() { return BXApplication::IsFirstEntryGame(); }
bool BXApplication_DebugEnable() { return BXApplication::Instance().DebugEnable(); }
RawString* BXApplication_Version() { return script::NewString(BXApplication::Instance().version()); }

bool VersionManager_IsUpdateVersion() { return VersionManager::IsUpdateVersion(); }

// ---- [SECTION] 2-vector ----

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

void Vector2_Add(Vector2* a, Vector2* b, Vector2* r) { *r = *a + *b; }
void Vector2_Sub(Vector2* a, Vector2* b, Vector2* r) { *r = *a - *b; }
void Vector2_Mul(Vector2* a, float s, Vector2* r) { *r = *a * s; }
void Vector2_Div(Vector2* a, float s, Vector2* r) { *r = *a / s; }
void Vector2_Neg(Vector2* a, Vector2* r) { *r = -*a; }
bool Vector2_Eq(Vector2* a, Vector2* b) { return *a == *b; }
float Vector2_Dot(Vector2* a, Vector2* b) { return a->x * b->x + a->y * b->y; }
float Vector2_Distance(Vector2* a, Vector2* b) { return (*a - *b).magnitude(); }
float Vector2_Magnitude(Vector2* a) { return a->magnitude(); }
float Vector2_SqrMagnitude(Vector2* a) { return a->sqrMagnitude(); }
void Vector2_Normalized(Vector2* a, Vector2* r) {
    float m = a->magnitude();
    *r = m > 1e-5f ? *a / m : Vector2{};
}
void Vector2_ToVector3(Vector2* a, Vector3* r) { *r = Vector3(a->x, a->y, 0); }
void Vector2_FromVector3(Vector3* a, Vector2* r) { *r = Vector2(a->x, a->y); }

// ---- [SECTION] 3-vector ----

void Vector3_Add(Vector3* a, Vector3* b, Vector3* r) { *r = *a + *b; }
void Vector3_Sub(Vector3* a, Vector3* b, Vector3* r) { *r = *a - *b; }
void Vector3_Mul(Vector3* a, float s, Vector3* r) { *r = *a * s; }
void Vector3_Div(Vector3* a, float s, Vector3* r) { *r = *a / s; }
void Vector3_Neg(Vector3* a, Vector3* r) { *r = -*a; }
bool Vector3_Eq(Vector3* a, Vector3* b) { return *a == *b; }
float Vector3_Dot(Vector3* a, Vector3* b) { return Vector3::Dot(*a, *b); }
void Vector3_Cross(Vector3* a, Vector3* b, Vector3* r) { *r = Vector3::Cross(*a, *b); }
float Vector3_Distance(Vector3* a, Vector3* b) { return Vector3::Distance(*a, *b); }
float Vector3_Magnitude(Vector3* a) { return a->magnitude(); }
float Vector3_SqrMagnitude(Vector3* a) { return a->sqrMagnitude(); }
void Vector3_Normalized(Vector3* a, Vector3* r) { *r = a->normalized(); }

// ---- [SECTION] rotation ----

void Quaternion_Mul(Quaternion* a, Quaternion* b, Quaternion* r) { *r = *a * *b; }
void Quaternion_Rotate(Quaternion* a, Vector3* v, Vector3* r) { *r = *a * *v; }
bool Quaternion_Eq(Quaternion* a, Quaternion* b) { return *a == *b; }
float Quaternion_Dot(Quaternion* a, Quaternion* b) { return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w; }
float Quaternion_Angle(Quaternion* a, Quaternion* b) {
    float d = std::fabs(Quaternion_Dot(a, b));
    return d > 1.0f ? 0.0f : std::acos(d) * 2.0f * engine::Mathf::Rad2Deg;
}
void Quaternion_Euler(float x, float y, float z, Quaternion* r) { *r = Quaternion::Euler(x, y, z); }
void Quaternion_EulerAngles(Quaternion* a, Vector3* r) { *r = a->eulerAngles(); }

}  // namespace bx::icall
