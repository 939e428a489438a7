#pragma once
// Scene objects, their transforms and their components.
//
// Component callbacks, in this order: Awake (during AddComponent, or when its
// object first becomes active), OnEnable, Start (before its first frame),
// Update (every frame), LateUpdate (after the frame's updates),
// OnApplicationPause, OnApplicationQuit, OnDisable, OnDestroy. The engine
// catches an exception of any callback, logs it and goes on.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Component;

// Which axes a rotation or translation is given in.
enum class Space { World = 0, Self = 1 };

namespace detail {
// Counts changes of placement and structure anywhere in the scene (a moved,
// re-parented, shown, hidden, added or removed object or component), so that
// caches built over the scene (the UI hit list) know when to rebuild.
extern uint64_t g_sceneVersion;
inline void TouchScene() { ++g_sceneVersion; }
}  // namespace detail
inline uint64_t SceneVersion() { return detail::g_sceneVersion; }

// Placement of a scene object: local position, rotation and scale under its
// parent, and the world placement they make. World scale is the product of
// the local scales (lossy under rotated parents).
class Transform {
public:
    explicit Transform(GameObject* owner) : _owner(owner) {}
    GameObject* gameObject() const { return _owner; }

    Vector3 localPosition() const { return _localPosition; }
    void set_localPosition(Vector3 v) {
        _localPosition = v;
        Moved();
    }
    Quaternion localRotation() const { return _localRotation; }
    void set_localRotation(Quaternion q) {
        _localRotation = q;
        Moved();
    }
    Vector3 localScale() const { return _localScale; }
    void set_localScale(Vector3 v) {
        _localScale = v;
        Moved();
    }
    Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void set_localEulerAngles(Vector3 e) { set_localRotation(Quaternion::Euler(e.x, e.y, e.z)); }

    Vector3 position() const;
    void set_position(Vector3 world);
    Quaternion rotation() const;
    void set_rotation(Quaternion world);
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e.x, e.y, e.z)); }

    // Local point -> world point (scale, rotation, position) and back. A zero
    // scale component maps back to 0 on that axis.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Directions: rotation only, no scale.
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }
    // Vectors: scale and rotation, no position.
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;
    Vector3 forward() const { return rotation().forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    // Turns the object so that its forward is `d` (see Quaternion::LookRotation).
    void set_forward(Vector3 d) { set_rotation(Quaternion::LookRotation(d)); }

    // Moves by `translation`, given in world axes or in the object's own.
    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    // Turns by Euler angles (z, x, y), about the object's own axes or the world's.
    void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo = Space::Self) {
        Rotate({xAngle, yAngle, zAngle}, relativeTo);
    }
    // Turns by `angle` degrees about `axis`, given in the object's own axes or the world's.
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    // Turns position and rotation by `angle` degrees about the world axis
    // through `point`.
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    // Turns the object so that its forward points at `target`.
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());

    Transform* parent() const;
    // Re-parents the object. With worldPositionStays the world placement is
    // kept; without it the local placement is kept and the world one follows.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // The top of this object's hierarchy.
    Transform* root();
    // True when `other` is this transform or one of its ancestors.
    bool IsChildOf(const Transform* other) const;
    int childCount() const;
    // The child at `index`; throws an out-of-range exception past the children.
    Transform* GetChild(int index) const;
    // The descendant at a "/"-separated path of names, or null.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // Counts changes of the local placement (for layouts that derive it).
    uint32_t localVersion() const { return _localVersion; }

private:
    void Moved() {
        ++_localVersion;
        detail::TouchScene();
    }
    GameObject* _owner;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale{1, 1, 1};
    uint32_t _localVersion = 0;
};

class GameObject final : public Object {
public:
    // A new active object at the scene root, or under `parent`.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // The first active object of that name anywhere, or null.
    static GameObject* Find(const std::string& name);

    ~GameObject() override;

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    int layer() const { return _layer; }
    void set_layer(int layer) {
        _layer = layer;
        detail::TouchScene();
    }
    std::string tag;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Adds a component that was made elsewhere (templates make them by type name).
    Component* AddComponent(std::shared_ptr<Component> component);

    template <class T>
    T* GetComponent() const;
    // The first one on this object or its descendants, depth first; inactive
    // objects only with `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    // The first one on this object or its nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    bool CompareTag(const std::string& t) const { return tag == t; }
    const std::vector<std::shared_ptr<Component>>& components() const { return _components; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return _children; }
    GameObject* parent() const { return _parent; }

    bool dontDestroyOnLoad() const { return _dontDestroyOnLoad; }

private:
    friend class Transform;
    friend class Engine;
    friend class Component;
    friend void DontDestroyOnLoad(GameObject* object);
    struct Key {};

public:
    GameObject(Key, std::string name);

private:
    void Attach(std::shared_ptr<Component> component);
    void DestroyNow() override;
    void PropagateActive(bool nowActive);
    void SetParentInternal(GameObject* parent, int index = -1);

    Transform _transform{this};
    bool _activeSelf = true;
    int _layer = 0;
    bool _dontDestroyOnLoad = false;
    GameObject* _parent = nullptr;
    std::vector<std::shared_ptr<GameObject>> _children;
    std::vector<std::shared_ptr<Component>> _components;
};

// Marks a root object (and with it its children) to survive scene loads.
void DontDestroyOnLoad(GameObject* object);

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    // The owning object; a component that was never attached throws.
    GameObject* gameObject() const;
    // False until the component has been added to an object.
    bool attached() const { return _gameObject != nullptr; }
    Transform& transform() const { return gameObject()->transform(); }
    // False for a kind an object carries at most once (a rect transform, a
    // canvas): a second one is refused when added.
    virtual bool AllowsMultiple() const { return true; }
    // A slot where a facility that tests the component's kinds over and over
    // (the event system's handler lookup) keeps what it found; 0 until then.
    // A component's kind never changes, so neither does the answer.
    uint32_t kindCache() const { return _kindCache; }
    void set_kindCache(uint32_t bits) const { _kindCache = bits; }
    bool enabled() const { return _enabled; }
    void set_enabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const { return gameObject()->GetComponent<T>(); }

    // Starts a routine on this component; its first step runs now.
    RoutineHandle StartCoroutine(Routine routine);
    RoutineHandle StartCoroutine(std::shared_ptr<IRoutineBody> body);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Handlers for SendMessage(objectName, method, text) addressed to this
    // component's object.
    void RegisterMessageHandler(const std::string& method, std::function<void(const std::string&)> handler);
    // Runs the handler registered for `method`; false when there is none.
    bool ReceiveMessage(const std::string& method, const std::string& text);

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationPause(bool pause) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Engine;
    void DestroyNow() override;
    void DoAwake();
    void DoEnable();
    void DoDisable();

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _onEnableCalled = false;
    mutable uint32_t _kindCache = 0;
    std::map<std::string, std::function<void(const std::string&)>> _messageHandlers;
};

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : _children)
        if (auto* t = child->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    return out;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (auto& c : o->_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

}  // namespace engine
