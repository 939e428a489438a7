/*
 * Walks effect hierarchies to set layers, sorting orders and render queues, and finds the canvas
 * that the orders are measured from. The three components build on this: each keeps the enclosing
 * canvas in `ca` and writes that canvas's order plus one. Without an enclosing canvas they leave
 * sorting orders alone. The components are registered by name during static initialisation.
 */
#include "world/EffectExtension.h"

#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Exceptions.h"
#include "engine/Renderer.h"
#include "engine/RendererKinds.h"

namespace bx {

namespace {
// Hands the pointer back so that callers can check and use it in one expression.
engine::GameObject* Checked(engine::GameObject* obj) {
    if (!obj) throw engine::ArgumentNullException("Value cannot be null.\nParameter name: obj");
    return obj;
}

template <class R>
void QueueRenderers(engine::GameObject* obj, int32_t queue) {
    for (R* renderer : obj->GetComponentsInChildren<R>(true)) {
        // Decided on the shared materials, because asking for materials() already gives the
        // renderer its own copies. For queue 3000, materials at 3000 and 2000 lead to copies,
        // while 3000 and 3000 leave the renderer untouched. Empty slots are skipped.
        bool differs = false;
        for (auto& m : renderer->sharedMaterials())
            if (m && m->renderQueue() != queue) differs = true;
        if (!differs) continue;
        for (auto& m : renderer->materials())
            if (m) m->set_renderQueue(queue);
    }
}

// Every active renderer on `obj` and below it draws at `order`.
void OrderActiveRenderers(engine::GameObject* obj, int32_t order) {
    for (auto* renderer : obj->GetComponentsInChildren<engine::Renderer>(false)) renderer->sortingOrder = order;
}

constexpr int32_t kEffectQueue = 3000;
}  // namespace

void EffectExtension::SetLayerToChildren(engine::GameObject* obj, int32_t layer) {
    // Depth-first without recursion: effect trees can be deep.
    std::vector<engine::GameObject*> stack{Checked(obj)};
    while (!stack.empty()) {
        auto* o = stack.back();
        // Popped before the children go on; a later pop would remove the last child and bring this
        // object up again.
        stack.pop_back();
        o->set_layer(layer);
        for (auto& child : o->children()) stack.push_back(child.get());
    }
}

void EffectExtension::SetSortingOrderToChildren(engine::GameObject* obj, int32_t order) {
    for (auto* renderer : Checked(obj)->GetComponentsInChildren<engine::Renderer>(true)) renderer->sortingOrder = order;
}

void EffectExtension::SetRenderQueueToChildren(engine::GameObject* obj, int32_t queue, MeshTypeFliter flit) {
    // Checked here so that a null object throws even when `flit` is None.
    Checked(obj);
    // Compared by equality and not as bits, so a value outside the enum matches neither test.
    if (flit == MeshTypeFliter::MeshRenderer || flit == MeshTypeFliter::All) QueueRenderers<engine::MeshRenderer>(obj, queue);
    if (flit == MeshTypeFliter::SkinnedMeshRenderer || flit == MeshTypeFliter::All)
        QueueRenderers<engine::SkinnedMeshRenderer>(obj, queue);
}

engine::ui::Canvas* EffectExtension::SeekCanvas(engine::GameObject* obj) {
    for (auto* o = Checked(obj)->parent(); o; o = o->parent())
        if (auto* c = o->GetComponent<engine::ui::Canvas>()) return c;
    return nullptr;
}

// ---- [SECTION] components ----------------------------------------------------------

void EffectOrderUtil::Start() {
    ca = EffectExtension::SeekCanvas(gameObject());
    Apply();
}

void EffectOrderUtil::OnEnable() { StartCoroutine(ApplyNextFrame()); }

engine::Routine EffectOrderUtil::ApplyNextFrame() {
    co_yield engine::NextFrame();
    // Sought again after the wait, since the object may have been moved under another parent
    // meanwhile.
    ca = EffectExtension::SeekCanvas(gameObject());
    Apply();
}

void EffectOrderUtil::Apply() {
    // Takes the canvas's order as it is now; a later change to it shows only at the next Apply.
    if (auto* canvas = ca.Get()) EffectExtension::SetSortingOrderToChildren(gameObject(), canvas->sortingOrder + 1);
    if (MeshType != MeshTypeFliter::None) EffectExtension::SetRenderQueueToChildren(gameObject(), kEffectQueue, MeshType);
}

void EffectScript4Art::Apply() {
    ca = EffectExtension::SeekCanvas(gameObject());
    if (auto* canvas = ca.Get()) OrderActiveRenderers(gameObject(), canvas->sortingOrder + 1);
}

void AddSortingOrder::Apply() {
    ca = EffectExtension::SeekCanvas(gameObject());
    auto* canvas = ca.Get();
    if (!canvas) return;
    // Measured from the enclosing canvas and not from the own one, so repeated calls do not add
    // up: 5 above gives 6 each time.
    const int32_t order = canvas->sortingOrder + 1;
    if (auto* own = GetComponent<engine::ui::Canvas>()) own->sortingOrder = order;
    if (_applyToChildren) OrderActiveRenderers(gameObject(), order);
}

// Effect templates carry these components.
namespace {
// The constant exists to run the registrations; its value is not used.
const bool kRegistered = [] {
    engine::ComponentRegistry::Register<EffectOrderUtil>("EffectOrderUtil");
    engine::ComponentRegistry::Register<EffectScript4Art>("EffectScript4Art");
    engine::ComponentRegistry::Register<AddSortingOrder>("AddSortingOrder");
    engine::ComponentRegistry::Field(&AddSortingOrder::_applyToChildren, "AddSortingOrder", "_applyToChildren");
    return true;
}();
}  // namespace

}  // namespace bx
