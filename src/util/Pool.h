#pragma once
// An object pool over handles T (a raw pointer, std::shared_ptr or
// engine::Ref). Objects are made by the creation callback, handed out by Get
// (the most recently returned first) and taken back by Put. `onGet` runs on
// each object handed out, `onPut` on each object taken back and on each new
// one. Membership is by object identity: returning an object that is already
// free is refused with an information line. Pools are made by
// PoolFactory::Create. One thread at a time.
//
// Growth when empty at Get, by ExpandRule: InitSize spawns the initial size,
// Double spawns as many as were ever made, One spawns one. Clear drops the
// free objects; the next Get makes the initial size again.
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "util/PoolExpandRule.h"
#include "util/PoolIdentity.h"
#include "engine/Exceptions.h"
#include "engine/Log.h"

namespace bx {

class PoolFactory;

template <class T>
class Pool {
public:
    using CreateFunc = std::function<T()>;
    using Callback = std::function<void(const T&)>;

    // Takes an object, growing the pool first when none is free. Throws
    // InvalidOperationException when growth makes no object (InitSize with
    // an initial size of 0, Double with nothing ever made).
    T Get();
    // Returns an object. A null object throws NullReferenceException.
    void Put(T obj);
    // Drops the free objects. Objects handed out stay with their holders and
    // still count in UsingCount.
    void Clear();
    // The free objects (0 after Clear until the next Get or Put).
    int FreeCount() const { return static_cast<int>(_objs.size()); }
    // Objects ever made minus the free ones: the objects out of the pool.
    int UsingCount() const { return _maxSize - FreeCount(); }
    // The number of objects ever made.
    int MaxSize() const { return _maxSize; }

    PoolExpandRule ExpandRule() const { return _expandRule; }
    void set_ExpandRule(PoolExpandRule rule) { _expandRule = rule; }

    Pool(CreateFunc creatFunc, Callback onGet, Callback onPut, int initSize = 32);

private:
    void Spawn(int size);

    const CreateFunc _creatFunc;
    const Callback _onGet;
    const Callback _onPut;
    std::vector<T> _objs;  // the free stack, top at the back
    bool _hasStack = true;  // false after Clear until the next Get or Put
    std::unordered_set<const void*> _objsSet;
    const int32_t _initSize;
    int32_t _maxSize = 0;
    PoolExpandRule _expandRule = PoolExpandRule::InitSize;
};

template <class T>
Pool<T>::Pool(CreateFunc creatFunc, Callback onGet, Callback onPut, int initSize)
    : _creatFunc(std::move(creatFunc)), _onGet(std::move(onGet)), _onPut(std::move(onPut)), _initSize(initSize) {
    if (!_creatFunc) throw engine::ArgumentNullException("createFunc must not be null!");
    if (initSize < 0) throw engine::ArgumentOutOfRangeException("initSize must not be negative");
    _objs.reserve(static_cast<size_t>(initSize));
    Spawn(initSize);
}

template <class T>
void Pool<T>::Spawn(int size) {
    for (int i = 0; i < size; ++i) Put(_creatFunc());
    _maxSize += size;
}

template <class T>
T Pool<T>::Get() {
    if (!_hasStack) {
        _hasStack = true;
        _objs.reserve(static_cast<size_t>(_initSize));
        Spawn(_initSize);
    }
    if (_objs.empty()) {
        switch (_expandRule) {
            case PoolExpandRule::InitSize: Spawn(_initSize); break;
            case PoolExpandRule::Double: Spawn(_maxSize); break;
            default: Spawn(1); break;
        }
    }
    if (_objs.empty()) throw engine::InvalidOperationException("Stack empty.");
    T obj = std::move(_objs.back());
    _objs.pop_back();
    _objsSet.erase(PoolIdentity(obj));
    if (_onGet) _onGet(obj);
    return obj;
}

template <class T>
void Pool<T>::Put(T obj) {
    const void* id = PoolIdentity(obj);
    if (!id) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    if (_objsSet.count(id)) {
        engine::Debug::Log("池中已存在此对象，无需重复添加");
        return;
    }
    _hasStack = true;
    _objsSet.insert(id);
    if (_onPut) _onPut(obj);
    _objs.push_back(std::move(obj));
}

template <class T>
void Pool<T>::Clear() {
    _objs.clear();
    _objs.shrink_to_fit();
    _objsSet.clear();
    _hasStack = false;
}

}  // namespace bx
