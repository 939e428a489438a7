#pragma once
// The event system: pointer records raised by the frame's input and
// delivered to handler components through raycasts.
//
// Index: RaycastResult, event data, handler interfaces, ExecuteEvents,
// raycasters, EventSystem, input modules, EventTrigger.
//
// One frame of pointer input (StandaloneInputModule, run by the current
// event system's Update):
//   touches present: each touch is a pointer (id = finger id, left button);
//   otherwise the mouse is three pointers (ids -1, -2, -3 for the left,
//   right and middle buttons) sharing one raycast.
//   raycast      every raycaster's hits at the pointer, topmost first
//                (see EventSystem::RaycastAll); the first is the current one
//   press        pointer down to the first object up from the hit that
//                handles it (else the click handler becomes the pressed
//                object); the drag handler up from the hit is noted and gets
//                "initialize potential drag"; selection moves off an object
//                the press does not land in
//   move         enter and exit along the hierarchy as the hit changes
//   drag         once the pointer has moved pixelDragThreshold pixels from
//                the press: begin drag, then drag every frame it moves; the
//                pressed object, if it is not the dragged one, gets pointer
//                up and can no longer be clicked
//   release      pointer up to the pressed object; click when the release's
//                click handler is the pressed object and it is still
//                eligible, else drop to the hit when dragging; end drag
//   wheel        scroll to the first scroll handler up from the hit
// Delivery follows the hierarchy: an event goes to every enabled handler
// component of the first object, from the hit object up its parents, that
// has one. An exception of a handler is logged; the others still run.
//
// Records persist: the module keeps one PointerEventData per pointer id for
// the life of the pointer; objects in it are weak handles. RaycastResult
// pointers are valid in the frame they were made.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/UIEvent.h"

namespace engine {

class BaseRaycaster;
class Camera;
class EventSystem;

// ---- [SECTION] RaycastResult --------------------------------------------------------

struct RaycastResult {
    GameObject* gameObject = nullptr;  // the object hit
    BaseRaycaster* module = nullptr;   // the raycaster that hit it
    float distance = 0;                // from the event camera; 0 for overlay canvases
    float index = 0;                   // its place among the hits
    int depth = 0;                     // draw order within its canvas (UI hits)
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;
    bool isValid() const { return module != nullptr && gameObject != nullptr; }
    void Clear() { *this = RaycastResult{}; }
};

// ---- [SECTION] event data -------------------------------------------------------------

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem = nullptr) : _eventSystem(eventSystem) {}
    virtual ~BaseEventData() = default;
    // A handler that used the event tells later ones so.
    bool used() const { return _used; }
    void Use() { _used = true; }
    void Reset() { _used = false; }
    EventSystem* eventSystem() const { return _eventSystem; }
    // The event system's selected object.
    GameObject* selectedObject() const;

private:
    EventSystem* _eventSystem;
    bool _used = false;
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    int pointerId = -1;
    InputButton button = InputButton::Left;
    Vector2 position;       // screen pixels, now
    Vector2 delta;          // since the last frame
    Vector2 pressPosition;  // at the press
    Vector2 scrollDelta;
    double clickTime = 0;   // unscaled time of the last press
    int clickCount = 0;     // presses on the same object within 0.3 s
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    RaycastResult pointerCurrentRaycast;  // this frame's first hit
    RaycastResult pointerPressRaycast;    // the press's first hit (its frame's pointers)

    GameObject* pointerEnter() const { return _enter.Get(); }
    void set_pointerEnter(GameObject* o) { _enter = Ref<GameObject>(o); }
    // The object that took the press; setting a new one keeps the old as lastPress.
    GameObject* pointerPress() const { return _press.Get(); }
    void set_pointerPress(GameObject* o);
    GameObject* lastPress() const { return _lastPress.Get(); }
    GameObject* rawPointerPress() const { return _rawPress.Get(); }
    void set_rawPointerPress(GameObject* o) { _rawPress = Ref<GameObject>(o); }
    GameObject* pointerDrag() const { return _drag.Get(); }
    void set_pointerDrag(GameObject* o) { _drag = Ref<GameObject>(o); }
    // The camera of the press's raycaster (null for overlay canvases and
    // once it is gone).
    Camera* pressEventCamera() const;
    Camera* enterEventCamera() const;
    // The objects the pointer is inside, innermost first.
    std::vector<Ref<GameObject>> hovered;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0; }

private:
    friend class StandaloneInputModule;
    Ref<GameObject> _enter, _press, _lastPress, _rawPress, _drag;
    Ref<Camera> _pressCamera;
};

// ---- [SECTION] handler interfaces -------------------------------------------------------

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
class IUpdateSelectedHandler {
public:
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};

// ---- [SECTION] ExecuteEvents ---------------------------------------------------------------

namespace ExecuteEvents {

namespace detail {
// Which handler interfaces a component implements, one bit each; found once
// per component and kept in its kind cache.
template <class H>
struct Bit;
template <> struct Bit<IPointerEnterHandler> { static constexpr uint32_t value = 1u << 0; };
template <> struct Bit<IPointerExitHandler> { static constexpr uint32_t value = 1u << 1; };
template <> struct Bit<IPointerDownHandler> { static constexpr uint32_t value = 1u << 2; };
template <> struct Bit<IPointerUpHandler> { static constexpr uint32_t value = 1u << 3; };
template <> struct Bit<IPointerClickHandler> { static constexpr uint32_t value = 1u << 4; };
template <> struct Bit<IInitializePotentialDragHandler> { static constexpr uint32_t value = 1u << 5; };
template <> struct Bit<IBeginDragHandler> { static constexpr uint32_t value = 1u << 6; };
template <> struct Bit<IDragHandler> { static constexpr uint32_t value = 1u << 7; };
template <> struct Bit<IEndDragHandler> { static constexpr uint32_t value = 1u << 8; };
template <> struct Bit<IDropHandler> { static constexpr uint32_t value = 1u << 9; };
template <> struct Bit<IScrollHandler> { static constexpr uint32_t value = 1u << 10; };
template <> struct Bit<IUpdateSelectedHandler> { static constexpr uint32_t value = 1u << 11; };
template <> struct Bit<ISelectHandler> { static constexpr uint32_t value = 1u << 12; };
template <> struct Bit<IDeselectHandler> { static constexpr uint32_t value = 1u << 13; };
uint32_t HandlerBits(const Component& c);

// The component as an H it is known to implement. The place of the H part
// within an object depends only on the object's own type, so it is found
// once per type (a cross cast) and reused.
template <class H>
H* As(Component& c) {
    struct Known {
        const std::type_info* type;
        std::ptrdiff_t offset;
    };
    static Known known[16];
    static int count = 0;
    const std::type_info* type = &typeid(c);
    for (int i = 0; i < count; ++i)
        if (known[i].type == type) return reinterpret_cast<H*>(reinterpret_cast<char*>(&c) + known[i].offset);
    H* h = dynamic_cast<H*>(&c);
    if (h && count < 16) known[count++] = {type, reinterpret_cast<char*>(h) - reinterpret_cast<char*>(&c)};
    return h;
}
}  // namespace detail

// True when the component implements H.
template <class H>
bool Implements(const Component& c) {
    return (detail::HandlerBits(c) & detail::Bit<H>::value) != 0;
}

// True when `go` has an enabled component implementing H.
template <class H>
bool CanHandle(const GameObject* go) {
    if (!go || go->IsDestroyed()) return false;
    for (auto& c : go->components())
        if (Implements<H>(*c) && c->isActiveAndEnabled()) return true;
    return false;
}

// The first object from `root` up its parents that can handle H; null if
// none. The walk ends at an object that has been destroyed.
template <class H>
GameObject* GetEventHandler(GameObject* root) {
    for (GameObject* o = root; o && !o->IsDestroyed(); o = o->parent())
        if (CanHandle<H>(o)) return o;
    return nullptr;
}

// Calls `call(handler)` on every enabled H of `target`, in component order,
// over the handlers found before the first call. True when there was one.
template <class H, class F>
bool Execute(GameObject* target, F&& call) {
    if (!target || target->IsDestroyed()) return false;
    constexpr int kInline = 8;
    std::shared_ptr<Component> found[kInline];
    std::vector<std::shared_ptr<Component>> more;
    int n = 0;
    for (auto& c : target->components()) {
        if (!Implements<H>(*c) || !c->isActiveAndEnabled()) continue;
        if (n < kInline) found[n++] = c;
        else more.push_back(c);
    }
    auto run = [&](const std::shared_ptr<Component>& c) {
        if (c->IsDestroyed()) return;
        try {
            call(*detail::As<H>(*c));
        } catch (const std::exception& e) {
            Debug::LogException(e, c.get());
        }
    };
    for (int i = 0; i < n; ++i) run(found[i]);
    for (auto& c : more) run(c);
    return n > 0;
}

// Execute on the first object from `root` up that can handle H; that object,
// or null when none could.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* root, F&& call) {
    GameObject* target = GetEventHandler<H>(root);
    if (target) Execute<H>(target, std::forward<F>(call));
    return target;
}

}  // namespace ExecuteEvents

// ---- [SECTION] raycasters --------------------------------------------------------------------

// A component that finds what lies under a screen point. The event system
// asks every enabled raycaster.
class BaseRaycaster : public Component {
public:
    // Appends the hits at the event's position, topmost first.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    // The camera whose view the raycaster sees; null for overlay canvases.
    virtual Camera* eventCamera() const = 0;
    virtual bool isGraphicRaycaster() const { return false; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// 3D hits: physics rays from the camera on this object through the pointer
// against colliders on the camera's culling mask and `eventMask`, nearest
// first.
class PhysicsRaycaster : public BaseRaycaster {
public:
    int eventMask = -1;
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
};

// ---- [SECTION] EventSystem -----------------------------------------------------------------

class BaseInputModule : public Component {
public:
    // Raises this frame's pointer events.
    virtual void Process() = 0;
    // True when pointer `pointerId` is over an object of some raycaster.
    virtual bool IsPointerOverGameObject(int pointerId) const = 0;
};

class EventSystem : public Component {
public:
    // The event system that was enabled first; null when none is.
    static EventSystem* current();
    static bool HasCurrent() { return current() != nullptr; }
    // The current event system's hits at a screen position (nothing when
    // there is no event system), topmost first.
    static void RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results);
    // The pointer (the mouse, or the first touch standing in for it), in pixels.
    static Vector2 PointerPosition();

    // Every enabled raycaster's hits, topmost first: overlay canvases above
    // camera views; camera views by camera depth, the highest first; within
    // a camera, its canvases above its 3D hits; canvases by sorting order,
    // then by their order in the scene; within a canvas the graphic drawn
    // last first; 3D hits nearest first. `results` is cleared first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);

    int pixelDragThreshold = 10;
    Ref<GameObject> firstSelectedGameObject;
    GameObject* currentSelectedGameObject() const { return _selected.Get(); }
    // Deselects the selected object and selects `selected` (null: none).
    // Selecting from inside a select or deselect handler is refused with an
    // error line.
    void SetSelectedGameObject(GameObject* selected, BaseEventData* pointer = nullptr);
    bool alreadySelecting() const { return _selecting; }
    bool IsPointerOverGameObject(int pointerId = -1) const;
    BaseInputModule* currentInputModule() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    Ref<GameObject> _selected;
    bool _selecting = false;
    std::vector<RaycastResult> _others;  // hits of raycasters other than the canvases'
};

class StandaloneInputModule : public BaseInputModule {
public:
    void Process() override;
    bool IsPointerOverGameObject(int pointerId) const override;
    // The record of a pointer, null when it has none (for tests and tools).
    PointerEventData* GetPointerData(int pointerId) const;

    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

private:
    PointerEventData& Pointer(int id, bool& created);
    void ProcessMouse();
    void ProcessTouches();
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& pointer);
    void Raycast(PointerEventData& data);

    std::map<int, std::unique_ptr<PointerEventData>> _pointers;
    std::vector<RaycastResult> _hits;
    // The objects under the pointers, held for one Process, so a handler may
    // destroy one at once while its pointer's events are still being raised.
    std::vector<std::shared_ptr<Object>> _underPointers;
};

// ---- [SECTION] EventTrigger -------------------------------------------------------------------

enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

// Runs the callbacks of its entries for the events its object receives. It
// handles every pointer and selection event, so events stop at its object.
// (Move, Submit and Cancel come from navigation, which has no input here.)
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UIEvent<BaseEventData&> callback;
    };
    // Entries in the order they run; an event runs every entry of its type.
    std::vector<Entry> triggers;

    void OnPointerEnter(PointerEventData& e) override { Run(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Run(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Run(EventTriggerType::InitializePotentialDrag, e); }
    void OnBeginDrag(PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Run(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Run(EventTriggerType::Scroll, e); }
    void OnUpdateSelected(BaseEventData& e) override { Run(EventTriggerType::UpdateSelected, e); }
    void OnSelect(BaseEventData& e) override { Run(EventTriggerType::Select, e); }
    void OnDeselect(BaseEventData& e) override { Run(EventTriggerType::Deselect, e); }

protected:
    void Run(EventTriggerType id, BaseEventData& eventData);
};

}  // namespace engine
