#pragma once
// The events of the map and city cameras: one multicast callback with no
// argument (MapEvent<>) or one (MapEvent<int>, MapEvent<engine::Vector3>).
//
// Listeners run in the order added, synchronously inside Broadcast. A
// broadcast calls the listeners it found when it began: one added or removed
// by a listener takes effect from the next broadcast. Broadcasting allocates
// nothing; adding and removing may. Main thread only.
#include <memory>
#include <vector>

#include "engine/Delegate.h"

namespace bx {

template <class... T>
class MapEvent {
public:
    using Listener = engine::Delegate<void(T...)>;

    // Appends the listener (also when it is there already).
    void AddListener(Listener listener) { Writable().push_back(std::move(listener)); }
    // Removes the last occurrence of the listener; nothing when it is absent.
    void RemoveListener(const Listener& listener) {
        if (!_action || _action->empty()) return;
        for (size_t i = _action->size(); i-- > 0;) {
            if ((*_action)[i] == listener) {
                auto& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    // Calls every listener in order; nothing when there is none.
    void Broadcast(T... args) const {
        if (!_action || _action->empty()) return;
        const List& current = *_action;  // kept alive by _retired if replaced meanwhile
        Pin pin(*this);
        for (const auto& listener : current) listener(args...);
    }
    void Clear() {
        if (_broadcasting > 0 && _action) _retired.push_back(std::move(_action));
        _action.reset();
    }

    size_t listenerCount() const { return _action ? _action->size() : 0; }

private:
    using List = std::vector<Listener>;

    // Counts a broadcast in progress; the last one to end drops the lists
    // replaced while broadcasts ran.
    struct Pin {
        explicit Pin(const MapEvent& e) : event(e) { ++event._broadcasting; }
        ~Pin() {
            if (--event._broadcasting == 0) event._retired.clear();
        }
        const MapEvent& event;
    };

    // The list to change: the current one, or a copy of it while a broadcast
    // walks the current one.
    List& Writable() {
        if (!_action) {
            _action = std::make_shared<List>();
        } else if (_broadcasting > 0) {
            auto copy = std::make_shared<List>(*_action);
            _retired.push_back(std::move(_action));
            _action = std::move(copy);
        }
        return *_action;
    }

    std::shared_ptr<List> _action;
    mutable int _broadcasting = 0;
    mutable std::vector<std::shared_ptr<List>> _retired;
};

}  // namespace bx
