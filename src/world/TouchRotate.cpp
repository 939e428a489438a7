/*
 * Turns horizontal pointer drags on a UI area into rotation about a vertical axis. Start adds one
 * entry per event type to the trigger, and from then on the trigger drives the handlers. Each drag
 * event rotates by the change in pointer x since the previous one; _lastX carries that x between
 * events, and -1 marks that there is none yet. The model variant also shares _isTouch between its
 * handlers and Update, which spins the model while the flag is clear.
 */
#include "world/TouchRotate.h"

#include "engine/ComponentRegistry.h"

namespace bx {

namespace {
// An entry of `trigger` that hands pointer events of `type` to `handler`.
template <class T>
void AddEntry(engine::EventTrigger& trigger, engine::EventTriggerType type, engine::Ref<T> self,
              void (T::*handler)(engine::PointerEventData&)) {
    engine::EventTrigger::Entry entry;
    entry.eventID = type;
    // The listener looks the component up on each event instead of keeping a raw pointer, so an
    // event that comes after the component is gone does nothing. Data that is not pointer data is
    // dropped as well.
    entry.callback.AddListener([self, handler](engine::BaseEventData& data) {
        auto* pointer = dynamic_cast<engine::PointerEventData*>(&data);
        if (auto* s = self.Get(); s && pointer) (s->*handler)(*pointer);
    });
    trigger.triggers.push_back(std::move(entry));
}
}  // namespace

void TouchRotate::Start() {
    auto& trigger = *_eventTrigger;
    engine::Ref<TouchRotate> self(this);
    AddEntry(trigger, engine::EventTriggerType::Drag, self, &TouchRotate::OnDrag);
    AddEntry(trigger, engine::EventTriggerType::BeginDrag, self, &TouchRotate::OnBeginDrag);
}

void TouchRotate::OnDrag(engine::PointerEventData& e) {
    // The first event after a reset only records x, so the view does not jump to the new finger
    // position. After that, a move from x 300 to 340 turns by 40 * 0.25 = 10 degrees.
    if (_lastX != -1) _uiCamera->transform().Rotate(engine::Vector3::up(), (e.position.x - _lastX) * 0.25f, engine::Space::World);
    _lastX = e.position.x;
}

void TouchRotateModel::Start() {
    auto& trigger = *_eventTrigger;
    engine::Ref<TouchRotateModel> self(this);
    AddEntry(trigger, engine::EventTriggerType::Drag, self, &TouchRotateModel::OnDrag);
    AddEntry(trigger, engine::EventTriggerType::BeginDrag, self, &TouchRotateModel::OnBeginDrag);
    AddEntry(trigger, engine::EventTriggerType::EndDrag, self, &TouchRotateModel::OnEndDrag);
    AddEntry(trigger, engine::EventTriggerType::PointerDown, self, &TouchRotateModel::OnPointerDown);
}

void TouchRotateModel::Update() {
    if (!_isTouch) _model->transform().Rotate(engine::Vector3::up(), -1, engine::Space::Self);
}

void TouchRotateModel::OnDrag(engine::PointerEventData& e) {
    if (_lastX != -1) _model->transform().Rotate(engine::Vector3::up(), (e.position.x - _lastX) * -0.25f, engine::Space::Self);
    _lastX = e.position.x;
}

void TouchRotateModel::OnBeginDrag(engine::PointerEventData&) {
    _lastX = -1;
    _isTouch = true;
}

void TouchRotateModel::OnPointerDown(engine::PointerEventData&) {
    _lastX = -1;
    _isTouch = true;
}

// Clearing _isTouch lets Update take up its own turn again.
void TouchRotateModel::OnEndDrag(engine::PointerEventData&) {
    _lastX = -1;
    _isTouch = false;
}

}  // namespace bx

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::TouchRotate>("TouchRotate");
    engine::ComponentRegistry::Register<bx::TouchRotateModel>("TouchRotateModel");
    return true;
}();
}  // namespace
