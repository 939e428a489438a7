/*
 * Supplies the compiled half of the wiring helpers. The header's lookup templates are instantiated
 * here for a fixed set of types, and their required-but-absent cases end in the throwing functions
 * below, which name the type through FullTypeName. The 3D listeners share one path: ClickOf
 * validates and fetches or creates the object's ModelClick, Bind ties the callback to the object,
 * and a setter stores the result in one slot. Removal goes through ExistingClick, which never
 * creates a component.
 */
#include "ui/UguiExtension.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/UI.h"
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
#include "world/ModelClick.h"
#include "world/SoundTrigger.h"

namespace bx {

// ---- [SECTION] the component types of the lookup ------------------------------------------
//
// The 31 component types the gameplay code looks up, with the full type
// names the lookup's errors show; each gets both lookups instantiated here.

namespace {
// Built on the first call and kept until the program ends. A type without a row here still gets a
// name, but one that FullTypeName derives from its C++ name.
const std::map<std::type_index, const char*>& BoundNames() {
    static const std::map<std::type_index, const char*> names{
        {typeid(engine::RectTransform), "Engine.RectTransform"},
        {typeid(engine::ui::Canvas), "Engine.UI.Canvas"},
        {typeid(engine::ui::CanvasScaler), "Engine.UI.CanvasScaler"},
        {typeid(engine::ui::GraphicRaycaster), "Engine.UI.GraphicRaycaster"},
        {typeid(engine::ui::Graphic), "Engine.UI.Graphic"},
        {typeid(engine::ui::Image), "Engine.UI.Image"},
        {typeid(engine::ui::RawImage), "Engine.UI.RawImage"},
        {typeid(engine::ui::Text), "Engine.UI.Text"},
        {typeid(engine::ui::Selectable), "Engine.UI.Selectable"},
        {typeid(engine::ui::Button), "Engine.UI.Button"},
        {typeid(engine::ui::Slider), "Engine.UI.Slider"},
        {typeid(engine::ui::InputField), "Engine.UI.InputField"},
        {typeid(engine::ui::Dropdown), "Engine.UI.Dropdown"},
        {typeid(engine::ui::ScrollRect), "Engine.UI.ScrollRect"},
        {typeid(engine::EventTrigger), "Engine.Events.EventTrigger"},
        {typeid(engine::Animator), "Engine.Animator"},
        {typeid(engine::AudioSource), "Engine.AudioSource"},
        {typeid(engine::Camera), "Engine.Camera"},
        {typeid(engine::MeshRenderer), "Engine.MeshRenderer"},
        {typeid(BXButton), "BXButton"},
        {typeid(ScaleButton), "ScaleButton"},
        {typeid(UIEventTrigger), "UIEventTrigger"},
        {typeid(ImageTips), "ImageTips"},
        {typeid(BXStandardUiHolder), "BXStandardUiHolder"},
        {typeid(ImageLocalize), "ImageLocalize"},
        {typeid(ButtonLocalize), "ButtonLocalize"},
        {typeid(BXScrollRect), "BXScrollRect"},
        {typeid(ScrollViewLayers), "ScrollViewLayers"},
        {typeid(ScreenClick), "ScreenClick"},
        {typeid(SoundTrigger), "SoundTrigger"},
        {typeid(ModelClick), "ModelClick"},
    };
    return names;
}

}  // namespace

// Instantiates the path and index overloads of Find for one type. T must be complete because the
// template body uses typeid(T), hence the component headers included above. Keep this list and
// BoundNames in step.
#define BX_UGUI_FIND(T)                                                                   \
    template T* UguiExtension::Find<T>(engine::Transform*, const std::string&, bool); \
    template T* UguiExtension::Find<T>(engine::Transform*, int, bool);
BX_UGUI_FIND(engine::RectTransform)
BX_UGUI_FIND(engine::ui::Canvas)
BX_UGUI_FIND(engine::ui::CanvasScaler)
BX_UGUI_FIND(engine::ui::GraphicRaycaster)
BX_UGUI_FIND(engine::ui::Graphic)
BX_UGUI_FIND(engine::ui::Image)
BX_UGUI_FIND(engine::ui::RawImage)
BX_UGUI_FIND(engine::ui::Text)
BX_UGUI_FIND(engine::ui::Selectable)
BX_UGUI_FIND(engine::ui::Button)
BX_UGUI_FIND(engine::ui::Slider)
BX_UGUI_FIND(engine::ui::InputField)
BX_UGUI_FIND(engine::ui::Dropdown)
BX_UGUI_FIND(engine::ui::ScrollRect)
BX_UGUI_FIND(engine::EventTrigger)
BX_UGUI_FIND(engine::Animator)
BX_UGUI_FIND(engine::AudioSource)
BX_UGUI_FIND(engine::Camera)
BX_UGUI_FIND(engine::MeshRenderer)
BX_UGUI_FIND(BXButton)
BX_UGUI_FIND(ScaleButton)
BX_UGUI_FIND(UIEventTrigger)
BX_UGUI_FIND(ImageTips)
BX_UGUI_FIND(BXStandardUiHolder)
BX_UGUI_FIND(ImageLocalize)
BX_UGUI_FIND(ButtonLocalize)
BX_UGUI_FIND(BXScrollRect)
BX_UGUI_FIND(ScrollViewLayers)
BX_UGUI_FIND(ScreenClick)
BX_UGUI_FIND(SoundTrigger)
BX_UGUI_FIND(ModelClick)
#undef BX_UGUI_FIND

std::string UguiExtension::FullTypeName(const std::type_info& type) {
    // The table comes first because some names can't be derived: engine::EventTrigger is listed as
    // Engine.Events.EventTrigger, while the steps below would give Engine.EventTrigger.
    auto it = BoundNames().find(type);
    if (it != BoundNames().end()) return it->second;
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so it is released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // If demangling fails, the mangled name is kept so that the error still shows something.
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // engine::ui::X -> Engine.UI.X, engine::X -> Engine.X, bx::X -> X.
    auto replace = [&](const std::string& from, const std::string& to) {
        if (name.rfind(from, 0) == 0) name = to + name.substr(from.size());
    };
    // The longer prefix must go first: otherwise engine::ui::X would become Engine.ui::X and end
    // as Engine.ui.X.
    replace("engine::ui::", "Engine.UI.");
    replace("engine::", "Engine.");
    replace("bx::", "");
    // Nested types get dots too: bx::TextSpace::Line is TextSpace::Line by now and ends as
    // TextSpace.Line.
    for (size_t at; (at = name.find("::")) != std::string::npos;) name.replace(at, 2, ".");
    return name;
}

// ---- [SECTION] listeners and lookup ---------------------------------------------------------------

void UguiExtension::AddListener(engine::EventTrigger* trigger, engine::EventTriggerType eventID,
                                engine::Delegate<void(engine::BaseEventData&)> onEvent) {
    if (!trigger) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    engine::EventTrigger::Entry entry;
    entry.eventID = eventID;
    entry.callback.AddListener(std::move(onEvent));
    // No existing entry of the same eventID is looked for, so adding a listener twice leaves two
    // entries.
    trigger->triggers.push_back(std::move(entry));
}

// Reads the transform unchecked, as both Find overloads have already rejected null. The index
// overload passes text such as "index: 3" in `what`.
void UguiExtension::MissingChild(const engine::Transform* transform, const std::string& what) {
    throw engine::Exception("Can't find the child: " + transform->gameObject()->name() + " - " + what);
}

// `where` is the parent's name plus the path, or plus the child's own name when the lookup was by
// index.
void UguiExtension::MissingComponent(const std::string& where, const std::type_info& type) {
    throw engine::Exception("Can't find the component: " + where + " - " + FullTypeName(type));
}

// Not a template, so callers can rely on the header's forward declaration of Button without
// including engine/UI.h for the lookup.
engine::ui::Button* UguiExtension::FindButton(engine::Transform* transform, const std::string& path, bool mustHave) {
    return Find<engine::ui::Button>(transform, path, mustHave);
}

engine::ui::Text* UguiExtension::FindText(engine::Transform* transform, const std::string& path, bool mustHave) {
    return Find<engine::ui::Text>(transform, path, mustHave);
}

// ---- [SECTION] 3D listeners -----------------------------------------------------------------------

namespace {
// Both checks come before the component is touched, so a rejected call leaves no new ModelClick
// behind. An existing one is reused, which lets an object's different callbacks sit side by side
// in one component.
ModelClick& ClickOf(engine::GameObject* go, const UguiExtension::Callback3D& callback) {
    if (!go) throw engine::ArgumentNullException("go");
    if (!callback) throw engine::ArgumentNullException("callback");
    if (auto* m = go->GetComponent<ModelClick>()) return *m;
    return *go->AddComponent<ModelClick>();
}

// Adapts the two-argument callback to ModelClick's position-only one. The closure holds its own
// copy of the callback and a Ref instead of the raw pointer, and asks the Ref for the object at
// each call.
ModelClick::Callback Bind(engine::GameObject* go, UguiExtension::Callback3D callback) {
    engine::Ref<engine::GameObject> object(go);
    return [object, callback](engine::Vector2 position) { callback(object.Get(), position); };
}

// Gives null for a null object too, so the Remove functions accept one silently where the Add
// functions throw.
ModelClick* ExistingClick(engine::GameObject* go) { return go ? go->GetComponent<ModelClick>() : nullptr; }
}  // namespace

// C++17 evaluates ClickOf before the setter's argument, so both inputs are checked before Bind
// wraps them. Only the click slot is written.
void UguiExtension::Add3DClickListener(engine::GameObject* go, Callback3D callback) {
    ClickOf(go, callback).set_ClickCallback(Bind(go, callback));
}
void UguiExtension::Add3DPressDownListener(engine::GameObject* go, Callback3D callback) {
    ClickOf(go, callback).set_PressDownCallback(Bind(go, callback));
}
void UguiExtension::Add3DPressUpListener(engine::GameObject* go, Callback3D callback) {
    ClickOf(go, callback).set_PressUpCallback(Bind(go, callback));
}
void UguiExtension::Add3DLongClickListener(engine::GameObject* go, Callback3D callback) {
    ClickOf(go, callback).set_LongClickCallBack(Bind(go, callback));
}
void UguiExtension::Add3DBreakLongListener(engine::GameObject* go, Callback3D callback) {
    ClickOf(go, callback).set_BreakLongClickCallback(Bind(go, callback));
}

// Stores a null callback but leaves the ModelClick in place, so its other slots are untouched and
// a later Add reuses it.
void UguiExtension::Remove3DClickListener(engine::GameObject* go) {
    if (auto* m = ExistingClick(go)) m->set_ClickCallback(nullptr);
}
void UguiExtension::Remove3DPressDownListener(engine::GameObject* go) {
    if (auto* m = ExistingClick(go)) m->set_PressDownCallback(nullptr);
}
void UguiExtension::Remove3DPressUpListener(engine::GameObject* go) {
    if (auto* m = ExistingClick(go)) m->set_PressUpCallback(nullptr);
}
void UguiExtension::Remove3DLongClickListener(engine::GameObject* go) {
    if (auto* m = ExistingClick(go)) m->set_LongClickCallBack(nullptr);
}
void UguiExtension::Remove3DBreakLongListener(engine::GameObject* go) {
    if (auto* m = ExistingClick(go)) m->set_BreakLongClickCallback(nullptr);
}

}  // namespace bx
