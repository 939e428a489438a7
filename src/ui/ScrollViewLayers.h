#pragma once
// On a scroll view inside another scroll view (the one three levels up):
// a drag that runs across its own direction goes to the outer view. The
// direction is decided once per drag, one frame after its first movement:
// for a horizontal inner view a drag more vertical than horizontal goes
// out, for a vertical one a drag more horizontal than vertical; the inner
// view is switched off while a drag belongs to the outer one.
#include <optional>

#include "engine/Routine.h"
#include "engine/Widgets.h"

namespace bx {

class ScrollViewLayers : public engine::Component,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
public:
    int direct = 0;  // +1 for a horizontal inner view, -1 otherwise
    engine::Ref<engine::ui::ScrollRect> parentScrollRect;
    // The drag's event data as of its last event (the event system's record
    // of the pointer).
    std::optional<engine::PointerEventData> startPointerEventData;
    bool shouldSendEvent = false;
    engine::Vector3 oldPos;
    bool isCheckEnd = false;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    // The direction check: waits for the last frame's length, then decides.
    engine::Routine Check();

protected:
    // Needs a scroll view on its object and on the object three levels up
    // (a null-reference exception otherwise).
    void Start() override;
};

}  // namespace bx
