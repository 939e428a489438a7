/*
 * Keeps the tree of scene objects and runs the life cycle of their components. An object is owned
 * by the child list of its parent, or by the list of roots, and its transform finds its relatives
 * through that same tree. A change of the active flag or of the parent compares the effective
 * state before and after, and only a difference is passed down to components and children as wake,
 * enable or disable calls. Destruction goes from the components to the children and then takes the
 * object out of its list. Callbacks may change the tree while it is being walked, so the walks
 * that call them use copies of the lists.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>

#include "engine/EnginePrivate.h"
#include "engine/Log.h"

namespace engine {

// ---- [SECTION] Object -------------------------------------------------------

namespace {
// Atomic, so that objects made on different threads still get different ids.
std::atomic<int> g_nextInstanceId{1};
}

Object::Object() : _instanceId(g_nextInstanceId++) {}
Object::~Object() = default;

// Puts the destruction off by queueing the object while an engine exists, and carries it out at
// once when there is none. Null, a destroyed object or one already queued is ignored.
void Object::Destroy(Object* object) {
    if (!object || object->_destroyed || object->_destroyQueued) return;
    auto* state = Engine::TryCurrent();
    if (!state) {
        DestroyImmediate(object);
        return;
    }
    object->_destroyQueued = true;
    // The queue holds a shared pointer, so the object stays in memory while it waits even if its
    // other owners let go.
    state->state().destroyQueue.push_back(object->shared_from_this());
}

// Does not look at the queued flag, so an object that is waiting in the queue can still be
// destroyed at once.
void Object::DestroyImmediate(Object* object) {
    if (!object || object->_destroyed || object->_destroying) return;
    // DestroyNow takes the object out of the list that owns it. Without this extra owner the
    // object could be freed while its own method is still running.
    auto keepAlive = object->shared_from_this();
    // Set before any callback runs, so that a callback which destroys the same object again
    // returns at the test above.
    object->_destroying = true;
    object->DestroyNow();
}

namespace detail {
// Stops exceptions from callbacks here and logs them, so that one failing component does not break
// off the loop over the others or leave a destruction half done.
void InvokeSafely(Object* context, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Debug::LogException(e, context);
    } catch (...) {
        Debug::Write(LogType::Exception, "unknown exception", context);
    }
}
}  // namespace detail

// ---- [SECTION] Transform ----------------------------------------------------

namespace detail {
uint64_t g_sceneVersion = 1;
}

Transform* Transform::parent() const { return _owner->_parent ? &_owner->_parent->_transform : nullptr; }

// Worked out up the chain of parents on each call, with nothing cached. The parent stands on the
// left, so the local rotation is applied first.
Quaternion Transform::rotation() const {
    auto* p = parent();
    return p ? p->rotation() * _localRotation : _localRotation;
}

// Multiplies axis by axis and takes no account of rotations between the levels: a local scale of 3
// under a parent of 2 gives 6.
Vector3 Transform::lossyScale() const {
    auto* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), _localScale) : _localScale;
}

namespace {
// Division that maps a zero divisor to 0 instead of infinity.
float DivOrZero(float a, float b) { return b != 0 ? a / b : 0.0f; }
}  // namespace

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then rotation, then offset. InverseTransformPoint has to undo these in the opposite
    // order.
    return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 d = rotation().Inverse() * (world - position());
    Vector3 s = lossyScale();
    // An axis scaled to 0 has lost its coordinate and cannot be undone, so it comes back as 0.
    return {DivOrZero(d.x, s.x), DivOrZero(d.y, s.y), DivOrZero(d.z, s.z)};
}

Vector3 Transform::TransformVector(Vector3 v) const { return rotation() * Vector3::Scale(lossyScale(), v); }

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 d = rotation().Inverse() * v;
    Vector3 s = lossyScale();
    return {DivOrZero(d.x, s.x), DivOrZero(d.y, s.y), DivOrZero(d.z, s.z)};
}

Vector3 Transform::position() const {
    auto* p = parent();
    // The local position is a point in the parent's space, so the parent's own scale, rotation and
    // position all act on it.
    return p ? p->TransformPoint(_localPosition) : _localPosition;
}

void Transform::set_position(Vector3 world) {
    auto* p = parent();
    set_localPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::set_rotation(Quaternion world) {
    auto* p = parent();
    // Solves world = parent * local for the local part, which is why the inverse stands on the
    // left.
    set_localRotation(p ? p->rotation().Inverse() * world : world);
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    set_position(position() + (relativeTo == Space::World ? translation : TransformDirection(translation)));
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
    Quaternion turn = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the object's own axes. On the left, as in the other
    // branch, it turns about the world axes.
    if (relativeTo == Space::Self) set_localRotation(_localRotation * turn);
    else set_rotation(turn * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self) set_localRotation(_localRotation * Quaternion::AngleAxis(angle, axis));
    else set_rotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    Quaternion turn = Quaternion::AngleAxis(angle, axis);
    // Swings the offset from the point and then turns the object by the same amount. From (1,0,0),
    // half a turn about the y axis through the origin leads to (-1,0,0).
    set_position(point + turn * (position() - point));
    set_rotation(turn * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation is left alone.
    if (d.sqrMagnitude() == 0) return;
    set_rotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // The world values must be read before the parent changes, because they are computed from the
    // parent chain.
    Vector3 pos = position();
    Quaternion rot = rotation();
    Vector3 scale = lossyScale();
    _owner->SetParentInternal(parent ? parent->_owner : nullptr);
    // Otherwise the local values stay as they are, and the object takes up the same place relative
    // to its new parent.
    if (worldPositionStays) {
        set_position(pos);
        set_rotation(rot);
        Vector3 ps = this->parent() ? this->parent()->lossyScale() : Vector3::one();
        // A world scale of 6 under a parent of 2 becomes a local 3. On an axis where the parent
        // has 0, the world value is kept as the local one.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        set_localScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    Moved();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent()) t = t->parent();
    return t;
}

// The walk starts at the object itself, so a transform counts as a child of itself. Null gives
// false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

int Transform::childCount() const { return static_cast<int>(_owner->_children.size()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw IndexOutOfRangeException("Transform child out of bounds");
    return &_owner->_children[static_cast<size_t>(index)]->_transform;
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* at = this;
    size_t start = 0;
    // Each part of the path is looked up among direct children only, and the first match in
    // sibling order wins. Inactive children are found too. The `<=` lets an empty path, or the end
    // after a last slash, search for a child with an empty name.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (auto& child : at->_owner->_children)
            if (!child->IsDestroyed() && child->name() == part) {
                next = &child->_transform;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(at);
}

namespace {
std::vector<std::shared_ptr<GameObject>>& SiblingList(GameObject* o);
}

int Transform::GetSiblingIndex() const {
    auto& list = SiblingList(_owner);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == _owner) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList(_owner);
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == _owner; });
    if (it == list.end()) return;
    // The list may hold the only owner, so this copy keeps the object alive between erase and
    // insert.
    auto self = *it;
    list.erase(it);
    // Clamped after the removal, so in a list of three the highest index is 2, which puts the
    // object last.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, self);
    detail::TouchScene();
}

// Larger than a real list would get; the clamp turns it into the last place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// ---- [SECTION] GameObject ---------------------------------------------------

namespace {
std::vector<std::shared_ptr<GameObject>>& SiblingList(GameObject* o) {
    if (o->parent()) return const_cast<std::vector<std::shared_ptr<GameObject>>&>(o->parent()->children());
    return detail::S().roots;
}

GameObject* FindIn(const std::vector<std::shared_ptr<GameObject>>& list, const std::string& name) {
    for (auto& o : list) {
        // An inactive object hides its whole subtree from the search, not just itself.
        if (o->IsDestroyed() || !o->activeSelf()) continue;
        if (o->name() == name) return o.get();
        // Depth first: everything below one object is searched before its next sibling.
        if (auto* found = FindIn(o->children(), name)) return found;
    }
    return nullptr;
}
}  // namespace

GameObject::GameObject(Key, std::string name) { _name = std::move(name); }
GameObject::~GameObject() = default;

// The returned pointer does not own the object. The parent's child list does, or the root list
// when no parent is given.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
    auto o = std::make_shared<GameObject>(Key{}, std::move(name));
    GameObject* raw = o.get();
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(std::move(o));
    } else {
        detail::S().roots.push_back(std::move(o));
    }
    return raw;
}

GameObject* GameObject::Find(const std::string& name) { return FindIn(detail::S().roots, name); }

// True only if this object and every ancestor are switched on, and this one is not destroyed.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (!o->_activeSelf) return false;
    return !_destroyed;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    detail::TouchScene();
    // The effective state is compared, not the flag. Under an inactive parent the flag changes but
    // no callback runs.
    bool before = activeInHierarchy();
    _activeSelf = active;
    bool after = activeInHierarchy();
    if (before != after) PropagateActive(after);
}

void GameObject::PropagateActive(bool nowActive) {
    auto self = std::static_pointer_cast<GameObject>(shared_from_this());
    // A copy, since the callbacks may add or remove components and would disturb a loop over the
    // member.
    auto components = _components;
    for (auto& c : components) {
        if (c->IsDestroyed()) continue;
        if (nowActive) {
            // Must come first, because DoEnable does nothing for a component that has not been
            // awoken.
            c->DoAwake();
            c->DoEnable();
        } else {
            c->DoDisable();
            // Switching the object off also ends the component's routines; set_enabled makes no
            // such call.
            detail::StopRoutinesOf(c.get());
        }
    }
    auto children = _children;
    for (auto& child : children)
        if (child->_activeSelf && !child->IsDestroyed()) child->PropagateActive(nowActive);
}

void GameObject::SetParentInternal(GameObject* parent, int index) {
    if (parent == _parent) return;
    // Walks up from the new parent, since a loop in the tree would make each walk towards the root
    // endless. Throws before anything has changed.
    for (GameObject* p = parent; p; p = p->_parent)
        if (p == this) throw InvalidOperationException("Cannot make an object a child of itself or of its own descendant");
    bool before = activeInHierarchy();
    // Keeps the object alive while it is in neither list.
    auto self = std::static_pointer_cast<GameObject>(shared_from_this());
    // Looked up while `_parent` still names the old parent, as SiblingList depends on it.
    auto& from = SiblingList(this);
    from.erase(std::remove(from.begin(), from.end(), self), from.end());
    _parent = parent;
    auto& to = parent ? parent->_children : detail::S().roots;
    if (index < 0 || index > static_cast<int>(to.size())) to.push_back(self);
    else to.insert(to.begin() + index, self);
    // DontDestroyOnLoad marks the root of a tree, and an object with a parent is no longer a root.
    if (parent) _dontDestroyOnLoad = false;
    detail::TouchScene();
    bool after = activeInHierarchy();
    if (before != after) PropagateActive(after);
}

Component* GameObject::AddComponent(std::shared_ptr<Component> component) {
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    if (_destroyed || _destroying) throw InvalidOperationException("cannot add a component to a destroyed object");
    if (!component->AllowsMultiple()) {
        const Component& added = *component;
        // typeid on a reference gives the actual class, and the match is exact: a component of a
        // derived class does not count as the same kind.
        const auto& kind = typeid(added);
        for (auto& c : _components) {
            const Component& present = *c;
            if (!c->IsDestroyed() && typeid(present) == kind)
                throw InvalidOperationException("The component can't be added because " + _name +
                                                " already contains the same component.");
        }
    }
    component->_gameObject = this;
    detail::TouchScene();
    if (component->_name.empty()) component->_name = _name;
    // Listed before it wakes, so its Awake already finds it among the object's components. On an
    // inactive object, waking waits for PropagateActive.
    _components.push_back(component);
    if (activeInHierarchy()) {
        component->DoAwake();
        component->DoEnable();
    }
}

void GameObject::DestroyNow() {
    auto self = std::static_pointer_cast<GameObject>(shared_from_this());
    bool wasActive = activeInHierarchy();
    auto components = _components;
    for (auto& c : components) {
        if (c->_destroyed || c->_destroying) continue;
        c->_destroying = true;
        if (wasActive) c->DoDisable();
        // The component leaves itself in the list when its object is marked as being destroyed,
        // and the list is cleared as a whole at the end.
        c->DestroyNow();
    }
    // Each child takes itself out of `_children` while it is destroyed, so the loop needs its own
    // copy.
    auto children = _children;
    for (auto& child : children) {
        if (child->_destroyed || child->_destroying) continue;
        child->_destroying = true;
        child->DestroyNow();
    }
    _destroyed = true;
    detail::TouchScene();
    if (auto* engine = Engine::TryCurrent()) {
        (void)engine;
        auto& list = SiblingList(this);
        // The root list is only reached while an engine exists; without one, just the parent's
        // list is left to update.
        list.erase(std::remove(list.begin(), list.end(), self), list.end());
    } else if (_parent) {
        auto& list = _parent->_children;
        list.erase(std::remove(list.begin(), list.end(), self), list.end());
    }
    _components.clear();
    _children.clear();
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) throw ArgumentNullException("object");
    GameObject* root = object;
    while (root->_parent) root = root->_parent;
    root->_dontDestroyOnLoad = true;
}

// ---- [SECTION] Component ----------------------------------------------------

Component::~Component() = default;

GameObject* Component::gameObject() const {
    if (!_gameObject) throw NullReferenceException("the component is not attached to an object");
    return _gameObject;
}

bool Component::isActiveAndEnabled() const {
    return _enabled && !_destroyed && _gameObject && _gameObject->activeInHierarchy();
}

void Component::set_enabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    detail::TouchScene();
    // On an inactive object only the flag is stored. DoEnable reads it when the object becomes
    // active.
    if (!_gameObject || !_gameObject->activeInHierarchy()) return;
    if (enabled) DoEnable();
    else DoDisable();
}

void Component::DoAwake() {
    if (_awoken) return;
    // Set before the call, so Awake runs at most once even if it throws or leads back here.
    _awoken = true;
    detail::InvokeSafely(this, [this] { Awake(); });
}

void Component::DoEnable() {
    // `_onEnableCalled` keeps the calls in pairs: no second OnEnable without an OnDisable between
    // them, and DoDisable does nothing unless OnEnable was called.
    if (!_enabled || _onEnableCalled || _destroyed || !_awoken) return;
    _onEnableCalled = true;
    detail::InvokeSafely(this, [this] { OnEnable(); });
}

void Component::DoDisable() {
    if (!_onEnableCalled) return;
    _onEnableCalled = false;
    detail::InvokeSafely(this, [this] { OnDisable(); });
}

void Component::DestroyNow() {
    auto self = shared_from_this();
    DoDisable();
    detail::StopRoutinesOf(this);
    // A component that never woke, because its object was never active, gets no OnDestroy.
    if (_awoken) detail::InvokeSafely(this, [this] { OnDestroy(); });
    _destroyed = true;
    detail::TouchScene();
    _messageHandlers.clear();
    if (_gameObject && !_gameObject->_destroying) {
        auto& list = _gameObject->_components;
        list.erase(std::remove(list.begin(), list.end(), self), list.end());
    }
}

void Component::RegisterMessageHandler(const std::string& method, std::function<void(const std::string&)> handler) {
    // Registering the same name again replaces the earlier handler.
    _messageHandlers[method] = std::move(handler);
}

bool Component::ReceiveMessage(const std::string& method, const std::string& text) {
    auto it = _messageHandlers.find(method);
    if (it == _messageHandlers.end() || _destroyed) return false;
    // Copied because the handler may destroy its own component, which clears the map and would
    // free the function while it runs.
    auto handler = it->second;
    detail::InvokeSafely(this, [&] { handler(text); });
    // Means that a handler was found, even if it threw and the exception was logged.
    return true;
}

}  // namespace engine
