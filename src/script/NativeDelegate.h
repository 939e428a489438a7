#pragma once
// Script delegates held by native code. `ToNative<R(A...)>(handle)` checks
// the delegate's shape against its domain's registered adapters and
// convertors (an unregistered shape fails here, at conversion) and gives an
// engine::Delegate that calls the script delegate through its `Invoke`
// method. The native delegate holds a GC handle of its domain: after the
// domain unloads, a call throws StaleHandleError. Callable from any thread
// (the thread is attached on the call).
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Delegate.h"
#include "script/ObjectHandle.h"
#include "script/Value.h"

namespace script {

namespace detail {

// Checks the shape and returns nothing; throws on an unregistered shape.
void CheckDelegateShape(const ObjectHandle& del);
Value InvokeDelegate(const ObjectHandle& del, const std::vector<Value>& args);
// The delegate with its Invoke method and signature looked up once.
std::shared_ptr<const void> PrepareDelegate(const ObjectHandle& del);
Value InvokePrepared(const void* prepared, const Value* args, size_t count);

template <class T>
Value ArgToValue(T&& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, const char*>) return Value(std::string(v));
    else return Value(D(std::forward<T>(v)));
}

template <class R>
R ValueTo(const Value& v) {
    if constexpr (std::is_void_v<R>) return;
    else if constexpr (std::is_same_v<R, Value>) return v;
    else {
        if (auto p = std::get_if<R>(&v)) return *p;
        throw engine::InvalidOperationException(std::string("Script delegate returned ") + ValueKindName(v));
    }
}

}  // namespace detail

template <class Signature>
struct NativeDelegate;

template <class R, class... A>
struct NativeDelegate<R(A...)> {
    static engine::Delegate<R(A...)> Make(const ObjectHandle& del) {
        std::shared_ptr<const void> prepared = detail::PrepareDelegate(del);
        return engine::Delegate<R(A...)>(
            [prepared](A... args) -> R {
                // The call may destroy the holder of this delegate (a routine
                // that ends its own component): keep the target alive.
                std::shared_ptr<const void> keep = prepared;
                Value values[sizeof...(A) + 1] = {detail::ArgToValue(args)...};
                Value result = detail::InvokePrepared(keep.get(), values, sizeof...(A));
                return detail::ValueTo<R>(result);
            },
            del.Key(), nullptr);
    }
};

template <class Signature>
engine::Delegate<Signature> ToNative(const ObjectHandle& del) {
    return NativeDelegate<Signature>::Make(del);
}

}  // namespace script
