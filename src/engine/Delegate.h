#pragma once
// Callbacks with identity. Two copies of one delegate compare equal, so
// callback lists can remove "the last occurrence of this callback" the way
// the framework's event rules require. A delegate made by a bridge (script
// delegates) names its identity explicitly with a target and a method key.
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/Exceptions.h"

namespace engine {

template <class Signature>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
public:
    using Function = std::function<R(A...)>;

    Delegate() = default;
    Delegate(std::nullptr_t) {}
    template <class F, std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                            !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
                                            std::is_invocable_r_v<R, F&, A...>,
                                        int> = 0>
    Delegate(F&& f) : _fn(std::make_shared<Function>(std::forward<F>(f))) {
        _target = _fn.get();
    }
    // A delegate whose identity is (target, method), whatever function runs it.
    Delegate(Function f, const void* target, const void* method)
        : _fn(std::make_shared<Function>(std::move(f))), _target(target), _method(method) {}

    explicit operator bool() const noexcept { return _fn && *_fn; }
    R operator()(A... args) const {
        if (!_fn || !*_fn) throw NullReferenceException("Object reference not set to an instance of an object");
        return (*_fn)(std::forward<A>(args)...);
    }
    bool operator==(const Delegate& o) const noexcept { return _target == o._target && _method == o._method; }
    // The identity that equality compares (bridges file delegates by it).
    const void* target() const noexcept { return _target; }
    const void* method() const noexcept { return _method; }
    bool operator!=(const Delegate& o) const noexcept { return !(*this == o); }

private:
    std::shared_ptr<Function> _fn;
    const void* _target = nullptr;
    const void* _method = nullptr;
};

using Action = Delegate<void()>;

}  // namespace engine
