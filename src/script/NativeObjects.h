#pragma once
// Native objects as script code holds them.
//
// A process-wide table of slots, each with a generation count. A C# object
// of the binding assembly (a NativeObject) carries one 64-bit handle: the
// slot's index + 1 in the low word and the slot's generation in the high
// word; 0 is null. A call through a handle whose object was destroyed or
// released, or whose slot was reused, throws a null-reference exception
// naming the type; it never reaches another object.
//
// Identity: while a slot lives, a native object has one C# object per
// domain, so C# ==, dictionaries and Remove hold for bound objects.
//
// How a slot holds its object (NativeRef):
//   owned     made by the gameplay code (a C# constructor): the slot owns
//             it; Release (Dispose) or the domain's unload frees it, never
//             the collector;
//   kept      an engine object: the slot keeps its memory, `alive` tells
//             whether it still lives (not destroyed);
//   borrowed  a shared object that another owner holds (`weak`): live
//             until it expires.
// Slots whose object died are freed by a sweep on the main thread, run when
// the table has doubled since the last one, and every slot of a domain is
// freed when the domain unloads.
//
// Threads: Resolve reads without a lock on the main thread and under the
// table's lock elsewhere; the pointer it gives keeps the object alive for
// the caller. A release on another thread retires the handle at once and
// leaves the slot's cleanup to the main thread.
//
// The wrappers' classes derive from a binding-assembly class with an
// instance field `long _handle` (NativeObject), which this table sets.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "script/Interop.h"
#include "script/ObjectHandle.h"

namespace script {

class Domain;

struct NativeRef {
    void* raw = nullptr;          // the object, in the form the binding's traits read back
    const void* key = nullptr;    // its identity (the same for every form of one object)
    std::shared_ptr<void> keep;   // owned or kept
    std::weak_ptr<void> weak;     // borrowed (then `keep` stays empty)
    bool (*alive)(const void* raw) = nullptr;  // kept: false once destroyed
    bool owned = false;
    const void* owner = nullptr;  // a part of an object: `alive` asks about this owner
};

namespace NativeObjects {

// The C# object for `ref` in the current domain: the one made for its key
// while its slot lives, else a new instance of `scriptClass` (full name, a
// NativeObject class of a loaded assembly) bound to a new slot. Null for a
// null object. Called inside an internal call.
RawObject* Wrap(NativeRef ref, const std::string& scriptClass);
// The same, in `domain`, from any thread (native calls into script code).
ObjectHandle WrapIn(Domain& domain, NativeRef ref, const std::string& scriptClass);
// Binds a C# object made by script code (a constructor, a script
// component) to `ref` and gives its handle (also stored in its field).
// An object that already has a C# object throws invalid-operation.
int64_t Adopt(RawObject* wrapper, NativeRef ref);

// The C# object made for a native object (by its key) in the current
// domain while its slot lives; null when there is none.
RawObject* Existing(const void* key);

// The object of a live handle, kept alive while the result lives (its
// pointer is NativeRef::raw). A null handle throws "Object reference not set
// to an instance of an object"; a dead or stale one "The object of type
// '<typeName>' has been destroyed but you are still trying to access it."
std::shared_ptr<void> Resolve(int64_t handle, const char* typeName);
// True when the handle's object lives.
bool IsAlive(int64_t handle);
// The C# object of a live handle (the handle's domain must be current).
RawObject* WrapperOf(int64_t handle);
// Frees the handle's slot (its owned object with it); later calls through
// the handle throw. A dead or stale handle is ignored.
void Release(int64_t handle);

// Frees the slots whose objects died. Main thread; runs on its own too.
void Sweep();
// Live slots, for tests and diagnostics.
size_t Count();

}  // namespace NativeObjects

}  // namespace script
