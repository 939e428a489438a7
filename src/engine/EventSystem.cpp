/*
 * Turns the frame's mouse or touch state into pointer and selection events on scene objects. The
 * current event system's Update notifies the selected object, then runs its input module, which
 * refreshes a record per pointer, raycasts at its position and works through press, move and drag
 * in that order. Raycasters and event systems enlist themselves on enable and leave on disable, in
 * lists held per engine. Handlers are arbitrary code that may destroy objects or change the
 * selection in the middle of a sequence, so much of the code holds references, copies lists or
 * reads handles again around calls.
 */
#include "engine/EventSystem.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/EnginePrivate.h"
#include "engine/Input.h"
#include "engine/InputPrivate.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "engine/UIPrivate.h"

namespace engine {

namespace {
// Holds raw pointers, so the lists stay valid through OnEnable and OnDisable being paired. Order
// matters in both: the first event system is the current one, and raycasters enabled earlier win
// ties.
struct EventState {
    std::vector<EventSystem*> systems;        // enabled, in enabling order
    std::vector<BaseRaycaster*> raycasters;   // enabled, in enabling order
};
// Goes through S(), which throws when no engine runs; callers that may run without an engine have
// to check first, as current() does.
EventState& Events() { return detail::Facility<EventState>(); }
}  // namespace

// ---- [SECTION] handler lookup -----------------------------------------------------------

uint32_t ExecuteEvents::detail::HandlerBits(const Component& c) {
    // Marks the cache as filled. A component with no handlers caches just this bit, so it is told
    // apart from one not examined yet and the casts below are not repeated for it.
    constexpr uint32_t kKnown = 1u << 31;
    if (uint32_t bits = c.kindCache(); bits & kKnown) return bits;
    // The const is dropped just to ask for non-const interface pointers; nothing is called through
    // them.
    auto* p = const_cast<Component*>(&c);
    uint32_t bits = kKnown;
    // A failed cast gives null and leaves the bit clear. A new handler interface needs both a Bit
    // value below bit 31 and a line here, or Execute will skip its handlers.
    auto note = [&](auto* handler, uint32_t bit) {
        if (handler) bits |= bit;
    };
    note(dynamic_cast<IPointerEnterHandler*>(p), Bit<IPointerEnterHandler>::value);
    note(dynamic_cast<IPointerExitHandler*>(p), Bit<IPointerExitHandler>::value);
    note(dynamic_cast<IPointerDownHandler*>(p), Bit<IPointerDownHandler>::value);
    note(dynamic_cast<IPointerUpHandler*>(p), Bit<IPointerUpHandler>::value);
    note(dynamic_cast<IPointerClickHandler*>(p), Bit<IPointerClickHandler>::value);
    note(dynamic_cast<IInitializePotentialDragHandler*>(p), Bit<IInitializePotentialDragHandler>::value);
    note(dynamic_cast<IBeginDragHandler*>(p), Bit<IBeginDragHandler>::value);
    note(dynamic_cast<IDragHandler*>(p), Bit<IDragHandler>::value);
    note(dynamic_cast<IEndDragHandler*>(p), Bit<IEndDragHandler>::value);
    note(dynamic_cast<IDropHandler*>(p), Bit<IDropHandler>::value);
    note(dynamic_cast<IScrollHandler*>(p), Bit<IScrollHandler>::value);
    note(dynamic_cast<IUpdateSelectedHandler*>(p), Bit<IUpdateSelectedHandler>::value);
    note(dynamic_cast<ISelectHandler*>(p), Bit<ISelectHandler>::value);
    note(dynamic_cast<IDeselectHandler*>(p), Bit<IDeselectHandler>::value);
    c.set_kindCache(bits);
    return bits;
}

// ---- [SECTION] event data ---------------------------------------------------------------

GameObject* BaseEventData::selectedObject() const {
    return _eventSystem ? _eventSystem->currentSelectedGameObject() : nullptr;
}

// A release sets null here, which moves the pressed object to lastPress, where the next press
// looks for it to count repeated clicks. Setting the same object again returns early, so lastPress
// is not overwritten.
void PointerEventData::set_pointerPress(GameObject* o) {
    if (_press.Get() == o) return;
    _lastPress = _press;
    _press = Ref<GameObject>(o);
}

Camera* PointerEventData::pressEventCamera() const { return _pressCamera.Get(); }

// Read from the current hit at the time of the call, unlike the press camera, which is stored in a
// weak handle at the press.
Camera* PointerEventData::enterEventCamera() const {
    return pointerCurrentRaycast.module ? pointerCurrentRaycast.module->eventCamera() : nullptr;
}

// ---- [SECTION] raycasters ---------------------------------------------------------------

void BaseRaycaster::OnEnable() { Events().raycasters.push_back(this); }

// The remaining raycasters keep their order; one that is enabled again goes to the back.
void BaseRaycaster::OnDisable() {
    auto& v = Events().raycasters;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Camera* PhysicsRaycaster::eventCamera() const { return GetComponent<Camera>(); }

// Adds nothing when the camera is missing or disabled, or when the pointer is outside the camera's
// part of the screen.
void PhysicsRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Camera* camera = eventCamera();
    if (!camera || !camera->isActiveAndEnabled()) return;
    if (!camera->pixelRect().Contains(eventData.position)) return;
    Ray ray = camera->ScreenPointToRay(eventData.position);
    // The ray covers the depth between the clip planes: with near 1 and far 100 it reaches 99.
    float reach = camera->farClipPlane - camera->nearClipPlane;
    // A layer must be in both masks. The default eventMask of -1 has every bit set, so the culling
    // mask alone decides.
    auto hits = Physics::RaycastAll(ray, reach, camera->cullingMask & eventMask);
    for (auto& h : hits) {
        RaycastResult r;
        r.gameObject = h.collider->gameObject();
        r.module = this;
        r.distance = h.distance;
        r.worldPosition = h.point;
        r.worldNormal = h.normal;
        r.screenPosition = eventData.position;
        // The place in the list being filled; EventSystem::RaycastAll numbers the hits again once
        // all are merged and sorted.
        r.index = static_cast<float>(results.size());
        results.push_back(r);
    }
}

// ---- [SECTION] EventSystem --------------------------------------------------------------------

EventSystem* EventSystem::current() {
    // Checked before Events(), which would throw without a running engine; callers get null
    // instead.
    auto* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    auto& v = Events().systems;
    return v.empty() ? nullptr : v.front();
}

void EventSystem::RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results) {
    results.clear();
    auto* system = current();
    if (!system) return;
    // A throwaway record carrying just the position, so a query disturbs no live pointer.
    PointerEventData data(system);
    data.position = screenPosition;
    system->RaycastAll(data, results);
}

Vector2 EventSystem::PointerPosition() { return Vector2(Input::mousePosition()); }

namespace {
// The order of raycasters between kinds: overlay canvases, then camera views
// by camera depth, a camera's canvases above its 3D hits.
struct ModuleKey {
    bool overlay;
    float cameraDepth;
    bool canvas;
};
// A raycaster without a camera counts as an overlay. A physics raycaster lacking one makes no
// hits, so it does not reach this test.
ModuleKey KeyOf(BaseRaycaster* module) {
    Camera* camera = module->eventCamera();
    return {camera == nullptr, camera ? camera->depth : 0.0f, module->isGraphicRaycaster()};
}
// Compares overlay, then depth, then canvas, so 3D hits of a depth 2 camera come above the
// canvases of a depth 1 camera. Equal keys give false both ways, which the sort requires.
bool KeyAbove(const ModuleKey& a, const ModuleKey& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
    return a.canvas && !b.canvas;
}
}  // namespace

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    results.clear();
    detail::RaycastGraphics(eventData.position, results);
    // A member rather than a local, so its storage is reused from one raycast to the next.
    _others.clear();
    // By index: a raycaster's hits are plain records, no raycaster comes or
    // goes while they are made.
    auto& raycasters = Events().raycasters;
    for (size_t i = 0; i < raycasters.size(); ++i)
        if (auto* r = raycasters[i]; !r->isGraphicRaycaster() && r->isActiveAndEnabled()) r->Raycast(eventData, _others);
    // With canvas hits alone, the order RaycastGraphics produced already stands and the sort is
    // skipped.
    if (_others.empty()) return;
    results.insert(results.end(), _others.begin(), _others.end());
    // The sort must be stable: hits with equal keys keep the order they were added in, which
    // preserves nearest first within a physics raycaster. Every hit needs a module, since KeyOf
    // dereferences it.
    std::stable_sort(results.begin(), results.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return KeyAbove(KeyOf(a.module), KeyOf(b.module)); });
    for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<float>(i);
}

void EventSystem::OnEnable() { Events().systems.push_back(this); }

void EventSystem::OnDisable() {
    auto& v = Events().systems;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void EventSystem::Start() {
    // A selection made before Start wins over the configured first one.
    if (firstSelectedGameObject && !_selected) SetSelectedGameObject(firstSelectedGameObject.Get());
}

BaseInputModule* EventSystem::currentInputModule() const {
    // Read every frame: the components are walked in place, nothing is collected.
    for (auto& c : gameObject()->components())
        if (auto* m = dynamic_cast<BaseInputModule*>(c.get()); m && !c->IsDestroyed() && m->isActiveAndEnabled()) return m;
    return nullptr;
}

void EventSystem::Update() {
    // Further enabled event systems stay idle until the ones ahead of them are disabled.
    if (current() != this) return;
    // A handler may destroy this event system; the reference keeps it alive until Update returns.
    auto keep = shared_from_this();
    if (auto* selected = _selected.Get()) {
        BaseEventData data(this);
        ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
    }
    // Looked up after the selected object's handlers have run, because they may have enabled or
    // disabled a module.
    if (auto* module = currentInputModule()) module->Process();
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* pointer) {
    if (_selecting) {
        Debug::LogError("Attempting to select " + (selected ? selected->name() : std::string("null")) +
                        " while already selecting an object.");
        return;
    }
    // Selecting the present object again, or null when nothing is selected, raises no events.
    if (_selected.Get() == selected) return;
    _selecting = true;
    BaseEventData own(this);
    BaseEventData& data = pointer ? *pointer : own;
    GameObject* old = _selected.Get();
    // The selection changes between the two calls: OnDeselect still sees the old object as
    // selected, OnSelect already sees the new one. The flag covers both, so neither can start a
    // nested change.
    ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    _selected = Ref<GameObject>(selected);
    ExecuteEvents::Execute<ISelectHandler>(selected, [&](ISelectHandler& h) { h.OnSelect(data); });
    _selecting = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto* module = currentInputModule();
    return module && module->IsPointerOverGameObject(pointerId);
}

// ---- [SECTION] StandaloneInputModule ------------------------------------------------------

PointerEventData* StandaloneInputModule::GetPointerData(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : it->second.get();
}

// Finds or makes the record for an id. The reference survives later additions to the map, so
// ProcessMouse can hold the left record while it creates the other two.
PointerEventData& StandaloneInputModule::Pointer(int id, bool& created) {
    auto& slot = _pointers[id];
    created = !slot;
    if (created) {
        slot = std::make_unique<PointerEventData>(GetComponent<EventSystem>());
        slot->pointerId = id;
    }
    return *slot;
}

bool StandaloneInputModule::IsPointerOverGameObject(int pointerId) const {
    auto* data = GetPointerData(pointerId);
    return data && data->pointerEnter() != nullptr;
}

void StandaloneInputModule::Raycast(PointerEventData& data) {
    auto* system = GetComponent<EventSystem>();
    if (!system) {
        data.pointerCurrentRaycast.Clear();
        return;
    }
    system->RaycastAll(data, _hits);
    // The hits are sorted topmost first, so the front one is the target; with no hits an empty
    // result replaces last frame's.
    data.pointerCurrentRaycast = _hits.empty() ? RaycastResult{} : _hits.front();
    if (auto* o = data.pointerCurrentRaycast.gameObject) _underPointers.push_back(o->shared_from_this());
}

void StandaloneInputModule::Process() {
    auto keep = shared_from_this();
    _underPointers.clear();
    // While any touch is present the mouse records are not processed at all.
    if (!engine::detail::Inputs().touches.empty()) ProcessTouches();
    else ProcessMouse();
    _underPointers.clear();
}

void StandaloneInputModule::ProcessMouse() {
    const auto& input = engine::detail::Inputs();
    bool created = false;
    auto& left = Pointer(kMouseLeftId, created);
    left.Reset();
    Vector2 position = input.position;
    // A new record starts at the pointer, so its first delta is zero. Otherwise a mouse first seen
    // at (400, 300) would appear to have moved that far from the origin.
    if (created) left.position = position;
    left.delta = position - left.position;
    left.position = position;
    left.scrollDelta = input.scroll;
    left.button = InputButton::Left;
    Raycast(left);
    // Right and middle take over the left record's position and hit instead of raycasting again,
    // but keep their own press and drag state.
    auto copyTo = [&](int id, InputButton button) -> PointerEventData& {
        bool made = false;
        auto& d = Pointer(id, made);
        d.Reset();
        d.position = left.position;
        d.delta = left.delta;
        d.scrollDelta = left.scrollDelta;
        d.pointerCurrentRaycast = left.pointerCurrentRaycast;
        // The left button alone goes through ProcessMove, so the others borrow its entered object,
        // as it stood before this frame's move.
        if (!(d._enter == left._enter)) d._enter = left._enter;
        d.button = button;
        return d;
    };
    auto& right = copyTo(kMouseRightId, InputButton::Right);
    auto& middle = copyTo(kMouseMiddleId, InputButton::Middle);

    // Press comes before drag: a press zeroes the delta, so no drag starts in that frame, and a
    // release clears the drag object, so no OnDrag follows OnEndDrag.
    ProcessPress(left, input.down[0], input.up[0], false);
    ProcessMove(left);
    ProcessDrag(left);
    ProcessPress(right, input.down[1], input.up[1], false);
    ProcessDrag(right);
    ProcessPress(middle, input.down[2], input.up[2], false);
    ProcessDrag(middle);
    if (left.IsScrolling()) {
        GameObject* over = left.pointerCurrentRaycast.gameObject;
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(left); });
    }
}

void StandaloneInputModule::ProcessTouches() {
    // A local copy, so the loop does not depend on what handlers do to the input.
    auto touches = Input::touches();
    for (auto& touch : touches) {
        bool created = false;
        auto& data = Pointer(touch.fingerId, created);
        data.Reset();
        // A finger without a record counts as pressed whatever its phase, so a touch first seen
        // while already moving still gets its pointer down.
        bool pressed = created || touch.phase == TouchPhase::Began;
        bool released = touch.phase == TouchPhase::Canceled || touch.phase == TouchPhase::Ended;
        if (created) data.position = touch.position;
        data.delta = pressed ? Vector2{} : touch.position - data.position;
        data.position = touch.position;
        data.button = InputButton::Left;
        // A cancelled touch has no object under it. ProcessPress then still sends pointer up and
        // end drag, but finds no target for a click or a drop.
        if (touch.phase == TouchPhase::Canceled) data.pointerCurrentRaycast.Clear();
        else Raycast(data);
        ProcessPress(data, pressed, released, true);
        if (!released) {
            ProcessMove(data);
            ProcessDrag(data);
        } else {
            // Ends the pointer; `data` refers to the erased record and must not be used after
            // this.
            _pointers.erase(touch.fingerId);
        }
    }
}

// Clears the selection but does not make a new one. Pressing a child of the selected object finds
// that same object on the way up, so the selection stays; pressing empty space finds null and
// clears it.
void StandaloneInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& pointer) {
    auto* system = GetComponent<EventSystem>();
    if (!system) return;
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (selectHandler != system->currentSelectedGameObject()) system->SetSelectedGameObject(nullptr, &pointer);
}

// Both flags may be set in one frame for a quick tap; the press part then runs first and the
// release part completes it with up and click.
void StandaloneInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch) {
    GameObject* currentOverGo = data.pointerCurrentRaycast.gameObject;
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = {};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        data._pressCamera = Ref<Camera>(data.pointerPressRaycast.module ? data.pointerPressRaycast.module->eventCamera() : nullptr);
        // Runs before pointer down, so a handler that selects its object there is not undone by
        // this step.
        DeselectIfSelectionChanged(currentOverGo, data);
        // A finger has no hover before it lands, so its enter events are raised here, ahead of
        // pointer down.
        if (touch && data.pointerEnter() != currentOverGo) HandlePointerExitAndEnter(data, currentOverGo);
        GameObject* newPressed =
            ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(currentOverGo, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        double now = Time::unscaledTime();
        // Must be tested before set_pointerPress, which overwrites lastPress. Pressing the same
        // object at 1.0 s and again at 1.2 s gives a count of 2; a third press at 1.6 s is 0.4 s
        // later and starts again at 1.
        if (newPressed && newPressed == data.lastPress()) {
            data.clickCount = now - data.clickTime < 0.3 ? data.clickCount + 1 : 1;
        } else {
            data.clickCount = 1;
        }
        data.set_pointerPress(newPressed);
        data.set_rawPointerPress(currentOverGo);
        data.clickTime = now;
        // Chosen once, at the press; the same object receives the drag events even after the
        // pointer has left it.
        data.set_pointerDrag(ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo));
        if (auto* drag = data.pointerDrag())
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
    if (released) {
        GameObject* press = data.pointerPress();
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        // Compares handlers, not the objects hit: pressing a button's label and releasing on its
        // icon still clicks the button. A click takes precedence over a drop.
        if (press && press == clickHandler && data.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        } else if (data.pointerDrag() && data.dragging) {
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(currentOverGo, [&](IDropHandler& h) { h.OnDrop(data); });
        }
        data.eligibleForClick = false;
        data.set_pointerPress(nullptr);
        data.set_rawPointerPress(nullptr);
        // End drag follows the drop, and the drag object and dragging flag are cleared after it,
        // so handlers of both events can still read them.
        if (auto* drag = data.pointerDrag(); drag && data.dragging)
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        data.dragging = false;
        data.set_pointerDrag(nullptr);
        // A lifted finger leaves everything it was inside. The mouse stays on screen, so its hover
        // is rebuilt from nothing when the object under it has changed.
        if (touch) {
            HandlePointerExitAndEnter(data, nullptr);
        } else if (currentOverGo != data.pointerEnter()) {
            HandlePointerExitAndEnter(data, nullptr);
            HandlePointerExitAndEnter(data, currentOverGo);
        }
    }
}

void StandaloneInputModule::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject);
}

void StandaloneInputModule::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag();
    // A pointer that rests gets no drag events, even in the middle of a drag.
    if (!data.IsPointerMoving() || !drag) return;
    if (!data.dragging) {
        auto* system = GetComponent<EventSystem>();
        float threshold = system ? static_cast<float>(system->pixelDragThreshold) : 10.0f;
        // Compares squared lengths to avoid a root: with a threshold of 10, a move of (6, 8) gives
        // 100 and starts the drag. OnDrag then follows in the same frame.
        if (!data.useDragThreshold || (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    // Dragging a list by a button inside it cancels the button's press. When one object is both
    // pressed and dragged, it stays eligible and a release over it still clicks.
    if (GameObject* press = data.pointerPress(); press && press != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.set_pointerPress(nullptr);
        data.set_rawPointerPress(nullptr);
    }
    // Read again because the handlers above may have cleared the drag object.
    if (auto* d = data.pointerDrag()) ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
}

namespace {
// Walks up from an object, stopping at one that has been destroyed (its
// parent may be gone too).
GameObject* Up(GameObject* o) { return o && !o->IsDestroyed() ? o->parent() : nullptr; }

// The innermost object that is on both parent chains, counting `a` and `b` themselves; null when
// the chains share nothing.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = Up(x))
        for (GameObject* y = b; y; y = Up(y))
            if (x == y) return x;
    return nullptr;
}

// Also drops entries whose object is gone.
void RemoveHovered(PointerEventData& data, GameObject* o) {
    auto& h = data.hovered;
    h.erase(std::remove_if(h.begin(), h.end(), [&](const Ref<GameObject>& r) { return r.Get() == o || !r; }), h.end());
}
}  // namespace

// Moves the pointer from its entered object to `newEnter`. Shared ancestors get neither event:
// going from Panel/Label to Panel/Icon exits Label and enters Icon, while Panel notices nothing.
void StandaloneInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    if (!newEnter || !data.pointerEnter()) {
        // With no old or no new object there is no chain to compare, so everything still recorded
        // as hovered is exited. This also covers an entered object that has vanished while its
        // parents remain. The loop runs over a copy because handlers can reach the list through
        // the event data.
        auto hovered = data.hovered;
        for (auto& h : hovered)
            ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        data.hovered.clear();
        if (!newEnter) {
            data.set_pointerEnter(nullptr);
            return;
        }
    }
    if (data.pointerEnter() == newEnter) return;
    GameObject* common = CommonRoot(data.pointerEnter(), newEnter);
    // The chains are taken before any handler runs, and held while they run.
    auto chain = [](GameObject* from, GameObject* until) {
        std::vector<std::shared_ptr<GameObject>> objects;
        // Stops short of `until`, so the common ancestor is left out; a null `until` takes the
        // chain up to the root.
        for (GameObject* t = from; t && t != until; t = Up(t))
            objects.push_back(std::static_pointer_cast<GameObject>(t->shared_from_this()));
        return objects;
    };
    if (GameObject* old = data.pointerEnter()) {
        for (auto& t : chain(old, common)) {
            ExecuteEvents::Execute<IPointerExitHandler>(t.get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
            RemoveHovered(data, t.get());
        }
    }
    // Set before the enter handlers run, so they already see the new object as entered.
    data.set_pointerEnter(newEnter);
    for (auto& t : chain(newEnter, common)) {
        ExecuteEvents::Execute<IPointerEnterHandler>(t.get(), [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        data.hovered.emplace_back(t.get());
    }
}

// ---- [SECTION] EventTrigger ------------------------------------------------------------------

void EventTrigger::Run(EventTriggerType id, BaseEventData& eventData) {
    auto keep = shared_from_this();
    // Entries that a callback adds wait for the next event; the second bound stops the loop if a
    // callback shortens the list.
    size_t count = triggers.size();
    for (size_t i = 0; i < count && i < triggers.size(); ++i) {
        if (triggers[i].eventID != id) continue;
        // A copy, because a callback that edits `triggers` could move or remove the entry being
        // run.
        auto callback = triggers[i].callback;
        callback.Invoke(eventData);
    }
}

}  // namespace engine
