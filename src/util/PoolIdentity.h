#pragma once
// The identity of a pooled object: the address of the object it names. Pools
// hold handles (raw pointers, shared pointers, engine references), so two
// handles to one object are one member and two objects are always two.
#include <memory>
#include <type_traits>

#include "engine/Object.h"

namespace bx {

template <class T>
const void* PoolIdentity(T* p) { return static_cast<const void*>(p); }
template <class T>
const void* PoolIdentity(const std::shared_ptr<T>& p) { return static_cast<const void*>(p.get()); }
template <class T>
const void* PoolIdentity(const engine::Ref<T>& p) { return static_cast<const void*>(p.Get()); }

}  // namespace bx
