// The native bodies of the world-scene calls of the binding assembly: path
// movers and effect layers, each named by its object's name.
#include <cstring>
#include <string>
#include <vector>

#include "engine/Exceptions.h"
#include "engine/GameObject.h"
#include "script/Interop.h"
#include "world/EffectExtension.h"
#include "world/SmoothMove.h"

namespace bx::icall {

using script::RawArray;
using script::RawString;

namespace {
// Turns a failed lookup into an exception, so the callers below can use the result without a null
// test.
engine::GameObject* ObjectNamed(RawString* name) {
    std::string text = script::ToUtf8(name);
    auto* obj = engine::GameObject::Find(text);
    if (!obj) throw engine::NullReferenceException("no active object named '" + text + "'");
    return obj;
}

// Adds a second check to ObjectNamed, since an object can exist without a SmoothMove. The mover is
// looked up again on each call and no reference is kept between calls.
SmoothMove& MoverOf(RawString* name) {
    auto* obj = ObjectNamed(name);
    auto* mover = obj->GetComponent<SmoothMove>();
    if (!mover) throw engine::NullReferenceException("the object '" + obj->name() + "' has no path mover");
    return *mover;
}

// Points packed as little-endian floats, x, y and z per point.
std::vector<engine::Vector3> Points(RawArray* packed) {
    // The length must be a multiple of 12: 24 bytes give two points, 28 bytes throw, and an empty
    // array passes as a path of no points.
    auto bytes = script::ToBytes(packed);
    if (bytes.size() % (3 * sizeof(float)) != 0)
        throw engine::ArgumentException("a path is packed as three floats per point");
    std::vector<engine::Vector3> points(bytes.size() / (3 * sizeof(float)));
    // Copying bytes avoids reading floats straight out of a byte buffer. It relies on Vector3
    // beginning with x, y and z as adjacent floats.
    for (size_t i = 0; i < points.size(); ++i) std::memcpy(&points[i], bytes.data() + i * 3 * sizeof(float), 3 * sizeof(float));
    return points;
}
}  // namespace

void SmoothMove_Create(RawString* objectName) {
    engine::GameObject::Create(script::ToUtf8(objectName))->AddComponent<SmoothMove>();
}
// The mover is found before the path is unpacked, so a missing object is reported ahead of a badly
// sized path.
void SmoothMove_Init(RawString* objectName, RawArray* path, float time, int32_t smooth) {
    MoverOf(objectName).Init(Points(path), time, smooth);
}
void SmoothMove_Goto(RawString* objectName, float time) { MoverOf(objectName).Goto(time); }
void SmoothMove_StartMove(RawString* objectName) { MoverOf(objectName).StartMove(); }
void SmoothMove_StopMove(RawString* objectName) { MoverOf(objectName).StopMove(); }
void SmoothMove_VerifyPoint(RawString* objectName, int32_t pointId, int32_t time, uint32_t newTotalMoveTime) {
    MoverOf(objectName).VerifyPoint(pointId, time, newTotalMoveTime);
}
void SmoothMove_GlobalUpdate(RawString* objectName) { MoverOf(objectName).GlobalUpdate(); }
float SmoothMove_Position(RawString* objectName, int32_t axis) {
    // Checked before the lookup, so a bad axis throws even when no such object exists. It also
    // leaves 2 as the one value that reaches the final z case.
    if (axis < 0 || axis > 2) throw engine::IndexOutOfRangeException("Index was outside the bounds of the array.");
    auto p = MoverOf(objectName).transform().position();
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

void EffectExtension_SetLayerToChildren(RawString* objectName, int32_t layer) {
    EffectExtension::SetLayerToChildren(ObjectNamed(objectName), layer);
}

}  // namespace bx::icall
