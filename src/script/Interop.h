#pragma once
// What the native bodies of internal calls see of the runtime: opaque
// object and string pointers valid for the duration of the call, and the
// conversions to handles, text and arrays. A native body never lets a C++
// exception cross into script code: the generated wrappers catch it and
// raise it in the script as a System.Exception with the same message.
#include <cstdint>
#include <exception>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "script/ObjectHandle.h"
#include "script/Value.h"

namespace script {

struct RawObject;  // a script object during one internal call
struct RawString;  // a script string during one internal call
struct RawArray;   // a script array during one internal call

// Installs a native body for "Ns.Class::Method" (process wide, once per name).
void AddInternalCall(const std::string& scriptMethod, const void* function);

std::string ToUtf8(RawString* s);  // "" for null
RawString* NewString(const std::string& utf8);
// Strings where null and "" mean different things.
std::optional<std::string> ToOptionalUtf8(RawString* s);  // none for null
RawString* NewOptionalString(const std::optional<std::string>& utf8);  // null for none
// A handle to `o` in the current domain (null handle for null).
ObjectHandle Hold(RawObject* o);
// The object of a handle, for returning it from a native body; null for a
// null handle. A stale handle throws StaleHandleError.
RawObject* Peek(const ObjectHandle& h);
std::vector<uint8_t> ToBytes(RawArray* byteArray);
RawArray* NewBytes(const std::vector<uint8_t>& bytes);

// ---- [SECTION] arrays and boxes ----

// The primitive element kinds; Object is any reference element.
enum class Element { Bool, Int8, UInt8, Int16, UInt16, Char, Int32, UInt32, Int64, UInt64, Float, Double, String, Object };
template <class T>
constexpr Element ElementOf() {
    if constexpr (std::is_same_v<T, bool>) return Element::Bool;
    else if constexpr (std::is_same_v<T, int8_t>) return Element::Int8;
    else if constexpr (std::is_same_v<T, uint8_t>) return Element::UInt8;
    else if constexpr (std::is_same_v<T, int16_t>) return Element::Int16;
    else if constexpr (std::is_same_v<T, uint16_t>) return Element::UInt16;
    else if constexpr (std::is_same_v<T, char16_t>) return Element::Char;
    else if constexpr (std::is_same_v<T, int32_t>) return Element::Int32;
    else if constexpr (std::is_same_v<T, uint32_t>) return Element::UInt32;
    else if constexpr (std::is_same_v<T, int64_t>) return Element::Int64;
    else if constexpr (std::is_same_v<T, uint64_t>) return Element::UInt64;
    else if constexpr (std::is_same_v<T, float>) return Element::Float;
    else if constexpr (std::is_same_v<T, double>) return Element::Double;
    else if constexpr (std::is_same_v<T, std::string>) return Element::String;
    else static_assert(sizeof(T) == 0, "not a primitive element");
}

size_t ArrayLength(RawArray* a);  // 0 for null
// A new array in the current domain, of a primitive kind or of a class by
// full name (a value struct or a reference class).
RawArray* NewArray(Element element, size_t length);
RawArray* NewArrayOf(const std::string& elementClass, size_t length);
// The address of a value element (primitives, value structs) whose size
// must be `elementSize`; an index past the end throws out-of-range.
void* ArrayElementAddress(RawArray* a, size_t index, size_t elementSize);
// Reference elements (strings, objects).
RawObject* GetArrayElement(RawArray* a, size_t index);
void SetArrayElement(RawArray* a, size_t index, RawObject* value);

template <class T>
std::vector<T> ToVector(RawArray* a) {
    size_t n = ArrayLength(a);
    std::vector<T> out;
    out.reserve(n);
    if constexpr (std::is_same_v<T, std::string>) {
        for (size_t i = 0; i < n; ++i) out.push_back(ToUtf8(reinterpret_cast<RawString*>(GetArrayElement(a, i))));
    } else if constexpr (std::is_same_v<T, bool>) {
        for (size_t i = 0; i < n; ++i) out.push_back(*static_cast<uint8_t*>(ArrayElementAddress(a, i, 1)) != 0);
    } else {
        for (size_t i = 0; i < n; ++i) out.push_back(*static_cast<T*>(ArrayElementAddress(a, i, sizeof(T))));
    }
    return out;
}

template <class Range>
RawArray* NewArrayFrom(const Range& values) {
    using T = std::decay_t<decltype(*std::begin(values))>;
    size_t n = static_cast<size_t>(std::distance(std::begin(values), std::end(values)));
    RawArray* a = NewArray(ElementOf<T>(), n);
    size_t i = 0;
    for (const auto& v : values) {
        if constexpr (std::is_same_v<T, std::string>) SetArrayElement(a, i, reinterpret_cast<RawObject*>(NewString(v)));
        else if constexpr (std::is_same_v<T, bool>) *static_cast<uint8_t*>(ArrayElementAddress(a, i, 1)) = v ? 1 : 0;
        else *static_cast<T*>(ArrayElementAddress(a, i, sizeof(T))) = v;
        ++i;
    }
    return a;
}

// A boxed primitive or value struct (its bytes in the script layout).
RawObject* Box(Element element, const void* value);
RawObject* BoxStruct(const std::string& structClass, const void* bytes);
// The address of a boxed value; a null box throws a null-reference exception.
void* Unbox(RawObject* boxed);
// The full name of an object's class ("" for null).
std::string ClassNameOf(RawObject* o);
// The handle of a native object's script face (0 for null); an object
// that is no such face throws an invalid-cast exception.
int64_t NativeHandleOf(RawObject* o);
// The runtime's identity hash of an object (the default GetHashCode of
// object); stable while the object lives, 0 for null.
int32_t IdentityHash(RawObject* o);
// Converts a boxed or reference object to a Value (primitives, strings,
// registered value structs, objects as handles).
Value ToValue(RawObject* o);

// Throws an invalid-operation exception "<member> can only be called from
// the main thread." when called on another thread (a socket's receive
// thread); bound members that touch the scene or the UI call it first.
void RequireMainThread(const char* member);

// Raises `e` in the script after the native body returns.
void RaiseInScript(const std::exception& e);
void RaiseInScript(const std::exception_ptr& e);

}  // namespace script
