#pragma once
// Script delegates held by native code. `ToNative<R(A...)>(handle)` checks
// the delegate's shape against its domain's registered adapters and
// convertors (an unregistered shape fails here, at conversion) and gives an
// engine::Delegate that calls the script delegate through its `Invoke`
// method. The native delegate holds a GC handle of its domain: after the
// domain unloads, a call throws StaleHandleError. Callable from any thread
// (the thread is attached on the call).
#include <cstdint>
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

// Numbers and booleans cross as they are, without Value: a delegate whose
// parameters and result are all such words, of exactly the script types,
// is called with the addresses of its arguments and of its result.
enum class WordKind { Int32, Int64, Float, Double, Bool, Void };
template <class T>
constexpr bool kIsWord = std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> || std::is_same_v<T, float> ||
                         std::is_same_v<T, double> || std::is_same_v<T, bool>;
template <class T>
constexpr WordKind WordKindOf() {
    if constexpr (std::is_same_v<T, int32_t>) return WordKind::Int32;
    else if constexpr (std::is_same_v<T, int64_t>) return WordKind::Int64;
    else if constexpr (std::is_same_v<T, float>) return WordKind::Float;
    else if constexpr (std::is_same_v<T, double>) return WordKind::Double;
    else if constexpr (std::is_same_v<T, bool>) return WordKind::Bool;
    else return WordKind::Void;
}
bool TakesWords(const void* prepared, const WordKind* params, size_t count, WordKind result);
void InvokePreparedWords(const void* prepared, void** params, void* result, size_t resultSize);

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
        if constexpr ((detail::kIsWord<A> && ...) && (std::is_void_v<R> || detail::kIsWord<R>)) {
            constexpr detail::WordKind kinds[sizeof...(A) + 1] = {detail::WordKindOf<A>()..., detail::WordKind::Void};
            if (detail::TakesWords(prepared.get(), kinds, sizeof...(A), detail::WordKindOf<R>()))
                return engine::Delegate<R(A...)>(
                    [prepared](A... args) -> R {
                        std::shared_ptr<const void> keep = prepared;  // as below
                        void* params[sizeof...(A) + 1] = {static_cast<void*>(&args)...};
                        if constexpr (std::is_void_v<R>) {
                            detail::InvokePreparedWords(keep.get(), params, nullptr, 0);
                        } else {
                            R result{};
                            detail::InvokePreparedWords(keep.get(), params, &result, sizeof(R));
                            return result;
                        }
                    },
                    del.Key(), nullptr);
        }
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
