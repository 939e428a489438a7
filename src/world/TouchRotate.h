#pragma once
// Turns a showcase camera object about the world's vertical axis while the
// player drags on a UI area (its event trigger): a quarter degree per pixel.
#include "engine/EventSystem.h"

namespace bx {

class TouchRotate : public engine::Component {
public:
    engine::Ref<engine::EventTrigger> _eventTrigger;  // editor-set
    engine::Ref<engine::GameObject> _uiCamera;        // editor-set
    float _lastX = -1;                                // -1: no drag step yet

    void OnDrag(engine::PointerEventData& eventData);
    void OnBeginDrag(engine::PointerEventData& eventData) { _lastX = -1; }

protected:
    void Start() override;
};

// Turns a model about its own vertical axis while the player drags on a UI
// area, a quarter degree per pixel the other way, and one degree a frame on
// its own while nobody holds the area.
class TouchRotateModel : public engine::Component {
public:
    engine::Ref<engine::GameObject> _model;           // editor-set
    engine::Ref<engine::EventTrigger> _eventTrigger;  // editor-set
    float _lastX = -1;
    bool _isTouch = false;

    void OnDrag(engine::PointerEventData& eventData);
    void OnBeginDrag(engine::PointerEventData& eventData);
    void OnPointerDown(engine::PointerEventData& eventData);
    void OnEndDrag(engine::PointerEventData& eventData);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace bx
