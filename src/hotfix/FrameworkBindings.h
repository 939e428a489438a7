#pragma once
// The framework's bindings: the table generated from
// csharp/Framework/bindings.table (FrameworkBindings.g.h in the build), and
// the hand-written native bodies its rows name in bx::icall, for members
// that need more than one native call.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "net/Request.h"
#include "script/ObjectHandle.h"
#include "script/Value.h"
#include "user_message.pb.h"

namespace script {
class Domain;
}

namespace bx {

class BXSocket;

// Installs the framework table's internal calls (process wide; later calls
// do nothing).
void RegisterFrameworkBindings();
// The body of a script method ("Engine.Debug::Log_Internal__3"), or of the
// first whose name begins with `scriptMethod` when that ends in "__"; null
// when the table has none. `fullName` receives the method's name.
const void* FindFrameworkBinding(const char* scriptMethod, std::string* fullName = nullptr);
// Every body of the framework table whose script method begins with `prefix`.
std::vector<std::pair<std::string, const void*>> FrameworkBindingsWithPrefix(const std::string& prefix);

}  // namespace bx

namespace bx::icall {

// ---- engine objects (EngineCalls.cpp) ----

// The first component of `object` that is of the script type `type` (a
// System.Type: a bound component class or a script component class).
engine::Component* GetComponent(engine::GameObject& object, const script::ObjectHandle& type);
std::vector<engine::Component*> GetComponents(engine::GameObject& object, const script::ObjectHandle& type);
// A new component of `type`: a script component class, or a bound class
// script code may add; another type throws an argument exception.
engine::Component* AddComponent(engine::GameObject& object, const script::ObjectHandle& type);
// Runs a script enumerator as a routine of `component` (its first step now).
engine::RoutineHandle StartCoroutine(engine::Component& component, const script::ObjectHandle& routine);
engine::GameObject* Instantiate(engine::GameObject* original, engine::Transform* parent);

// ---- game server (NetCalls.cpp) ----

std::string BXServerConfig_GameServerHost();
int32_t BXServerConfig_GameServerPort();
void BaseRpc_OnGame(BXSocket& socket, const std::vector<uint8_t>& envelope);

// ---- value structs (FrameworkCalls.cpp) ----

void Vector2_Add(engine::Vector2* a, engine::Vector2* b, engine::Vector2* r);
void Vector2_Sub(engine::Vector2* a, engine::Vector2* b, engine::Vector2* r);
void Vector2_Mul(engine::Vector2* a, float s, engine::Vector2* r);
void Vector2_Div(engine::Vector2* a, float s, engine::Vector2* r);
void Vector2_Neg(engine::Vector2* a, engine::Vector2* r);
bool Vector2_Eq(engine::Vector2* a, engine::Vector2* b);
float Vector2_Dot(engine::Vector2* a, engine::Vector2* b);
float Vector2_Distance(engine::Vector2* a, engine::Vector2* b);
float Vector2_Magnitude(engine::Vector2* a);
float Vector2_SqrMagnitude(engine::Vector2* a);
void Vector2_Normalized(engine::Vector2* a, engine::Vector2* r);
void Vector2_ToVector3(engine::Vector2* a, engine::Vector3* r);
void Vector2_FromVector3(engine::Vector3* a, engine::Vector2* r);
void Vector3_Add(engine::Vector3* a, engine::Vector3* b, engine::Vector3* r);
void Vector3_Sub(engine::Vector3* a, engine::Vector3* b, engine::Vector3* r);
void Vector3_Mul(engine::Vector3* a, float s, engine::Vector3* r);
void Vector3_Div(engine::Vector3* a, float s, engine::Vector3* r);
void Vector3_Neg(engine::Vector3* a, engine::Vector3* r);
bool Vector3_Eq(engine::Vector3* a, engine::Vector3* b);
float Vector3_Dot(engine::Vector3* a, engine::Vector3* b);
void Vector3_Cross(engine::Vector3* a, engine::Vector3* b, engine::Vector3* r);
float Vector3_Distance(engine::Vector3* a, engine::Vector3* b);
float Vector3_Magnitude(engine::Vector3* a);
float Vector3_SqrMagnitude(engine::Vector3* a);
void Vector3_Normalized(engine::Vector3* a, engine::Vector3* r);
void Quaternion_Mul(engine::Quaternion* a, engine::Quaternion* b, engine::Quaternion* r);
void Quaternion_Rotate(engine::Quaternion* a, engine::Vector3* v, engine::Vector3* r);
bool Quaternion_Eq(engine::Quaternion* a, engine::Quaternion* b);
float Quaternion_Dot(engine::Quaternion* a, engine::Quaternion* b);
float Quaternion_Angle(engine::Quaternion* a, engine::Quaternion* b);
void Quaternion_Euler(float x, float y, float z, engine::Quaternion* r);
void Quaternion_EulerAngles(engine::Quaternion* a, engine::Vector3* r);

}  // namespace bx::icall

// Envelopes and requests cross into script callbacks as the binding
// assembly's user_message and Request objects.
namespace UserMessage {
script::Value ToScriptValue(script::Domain& domain, const user_message& message);
}
namespace bx {
script::Value ToScriptValue(script::Domain& domain, const Request& request);
}
