#pragma once
// Helpers through which screens wire their controls: listener replacement on
// UI events, entries of event triggers, component lookup under a transform,
// and press, click and long-press callbacks of 3D objects (through
// ModelClick).
#include <string>
#include <typeinfo>

#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/UIEvent.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace bx {

class UguiExtension {
public:
    using Callback3D = engine::Delegate<void(engine::GameObject*, engine::Vector2)>;

    // Removes every listener of `event`, then adds `listener` (events of 0 to
    // 4 arguments of any types).
    template <class... A>
    static void SetListener(engine::UIEvent<A...>& event, typename engine::UIEvent<A...>::Listener listener) {
        event.RemoveAllListeners();
        event.AddListener(std::move(listener));
    }

    // Appends to `trigger` an entry of `eventID` whose callback holds only
    // `onEvent`. A null trigger throws a null-reference exception.
    static void AddListener(engine::EventTrigger* trigger, engine::EventTriggerType eventID,
                            engine::Delegate<void(engine::BaseEventData&)> onEvent);

    // Component T of the child at `path` under `transform`. A missing child
    // or component gives null, or with `mustHave` throws "Can't find the
    // child: {0} - {1}" (the object's name and the path) or "Can't find the
    // component: {0} - {1}" (name/path and T's full type name).
    template <class T>
    static T* Find(engine::Transform* transform, const std::string& path, bool mustHave = false);
    // The same for the child at `childIndex` (an index past the children
    // fails in the child lookup: IndexOutOfRangeException).
    template <class T>
    static T* Find(engine::Transform* transform, int childIndex, bool mustHave = false);
    static engine::ui::Button* FindButton(engine::Transform* transform, const std::string& path, bool mustHave = false);
    static engine::ui::Text* FindText(engine::Transform* transform, const std::string& path, bool mustHave = false);

    // Each sets one callback of the object's ModelClick (added when it has
    // none) to call `callback(go, position)`, replacing the previous one. A
    // null object or callback throws ArgumentNullException.
    static void Add3DClickListener(engine::GameObject* go, Callback3D callback);
    static void Add3DPressDownListener(engine::GameObject* go, Callback3D callback);
    static void Add3DPressUpListener(engine::GameObject* go, Callback3D callback);
    static void Add3DLongClickListener(engine::GameObject* go, Callback3D callback);
    static void Add3DBreakLongListener(engine::GameObject* go, Callback3D callback);
    // Each empties the same callback when the object has a ModelClick.
    static void Remove3DClickListener(engine::GameObject* go);
    static void Remove3DPressDownListener(engine::GameObject* go);
    static void Remove3DPressUpListener(engine::GameObject* go);
    static void Remove3DLongClickListener(engine::GameObject* go);
    static void Remove3DBreakLongListener(engine::GameObject* go);

    // The full type name the lookup errors show ("Engine.UI.Button",
    // "BXButton"): that of the bound component types, else one made from
    // the C++ name.
    static std::string FullTypeName(const std::type_info& type);

private:
    [[noreturn]] static void MissingChild(const engine::Transform* transform, const std::string& what);
    [[noreturn]] static void MissingComponent(const std::string& where, const std::type_info& type);
};

template <class T>
T* UguiExtension::Find(engine::Transform* transform, const std::string& path, bool mustHave) {
    if (!transform) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    engine::Transform* child = transform->Find(path);
    if (!child) {
        if (mustHave) MissingChild(transform, path);
        return nullptr;
    }
    T* found = child->gameObject()->template GetComponent<T>();
    if (!found && mustHave) MissingComponent(transform->gameObject()->name() + "/" + path, typeid(T));
    return found;
}

template <class T>
T* UguiExtension::Find(engine::Transform* transform, int childIndex, bool mustHave) {
    if (!transform) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    engine::Transform* child = transform->GetChild(childIndex);
    if (!child) {
        if (mustHave) MissingChild(transform, "index: " + std::to_string(childIndex));
        return nullptr;
    }
    T* found = child->gameObject()->template GetComponent<T>();
    if (!found && mustHave) MissingComponent(transform->gameObject()->name() + "/" + child->gameObject()->name(), typeid(T));
    return found;
}

}  // namespace bx
