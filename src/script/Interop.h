#pragma once
// What the native bodies of internal calls see of the runtime: opaque
// object and string pointers valid for the duration of the call, and the
// conversions to handles, text and arrays. A native body never lets a C++
// exception cross into script code: the generated wrappers catch it and
// raise it in the script as a System.Exception with the same message.
#include <cstdint>
#include <exception>
#include <string>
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
// A handle to `o` in the current domain (null handle for null).
ObjectHandle Hold(RawObject* o);
// The object of a handle, for returning it from a native body; null for a
// null handle. A stale handle throws StaleHandleError.
RawObject* Peek(const ObjectHandle& h);
std::vector<uint8_t> ToBytes(RawArray* byteArray);
RawArray* NewBytes(const std::vector<uint8_t>& bytes);
// Converts a boxed or reference object to a Value (primitives, strings,
// registered value structs, objects as handles).
Value ToValue(RawObject* o);

// Raises `e` in the script after the native body returns.
void RaiseInScript(const std::exception& e);
void RaiseInScript(const std::exception_ptr& e);

}  // namespace script
