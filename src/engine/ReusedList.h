#pragma once
// A list that a per-frame step fills and walks every frame, kept between
// frames so that a steady frame allocates nothing. The walk may be entered
// again from inside (code called while walking runs the same step): the
// inner walk then gets a list of its own.
#include <vector>

namespace engine {

template <class T>
class ReusedList {
public:
    class Walk {
    public:
        explicit Walk(ReusedList& kept) : _kept(kept._inUse ? nullptr : &kept) {
            if (_kept) _kept->_inUse = true;
        }
        ~Walk() {
            items().clear();  // nothing held past the walk
            if (_kept) _kept->_inUse = false;
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        std::vector<T>& items() { return _kept ? _kept->_items : _own; }

    private:
        ReusedList* _kept;
        std::vector<T> _own;
    };

private:
    std::vector<T> _items;
    bool _inUse = false;
};

}  // namespace engine
