// The mouse reports of 3D objects (IMouseHandler): one ray per frame of a
// press or a release, through the cameras from the highest depth down, each
// camera taking the pointer only inside its pixel rect; the first camera
// whose ray hits a collider names the object under the pointer.
#include <algorithm>

#include "engine/Camera.h"
#include "engine/EnginePrivate.h"
#include "engine/InputPrivate.h"
#include "engine/Physics.h"

namespace engine::detail {

namespace {
struct MouseReports {
    Ref<GameObject> pressed;  // the object of the press in progress
};

GameObject* ObjectUnderPointer() {
    auto cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth > b->depth; });
    Vector3 pointer = Input::mousePosition();
    for (Camera* c : cameras) {
        if (c->targetTexture) continue;
        if (!c->pixelRect().Contains(Vector2(pointer))) continue;
        RaycastHit hit;
        float reach = c->farClipPlane - c->nearClipPlane;
        if (Physics::Raycast(c->ScreenPointToRay(pointer), hit, reach, c->cullingMask & Layers::DefaultRaycastLayers))
            return hit.collider->gameObject();
    }
    return nullptr;
}

template <class Call>
void Report(GameObject* target, Call call) {
    if (!target || target->IsDestroyed()) return;
    auto components = target->components();
    for (auto& c : components)
        if (auto* h = dynamic_cast<IMouseHandler*>(c.get()); h && c->isActiveAndEnabled())
            InvokeSafely(c.get(), [&] { call(*h); });
}
}  // namespace

void SendMouseEvents() {
    auto& state = Facility<MouseReports>();
    if (Input::GetMouseButtonDown(0)) {
        GameObject* hit = ObjectUnderPointer();
        state.pressed = Ref<GameObject>(hit);
        Report(hit, [](IMouseHandler& h) { h.OnMouseDown(); });
    } else if (!Input::GetMouseButton(0)) {
        if (auto* pressed = state.pressed.Get()) {
            auto keep = pressed->shared_from_this();
            state.pressed.Reset();
            if (ObjectUnderPointer() == pressed) Report(pressed, [](IMouseHandler& h) { h.OnMouseUpAsButton(); });
            Report(pressed, [](IMouseHandler& h) { h.OnMouseUp(); });
        }
    } else if (auto* pressed = state.pressed.Get()) {
        Report(pressed, [](IMouseHandler& h) { h.OnMouseDrag(); });
    }
}

}  // namespace engine::detail
