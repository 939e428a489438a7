#pragma once
// The ten value binders: each converts one native value type to and from
// its script struct without boxing. The vector and rotation binders also
// install the redirected operators and members, whose bodies call the
// engine maths. Registered per domain by ILRAdaptor::InitValueTypeBindings
// in the order of kValueBinderOrder.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "hotfix/ValueTypes.h"
#include "script/Registries.h"

namespace bx {

// The DateTime slot: ticks with the kind in the top two bits.
namespace DateTimeBinderConstants {
constexpr uint64_t TicksMask = 0x3FFFFFFFFFFFFFFFULL;
constexpr uint64_t FlagsMask = 0xC000000000000000ULL;
constexpr uint64_t KindUnspecified = 0;
constexpr uint64_t KindUtc = 0x4000000000000000ULL;
constexpr uint64_t KindLocal = 0x8000000000000000ULL;
constexpr int KindShift = 62;
}  // namespace DateTimeBinderConstants

template <class T>
class ValueTypeBinder : public script::ValueBinderBase {
public:
    size_t NativeSize() const override { return sizeof(T); }
    // Native value <-> script struct value of this binder's type.
    script::StructValue ToScript(const T& v) const {
        script::StructValue s{ScriptTypeName(), std::vector<uint8_t>(ScriptSize())};
        CopyValueTypeToStack(&v, s.bytes.data());
        return s;
    }
};

#define BX_BINDER(Cls, T, ScriptName, Slots, Size)                                  \
    class Cls final : public ValueTypeBinder<T> {                                  \
    public:                                                                        \
        const char* Name() const override { return #Cls; }                         \
        const char* ScriptTypeName() const override { return ScriptName; }         \
        size_t SlotCount() const override { return Slots; }                        \
        size_t ScriptSize() const override { return Size; }                        \
        void RegisterCLRRedirection(script::Domain& domain) override;              \
        void CopyValueTypeToStack(const void* native, void* stack) const override; \
        void AssignFromStack(void* native, const void* stack) const override;      \
    }

BX_BINDER(Vector2Binder, engine::Vector2, "Engine.Vector2", 2, 8);
BX_BINDER(Vector3Binder, engine::Vector3, "Engine.Vector3", 3, 12);
BX_BINDER(QuaternionBinder, engine::Quaternion, "Engine.Quaternion", 4, 16);
BX_BINDER(Color32Binder, Color32, "Engine.Color32", 4, 4);
BX_BINDER(ColorBinder, engine::Color, "Engine.Color", 4, 16);
BX_BINDER(RectBinder, engine::Rect, "Engine.Rect", 4, 16);
BX_BINDER(LayerMaskBinder, LayerMask, "Engine.LayerMask", 1, 4);
BX_BINDER(KeyframeBinder, Keyframe, "Engine.Keyframe", 7, 28);
BX_BINDER(DateTimeBinder, DateTime, "System.DateTime", 1, 8);
BX_BINDER(TimeSpanBinder, TimeSpan, "System.TimeSpan", 1, 8);

#undef BX_BINDER

// The binders in registration order, new objects each call.
std::vector<std::shared_ptr<script::ValueBinderBase>> MakeValueBinders();

// Native value <-> script value through the domain's binder of `T`.
template <class Binder, class T>
script::Value ToScriptValue(const T& v) {
    return Binder().ToScript(v);
}
template <class Binder, class T>
T FromScriptValue(const script::Value& v) {
    Binder b;
    auto* s = std::get_if<script::StructValue>(&v);
    if (!s || s->typeName != b.ScriptTypeName() || s->bytes.size() != b.ScriptSize())
        throw engine::Exception(std::string("Specified cast is not valid: expected ") + b.ScriptTypeName());
    T out{};
    b.AssignFromStack(&out, s->bytes.data());
    return out;
}

}  // namespace bx
