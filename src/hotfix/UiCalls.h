#pragma once
// The hand-written native side of the UI toolkit's members that gameplay
// code reaches: event data as script objects, callbacks that take event
// data, and the component lookup by script type.
//
// Event data (a pointer record of the input module, or a short-lived
// record of an event trigger or a selection) lives only while its event is
// raised. Script code gets it as the argument of a callback: its script
// object is alive for that call and dead afterwards, so a kept reference
// throws instead of reaching a record that moved on or was freed.
#include <memory>
#include <string>

#include "engine/Delegate.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "hotfix/BindingSupport.h"
#include "script/ObjectHandle.h"

namespace bx::binding {

template <>
struct Bound<engine::BaseEventData> {
    static constexpr Holding kHolding = Holding::Borrowed;
    static constexpr const char* kName = "BaseEventData";
    static constexpr const char* kClass = "Engine.EventSystems.BaseEventData";
    // Faces hold the record as its base.
    static engine::BaseEventData* From(void* raw) { return static_cast<engine::BaseEventData*>(raw); }
    static std::string ClassOf(const void* raw);
    // Outside a callback there is no live record to give: the face is dead.
    static script::NativeRef Ref(engine::BaseEventData* p);
};

template <>
struct Bound<engine::PointerEventData> {
    static constexpr Holding kHolding = Holding::Borrowed;
    static constexpr const char* kName = "PointerEventData";
    static constexpr const char* kClass = "Engine.EventSystems.PointerEventData";
    static engine::PointerEventData* From(void* raw) {
        return static_cast<engine::PointerEventData*>(static_cast<engine::BaseEventData*>(raw));
    }
    static std::string ClassOf(const void* raw) { return Bound<engine::BaseEventData>::ClassOf(raw); }
    static script::NativeRef Ref(engine::PointerEventData* p) { return Bound<engine::BaseEventData>::Ref(p); }
};

}  // namespace bx::binding

namespace bx::icall {

// Calls `inner` with a script object of `e` that lives for the call.
void CallWithEventData(const engine::Delegate<void(script::ObjectHandle)>& inner, const script::ObjectHandle& del,
                       engine::BaseEventData& e);

// A script callback of event data as the native callback of `E&` (null
// for none). Its identity is the script delegate's, so removing a listener
// finds it.
template <class E>
engine::Delegate<void(E&)> EventDataCallback(const binding::DelegateArg& arg) {
    if (arg.IsNull()) return {};
    if (arg.key < 0) return arg;  // a native callback handed back
    engine::Delegate<void(script::ObjectHandle)> inner = arg;
    script::ObjectHandle del = arg.del;
    return engine::Delegate<void(E&)>([inner, del](E& e) { CallWithEventData(inner, del, e); }, inner.target(),
                                      inner.method());
}

// UguiExtension's lookup for a script component type (one of the lookup's
// component types; another throws ArgumentException).
engine::Component* UguiExtension_Find(engine::Transform* transform, const std::string& path,
                                      const script::ObjectHandle& type, bool mustHave);
engine::Component* UguiExtension_FindAt(engine::Transform* transform, int childIndex, const script::ObjectHandle& type,
                                        bool mustHave);

// The rect transform of a transform's object, added when it has none.
inline engine::RectTransform& RectOf(engine::Transform& t) { return *engine::RectTransform::Of(t.gameObject()); }

// The same for rect transforms, given as the transform of their object
// (script code sees a rect transform as its object's transform).
engine::Transform* UguiExtension_FindRect(engine::Transform* transform, const std::string& path, bool mustHave);
engine::Transform* UguiExtension_FindRectAt(engine::Transform* transform, int childIndex, bool mustHave);

}  // namespace bx::icall
