#pragma once
// A per-frame callback list. A run works on the list as it stood when the run
// began: callbacks added or removed during a run take effect from the next.
#include <memory>
#include <vector>

#include "engine/Delegate.h"

namespace bx {

class Updater {
public:
    using Callback = engine::Action;

    // Appends; a callback added twice runs twice.
    void Add(Callback callback);
    // Drops the last occurrence; nothing happens when it is not in the list.
    void Remove(const Callback& callback);
    void Clear();
    // Calls every callback once, in the order added.
    void Update();
    size_t Count() const { return _action ? _action->size() : 0; }

private:
    // Copy-on-write: a run holds the list it started with.
    std::shared_ptr<const std::vector<Callback>> _action;
};

}  // namespace bx
