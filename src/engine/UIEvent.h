#pragma once
// UI events: lists of callbacks with identity, taking 0 to 4 arguments (a
// button's click, a slider's value, an input field's text). Listeners run in
// the order added, over a snapshot taken when the event is invoked, so a
// listener may add or remove listeners; an exception of a listener goes to
// the invoker and the later listeners do not run. Main thread only.
#include <algorithm>
#include <vector>

#include "engine/Delegate.h"

namespace engine {

template <class... A>
class UIEvent {
    static_assert(sizeof...(A) <= 4, "a UI event takes at most four arguments");

public:
    using Listener = Delegate<void(A...)>;

    // Appends `listener` (the same one may be added more than once).
    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    // Removes every occurrence of `listener`.
    void RemoveListener(const Listener& listener) {
        _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
    }
    void RemoveAllListeners() { _listeners.clear(); }
    int listenerCount() const { return static_cast<int>(_listeners.size()); }
    // Calls each listener that is set, in order.
    void Invoke(A... args) const {
        if (_listeners.empty()) return;
        auto snapshot = _listeners;
        for (auto& l : snapshot)
            if (l) l(args...);
    }

private:
    std::vector<Listener> _listeners;
};

}  // namespace engine
