/*
 * Stores one delegate per event and lets the six interface overrides pass their event to it
 * through Call, so callbacks can be set, replaced or cleared without changing which interfaces the
 * object offers.
 */
#pragma once
// Turns six pointer events of its object into plain callbacks, one each;
// an event without a callback does nothing.
#include "engine/EventSystem.h"

namespace bx {

// The component is a handler of all six events whatever callbacks are set, since it implements the
// interfaces itself.
class UIEventTrigger : public engine::Component,
                       public engine::IDragHandler,
                       public engine::IBeginDragHandler,
                       public engine::IEndDragHandler,
                       public engine::IPointerDownHandler,
                       public engine::IPointerClickHandler,
                       public engine::IPointerUpHandler {
public:
    using Callback = engine::Delegate<void(engine::PointerEventData&)>;

    // Each replaces the callback of its event.
    void SetOnBeginDrag(Callback c) { _onBeginDrag = std::move(c); }
    void SetOnDrag(Callback c) { _onDrag = std::move(c); }
    void SetOnEndDrag(Callback c) { _onEndDrag = std::move(c); }
    void SetOnPointerDown(Callback c) { _onPointerDown = std::move(c); }
    void SetOnPointerClick(Callback c) { _onPointerClick = std::move(c); }
    void SetOnPointerUp(Callback c) { _onPointerUp = std::move(c); }
    void ClearEvents();

    void OnDrag(engine::PointerEventData& e) override { Call(_onDrag, e); }
    void OnBeginDrag(engine::PointerEventData& e) override { Call(_onBeginDrag, e); }
    void OnEndDrag(engine::PointerEventData& e) override { Call(_onEndDrag, e); }
    void OnPointerDown(engine::PointerEventData& e) override { Call(_onPointerDown, e); }
    void OnPointerClick(engine::PointerEventData& e) override { Call(_onPointerClick, e); }
    void OnPointerUp(engine::PointerEventData& e) override { Call(_onPointerUp, e); }

private:
    // Passes on the event itself, not a copy, so a change the callback makes to it is seen by
    // whoever reads that event afterwards.
    static void Call(const Callback& c, engine::PointerEventData& e) {
        if (c) c(e);
    }
    Callback _onBeginDrag, _onDrag, _onEndDrag, _onPointerDown, _onPointerClick, _onPointerUp;
};

}  // namespace bx
