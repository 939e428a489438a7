#pragma once
// What the generated bindings (and the few hand-written bodies beside them)
// use to cross between C# and native code: the traits of bound classes,
// argument proxies, and the conversions of every kind the bindings table
// lists. Generated code names these as bx::binding::...
//
// Kinds and their native forms:
//   numbers, bool          as they are
//   string / string?       std::string / std::optional<std::string> (null stays none)
//   byte[], T[], List<T>   std::vector<T>
//   Dictionary<K, V>       std::map<K, V> in, any map-like range out
//   value structs          their native types, through the value binders
//   enums                  the C++ enum (values checked at build time)
//   bound classes          ObjectArg<T> in (converts to T*, T&, shared_ptr<T>,
//                          engine::Ref<T>); T*, T&, shared_ptr<T>, Ref<T>,
//                          Part<T> out (NativeObjects.h)
//   delegates              DelegateArg in (converts to any engine::Delegate);
//                          an engine::Delegate out becomes a NativeCallback
//
// Sections: tables; bound classes; results of bound classes; owned objects
// made by script code; texts, collections, structs; native values as script
// values; delegates; native callbacks handed to script code.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Exceptions.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "hotfix/ValueBinders.h"
#include "script/Domain.h"
#include "script/Interop.h"
#include "script/NativeCallbacks.h"
#include "script/NativeDelegate.h"
#include "script/NativeObjects.h"
#include "script/ScriptBehaviour.h"
#include "script/ScriptException.h"

namespace bx::binding {

// ---- [SECTION] tables ----

struct InternalCall {
    const char* scriptMethod;  // "Engine.GameObject::SetActive__12"
    const void* function;
};

// A bound component class: GetComponent<T> and AddComponent<T> find it by
// its C# name.
struct ComponentClass {
    const char* scriptClass;
    bool (*is)(const engine::Component&);
    std::shared_ptr<engine::Component> (*make)();  // null: not added by script code
};

// Installs a table's internal calls (once per process) and files its
// component classes. Tables end with a null entry.
void RegisterTable(const InternalCall* calls, const ComponentClass* components);
// The most derived bound class of a native component ("" when none).
std::string ComponentClassOf(const engine::Component& component);
// The factory of a bound component class; null when script code cannot add it.
std::shared_ptr<engine::Component> MakeComponent(const std::string& scriptClass);

// ---- [SECTION] bound classes ----

enum class Holding { Owned, Kept, Borrowed, Part, Value };

// Specialized for every bound class by the generated header:
//   kName (C# short name, for errors), kClass (C# full name),
//   Ref(T*) -> NativeRef, From(void* raw) -> T*, ClassOf(raw) -> C# class.
template <class T>
struct Bound;

template <class T>
concept IsBound = requires { Bound<T>::kClass; };

// An object held as a part of an engine object (a transform, a callback
// list): alive while its owner is.
template <class T>
struct Part {
    T* part = nullptr;
    engine::Object* owner = nullptr;
};
template <class T>
Part<T> PartOf(engine::Object& owner, T& part) {
    return {&part, &owner};
}

template <class T, Holding H>
struct BoundAs {
    static constexpr Holding kHolding = H;
    static T* From(void* raw) {
        if constexpr (H == Holding::Kept) return static_cast<T*>(static_cast<engine::Object*>(raw));
        else return static_cast<T*>(raw);
    }
    static script::NativeRef Ref(T* p) {
        script::NativeRef r;
        if (!p) return r;
        if constexpr (H == Holding::Kept) {
            return script::EngineRef(p);
        } else if constexpr (H == Holding::Borrowed) {
            r.raw = p;
            r.key = p;
            r.weak = std::static_pointer_cast<void>(std::shared_ptr<T>(p->shared_from_this(), p));
        } else if constexpr (H == Holding::Part) {
            static_assert(H != Holding::Part, "a part crosses with its owner: return PartOf(owner, part)");
        } else {
            // An owned object crosses back only with its owner (shared_ptr) or
            // as one script code already holds.
            r.raw = p;
            r.key = p;
        }
        return r;
    }
};

template <class T>
std::shared_ptr<T> Self(int64_t handle) {
    std::shared_ptr<void> p = script::NativeObjects::Resolve(handle, Bound<T>::kName);
    T* raw = Bound<T>::From(p.get());
    return std::shared_ptr<T>(std::move(p), raw);
}

// An argument of a bound class: the object, kept alive for the call.
template <class T>
struct ObjectArg {
    std::shared_ptr<T> p;
    const char* name;
    operator T*() const { return p.get(); }
    operator T&() const {
        if (!p) throw engine::ArgumentNullException(std::string("Value cannot be null.\nParameter name: ") + name);
        return *p;
    }
    operator std::shared_ptr<T>() const { return p; }
    template <class U = T>
        requires std::is_base_of_v<engine::Object, U>
    operator engine::Ref<U>() const {
        return engine::Ref<U>(p.get());
    }
};

template <class T>
ObjectArg<T> Arg(int64_t handle, const char* name = "value") {
    if (handle == 0) return {nullptr, name};
    return {Self<T>(handle), name};
}

// ---- [SECTION] results of bound classes ----

script::RawObject* WrapExisting(const void* key, const char* typeName);

template <class T>
script::RawObject* Ret(T* p) {
    if (!p) return nullptr;
    if constexpr (Bound<T>::kHolding == Holding::Value) {
        // A value (a routine's handle): a copy of its own, a new face each time.
        auto copy = std::make_shared<T>(*p);
        script::NativeRef r{copy.get(), copy.get(), copy, {}, &Bound<T>::Alive, true};
        return script::NativeObjects::Wrap(std::move(r), Bound<T>::kClass);
    } else if constexpr (Bound<T>::kHolding == Holding::Owned) {
        return WrapExisting(p, Bound<T>::kName);
    } else {
        script::NativeRef r = Bound<T>::Ref(p);
        return script::NativeObjects::Wrap(std::move(r), Bound<T>::ClassOf(r.raw));
    }
}
template <class T>
script::RawObject* Ret(const T* p) {
    return Ret<T>(const_cast<T*>(p));
}
template <class T>
script::RawObject* Ret(T& r) {
    return Ret<T>(&r);
}
template <class T>
script::RawObject* Ret(const T& r) {
    return Ret<T>(const_cast<T*>(&r));
}
template <class T>
script::RawObject* Ret(const std::shared_ptr<T>& p) {
    if (!p) return nullptr;
    if constexpr (Bound<T>::kHolding == Holding::Owned) {
        script::NativeRef r{p.get(), p.get(), p, {}, nullptr, true};
        return script::NativeObjects::Wrap(std::move(r), Bound<T>::ClassOf(p.get()));
    } else {
        return Ret<T>(p.get());
    }
}
template <class T>
script::RawObject* Ret(const engine::Ref<T>& r) {
    return Ret<T>(r.Get());
}
// A part's native form: it keeps its owner and lives while the owner does.
inline script::NativeRef PartRef(engine::Object* owner, void* part) {
    script::NativeRef r = script::EngineRef(owner);
    r.owner = owner;
    r.raw = part;
    r.key = part;
    return r;
}

template <class T>
script::RawObject* Ret(const Part<T>& part) {
    if (!part.part) return nullptr;
    return script::NativeObjects::Wrap(PartRef(part.owner, part.part), Bound<T>::kClass);
}

// The transform is a part of its object; the transform of a UI object (one
// with a rect transform) is a script RectTransform.
template <>
struct Bound<engine::Transform> {
    static constexpr Holding kHolding = Holding::Part;
    static constexpr const char* kName = "Transform";
    static constexpr const char* kClass = "Engine.Transform";
    static engine::Transform* From(void* raw) { return static_cast<engine::Transform*>(raw); }
    static std::string ClassOf(const void* raw) {
        auto* o = raw ? static_cast<const engine::Transform*>(raw)->gameObject() : nullptr;
        return o && o->GetComponent<engine::RectTransform>() ? "Engine.RectTransform" : kClass;
    }
    static script::NativeRef Ref(engine::Transform* t) { return t ? PartRef(t->gameObject(), t) : script::NativeRef(); }
};

// A running routine as script code holds it (Engine.Coroutine); its slot
// goes when the routine ends, and stopping an ended one does nothing.
template <>
struct Bound<engine::RoutineHandle> {
    static constexpr Holding kHolding = Holding::Value;
    static constexpr const char* kName = "Coroutine";
    static constexpr const char* kClass = "Engine.Coroutine";
    static engine::RoutineHandle* From(void* raw) { return static_cast<engine::RoutineHandle*>(raw); }
    static std::string ClassOf(const void*) { return kClass; }
    static bool Alive(const void* raw) { return static_cast<const engine::RoutineHandle*>(raw)->IsRunning(); }
};
template <>
inline ObjectArg<engine::RoutineHandle> Arg<engine::RoutineHandle>(int64_t handle, const char* name) {
    if (handle == 0 || !script::NativeObjects::IsAlive(handle))
        return {std::make_shared<engine::RoutineHandle>(), name};
    return {Self<engine::RoutineHandle>(handle), name};
}

// ---- [SECTION] owned objects made by script code ----

template <class T>
void AdoptNew(script::RawObject* wrapper, std::shared_ptr<T> object) {
    if (!object) throw engine::InvalidOperationException(std::string("The native ") + Bound<T>::kName + " was not made");
    script::NativeRef r{object.get(), object.get(), object, {}, nullptr, true};
    script::NativeObjects::Adopt(wrapper, std::move(r));
}
// An engine object made for a script constructor (the scene owns it).
template <class T>
void AdoptNew(script::RawObject* wrapper, T* object) {
    if (!object) throw engine::InvalidOperationException(std::string("The native ") + Bound<T>::kName + " was not made");
    script::NativeObjects::Adopt(wrapper, Bound<T>::Ref(object));
}

// Script objects as the internal calls give them back.
inline script::RawObject* ScriptObject(const script::ObjectHandle& h) { return script::Peek(h); }
inline script::RawObject* ScriptObject(script::RawObject* o) { return o; }

// ---- [SECTION] texts, collections, structs ----

inline script::RawString* NewText(std::string_view s) { return script::NewString(std::string(s)); }
inline script::RawString* NewText(const char* s) { return s ? script::NewString(s) : nullptr; }
inline script::RawString* NewOptionalText(const std::optional<std::string>& s) { return script::NewOptionalString(s); }

inline script::RawArray* NotNull(script::RawArray* a, const char* name) {
    if (!a) throw engine::ArgumentNullException(std::string("Value cannot be null.\nParameter name: ") + name);
    return a;
}

// The value binder of each bound struct.
template <class T>
struct BoundStruct;
#define BX_BOUND_STRUCT(Native, BinderClass)                      \
    template <>                                                   \
    struct BoundStruct<Native> {                                  \
        using Binder = BinderClass;                               \
    };
BX_BOUND_STRUCT(engine::Vector2, bx::Vector2Binder)
BX_BOUND_STRUCT(engine::Vector3, bx::Vector3Binder)
BX_BOUND_STRUCT(engine::Quaternion, bx::QuaternionBinder)
BX_BOUND_STRUCT(engine::Color, bx::ColorBinder)
BX_BOUND_STRUCT(bx::Color32, bx::Color32Binder)
BX_BOUND_STRUCT(engine::Rect, bx::RectBinder)
BX_BOUND_STRUCT(bx::LayerMask, bx::LayerMaskBinder)
BX_BOUND_STRUCT(bx::Keyframe, bx::KeyframeBinder)
BX_BOUND_STRUCT(bx::DateTime, bx::DateTimeBinder)
BX_BOUND_STRUCT(bx::TimeSpan, bx::TimeSpanBinder)
#undef BX_BOUND_STRUCT

template <class T>
concept IsStruct = requires { typename BoundStruct<T>::Binder; };

// A struct from / into its script layout.
template <class T>
T FromScript(const void* bytes) {
    T out{};
    typename BoundStruct<T>::Binder().AssignFromStack(&out, bytes);
    return out;
}
template <class T>
void ToScript(const T& v, void* bytes) {
    typename BoundStruct<T>::Binder().CopyValueTypeToStack(&v, bytes);
}

template <class T>
std::vector<T> StructVector(script::RawArray* a) {
    typename BoundStruct<T>::Binder b;
    std::vector<T> out(script::ArrayLength(a));
    for (size_t i = 0; i < out.size(); ++i) b.AssignFromStack(&out[i], script::ArrayElementAddress(a, i, b.ScriptSize()));
    return out;
}

template <class E>
std::vector<E> EnumVector(script::RawArray* a) {
    std::vector<E> out;
    for (int32_t v : script::ToVector<int32_t>(a)) out.push_back(static_cast<E>(v));
    return out;
}

template <class T>
std::vector<std::shared_ptr<T>> ObjectVector(script::RawArray* a) {
    std::vector<std::shared_ptr<T>> out;
    for (size_t i = 0, n = script::ArrayLength(a); i < n; ++i) {
        int64_t h = script::NativeHandleOf(script::GetArrayElement(a, i));
        out.push_back(h ? Self<T>(h) : nullptr);
    }
    return out;
}

template <class K, class V>
std::map<K, V> Map(std::vector<K> keys, std::vector<V> values) {
    if (keys.size() != values.size()) throw engine::ArgumentException("The dictionary's keys and values differ in number");
    std::map<K, V> out;
    for (size_t i = 0; i < keys.size(); ++i) out.insert_or_assign(std::move(keys[i]), std::move(values[i]));
    return out;
}

// An element of an array of `elementClass` (structs and objects).
template <class Elem, class V>
void SetElement(script::RawArray* a, size_t i, const V& v) {
    if constexpr (IsStruct<Elem>) {
        typename BoundStruct<Elem>::Binder b;
        b.CopyValueTypeToStack(&v, script::ArrayElementAddress(a, i, b.ScriptSize()));
    } else if constexpr (std::is_enum_v<Elem>) {
        *static_cast<int32_t*>(script::ArrayElementAddress(a, i, sizeof(int32_t))) = static_cast<int32_t>(v);
    } else if constexpr (IsBound<Elem>) {
        script::SetArrayElement(a, i, Ret<Elem>(v));
    } else if constexpr (std::is_same_v<Elem, std::string>) {
        script::SetArrayElement(a, i, reinterpret_cast<script::RawObject*>(script::NewString(std::string(v))));
    } else if constexpr (std::is_same_v<Elem, bool>) {
        *static_cast<uint8_t*>(script::ArrayElementAddress(a, i, 1)) = v ? 1 : 0;
    } else {
        *static_cast<Elem*>(script::ArrayElementAddress(a, i, sizeof(Elem))) = static_cast<Elem>(v);
    }
}

template <class Elem>
script::RawArray* NewArrayOf(size_t n, const char* elementClass) {
    if constexpr (IsStruct<Elem> || IsBound<Elem>) return script::NewArrayOf(elementClass, n);
    else if constexpr (std::is_enum_v<Elem>) return script::NewArray(script::Element::Int32, n);
    else return script::NewArray(script::ElementOf<Elem>(), n);
}

template <class Elem, class Range>
script::RawArray* NewArray(const Range& values, const char* elementClass) {
    size_t n = static_cast<size_t>(std::distance(std::begin(values), std::end(values)));
    script::RawArray* a = NewArrayOf<Elem>(n, elementClass);
    size_t i = 0;
    for (const auto& v : values) SetElement<Elem>(a, i++, v);
    return a;
}

// A dictionary's keys and values as two arrays in a pair (object[2]).
template <class K, class V, class Map>
script::RawArray* NewDictionary(const Map& map, const char* keyClass, const char* valueClass) {
    size_t n = static_cast<size_t>(std::distance(std::begin(map), std::end(map)));
    script::RawArray* keys = NewArrayOf<K>(n, keyClass);
    script::RawArray* values = NewArrayOf<V>(n, valueClass);
    size_t i = 0;
    for (const auto& [k, v] : map) {
        SetElement<K>(keys, i, k);
        SetElement<V>(values, i, v);
        ++i;
    }
    script::RawArray* pair = script::NewArray(script::Element::Object, 2);
    script::SetArrayElement(pair, 0, reinterpret_cast<script::RawObject*>(keys));
    script::SetArrayElement(pair, 1, reinterpret_cast<script::RawObject*>(values));
    return pair;
}

// ---- [SECTION] native values as script values (arguments of script callbacks) ----

template <class T>
script::Value ToValue(script::Domain& domain, const T& v);

template <class T>
script::Value ObjectValue(script::Domain& domain, T* p) {
    if (!p) return script::Value(script::ObjectHandle());
    script::NativeRef r = Bound<T>::Ref(p);
    std::string cls = Bound<T>::ClassOf(r.raw);
    return script::Value(script::NativeObjects::WrapIn(domain, std::move(r), cls));
}

// Overloads for framework types that cross as script objects of their own
// (an envelope as a C# user_message) are found by name lookup here.
template <class T>
concept HasCustomValue = requires(script::Domain& d, const T& v) {
    { ToScriptValue(d, v) } -> std::same_as<script::Value>;
};

// And back: a framework type read from its script object by a function
// FromScriptObject(raw, (T*)nullptr) found by name lookup.
template <class T>
concept HasCustomFromScript = requires(script::RawObject* o, T* tag) {
    { FromScriptObject(o, tag) } -> std::same_as<T>;
};

template <class T>
script::Value ToValue(script::Domain& domain, const T& v) {
    using D = std::decay_t<T>;
    if constexpr (HasCustomValue<D>) {
        return ToScriptValue(domain, v);
    } else if constexpr (std::is_same_v<D, script::ObjectHandle>) {
        return script::Value(v);
    } else if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, int32_t> || std::is_same_v<D, uint32_t> ||
                         std::is_same_v<D, int64_t> || std::is_same_v<D, uint64_t> || std::is_same_v<D, float> ||
                         std::is_same_v<D, double>) {
        return script::Value(v);
    } else if constexpr (std::is_same_v<D, int8_t> || std::is_same_v<D, int16_t>) {
        return script::Value(int32_t{v});
    } else if constexpr (std::is_same_v<D, uint8_t> || std::is_same_v<D, uint16_t> || std::is_same_v<D, char16_t>) {
        return script::Value(uint32_t{v});
    } else if constexpr (std::is_enum_v<D>) {
        return script::Value(static_cast<int32_t>(v));
    } else if constexpr (std::is_same_v<D, std::string>) {
        return script::Value(v);
    } else if constexpr (std::is_same_v<D, std::optional<std::string>>) {
        return v ? script::Value(*v) : script::Value();
    } else if constexpr (std::is_same_v<D, std::vector<uint8_t>>) {
        return script::Value(script::NewByteArray(domain, v));
    } else if constexpr (IsStruct<D>) {
        typename BoundStruct<D>::Binder b;
        return script::Value(b.ToScript(v));
    } else if constexpr (std::is_pointer_v<D> && IsBound<std::remove_cv_t<std::remove_pointer_t<D>>>) {
        return ObjectValue(domain, const_cast<std::remove_cv_t<std::remove_pointer_t<D>>*>(v));
    } else if constexpr (IsBound<D>) {
        return ObjectValue(domain, const_cast<D*>(&v));
    } else {
        static_assert(sizeof(D) == 0, "this native type has no script value");
    }
}

template <class R>
R FromValue(const script::Value& v) {
    using D = std::decay_t<R>;
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_same_v<D, std::optional<std::string>>) {
        if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
        return std::get<std::string>(v);
    } else if constexpr (std::is_same_v<D, script::ObjectHandle>) {
        if (std::holds_alternative<std::monostate>(v)) return script::ObjectHandle();
        return std::get<script::ObjectHandle>(v);
    } else if constexpr (std::is_enum_v<D>) {
        return static_cast<D>(std::get<int32_t>(v));
    } else if constexpr (IsStruct<D>) {
        typename BoundStruct<D>::Binder b;
        D out{};
        auto* s = std::get_if<script::StructValue>(&v);
        if (!s || s->bytes.size() != b.ScriptSize()) throw script::InvalidCastException("Specified cast is not valid.");
        b.AssignFromStack(&out, s->bytes.data());
        return out;
    } else {
        if (auto* p = std::get_if<D>(&v)) return *p;
        throw engine::InvalidOperationException(std::string("Script delegate returned ") + script::ValueKindName(v));
    }
}

// ---- [SECTION] delegates ----

template <class T>
using AsValue = script::Value;

template <class T>
constexpr bool kPlain = std::is_same_v<std::decay_t<T>, bool> || std::is_same_v<std::decay_t<T>, int32_t> ||
                        std::is_same_v<std::decay_t<T>, uint32_t> || std::is_same_v<std::decay_t<T>, int64_t> ||
                        std::is_same_v<std::decay_t<T>, uint64_t> || std::is_same_v<std::decay_t<T>, float> ||
                        std::is_same_v<std::decay_t<T>, double> || std::is_same_v<std::decay_t<T>, std::string>;

template <class Sig>
struct MakeDelegateOf;

template <class R, class... A>
struct MakeDelegateOf<R(A...)> {
    static engine::Delegate<R(A...)> Make(const script::ObjectHandle& del, script::DelegateKey key) {
        using D = engine::Delegate<R(A...)>;
        if (del.IsNull()) return {};
        if (key < 0) {
            auto native = script::NativeCallbacks::Get(-key, typeid(D));
            return *static_cast<const D*>(native.get());
        }
        if constexpr ((kPlain<A> && ...) && (std::is_void_v<R> || kPlain<R>)) {
            return script::ToNative<R(A...)>(del, key);
        } else {
            using RV = std::conditional_t<std::is_void_v<R>, void, script::Value>;
            auto inner = script::ToNative<RV(AsValue<A>...)>(del, key);
            auto [target, method] = script::detail::Identity(del, key);
            return D(
                [inner, del](A... args) -> R {
                    auto domain = script::DomainOf(del);
                    if (!domain) throw script::StaleHandleError("The script delegate belongs to an unloaded domain");
                    if constexpr (std::is_void_v<R>) inner(ToValue(*domain, args)...);
                    else return FromValue<R>(inner(ToValue(*domain, args)...));
                },
                target, method);
        }
    }
};

// A delegate argument: converts to the engine::Delegate the native side takes.
struct DelegateArg {
    script::ObjectHandle del;
    script::DelegateKey key = 0;
    DelegateArg(script::RawObject* d, script::DelegateKey k) : del(d ? script::Hold(d) : script::ObjectHandle()), key(k) {}
    bool IsNull() const { return del.IsNull(); }
    template <class Sig>
    operator engine::Delegate<Sig>() const {
        return MakeDelegateOf<Sig>::Make(del, key);
    }
};

// ---- [SECTION] native callbacks handed to script code ----

template <class T>
struct Unboxed {
    using D = std::decay_t<T>;
    std::conditional_t<IsBound<std::remove_cv_t<std::remove_pointer_t<D>>>,
                       std::shared_ptr<std::remove_cv_t<std::remove_pointer_t<D>>>, D>
        held;
    explicit Unboxed(script::RawObject* o) : held(Take(o)) {}
    static auto Take(script::RawObject* o) {
        if constexpr (HasCustomFromScript<D>) {
            return FromScriptObject(o, static_cast<D*>(nullptr));
        } else if constexpr (std::is_same_v<D, script::ObjectHandle>) {
            return o ? script::Hold(o) : script::ObjectHandle();
        } else if constexpr (IsBound<std::remove_cv_t<std::remove_pointer_t<D>>>) {
            using B = std::remove_cv_t<std::remove_pointer_t<D>>;
            int64_t h = script::NativeHandleOf(o);
            return h ? Self<B>(h) : std::shared_ptr<B>();
        } else if constexpr (std::is_same_v<D, std::string>) {
            return script::ToUtf8(reinterpret_cast<script::RawString*>(o));
        } else if constexpr (std::is_same_v<D, std::optional<std::string>>) {
            return script::ToOptionalUtf8(reinterpret_cast<script::RawString*>(o));
        } else if constexpr (std::is_same_v<D, bool>) {
            return *static_cast<uint8_t*>(script::Unbox(o)) != 0;
        } else if constexpr (std::is_enum_v<D>) {
            return static_cast<D>(*static_cast<int32_t*>(script::Unbox(o)));
        } else if constexpr (IsStruct<D>) {
            return FromScript<D>(script::Unbox(o));
        } else {
            return *static_cast<D*>(script::Unbox(o));
        }
    }
    T get() {
        if constexpr (std::is_pointer_v<D> && IsBound<std::remove_cv_t<std::remove_pointer_t<D>>>) {
            return held.get();
        } else if constexpr (IsBound<D>) {
            if (!held) throw engine::ArgumentNullException("Value cannot be null.");
            return *held;
        } else {
            return held;
        }
    }
};

template <class R>
script::RawObject* Boxed(const R& r) {
    using D = std::decay_t<R>;
    if constexpr (std::is_same_v<D, std::string>) {
        return reinterpret_cast<script::RawObject*>(script::NewString(r));
    } else if constexpr (std::is_same_v<D, script::ObjectHandle>) {
        return script::Peek(r);
    } else if constexpr (std::is_same_v<D, std::optional<std::string>>) {
        return reinterpret_cast<script::RawObject*>(script::NewOptionalString(r));
    } else if constexpr (std::is_enum_v<D>) {
        int32_t v = static_cast<int32_t>(r);
        return script::Box(script::Element::Int32, &v);
    } else if constexpr (IsBound<std::remove_cv_t<std::remove_pointer_t<D>>>) {
        return Ret<std::remove_cv_t<std::remove_pointer_t<D>>>(r);
    } else {
        return script::Box(script::ElementOf<D>(), &r);
    }
}

template <class R, class... A>
script::RawObject* InvokeNative(const void* delegate, script::RawArray* args) {
    const auto& d = *static_cast<const engine::Delegate<R(A...)>*>(delegate);
    if (script::ArrayLength(args) != sizeof...(A))
        throw engine::ArgumentException("The callback takes " + std::to_string(sizeof...(A)) + " arguments");
    return [&]<size_t... I>(std::index_sequence<I...>) -> script::RawObject* {
        std::tuple<Unboxed<A>...> values{Unboxed<A>(script::GetArrayElement(args, I))...};
        if constexpr (std::is_void_v<R>) {
            d(std::get<I>(values).get()...);
            return nullptr;
        } else {
            return Boxed(d(std::get<I>(values).get()...));
        }
    }(std::index_sequence_for<A...>{});
}

// The id of a native callback handed to script code (0 for none).
template <class R, class... A>
int64_t Callback(const engine::Delegate<R(A...)>& d) {
    if (!d) return 0;
    using D = engine::Delegate<R(A...)>;
    return script::NativeCallbacks::Register(typeid(D), std::make_shared<const D>(d), d.target(), d.method(),
                                             &InvokeNative<R, A...>);
}
template <class D>
int64_t Callback(const D* d) {
    return d ? Callback(*d) : 0;
}

}  // namespace bx::binding
