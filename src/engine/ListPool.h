#pragma once
// Pools of working lists: a list taken from the pool keeps the capacity it
// had when it was given back, so per-frame work (mesh effects, text layout)
// stops allocating once it has warmed up. Each thread has its own pools.
//
// ListPool<T>::Get / Release pair up; ListPool<T>::Scoped gives its list
// back when it goes out of scope.
#include <utility>
#include <vector>

namespace engine {

template <class T>
class ListPool {
public:
    // An empty list.
    static std::vector<T> Get() {
        auto& free = Free();
        if (free.empty()) return {};
        std::vector<T> list = std::move(free.back());
        free.pop_back();
        return list;
    }
    // Empties `list` and keeps its storage for the next Get; `list` is left empty.
    static void Release(std::vector<T>& list) {
        list.clear();
        if (list.capacity() == 0) return;
        Free().push_back(std::move(list));
        list = std::vector<T>();
    }
    static size_t FreeCount() { return Free().size(); }

    class Scoped {
    public:
        Scoped() : _list(Get()) {}
        ~Scoped() { Release(_list); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;
        std::vector<T>& operator*() { return _list; }
        std::vector<T>* operator->() { return &_list; }

    private:
        std::vector<T> _list;
    };

private:
    static std::vector<std::vector<T>>& Free() {
        thread_local std::vector<std::vector<T>> free;
        return free;
    }
};

}  // namespace engine
