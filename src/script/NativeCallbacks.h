#pragma once
// Native callbacks handed to script code (a hook's getter, a result
// callback, a callback slot), as callable script delegates.
//
// Register files a native delegate under an id in the current domain; the
// same delegate (by its identity) gives the same id, so the binding
// assembly makes one script delegate per native one (NativeCallback). The
// script delegate calls Invoke with its arguments boxed; handing it back to
// native code gives the original native delegate (Get), identity included.
// Ids live until their domain unloads. Any thread.
#include <cstdint>
#include <memory>
#include <typeindex>

#include "script/Interop.h"

namespace script {

namespace NativeCallbacks {

// Calls the native delegate with boxed script arguments (an object array)
// and gives its boxed result (null for none).
using Invoker = RawObject* (*)(const void* delegate, RawArray* args);

// The id of a native delegate in the current domain (new or the one it
// already has). `type` is the C++ delegate type, `delegate` a copy of it.
int64_t Register(std::type_index type, std::shared_ptr<const void> delegate, const void* target, const void* method,
                 Invoker invoke);
// The delegate filed under `id` in the current domain, checked against
// `type`: another type throws an invalid-cast exception, an unknown id a
// null-reference exception.
std::shared_ptr<const void> Get(int64_t id, std::type_index type);
// The body of the binding assembly's NativeCallback invoke.
RawObject* Invoke(int64_t id, RawArray* args);

}  // namespace NativeCallbacks

}  // namespace script
