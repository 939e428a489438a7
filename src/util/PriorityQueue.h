#pragma once
// A heap that yields its greatest item first. Index 0 holds the greatest item;
// the children of index n are 2n and 2n + 1 (index 0 has the single child 1)
// and every parent compares greater than or equal to its children. Equal
// items keep their order of arrival along a parent chain. One thread at a time.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Exceptions.h"
#include "engine/Format.h"

namespace bx {

template <class T>
class PriorityQueue {
public:
    // Negative, zero or positive as a is less than, equal to or greater than b.
    using Comparer = std::function<int(const T&, const T&)>;

    PriorityQueue() : PriorityQueue(16, nullptr) {}
    explicit PriorityQueue(int capacity) : PriorityQueue(capacity, nullptr) {}
    explicit PriorityQueue(Comparer comparer) : PriorityQueue(16, std::move(comparer)) {}
    // An empty comparer means the type's ordering (operator<). A capacity of 0
    // is fine: the first Push makes room. A negative one throws.
    PriorityQueue(int capacity, Comparer comparer);

    void Push(T v);
    // Remove / read the greatest item; on an empty queue both throw
    // InvalidOperationException "the queue is empty".
    T Pop();
    const T& Top() const;
    void Clear() { _count = 0; }
    int Count() const { return _count; }
    // The room of the heap array.
    int Capacity() const { return static_cast<int>(_heap.size()); }
    // Each item's text followed by "|", in heap (array) order.
    std::string ToString() const;

private:
    static int DefaultCompare(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }
    static std::string ItemText(const T& v);

    Comparer _comparer;
    std::vector<T> _heap;
    int32_t _count = 0;
};

template <class T>
PriorityQueue<T>::PriorityQueue(int capacity, Comparer comparer) : _comparer(std::move(comparer)) {
    if (capacity < 0) throw engine::ArgumentOutOfRangeException("capacity must not be negative");
    if (!_comparer) _comparer = &DefaultCompare;
    _heap.resize(static_cast<size_t>(capacity));
}

template <class T>
void PriorityQueue<T>::Push(T v) {
    if (_count >= static_cast<int32_t>(_heap.size())) _heap.resize(_count > 0 ? static_cast<size_t>(_count) * 2 : 1);
    int32_t n = _count++;
    while (n > 0) {
        int32_t parent = n / 2;
        if (_comparer(v, _heap[static_cast<size_t>(parent)]) <= 0) break;
        _heap[static_cast<size_t>(n)] = std::move(_heap[static_cast<size_t>(parent)]);
        n = parent;
    }
    _heap[static_cast<size_t>(n)] = std::move(v);
}

template <class T>
T PriorityQueue<T>::Pop() {
    T top = Top();
    --_count;
    if (_count > 0) {
        T v = std::move(_heap[static_cast<size_t>(_count)]);
        int32_t n = 0;
        for (;;) {
            int32_t child = n == 0 ? 1 : 2 * n;
            if (child >= _count) break;
            if (child + 1 < _count && n > 0 &&
                _comparer(_heap[static_cast<size_t>(child + 1)], _heap[static_cast<size_t>(child)]) > 0)
                ++child;
            if (_comparer(v, _heap[static_cast<size_t>(child)]) >= 0) break;
            _heap[static_cast<size_t>(n)] = std::move(_heap[static_cast<size_t>(child)]);
            n = child;
        }
        _heap[static_cast<size_t>(n)] = std::move(v);
    }
    return top;
}

template <class T>
const T& PriorityQueue<T>::Top() const {
    if (_count <= 0) throw engine::InvalidOperationException("the queue is empty");
    return _heap[0];
}

template <class T>
std::string PriorityQueue<T>::ItemText(const T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
        return v;
    } else if constexpr (std::is_same_v<T, bool>) {
        return engine::ToText(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        return engine::ToText(v);
    } else if constexpr (std::is_enum_v<T>) {
        return engine::ToText(static_cast<int64_t>(v));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return engine::ToText(static_cast<int64_t>(v));
    } else if constexpr (std::is_integral_v<T>) {
        return engine::FormatUnsigned(static_cast<uint64_t>(v), {});
    } else if constexpr (std::is_pointer_v<T>) {
        if (!v) return "";
        return v->ToString();
    } else {
        return v.ToString();
    }
}

template <class T>
std::string PriorityQueue<T>::ToString() const {
    std::string out;
    for (int32_t i = 0; i < _count; ++i) out += ItemText(_heap[static_cast<size_t>(i)]) + "|";
    return out;
}

}  // namespace bx
