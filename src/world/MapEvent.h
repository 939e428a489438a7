#pragma once
// The events of the map and city cameras: one multicast callback with no
// argument (MapEvent<>) or one (MapEvent<int>, MapEvent<engine::Vector3>).
//
// Listeners run in the order added, synchronously inside Broadcast. A
// broadcast calls the listeners it found when it began: one added or removed
// by a listener takes effect from the next broadcast. Broadcasting allocates
// nothing; adding and removing do. Main thread only.
#include <memory>
#include <vector>

#include "engine/Delegate.h"

namespace bx {

template <class... T>
class MapEvent {
public:
    using Listener = engine::Delegate<void(T...)>;

    // Appends the listener (also when it is there already).
    void AddListener(Listener listener) {
        auto next = std::make_shared<List>(_action ? *_action : List{});
        next->push_back(std::move(listener));
        _action = std::move(next);
    }
    // Removes the last occurrence of the listener; nothing when it is absent.
    void RemoveListener(const Listener& listener) {
        if (!_action || _action->empty()) return;
        for (size_t i = _action->size(); i-- > 0;) {
            if ((*_action)[i] == listener) {
                auto next = std::make_shared<List>(*_action);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                _action = std::move(next);
                return;
            }
        }
    }
    // Calls every listener in order; nothing when there is none.
    void Broadcast(T... args) const {
        auto current = _action;  // the listeners of this broadcast
        if (!current) return;
        for (auto& listener : *current) listener(args...);
    }
    void Clear() { _action.reset(); }

    size_t listenerCount() const { return _action ? _action->size() : 0; }

private:
    using List = std::vector<Listener>;
    std::shared_ptr<const List> _action;
};

}  // namespace bx
