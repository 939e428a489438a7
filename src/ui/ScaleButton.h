#pragma once
// A button that shrinks by `Scale` and shows `Material` on its target
// graphic while pressed. Dragging off it restores it; dragging back presses
// it again. Selection reaches the button only with CanSelect.
#include "engine/Asset.h"
#include "engine/RectTransform.h"
#include "ui/BXButton.h"

namespace bx {

class ScaleButton : public BXButton, public engine::IDragHandler {
public:
    float Scale = 0.95f;
    bool CanSelect = false;
    engine::Ref<engine::Material> Material;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnSelect(engine::BaseEventData& eventData) override;
    void OnDeselect(engine::BaseEventData& eventData) override;

    bool isOnScale() const { return _isOnScale; }

protected:
    void Awake() override;

private:
    void SetScale();
    void ClearScale();
    void SetMaterial();
    void ClearMaterial();

    engine::Vector3 _normalScale{1, 1, 1};
    engine::Vector3 _pressScale{1, 1, 1};
    bool _isOnScale = false;
    engine::Ref<engine::RectTransform> _rectTransform;
};

}  // namespace bx
