// Values crossing between native and script code: conversion of arguments
// to the script parameter types, of results and boxed objects back to
// values, and the invoke of a method with converted arguments.
#include "script/Value.h"

#include <cstring>
#include <utility>

#include "script/ScriptException.h"
#include "script/ScriptPrivate.h"

namespace script {

// The table is indexed by the variant's active alternative, so its order must follow the
// alternatives of Value. PrimitiveClass relies on the same numbering.
const char* ValueKindName(const Value& v) {
    static const char* const names[] = {"null", "bool", "int", "uint", "long", "ulong",
                                        "float", "double", "string", "object", "struct"};
    return names[v.index()];
}

namespace impl {

// The runtime allocates the UTF-8 buffer, so it is copied and then released with mono_free rather
// than free or delete.
std::string TakeUtf8(MonoString* s) {
    if (!s) return {};
    char* c = mono_string_to_utf8(s);
    std::string r = c ? c : "";
    mono_free(c);
    return r;
}

// ToArgument compares this spelling with StructValue::typeName and FromObject writes it there, so
// both directions must keep using the same form.
std::string ClassFullName(MonoClass* k) {
    char* n = mono_type_get_name(mono_class_get_type(k));
    std::string r = n ? n : "";
    mono_free(n);
    return r;
}

std::string TypeName(MonoType* t) {
    char* n = mono_type_get_name(t);
    std::string r = n ? n : "";
    mono_free(n);
    return r;
}

namespace {

// Converts only between numbers and leaves `out` untouched on failure. Booleans never count as
// numbers, a floating-point value never becomes an integer, and integers must fit: 200 passes as
// uint8_t, 300 and -1 do not. Any number may become floating point, even with rounding, so the int
// 16777217 arrives in a float as 16777216.
template <class T>
bool AsNumber(const Value& v, T& out) {
    return std::visit(
        [&](auto&& x) -> bool {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, bool> || std::is_same_v<X, std::monostate> ||
                          std::is_same_v<X, std::string> || std::is_same_v<X, ObjectHandle> ||
                          std::is_same_v<X, StructValue>) {
                return false;
            } else if constexpr (std::is_floating_point_v<T>) {
                out = static_cast<T>(x);
                return true;
            } else if constexpr (std::is_floating_point_v<X>) {
                return false;
            } else {
                if (!std::in_range<T>(x)) return false;
                out = static_cast<T>(x);
                return true;
            }
        },
        v);
}

MonoClass* PrimitiveClass(const Value& v) {
    switch (v.index()) {
        case 1: return mono_get_boolean_class();
        case 2: return mono_get_int32_class();
        case 3: return mono_get_uint32_class();
        case 4: return mono_get_int64_class();
        case 5: return mono_get_uint64_class();
        case 6: return mono_get_single_class();
        case 7: return mono_get_double_class();
        default: return nullptr;
    }
}

// Storage for one converted argument.
struct ArgSlot {
    // Eight aligned bytes hold any primitive up to a long or double; structs use `bytes` instead.
    // The pointer given to the runtime leads into this slot, so the slot must stay in place until
    // the invoke returns.
    alignas(8) uint8_t word[8] = {};
    std::vector<uint8_t> bytes;
};

// Converts `v` to the script type `t` and returns the pointer the runtime
// invoke expects: a value pointer for value types, the object for others.
void* ToArgument(const Value& v, MonoType* t, ArgSlot& slot, const char* where) {
    auto bad = [&]() -> void* {
        throw InvalidCastException("Cannot pass " + std::string(ValueKindName(v)) + " as " + TypeName(t) + " to " +
                                   where);
    };
    // The common exact matches first.
    if (auto* i = std::get_if<int32_t>(&v); i && mono_type_get_type(t) == MONO_TYPE_I4) {
        std::memcpy(slot.word, i, 4);
        return slot.word;
    }
    if (mono_type_is_byref(t)) bad();
    int kind = mono_type_get_type(t);
    MonoClass* k = mono_class_from_mono_type(t);
    // An enum is passed as its underlying integer, so one based on byte accepts the numbers 0 to
    // 255.
    if (kind == MONO_TYPE_VALUETYPE && mono_class_is_enum(k)) kind = mono_type_get_type(mono_class_enum_basetype(k));
    // The tag's value is ignored; only its type matters, selecting the width that is range-checked
    // and copied into the slot.
    auto number = [&](auto tag) -> void* {
        using T = decltype(tag);
        T x{};
        if (!AsNumber(v, x)) return bad();
        std::memcpy(slot.word, &x, sizeof x);
        return slot.word;
    };
    switch (kind) {
        case MONO_TYPE_BOOLEAN: {
            // Only a real bool is accepted here; the int 1 is refused rather than taken as true.
            auto* b = std::get_if<bool>(&v);
            if (!b) return bad();
            slot.word[0] = *b ? 1 : 0;
            return slot.word;
        }
        case MONO_TYPE_I1: return number(int8_t{});
        case MONO_TYPE_U1: return number(uint8_t{});
        case MONO_TYPE_I2: return number(int16_t{});
        case MONO_TYPE_U2:
        // A char travels as its 16-bit code, so the int 65 passes as 'A'. std::in_range does not
        // accept character types, hence uint16_t.
        case MONO_TYPE_CHAR: return number(uint16_t{});
        case MONO_TYPE_I4: return number(int32_t{});
        case MONO_TYPE_U4: return number(uint32_t{});
        case MONO_TYPE_I8: return number(int64_t{});
        case MONO_TYPE_U8: return number(uint64_t{});
        case MONO_TYPE_R4: return number(float{});
        case MONO_TYPE_R8: return number(double{});
        case MONO_TYPE_STRING:
            if (std::holds_alternative<std::monostate>(v)) return nullptr;
            if (auto* s = std::get_if<std::string>(&v)) return mono_string_new(mono_domain_get(), s->c_str());
            return bad();
        case MONO_TYPE_VALUETYPE:
        case MONO_TYPE_GENERICINST:
            if (mono_class_is_valuetype(k)) {
                auto* s = std::get_if<StructValue>(&v);
                int32_t align = 0;
                // The runtime reads the struct's full size through the returned pointer, so both
                // the exact type name and the byte count must match before the bytes are used.
                if (!s || s->typeName != ClassFullName(k) ||
                    s->bytes.size() != static_cast<size_t>(mono_class_value_size(k, reinterpret_cast<uint32_t*>(&align))))
                    return bad();
                slot.bytes = s->bytes;
                return slot.bytes.data();
            }
            // Generic reference types, such as a List<int>, arrive here and are handled like other
            // references.
            [[fallthrough]];
        // Reference parameters: null passes as a null pointer, and other values are turned into an
        // object first, by boxing if necessary. The int 5 can therefore go to a parameter of type
        // object, as a boxed Int32.
        default: {
            if (std::holds_alternative<std::monostate>(v)) return nullptr;
            MonoObject* o = nullptr;
            if (auto* h = std::get_if<ObjectHandle>(&v)) {
                if (h->IsNull()) return nullptr;  // a null object of any reference type
                // Objects never cross domains unmarshalled.
                if (!h->IsNull() && h->state()->domain->domain != static_cast<void*>(mono_domain_get())) return bad();
                // Target throws for a stale handle, so that case surfaces as its own error and not
                // as a failed cast.
                o = Target(*h);
            } else if (auto* s = std::get_if<std::string>(&v)) {
                o = reinterpret_cast<MonoObject*>(mono_string_new(mono_domain_get(), s->c_str()));
            } else if (auto* sv = std::get_if<StructValue>(&v)) {
                MonoClass* sk = FindStructClass(sv->typeName);
                if (!sk) return bad();
                // mono_value_box takes a non-const pointer, so it gets a copy instead of the
                // caller's bytes.
                std::vector<uint8_t> copy = sv->bytes;
                o = mono_value_box(mono_domain_get(), sk, copy.data());
            } else if (MonoClass* pk = PrimitiveClass(v)) {
                std::visit(
                    [&](auto&& x) {
                        using X = std::decay_t<decltype(x)>;
                        if constexpr (std::is_arithmetic_v<X>) {
                            // The copy has the alternative's own type, so its width agrees with
                            // the class PrimitiveClass chose for the same index.
                            X copy = x;
                            o = mono_value_box(mono_domain_get(), pk, &copy);
                        }
                    },
                    v);
            }
            // The final check for every object built or resolved above: it must be an instance of
            // the parameter's class, since the invoke receives a bare pointer.
            if (!o || !mono_object_isinst(o, k)) return bad();
            return o;
        }
    }
}

}  // namespace

// The reverse of ToArgument for results. Small integers widen to the alternatives Value has: a
// byte 200 becomes the uint 200, a short -3 the int -3. An enum comes back as its plain underlying
// number, without its type.
Value FromObject(MonoObject* o) {
    if (!o) return {};
    MonoClass* k = mono_object_get_class(o);
    if (k == mono_get_string_class()) return TakeUtf8(reinterpret_cast<MonoString*>(o));
    if (mono_class_is_valuetype(k)) {
        void* p = mono_object_unbox(o);
        MonoType* t = mono_class_get_type(k);
        int kind = mono_type_get_type(t);
        if (mono_class_is_enum(k)) kind = mono_type_get_type(mono_class_enum_basetype(k));
        switch (kind) {
            case MONO_TYPE_BOOLEAN: return *static_cast<uint8_t*>(p) != 0;
            case MONO_TYPE_I1: return int32_t(*static_cast<int8_t*>(p));
            case MONO_TYPE_U1: return uint32_t(*static_cast<uint8_t*>(p));
            case MONO_TYPE_I2: return int32_t(*static_cast<int16_t*>(p));
            case MONO_TYPE_U2:
            case MONO_TYPE_CHAR: return uint32_t(*static_cast<uint16_t*>(p));
            case MONO_TYPE_I4: return *static_cast<int32_t*>(p);
            case MONO_TYPE_U4: return *static_cast<uint32_t*>(p);
            case MONO_TYPE_I8: return *static_cast<int64_t*>(p);
            case MONO_TYPE_U8: return *static_cast<uint64_t*>(p);
            case MONO_TYPE_R4: return *static_cast<float*>(p);
            case MONO_TYPE_R8: return *static_cast<double*>(p);
            default: {
                int32_t align = 0;
                int size = mono_class_value_size(k, reinterpret_cast<uint32_t*>(&align));
                // Other structs are copied out as raw bytes with their class name, the form
                // ToArgument accepts back for a parameter of the same struct.
                StructValue s{ClassFullName(k), std::vector<uint8_t>(size)};
                std::memcpy(s.bytes.data(), p, size);
                return s;
            }
        }
    }
    // Remaining reference types stay in the script heap behind an ordinary, unpinned handle.
    return MakeHandle(o);
}

namespace {

// Uses the declared result type to read common primitives straight from the box, without asking
// for the object's class. Void must be settled first because there is no box to read. Enums,
// strings, longs and the rest go through FromObject.
Value ResultOf(MonoObject* r, int resultKind) {
    switch (resultKind) {
        case MONO_TYPE_VOID: return {};
        case MONO_TYPE_I4: return *static_cast<int32_t*>(Unboxed(r));
        case MONO_TYPE_U4: return *static_cast<uint32_t*>(Unboxed(r));
        case MONO_TYPE_R4: return *static_cast<float*>(Unboxed(r));
        case MONO_TYPE_BOOLEAN: return *static_cast<uint8_t*>(Unboxed(r)) != 0;
        default: return FromObject(r);
    }
}

// Succeeds only when the value already holds exactly T; an int offered for a float is left to
// AsNumber on the general path.
template <class T>
bool CopyWord(const Value& v, void* word) {
    auto* x = std::get_if<T>(&v);
    if (x) std::memcpy(word, x, sizeof *x);
    return x != nullptr;
}

// Parameters that are numbers or booleans given as exactly their own type
// go straight into words: no conversion, no slots to make and clean up.
// False when any needs the general way.
bool DirectArguments(const int* kinds, const Value* args, size_t count, uint64_t* words, void** params) {
    for (size_t i = 0; i < count; ++i) {
        const Value& v = args[i];
        void* w = &words[i];
        bool ok = false;
        switch (kinds[i]) {
            case MONO_TYPE_I4: ok = CopyWord<int32_t>(v, w); break;
            case MONO_TYPE_I8: ok = CopyWord<int64_t>(v, w); break;
            case MONO_TYPE_R4: ok = CopyWord<float>(v, w); break;
            case MONO_TYPE_R8: ok = CopyWord<double>(v, w); break;
            case MONO_TYPE_BOOLEAN:
                if (auto* x = std::get_if<bool>(&v)) ok = (words[i] = *x ? 1 : 0, true);
                break;
            default: break;
        }
        if (!ok) return false;
        params[i] = w;
    }
    return true;
}

}  // namespace

// Runs a method in the current domain, where ToArgument also creates strings and boxes. A wrong
// argument count or a failed conversion throws before any script code runs; an exception from the
// script is rethrown by ThrowScript. `where` serves only the error texts.
Value InvokeTyped(MonoMethod* m, MonoObject* instance, MonoType* const* types, size_t count, int resultKind,
                  const Value* args, size_t argCount, const char* where, const int* kinds) {
    if (count != argCount)
        throw InvalidCastException(std::string(where) + " takes " + std::to_string(count) + " arguments, not " +
                                   std::to_string(argCount));
    constexpr size_t kDirect = 4;
    // With up to four parameters and known kinds the direct path is tried first: (int, float)
    // given as exactly those types is invoked here, while (int, string) falls through to the slots
    // below.
    if (kinds && count <= kDirect) {
        uint64_t words[kDirect];
        void* params[kDirect];
        if (DirectArguments(kinds, args, count, words, params)) {
            MonoObject* exc = nullptr;
            MonoObject* r = mono_runtime_invoke(m, instance, count ? params : nullptr, &exc);
            if (exc) ThrowScript(exc);
            return ResultOf(r, resultKind);
        }
    }
    constexpr size_t kInline = 8;
    ArgSlot inlineSlots[kInline];
    void* inlineParams[kInline];
    std::vector<ArgSlot> moreSlots;
    std::vector<void*> moreParams;
    ArgSlot* slots = inlineSlots;
    void** params = inlineParams;
    // Up to eight arguments use the stack arrays; a ninth moves them all to the vectors. The data
    // pointers are taken after the resize and the vectors never grow again, because the parameters
    // point into the slots.
    if (count > kInline) {
        moreSlots.resize(count);
        moreParams.resize(count);
        slots = moreSlots.data();
        params = moreParams.data();
    }
    for (size_t i = 0; i < count; ++i) params[i] = ToArgument(args[i], types[i], slots[i], where);
    MonoObject* exc = nullptr;
    // A method without parameters gets a null array.
    MonoObject* r = mono_runtime_invoke(m, instance, count ? params : nullptr, &exc);
    if (exc) ThrowScript(exc);
    return ResultOf(r, resultKind);
}

// `params` and `kinds` stay parallel, one entry per declared parameter, without the instance. For
// void F(int, ref float) the kinds are MONO_TYPE_I4 and -1, and isVoid is true.
Signature SignatureOf(MonoMethod* m) {
    Signature sig;
    MonoMethodSignature* ms = mono_method_signature(m);
    void* iter = nullptr;
    while (MonoType* t = mono_signature_get_params(ms, &iter)) {
        sig.params.push_back(t);
        sig.kinds.push_back(mono_type_is_byref(t) ? -1 : mono_type_get_type(t));
    }
    sig.resultKind = mono_type_get_type(mono_signature_get_return_type(ms));
    sig.isVoid = sig.resultKind == MONO_TYPE_VOID;
    return sig;
}

// Reads the signature anew on each call; a caller that invokes one method repeatedly can keep the
// result of SignatureOf and use InvokeTyped. Passing the kinds along makes the direct path
// available here too.
Value InvokeRaw(MonoMethod* m, MonoObject* instance, const std::vector<Value>& args, const char* where) {
    Signature sig = SignatureOf(m);
    return InvokeTyped(m, instance, sig.params.data(), sig.params.size(), sig.resultKind, args.data(), args.size(),
                       where, sig.kinds.data());
}

}  // namespace impl

}  // namespace script
