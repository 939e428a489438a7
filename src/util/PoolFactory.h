#pragma once
// Makes object pools (see Pool).
#include "util/Pool.h"

namespace bx {

class PoolFactory {
public:
    // A pool of `initSize` objects made at once, growing by the InitSize rule.
    // An empty `creatFunc` throws "createFunc must not be null!".
    template <class T>
    static Pool<T> Create(typename Pool<T>::CreateFunc creatFunc, typename Pool<T>::Callback onGet = nullptr,
                          typename Pool<T>::Callback onPut = nullptr, int initSize = 4) {
        if (!creatFunc) throw engine::ArgumentNullException("createFunc must not be null!");
        Pool<T> pool(std::move(creatFunc), std::move(onGet), std::move(onPut), initSize);
        pool.set_ExpandRule(PoolExpandRule::InitSize);
        return pool;
    }
};

}  // namespace bx
