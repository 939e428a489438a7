/*
 * Copies value types between their native structs and the raw bytes of a script value, field by
 * field at fixed offsets. Each binder has a pair of methods that must mirror each other:
 * CopyValueTypeToStack writes the bytes and AssignFromStack reads them back, so an offset or width
 * changed in one must change in the other. The vector and quaternion binders also register the
 * bound function bodies of their script type in a domain, while the other binders register none.
 * MakeValueBinders creates the set.
 */
#include "hotfix/ValueBinders.h"

#include <cstring>
#include <string>

#include "hotfix/FrameworkBindings.h"
#include "script/Domain.h"
#include "script/Interop.h"
#include "script/ScriptException.h"

namespace bx {

namespace {

// Records (and installs) every generated body of one script type as the
// binder's redirections.
void RedirectAll(script::Domain& domain, const std::string& scriptType) {
    // The "::" ends the type name, so a type whose name merely starts the same is left out:
    // "A.Foo::" does not match "A.FooBar::Get".
    std::string prefix = scriptType + "::";
    auto& reg = domain.registries().redirections;
    // Each body goes to two places under the same name: the internal calls, which take no domain,
    // and the redirections of the given domain. The second is why this has to run for each domain.
    for (const auto& [name, function] : FrameworkBindingsWithPrefix(prefix)) {
        script::AddInternalCall(name, function);
        reg.Register(name, function);
    }
}

// The number of bytes follows from the type of the argument: a float fills 4, a uint8_t only 1.
// Changing a field's type in a native struct therefore changes the layout without a compile error.
// memcpy keeps the access valid at an offset that is not aligned for T.
template <class T>
void Put(void* stack, size_t offset, T v) {
    std::memcpy(static_cast<uint8_t*>(stack) + offset, &v, sizeof v);
}
// T cannot be deduced here, so the caller names it, and it must have the width that Put wrote at
// that offset.
template <class T>
T Get(const void* stack, size_t offset) {
    T v;
    std::memcpy(&v, static_cast<const uint8_t*>(stack) + offset, sizeof v);
    return v;
}

}  // namespace

// ---- [SECTION] vectors and rotation: fields copied directly ----

void Vector2Binder::RegisterCLRRedirection(script::Domain& d) { RedirectAll(d, ScriptTypeName()); }
// Two floats, 8 bytes in all: x at 0 and y at 4.
void Vector2Binder::CopyValueTypeToStack(const void* n, void* s) const {
    auto& v = *static_cast<const engine::Vector2*>(n);
    Put(s, 0, v.x), Put(s, 4, v.y);
}
void Vector2Binder::AssignFromStack(void* n, const void* s) const {
    auto& v = *static_cast<engine::Vector2*>(n);
    v.x = Get<float>(s, 0), v.y = Get<float>(s, 4);
}

void Vector3Binder::RegisterCLRRedirection(script::Domain& d) { RedirectAll(d, ScriptTypeName()); }
void Vector3Binder::CopyValueTypeToStack(const void* n, void* s) const {
    auto& v = *static_cast<const engine::Vector3*>(n);
    Put(s, 0, v.x), Put(s, 4, v.y), Put(s, 8, v.z);
}
void Vector3Binder::AssignFromStack(void* n, const void* s) const {
    auto& v = *static_cast<engine::Vector3*>(n);
    v.x = Get<float>(s, 0), v.y = Get<float>(s, 4), v.z = Get<float>(s, 8);
}

void QuaternionBinder::RegisterCLRRedirection(script::Domain& d) { RedirectAll(d, ScriptTypeName()); }
// The scalar part w comes last, at offset 12, after x, y and z.
void QuaternionBinder::CopyValueTypeToStack(const void* n, void* s) const {
    auto& q = *static_cast<const engine::Quaternion*>(n);
    Put(s, 0, q.x), Put(s, 4, q.y), Put(s, 8, q.z), Put(s, 12, q.w);
}
void QuaternionBinder::AssignFromStack(void* n, const void* s) const {
    auto& q = *static_cast<engine::Quaternion*>(n);
    q.x = Get<float>(s, 0), q.y = Get<float>(s, 4), q.z = Get<float>(s, 8), q.w = Get<float>(s, 12);
}

// ---- [SECTION] colours ----

void Color32Binder::RegisterCLRRedirection(script::Domain&) {}
// One byte per channel, so the offsets go up by 1 and the value takes 4 bytes. ColorBinder holds
// the same four channels as floats in 16 bytes, so the two layouts cannot stand in for each other.
void Color32Binder::CopyValueTypeToStack(const void* n, void* s) const {
    auto& c = *static_cast<const Color32*>(n);
    Put(s, 0, c.r), Put(s, 1, c.g), Put(s, 2, c.b), Put(s, 3, c.a);
}
void Color32Binder::AssignFromStack(void* n, const void* s) const {
    auto& c = *static_cast<Color32*>(n);
    c.r = Get<uint8_t>(s, 0), c.g = Get<uint8_t>(s, 1), c.b = Get<uint8_t>(s, 2), c.a = Get<uint8_t>(s, 3);
}

void ColorBinder::RegisterCLRRedirection(script::Domain&) {}
void ColorBinder::CopyValueTypeToStack(const void* n, void* s) const {
    auto& c = *static_cast<const engine::Color*>(n);
    Put(s, 0, c.r), Put(s, 4, c.g), Put(s, 8, c.b), Put(s, 12, c.a);
}
void ColorBinder::AssignFromStack(void* n, const void* s) const {
    auto& c = *static_cast<engine::Color*>(n);
    c.r = Get<float>(s, 0), c.g = Get<float>(s, 4), c.b = Get<float>(s, 8), c.a = Get<float>(s, 12);
}

// ---- [SECTION] private-field types: through their properties ----

void RectBinder::RegisterCLRRedirection(script::Domain&) {}
// Carried as a position and a size, not as two corners: a rect from (10, 20) to (40, 60) is
// written as 10, 20, 30, 40.
void RectBinder::CopyValueTypeToStack(const void* n, void* s) const {
    auto& r = *static_cast<const engine::Rect*>(n);
    Put(s, 0, r.x), Put(s, 4, r.y), Put(s, 8, r.width), Put(s, 12, r.height);
}
void RectBinder::AssignFromStack(void* n, const void* s) const {
    auto& r = *static_cast<engine::Rect*>(n);
    r.x = Get<float>(s, 0), r.y = Get<float>(s, 4), r.width = Get<float>(s, 8), r.height = Get<float>(s, 12);
}

void LayerMaskBinder::RegisterCLRRedirection(script::Domain&) {}
void LayerMaskBinder::CopyValueTypeToStack(const void* n, void* s) const {
    Put(s, 0, static_cast<const LayerMask*>(n)->value);
}
void LayerMaskBinder::AssignFromStack(void* n, const void* s) const {
    static_cast<LayerMask*>(n)->value = Get<int32_t>(s, 0);
}

void KeyframeBinder::RegisterCLRRedirection(script::Domain&) {}
// Seven fields of 4 bytes, 28 in all, with weightedMode last at offset 24.
void KeyframeBinder::CopyValueTypeToStack(const void* n, void* s) const {
    auto& k = *static_cast<const Keyframe*>(n);
    Put(s, 0, k.time), Put(s, 4, k.value), Put(s, 8, k.inTangent), Put(s, 12, k.outTangent);
    Put(s, 16, k.inWeight), Put(s, 20, k.outWeight), Put(s, 24, k.weightedMode);
}
void KeyframeBinder::AssignFromStack(void* n, const void* s) const {
    // Filled apart and then assigned as a whole, so the target keeps nothing of its former
    // content, including what the bytes do not carry.
    Keyframe k;  // the tangent mode is not carried: it reads as 0
    k.time = Get<float>(s, 0), k.value = Get<float>(s, 4), k.inTangent = Get<float>(s, 8);
    k.outTangent = Get<float>(s, 12), k.inWeight = Get<float>(s, 16), k.outWeight = Get<float>(s, 20);
    k.weightedMode = Get<int32_t>(s, 24);
    *static_cast<Keyframe*>(n) = k;
}

// ---- [SECTION] date-time and time span: through the ticks ----

void DateTimeBinder::RegisterCLRRedirection(script::Domain&) {}
// Ticks and kind share one 64-bit word: the ticks are masked to the low part and the two kind bits
// are shifted above them. Without the mask, high bits of the count could run into the kind.
void DateTimeBinder::CopyValueTypeToStack(const void* n, void* s) const {
    using namespace DateTimeBinderConstants;
    auto& d = *static_cast<const DateTime*>(n);
    uint64_t kind = static_cast<uint64_t>(d.Kind()) & 3;
    Put(s, 0, (static_cast<uint64_t>(d.Ticks()) & TicksMask) | (kind << KindShift));
}
void DateTimeBinder::AssignFromStack(void* n, const void* s) const {
    using namespace DateTimeBinderConstants;
    uint64_t raw = Get<uint64_t>(s, 0);
    // The kind bits have to go before the number is used, or they would be read as a huge part of
    // the tick count.
    auto ticks = static_cast<int64_t>(raw & TicksMask);  // out of range: the date-time refuses it
    // Tested in place, without shifting down, so the flags are compared with constants that are
    // already in the high position. Both patterns that mean local time end up as Local and cannot
    // be told apart afterwards.
    uint64_t flags = raw & FlagsMask;
    DateTimeKind kind = flags == KindUnspecified ? DateTimeKind::Unspecified
                        : flags == KindUtc       ? DateTimeKind::Utc
                                                 : DateTimeKind::Local;  // 10 and 11
    *static_cast<DateTime*>(n) = DateTime{ticks, kind};
}

void TimeSpanBinder::RegisterCLRRedirection(script::Domain&) {}
// A plain signed 64-bit count with no flag bits, so negative spans pass unchanged and no mask is
// needed.
void TimeSpanBinder::CopyValueTypeToStack(const void* n, void* s) const {
    Put(s, 0, static_cast<const TimeSpan*>(n)->Ticks);
}
void TimeSpanBinder::AssignFromStack(void* n, const void* s) const {
    static_cast<TimeSpan*>(n)->Ticks = Get<int64_t>(s, 0);
}

// Each call makes new binders. A binder class added above also needs an entry here to be part of
// the set.
std::vector<std::shared_ptr<script::ValueBinderBase>> MakeValueBinders() {
    return {std::make_shared<Vector2Binder>(),   std::make_shared<Vector3Binder>(),  std::make_shared<QuaternionBinder>(),
            std::make_shared<Color32Binder>(),   std::make_shared<ColorBinder>(),    std::make_shared<RectBinder>(),
            std::make_shared<LayerMaskBinder>(), std::make_shared<KeyframeBinder>(), std::make_shared<DateTimeBinder>(),
            std::make_shared<TimeSpanBinder>()};
}

}  // namespace bx
