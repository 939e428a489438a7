#pragma once
// Engine objects and weak handles.
//
// The scene owns every scene object and component through std::shared_ptr;
// everything else holds a Ref<T>, which tests false once the object has been
// destroyed. Memory is released only when no call chain holds the object any
// more, so an object that destroys itself inside its own callback is safe.
#include <memory>
#include <string>

#include "engine/Exceptions.h"

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return _name; }
    void set_name(std::string name) { _name = std::move(name); }
    int GetInstanceID() const { return _instanceId; }
    // True from the moment its destruction has finished.
    bool IsDestroyed() const noexcept { return _destroyed; }
    // True from Destroy until the end of the frame that destroys it.
    bool IsDestroyPending() const noexcept { return _destroyQueued && !_destroyed; }

    // Destroys a scene object or component at the end of the frame.
    static void Destroy(Object* object);
    // Destroys it now: disable and destroy callbacks run before this returns.
    static void DestroyImmediate(Object* object);

protected:
    virtual void DestroyNow() = 0;
    std::string _name;
    bool _destroyed = false;
    bool _destroying = false;
    bool _destroyQueued = false;

private:
    int _instanceId;
    friend class Engine;
};

// A weak handle to an engine object: true while the object lives.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) _p = std::static_pointer_cast<T>(object->shared_from_this());
    }
    Ref(const std::shared_ptr<T>& object) : _p(object) {}
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Ref(const Ref<U>& other) : _p(other.lock()) {}

    explicit operator bool() const noexcept { return Get() != nullptr; }
    // The object while it lives, else null.
    T* Get() const noexcept {
        T* raw = _p.lock().get();
        return raw && !raw->IsDestroyed() ? raw : nullptr;
    }
    std::shared_ptr<T> lock() const noexcept {
        auto s = _p.lock();
        return s && !s->IsDestroyed() ? s : nullptr;
    }
    // The object; a destroyed or empty handle throws a null-reference exception.
    T* operator->() const {
        T* raw = Get();
        if (!raw) throw NullReferenceException("The object of type '" + std::string(TypeName()) + "' has been destroyed but you are still trying to access it.");
        return raw;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& o) const noexcept { return !_p.owner_before(o._p) && !o._p.owner_before(_p); }
    bool operator==(const T* o) const noexcept { return Get() == o; }
    void Reset() { _p.reset(); }

private:
    static const char* TypeName() { return "Object"; }
    std::weak_ptr<T> _p;
};

}  // namespace engine
