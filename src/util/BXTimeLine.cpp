/*
 * Fires callbacks in time order as frame time adds up. Add keeps the points sorted, Start rewinds,
 * and Update walks _currentIndex through them, with _currentTimePoint caching the time of the next
 * one. While the line runs, the points before _currentIndex have fired.
 */
#include "util/BXTimeLine.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"

namespace bx {

namespace {
bool Earlier(const BXTimeLineArg& a, const BXTimeLineArg& b) { return a.CompareTo(b) < 0; }
}  // namespace

void BXTimeLine::Add(BXTimeLineArg arg) {
    if (_finish) {
        _list.push_back(std::move(arg));
        std::stable_sort(_list.begin(), _list.end(), Earlier);
    } else {
        // A running line keeps the points it has fired where they are, so an
        // early addition neither fires a fired point again nor gets lost.
        auto pending = _list.begin() + _currentIndex;
        // Goes after points that compare equal, as the stable sort does, so ties fire in the order
        // they were added.
        auto at = std::upper_bound(pending, _list.end(), arg, Earlier);
        _list.insert(at, std::move(arg));
    }
    // The new point may now be the next to fire, so the cached time is refreshed.
    if (_currentIndex >= 0 && _currentIndex < Count()) _currentTimePoint = _list[static_cast<size_t>(_currentIndex)].Time;
}

void BXTimeLine::Start() {
    if (_list.empty()) {
        engine::Debug::LogWarning("TimeLine has none element!");
        return;
    }
    _currentIndex = 0;
    _currentTime = 0;
    _currentTimePoint = _list.front().Time;
    _finish = false;
}

void BXTimeLine::Update() {
    if (_finish) return;
    if (_currentTime >= _currentTimePoint) {
        do {
            // Copy the callback: it may Add to or Clear this line.
            engine::Action callback = _list[static_cast<size_t>(_currentIndex)].Callback;
            // The index moves on before the callback runs, so an Add from inside it can't displace
            // the point being fired.
            ++_currentIndex;
            bool last = _currentIndex >= Count();
            if (last) _finish = true;
            else _currentTimePoint = _list[static_cast<size_t>(_currentIndex)].Time;
            callback();
            if (_finish || _currentIndex >= Count()) {
                _finish = true;
                break;
            }
            _currentTimePoint = _list[static_cast<size_t>(_currentIndex)].Time;
        } while (_currentTimePoint <= _currentTime);
    }
    // Time advances after firing, so a point at 0 fires in the first Update after Start.
    _currentTime += engine::Time::deltaTime();
}

void BXTimeLine::Clear() {
    _list.clear();
    _currentIndex = 0;
    _finish = true;
    _currentTime = 0;
    _currentTimePoint = 0;
}

const BXTimeLineArg* BXTimeLine::Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &_list[static_cast<size_t>(index)];
}

}  // namespace bx
