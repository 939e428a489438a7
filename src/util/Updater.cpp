/*
 * Keeps the callbacks in an immutable vector that is replaced, not edited, on each change, and
 * null stands for an empty list.
 */
#include "util/Updater.h"

namespace bx {

void Updater::Add(Callback callback) {
    auto next = _action ? std::make_shared<std::vector<Callback>>(*_action) : std::make_shared<std::vector<Callback>>();
    next->push_back(std::move(callback));
    _action = std::move(next);
}

void Updater::Remove(const Callback& callback) {
    if (!_action) return;
    for (size_t i = _action->size(); i-- > 0;) {
        if ((*_action)[i] == callback) {
            auto next = std::make_shared<std::vector<Callback>>(*_action);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            // An emptied list goes back to null, the state that Add and Update test for.
            _action = next->empty() ? nullptr : std::move(next);
            return;
        }
    }
}

void Updater::Clear() { _action.reset(); }

void Updater::Update() {
    if (!_action) return;
    // This second owner keeps the vector alive if a callback changes or clears the list.
    auto run = _action;
    for (const auto& callback : *run) callback();
}

}  // namespace bx
