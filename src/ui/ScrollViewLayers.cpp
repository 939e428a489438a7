/*
 * Watches the drags of an inner scroll view and passes those across its direction to an outer one.
 * The first drag event starts a coroutine that compares the pointer's movement, and its verdict in
 * shouldSendEvent steers the later drag and end events.
 */
#include "ui/ScrollViewLayers.h"

#include "engine/ComponentRegistry.h"
#include "engine/Input.h"
#include "engine/Time.h"

namespace bx {

namespace {
engine::ui::ScrollRect& Own(engine::Component& c) {
    auto* own = c.GetComponent<engine::ui::ScrollRect>();
    if (!own) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    return *own;
}
}  // namespace

void ScrollViewLayers::Start() {
    engine::GameObject* outer = gameObject();
    for (int i = 0; i < 3 && outer; ++i) outer = outer->parent();
    parentScrollRect = engine::Ref<engine::ui::ScrollRect>(outer ? outer->GetComponent<engine::ui::ScrollRect>() : nullptr);
    if (!parentScrollRect) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    direct = Own(*this).horizontal ? 1 : -1;
}

void ScrollViewLayers::OnBeginDrag(engine::PointerEventData& e) {
    isCheckEnd = false;
    shouldSendEvent = false;
    startPointerEventData = e;
}

void ScrollViewLayers::OnDrag(engine::PointerEventData& e) {
    startPointerEventData = e;
    if (shouldSendEvent)
        if (auto* outer = parentScrollRect.Get()) outer->OnDrag(e);
    if (isCheckEnd) return;
    // Marks the check as started, not finished, so that one drag starts a single coroutine.
    isCheckEnd = true;
    oldPos = engine::Input::mousePosition();
    StartCoroutine(Check());
}

engine::Routine ScrollViewLayers::Check() {
    co_yield engine::WaitForSeconds(engine::Time::deltaTime());
    engine::Vector3 d = engine::Input::mousePosition() - oldPos;
    // The sign in direct flips the comparison. For a movement of (3, 10), a horizontal view tests
    // 9 < 100 and sends the drag out; a vertical one tests -9 < -100 and keeps it. Equal movement
    // stays with the inner view.
    shouldSendEvent = d.x * d.x * static_cast<float>(direct) < d.y * d.y * static_cast<float>(direct);
    Own(*this).set_enabled(!shouldSendEvent);
    // The outer view missed the real start of the drag, so it gets a begin event here, from the
    // latest stored data, before OnDrag forwards anything to it.
    if (shouldSendEvent && startPointerEventData)
        if (auto* outer = parentScrollRect.Get()) outer->OnBeginDrag(*startPointerEventData);
}

void ScrollViewLayers::OnEndDrag(engine::PointerEventData& e) {
    if (shouldSendEvent)
        if (auto* outer = parentScrollRect.Get()) outer->OnEndDrag(e);
}

}  // namespace bx

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::ScrollViewLayers>("ScrollViewLayers");
    return true;
}();
}  // namespace
