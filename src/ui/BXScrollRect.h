#pragma once
// Turns horizontal drags into positions for a content area, with inertia,
// without moving the content itself: each new position (screen pixels,
// from the content's anchored position through
// ScreenAdapt::AnchorPosToScreenPixPos) goes to the move callback, which
// places the content, and the resting position to the stop callback.
//
// States: dragging (begin to end of a drag; also from creation until the
// first drag ends) -> gliding (velocity not zero) -> at rest. The speed
// falls to a tenth each second and the glide stops below StopDistance, or
// when the move callback did not move the content. A frame of no time keeps
// the last velocity. Without content the drag callbacks still run and
// nothing else does. The event trigger's own entries run for the drag
// events too.
#include "engine/EventSystem.h"
#include "engine/RectTransform.h"

namespace bx {

class BXScrollRect : public engine::EventTrigger {
public:
    using PositionCallback = engine::Delegate<void(engine::Vector2)>;

    void SetContent(engine::Ref<engine::RectTransform> content, PositionCallback onMove, PositionCallback onStop);
    // Clears the content and the move callback; the stop callback stays.
    void RemoveContent();
    // Ends any glide.
    void StopHandleScroll() { _velocity = engine::Vector3::zero(); }

    float StopDistance() const { return _stopDistance; }
    void set_StopDistance(float v) { _stopDistance = v; }
    // Called with the pointer's screen position.
    PositionCallback BeginDrag() const { return _beginDrag; }
    void set_BeginDrag(PositionCallback c) { _beginDrag = std::move(c); }
    PositionCallback Drag() const { return _drag; }
    void set_Drag(PositionCallback c) { _drag = std::move(c); }
    PositionCallback EndDrag() const { return _endDrag; }
    void set_EndDrag(PositionCallback c) { _endDrag = std::move(c); }

    engine::Vector3 velocity() const { return _velocity; }
    bool isDragging() const { return _isDragging; }

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

protected:
    void Update() override;

private:
    engine::Vector2 ContentPixels() const;
    void HandleScroll();

    engine::Vector3 _velocity;
    bool _isDragging = true;
    PositionCallback _beginDrag, _drag, _endDrag;
    PositionCallback _onMove, _onStop;
    engine::Ref<engine::RectTransform> _content;
    engine::Vector2 _prevPosition, _lastPos, _nowPos;
    float _stopDistance = 20;
};

}  // namespace bx
