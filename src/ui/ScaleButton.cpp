/*
 * Each pointer event ends in one of two visual states: pressed, with the object scaled and the
 * material set, or normal, with both undone. Press and release set the state directly, while a
 * drag recomputes it from where the pointer is, so both pairs of helpers must tolerate repeated
 * calls. Scale and material are tracked separately: _isOnScale guards the scale, and the graphic's
 * current material guards the other.
 */
#include "ui/ScaleButton.h"

#include "engine/ComponentRegistry.h"

namespace bx {

void ScaleButton::Awake() {
    BXButton::Awake();
    _rectTransform = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(gameObject()));
}

void ScaleButton::SetScale() {
    // A second call while shrunk would record the shrunk scale as the normal one, and ClearScale
    // would then restore the wrong size.
    if (_isOnScale) return;
    _normalScale = transform().localScale();
    double k = Scale;
    // A factor within 0.0001 of 1 leaves the flag clear, so ClearScale has nothing to undo.
    if (k < 0.9999 || k > 1.0001) {
        _pressScale = _normalScale * Scale;
        transform().set_localScale(_pressScale);
        _isOnScale = true;
    }
}

void ScaleButton::ClearScale() {
    if (!_isOnScale) return;
    _isOnScale = false;
    transform().set_localScale(_normalScale);
}

void ScaleButton::SetMaterial() {
    if (!Material) return;
    if (auto* g = targetGraphic.Get()) g->set_material(Material);
}

void ScaleButton::ClearMaterial() {
    if (!Material) return;
    auto* g = targetGraphic.Get();
    // Only a material that is still this button's own is removed; one set by other code in the
    // meantime stays.
    if (g && g->material() == Material) g->set_material(nullptr);
}

void ScaleButton::OnPointerDown(engine::PointerEventData& e) {
    BXButton::OnPointerDown(e);
    if (!Counts(e)) return;
    SetScale();
    SetMaterial();
}

void ScaleButton::OnPointerUp(engine::PointerEventData& e) {
    BXButton::OnPointerUp(e);
    ClearScale();
    ClearMaterial();
}

void ScaleButton::OnDrag(engine::PointerEventData& e) {
    if (!Counts(e)) return;
    engine::Transform& t = transform();
    if (!(t.localRotation() == engine::Quaternion::identity())) t.set_localRotation(engine::Quaternion::identity());
    engine::Vector3 want = _isOnScale ? _pressScale : _normalScale;
    if (t.localScale() != want) t.set_localScale(want);
    auto* rect = _rectTransform.Get();
    if (!rect) return;
    engine::Vector2 local;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, e.position, e.pressEventCamera(), local);
    // Shrinking the rect enlarges local coordinates by 1 / Scale. With Scale 0.95, a pointer 98
    // units from the pivot reads about 103; multiplying gives 98 again, so the test uses the
    // full-size area and the button doesn't flicker at its edge.
    if (_isOnScale) local *= Scale;
    if (rect->rect().Contains(local)) {
        SetScale();
        SetMaterial();
    } else {
        ClearScale();
        ClearMaterial();
    }
}

void ScaleButton::OnSelect(engine::BaseEventData& e) {
    if (CanSelect) BXButton::OnSelect(e);
}

void ScaleButton::OnDeselect(engine::BaseEventData& e) {
    if (CanSelect) BXButton::OnDeselect(e);
}

}  // namespace bx

namespace {
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<bx::ScaleButton>("ScaleButton");
    engine::ComponentRegistry::Field(&bx::ScaleButton::Scale, "ScaleButton", "Scale");
    engine::ComponentRegistry::Field(&bx::ScaleButton::CanSelect, "ScaleButton", "CanSelect");
    // Members inherited from BXButton are listed under this type's name too.
    engine::ComponentRegistry::Field(&bx::BXButton::LongClickTime, "ScaleButton", "LongClickTime");
    engine::ComponentRegistry::Field(&bx::BXButton::m_IsPlaySound, "ScaleButton", "m_IsPlaySound");
    engine::ComponentRegistry::Field(&bx::BXButton::m_SoundId, "ScaleButton", "m_SoundId");
    return true;
}();
}  // namespace
