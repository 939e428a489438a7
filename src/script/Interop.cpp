// Internal calls: native bodies installed for script methods, and the
// conversions their bodies use.
#include "script/Interop.h"

#include <mono/metadata/exception.h>

#include <cstring>
#include <set>

#include "script/Runtime.h"
#include "script/ScriptException.h"
#include "script/ScriptPrivate.h"

namespace script {

using namespace impl;

namespace {
// Binds native functions to script methods through Mono and converts the values that cross between
// the two sides. The opaque Raw pointers are plain casts of Mono object, string and array
// pointers, so they carry no ownership and no type check of their own. New strings, arrays and
// boxes are made in the domain current on the calling thread, which must therefore be set before
// these functions run. Failures inside a body travel as C++ exceptions until RaiseInScript turns
// them into a pending script exception. The only state kept here is the set of installed names,
// guarded by its mutex.
std::mutex g_internalCallLock;
std::set<std::string> g_internalCalls;
}  // namespace

// The runtime is started before the lock is taken. The set insert decides who installs: a second
// call with the same name returns early, so the first function stays bound even if the later
// pointer differs.
void AddInternalCall(const std::string& scriptMethod, const void* function) {
    Runtime::Start();
    std::lock_guard<std::mutex> g(g_internalCallLock);
    if (!g_internalCalls.insert(scriptMethod).second) return;
    mono_add_internal_call(scriptMethod.c_str(), function);
}

std::string ToUtf8(RawString* s) { return TakeUtf8(reinterpret_cast<MonoString*>(s)); }
// The length is passed explicitly, so text with embedded zero bytes is not cut short.
RawString* NewString(const std::string& utf8) {
    return reinterpret_cast<RawString*>(mono_string_new_len(mono_domain_get(), utf8.data(), utf8.size()));
}
ObjectHandle Hold(RawObject* o) { return MakeHandle(reinterpret_cast<MonoObject*>(o)); }
RawObject* Peek(const ObjectHandle& h) { return reinterpret_cast<RawObject*>(Target(h)); }

// Null and empty arrays both give an empty vector. The element count is used as the byte count, so
// the argument has to be an array of one-byte elements.
std::vector<uint8_t> ToBytes(RawArray* a) {
    auto* arr = reinterpret_cast<MonoArray*>(a);
    if (!arr) return {};
    size_t n = mono_array_length(arr);
    std::vector<uint8_t> out(n);
    if (n) std::memcpy(out.data(), mono_array_addr(arr, uint8_t, 0), n);
    return out;
}

RawArray* NewBytes(const std::vector<uint8_t>& bytes) {
    MonoArray* arr = mono_array_new(mono_domain_get(), mono_get_byte_class(), bytes.size());
    if (!bytes.empty()) std::memcpy(mono_array_addr(arr, uint8_t, 0), bytes.data(), bytes.size());
    return reinterpret_cast<RawArray*>(arr);
}

std::optional<std::string> ToOptionalUtf8(RawString* s) {
    if (!s) return std::nullopt;
    return TakeUtf8(reinterpret_cast<MonoString*>(s));
}

RawString* NewOptionalString(const std::optional<std::string>& utf8) { return utf8 ? NewString(*utf8) : nullptr; }

Value ToValue(RawObject* o) { return FromObject(reinterpret_cast<MonoObject*>(o)); }

// ---- [SECTION] arrays and boxes ----

namespace {

MonoClass* ClassOf(Element e) {
    switch (e) {
        case Element::Bool: return mono_get_boolean_class();
        case Element::Int8: return mono_get_sbyte_class();
        case Element::UInt8: return mono_get_byte_class();
        case Element::Int16: return mono_get_int16_class();
        case Element::UInt16: return mono_get_uint16_class();
        case Element::Char: return mono_get_char_class();
        case Element::Int32: return mono_get_int32_class();
        case Element::UInt32: return mono_get_uint32_class();
        case Element::Int64: return mono_get_int64_class();
        case Element::UInt64: return mono_get_uint64_class();
        case Element::Float: return mono_get_single_class();
        case Element::Double: return mono_get_double_class();
        case Element::String: return mono_get_string_class();
        case Element::Object: return mono_get_object_class();
    }
    // Reached only for a value outside the enumerators, since the switch handles each of them.
    return mono_get_object_class();
}

MonoArray* AsArray(RawArray* a) { return reinterpret_cast<MonoArray*>(a); }

// Null is tested first because the length is read from the array itself. The index is unsigned, so
// a negative int converted by a caller becomes a huge value and fails the same bounds test.
void CheckIndex(RawArray* a, size_t index) {
    if (!a) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    if (index >= mono_array_length(AsArray(a))) throw engine::IndexOutOfRangeException("Index was outside the bounds of the array.");
}

// Throws on a failed lookup so that array creation and boxing never receive a null class.
MonoClass* NamedClass(const std::string& name) {
    MonoClass* k = FindStructClass(name);
    if (!k) throw ScriptLookupError("Can't find the type: " + name);
    return k;
}

}  // namespace

size_t ArrayLength(RawArray* a) { return a ? mono_array_length(AsArray(a)) : 0; }

RawArray* NewArray(Element element, size_t length) {
    return reinterpret_cast<RawArray*>(mono_array_new(mono_domain_get(), ClassOf(element), length));
}

RawArray* NewArrayOf(const std::string& elementClass, size_t length) {
    return reinterpret_cast<RawArray*>(mono_array_new(mono_domain_get(), NamedClass(elementClass), length));
}

// Only the size and value-type nature of the element are compared, not its exact type. With an int
// array and elementSize 4, index 3 gives the address 12 bytes past the first element, while
// elementSize 8 throws. The value-type test is needed because references have a size too, and
// could otherwise pass as integers of equal width.
void* ArrayElementAddress(RawArray* a, size_t index, size_t elementSize) {
    CheckIndex(a, index);
    MonoClass* k = mono_object_get_class(reinterpret_cast<MonoObject*>(a));
    int32_t size = mono_array_element_size(k);
    MonoClass* element = mono_class_get_element_class(k);
    if (!mono_class_is_valuetype(element) || size != static_cast<int32_t>(elementSize))
        throw InvalidCastException("Specified cast is not valid: " + ClassFullName(k) + " has no elements of " +
                                   std::to_string(elementSize) + " bytes");
    return mono_array_addr_with_size(AsArray(a), size, index);
}

RawObject* GetArrayElement(RawArray* a, size_t index) {
    CheckIndex(a, index);
    return reinterpret_cast<RawObject*>(mono_array_get(AsArray(a), MonoObject*, index));
}

void SetArrayElement(RawArray* a, size_t index, RawObject* value) {
    CheckIndex(a, index);
    // Stores through Mono's setter, which tells the garbage collector about the new reference; a
    // plain pointer write would bypass that.
    mono_array_setref(AsArray(a), index, reinterpret_cast<MonoObject*>(value));
}

// The class chosen by `element` determines how many bytes are copied from `value`, so the two must
// agree, and the kind must be a value type, not String or Object.
RawObject* Box(Element element, const void* value) {
    return reinterpret_cast<RawObject*>(mono_value_box(mono_domain_get(), ClassOf(element), const_cast<void*>(value)));
}

RawObject* BoxStruct(const std::string& structClass, const void* bytes) {
    return reinterpret_cast<RawObject*>(mono_value_box(mono_domain_get(), NamedClass(structClass), const_cast<void*>(bytes)));
}

// Points into the boxed object rather than at a copy, so writes change the box. The caller must
// know the type, as only null is checked.
void* Unbox(RawObject* boxed) {
    if (!boxed) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    return mono_object_unbox(reinterpret_cast<MonoObject*>(boxed));
}

std::string ClassNameOf(RawObject* o) {
    return o ? ClassFullName(mono_object_get_class(reinterpret_cast<MonoObject*>(o))) : std::string();
}

int64_t NativeHandleOf(RawObject* o) {
    if (!o) return 0;
    auto* obj = reinterpret_cast<MonoObject*>(o);
    MonoClass* k = mono_object_get_class(obj);
    MonoClassField* field = nullptr;
    // Climbs from the object's own class through its parents and stops at the first match, so a
    // field declared in a base class serves the derived ones.
    for (MonoClass* c = k; c && !field; c = mono_class_get_parent(c)) field = mono_class_get_field_from_name(c, "_handle");
    if (!field) throw InvalidCastException("Specified cast is not valid: " + ClassFullName(k) + " is not a native object");
    // Mono copies as many bytes as the field holds, so the field must fit in eight; starting from
    // zero keeps the remaining bytes defined when it is narrower.
    int64_t handle = 0;
    mono_field_get_value(obj, field, &handle);
    return handle;
}

int32_t IdentityHash(RawObject* o) {
    return o ? static_cast<int32_t>(mono_object_hash(reinterpret_cast<MonoObject*>(o))) : 0;
}

// Passes on any thread while the runtime has not started.
void RequireMainThread(const char* member) {
    if (Started() && !OnMainThread())
        throw engine::InvalidOperationException(std::string(member) + " can only be called from the main thread.");
}

// The class is picked by exact name: "FormatException" becomes System.FormatException, while an
// unlisted name or an exception from outside the engine becomes System.Exception. `cls` points at
// string literals, so it stays valid after `n` is gone.
void RaiseInScript(const std::exception& e) {
    const char* cls = "Exception";
    if (auto* ee = dynamic_cast<const engine::Exception*>(&e)) {
        std::string n = ee->ClassName();
        for (const char* known : {"NullReferenceException", "InvalidOperationException", "ArgumentException",
                                  "ArgumentNullException", "ArgumentOutOfRangeException", "IndexOutOfRangeException",
                                  "FormatException", "NotSupportedException", "InvalidCastException"})
            if (n == known) cls = known;
    }
    MonoException* ex = mono_exception_from_name_msg(mono_get_corlib(), "System", cls, e.what());
    // Control returns normally from here, so the native body still has to finish and return to the
    // script.
    mono_runtime_set_pending_exception(ex, false);
}

// Rethrowing recovers the concrete type, and catching by reference keeps it for the cast in the
// other overload. `e` must not be null. Anything not derived from std::exception has no message to
// read, so it gets a fixed one.
void RaiseInScript(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        RaiseInScript(x);
    } catch (...) {
        RaiseInScript(engine::Exception("native failure"));
    }
}

}  // namespace script
