#pragma once
// Script delegates held by native code. `ToNative<R(A...)>(handle, key)`
// checks the delegate's shape against its domain's registered adapters and
// convertors (an unregistered shape fails here, at conversion) and gives an
// engine::Delegate that calls the script delegate through its `Invoke`
// method. The native delegate holds a GC handle of its domain: after the
// domain unloads, a call throws StaleHandleError. Callable from any thread
// (the thread is attached on the call).
//
// Identity: `key` is the delegate's identity as the binding assembly gives
// it (DelegateKeys.Of: one key per target object and method, so two C#
// delegates that compare equal have one key). Delegates made with one key
// in one domain compare equal natively, so registering a callback again and
// removing its last occurrence work on script callbacks. Without a key
// (0) every conversion is a callback of its own.
//
// Numbers and booleans cross as they are: a delegate whose parameters and
// result are all such words of exactly the script types is called through
// its Invoke's unmanaged thunk (with the JIT; under the interpreter through
// the runtime's invoke with the words' addresses); other shapes convert
// through Value.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Delegate.h"
#include "script/ObjectHandle.h"
#include "script/Value.h"

namespace script {

// A delegate's identity from the binding assembly; negative: a native
// callback handed to script code (NativeCallbacks.h); 0: none.
using DelegateKey = int64_t;

namespace detail {

// Checks the shape and returns nothing; throws on an unregistered shape.
void CheckDelegateShape(const ObjectHandle& del);
Value InvokeDelegate(const ObjectHandle& del, const std::vector<Value>& args);
// The delegate with its Invoke method and signature looked up once.
std::shared_ptr<const void> PrepareDelegate(const ObjectHandle& del);
Value InvokePrepared(const void* prepared, const Value* args, size_t count);
// The identity target of a delegate converted with a key: its domain.
const void* KeyTarget(const ObjectHandle& del);
// The identity (target, method) a delegate converted with `key` gets.
inline std::pair<const void*, const void*> Identity(const ObjectHandle& del, int64_t key) {
    if (key > 0) return {KeyTarget(del), reinterpret_cast<const void*>(static_cast<intptr_t>(key))};
    return {del.Key(), nullptr};
}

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

// Calls through the Invoke's unmanaged thunk: `run` calls the thunk (`fn`)
// on the delegate object (`self`) with the arguments in `frame`. False when
// the delegate has no thunk (the interpreter): use InvokePreparedWords.
using ThunkRunner = void (*)(void* fn, void* self, void* frame, void** exception);
bool HasThunk(const void* prepared);
void InvokeThunk(const void* prepared, ThunkRunner run, void* frame);

template <class R, class... A>
struct Thunk {
    using Result = std::conditional_t<std::is_void_v<R>, char, R>;
    struct Frame {
        std::tuple<A...> args;
        Result result{};
    };
    // The thunk of an instance method: the object, the arguments, then where
    // a script exception goes.
    using Fn = R (*)(void* self, A..., void** exception);
    static void Run(void* fn, void* self, void* frame, void** exception) {
        auto& f = *static_cast<Frame*>(frame);
        std::apply(
            [&](A... a) {
                if constexpr (std::is_void_v<R>) reinterpret_cast<Fn>(fn)(self, a..., exception);
                else f.result = reinterpret_cast<Fn>(fn)(self, a..., exception);
            },
            f.args);
    }
};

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
    static engine::Delegate<R(A...)> Make(const ObjectHandle& del, DelegateKey key = 0) {
        std::shared_ptr<const void> prepared = detail::PrepareDelegate(del);
        auto [target, method] = detail::Identity(del, key);
        if constexpr ((detail::kIsWord<A> && ...) && (std::is_void_v<R> || detail::kIsWord<R>)) {
            constexpr detail::WordKind kinds[sizeof...(A) + 1] = {detail::WordKindOf<A>()..., detail::WordKind::Void};
            if (detail::TakesWords(prepared.get(), kinds, sizeof...(A), detail::WordKindOf<R>())) {
                if (detail::HasThunk(prepared.get()))
                    return engine::Delegate<R(A...)>(
                        [prepared](A... args) -> R {
                            std::shared_ptr<const void> keep = prepared;  // as below
                            using T = detail::Thunk<R, A...>;
                            typename T::Frame frame{{args...}, {}};
                            detail::InvokeThunk(keep.get(), &T::Run, &frame);
                            if constexpr (!std::is_void_v<R>) return frame.result;
                        },
                        target, method);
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
                    target, method);
            }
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
            target, method);
    }
};

template <class Signature>
engine::Delegate<Signature> ToNative(const ObjectHandle& del, DelegateKey key = 0) {
    return NativeDelegate<Signature>::Make(del, key);
}

}  // namespace script
