// The native bodies of the UI toolkit's members that need more than one
// call: event data handed to script callbacks for the length of a call, and
// the component lookup by script type.
#include "hotfix/UiCalls.h"

#include <map>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/UI.h"
#include "script/Domain.h"
#include "script/Interop.h"
#include "script/NativeObjects.h"
#include "script/ScriptBehaviour.h"
#include "script/ScriptException.h"
#include "ui/BXButton.h"
#include "ui/BXScrollRect.h"
#include "ui/BXStandardUiHolder.h"
#include "ui/ButtonLocalize.h"
#include "ui/ImageLocalize.h"
#include "ui/ImageTips.h"
#include "ui/ScaleButton.h"
#include "ui/ScreenClick.h"
#include "ui/ScrollViewLayers.h"
#include "ui/UIEventTrigger.h"
#include "ui/UguiExtension.h"
#include "world/ModelClick.h"
#include "world/SoundTrigger.h"

namespace bx::binding {

// The pointer must address the BaseEventData part of the record, since a void pointer carries no
// type to adjust by. The dynamic_cast then asks the record itself: a pointer record gets the
// pointer class, and one of another kind gets the base class. PointerEventData's binding forwards
// here, so both give the same answer.
std::string Bound<engine::BaseEventData>::ClassOf(const void* raw) {
    auto* e = static_cast<const engine::BaseEventData*>(raw);
    return dynamic_cast<const engine::PointerEventData*>(e) ? Bound<engine::PointerEventData>::kClass : kClass;
}

// A null record gives a default reference. Otherwise raw and key still name the record, but the
// weak part has no owner behind it, so the script object made from it counts as dead from the
// start. CallWithEventData builds its own reference instead of using this one, because it needs a
// live face.
script::NativeRef Bound<engine::BaseEventData>::Ref(engine::BaseEventData* p) {
    script::NativeRef r;
    if (!p) return r;
    r.raw = p;
    r.key = p;
    r.weak = std::shared_ptr<void>();  // expired: no call holds the record
    return r;
}

}  // namespace bx::binding

namespace bx::icall {

// ---- [SECTION] event data ----

void CallWithEventData(const engine::Delegate<void(script::ObjectHandle)>& inner, const script::ObjectHandle& del,
                       engine::BaseEventData& e) {
    // Checked before anything is wrapped, because the face has to be made in the domain that owns
    // the delegate.
    auto domain = script::DomainOf(del);
    if (!domain) throw script::StaleHandleError("The script delegate belongs to an unloaded domain");
    // The face lives while `call` does: for this call only.
    auto call = std::make_shared<int>(0);
    script::NativeRef r;
    r.raw = &e;
    r.key = &e;
    // The aliasing constructor shares the count of `call` but points at the record, so the event
    // data is never owned or deleted from here. The temporary ends with this statement, which
    // leaves `call` as the one strong owner. When the function is left, also by an exception from
    // the callback, the count reaches zero and the face goes dead.
    r.weak = std::shared_ptr<void>(call, &e);
    // The class comes from the record's real kind, so a pointer event passed as its base still
    // reaches the script as a pointer event.
    script::ObjectHandle face =
        script::NativeObjects::WrapIn(*domain, std::move(r), binding::Bound<engine::BaseEventData>::ClassOf(&e));
    inner(face);
}

// ---- [SECTION] component lookup ----

namespace {

// The two searches of one component type with the type erased. Plain function pointers are enough,
// as the lambdas behind them capture nothing.
struct Lookup {
    engine::Component* (*byPath)(engine::Transform*, const std::string&, bool);
    engine::Component* (*byIndex)(engine::Transform*, int, bool);
};

// Fixes T at compile time for a type that is known only by name at run time. The result becomes a
// Component pointer inside the lambda, where T is still known and the compiler can convert it
// properly.
template <class T>
Lookup LookupOf() {
    return {[](engine::Transform* t, const std::string& path, bool mustHave) -> engine::Component* {
                return UguiExtension::Find<T>(t, path, mustHave);
            },
            [](engine::Transform* t, int index, bool mustHave) -> engine::Component* {
                return UguiExtension::Find<T>(t, index, mustHave);
            }};
}

// The lookup's component types by their script names (the names its
// errors show); rect transforms cross as their transform (UguiExtension_FindRect).
const std::map<std::string, Lookup>& Lookups() {
    // Built once on the first call and constant afterwards, so references into the map stay valid
    // for the rest of the program.
    static const std::map<std::string, Lookup> lookups = [] {
        std::map<std::string, Lookup> m;
        // The argument is a null pointer that only carries the type T and is never dereferenced.
        // The key comes from FullTypeName, so a type becomes reachable from script code once it
        // has a line below.
        auto add = [&m]<class T>(T*) { m[UguiExtension::FullTypeName(typeid(T))] = LookupOf<T>(); };
        add(static_cast<engine::ui::Canvas*>(nullptr));
        add(static_cast<engine::ui::CanvasScaler*>(nullptr));
        add(static_cast<engine::ui::GraphicRaycaster*>(nullptr));
        add(static_cast<engine::ui::Graphic*>(nullptr));
        add(static_cast<engine::ui::Image*>(nullptr));
        add(static_cast<engine::ui::RawImage*>(nullptr));
        add(static_cast<engine::ui::Text*>(nullptr));
        add(static_cast<engine::ui::Selectable*>(nullptr));
        add(static_cast<engine::ui::Button*>(nullptr));
        add(static_cast<engine::ui::Slider*>(nullptr));
        add(static_cast<engine::ui::InputField*>(nullptr));
        add(static_cast<engine::ui::Dropdown*>(nullptr));
        add(static_cast<engine::ui::ScrollRect*>(nullptr));
        add(static_cast<engine::EventTrigger*>(nullptr));
        add(static_cast<engine::Animator*>(nullptr));
        add(static_cast<engine::AudioSource*>(nullptr));
        add(static_cast<engine::Camera*>(nullptr));
        add(static_cast<engine::MeshRenderer*>(nullptr));
        add(static_cast<BXButton*>(nullptr));
        add(static_cast<ScaleButton*>(nullptr));
        add(static_cast<UIEventTrigger*>(nullptr));
        add(static_cast<ImageTips*>(nullptr));
        add(static_cast<BXStandardUiHolder*>(nullptr));
        add(static_cast<ImageLocalize*>(nullptr));
        add(static_cast<ButtonLocalize*>(nullptr));
        add(static_cast<BXScrollRect*>(nullptr));
        add(static_cast<ScrollViewLayers*>(nullptr));
        add(static_cast<ScreenClick*>(nullptr));
        add(static_cast<SoundTrigger*>(nullptr));
        add(static_cast<ModelClick*>(nullptr));
        return m;
    }();
    return lookups;
}

// Turns a script type object into its table entry. The match is by exact name: a script class
// derived from a listed type is not found through its base and throws. Null is refused first, so
// TypeNameOf is given a real object.
const Lookup& LookupFor(const script::ObjectHandle& type) {
    script::RawObject* t = script::Peek(type);
    if (!t) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: type");
    std::string name = script::TypeNameOf(t);
    auto it = Lookups().find(name);
    if (it == Lookups().end())
        throw engine::ArgumentException("UguiExtension.Find: " + name + " is not a component type of the lookup");
    return it->second;
}

}  // namespace

// The type is resolved before the search starts, so an unlisted type throws even when the path
// would lead nowhere.
engine::Component* UguiExtension_Find(engine::Transform* transform, const std::string& path,
                                      const script::ObjectHandle& type, bool mustHave) {
    return LookupFor(type).byPath(transform, path, mustHave);
}

engine::Component* UguiExtension_FindAt(engine::Transform* transform, int childIndex, const script::ObjectHandle& type,
                                        bool mustHave) {
    return LookupFor(type).byIndex(transform, childIndex, mustHave);
}

// Needs no table, since the component type is fixed. The rect transform only proves that the
// object has one; what goes back is the transform of that same object, or null when the search
// returns nothing.
engine::Transform* UguiExtension_FindRect(engine::Transform* transform, const std::string& path, bool mustHave) {
    auto* rect = UguiExtension::Find<engine::RectTransform>(transform, path, mustHave);
    return rect ? &rect->gameObject()->transform() : nullptr;
}

// As UguiExtension_FindRect, with the child picked by index instead of by path.
engine::Transform* UguiExtension_FindRectAt(engine::Transform* transform, int childIndex, bool mustHave) {
    auto* rect = UguiExtension::Find<engine::RectTransform>(transform, childIndex, mustHave);
    return rect ? &rect->gameObject()->transform() : nullptr;
}

}  // namespace bx::icall
